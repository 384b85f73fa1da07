#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

// Code 128 symbols for student, teacher and book codes. The labels and cards always use code set A
// (start character A, no switching), so a code must consist of characters of that set: upper-case
// letters, digits, blank, the punctuation of ASCII 32..95 and the control characters. Anything else
// (lower-case letters, accented letters) is refused rather than silently changed, because the printed
// symbol must scan back to exactly the code stored in the database.
class QLabel;

namespace barcode {

constexpr int code128StartA = 103;
constexpr int code128Stop = 106;
// Quiet zone on each side, in modules.
constexpr int code128QuietModules = 10;

// The symbol values: start A (103), one value per character, the checksum, stop (106).
// Empty when the text cannot be encoded; *error then says why (Indonesian, for the user).
QVector<int> code128Values(const QString& text, QString* error = nullptr);

// Bar and space widths in modules for the values, e.g. "211412..." (starts with a bar). Empty for
// an invalid text.
QString code128Pattern(const QString& text, QString* error = nullptr);

// Width of the whole symbol in modules, quiet zones included; 0 for an invalid text.
int code128Modules(const QString& text);

// Draws the symbol (white background, quiet zones, black bars) centred in rect. Where the painter
// maps straight to device pixels, each module is a whole number of device pixels, so the bars stay
// sharp on screen, in a PDF and on a printer alike. With withText the code is written under the
// bars. Returns false and draws only the text (when asked for) when the code cannot be encoded.
bool drawCode128(QPainter& painter, const QRectF& rect, const QString& text, bool withText);

// The symbol as an image with the given module width and bar height in pixels (text adds a line
// below). Null image for an invalid text.
QImage renderCode128(const QString& text, int moduleWidth, int barHeight, bool withText);

// A form's picture of the code being typed: the symbol with its text, scaled into the label; the label
// is emptied while the code cannot be encoded.
void showCode128(QLabel* label, const QString& text);

} // namespace barcode
