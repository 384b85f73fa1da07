/*
 * Turns a text into Code 128 set A symbol values and bar widths, then paints them. code128Values
 * builds the start, data, checksum and stop values, code128Pattern maps each value to its width
 * string from the table, and code128Modules gives the width those values take. drawCode128 chooses
 * between whole device pixels and fractional modules and hands the pattern to paintSymbol, which
 * draws the quiet zones, the bars and the caption. renderCode128 and showCode128 wrap it for
 * images and labels, and each public function encodes the text again, so they share no state.
 */
#include "common/barcode128.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTransform>
#include <cmath>

namespace barcode {

namespace {

// Bar/space widths of the Code 128 symbol characters 0..105 (bar first), then the stop character.
constexpr const char* code128Widths[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// Code set A: ASCII 32..95 are values 0..63, the control characters 0..31 are values 64..95.
int setAValue(char32_t c) {
    // Printable ASCII 32..95 maps to 0..63, e.g. 'A' (65) gives 33.
    if (c >= 32 && c <= 95)
        return int(c) - 32;
    // Control characters 0..31 follow at 64..95. Everything from 96 upwards, lower-case letters
    // included, gives -1, and the caller then refuses the text.
    if (c < 32)
        return int(c) + 64;
    return -1;
}

// The caption under the bars, scaled to fit the area whatever the painter's units are.
void drawCaption(QPainter& painter, const QRectF& area, const QString& text) {
    // Returns at once for an empty area or an empty text. This also keeps textWidth, a divisor
    // below, from being zero.
    if (area.height() <= 0 || area.width() <= 0 || text.isEmpty())
        return;
    QFont font = painter.font();
    // Measures at a fixed 100-pixel size and scales the painter afterwards, so the caption fits
    // the area in whatever units the painter uses.
    font.setPixelSize(100);
    const QFontMetricsF metrics(font, painter.device());
    const qreal textWidth = metrics.horizontalAdvance(text);
    // The line height is first fitted to the area's height, and the width decides instead if the
    // text would then be too wide. E.g. an area 154 by 10 with line height 120 and advance 600
    // gives scale 10/120, and the text is then 50 wide, which fits.
    qreal scale = area.height() / metrics.height();
    if (textWidth * scale > area.width())
        scale = area.width() / textWidth;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The origin moves to the area's top centre, so the text rectangle is centred on x=0, with one
    // unit of slack on each side of the measured advance.
    painter.translate(area.center().x(), area.top());
    painter.scale(scale, scale);
    painter.drawText(QRectF(-textWidth / 2 - 1, 0, textWidth + 2, metrics.height()), Qt::AlignCenter, text);
    painter.restore();
}

// Paints the symbol in the painter's current coordinates. With snap, module and area edges are
// whole numbers, so every bar edge falls on a pixel boundary.
void paintSymbol(QPainter& painter, const QRectF& area, const QString& pattern, int totalModules, qreal module,
                 bool snap, const QString& caption, bool withText) {
    // The caption takes the bottom fifth of the area. The symbol width includes both quiet zones,
    // and the symbol is centred horizontally.
    const qreal textHeight = withText ? area.height() * 0.2 : 0.0;
    const qreal symbolWidth = module * totalModules;
    qreal left = area.left() + (area.width() - symbolWidth) / 2;
    qreal top = area.top();
    qreal barsBottom = area.bottom() - textHeight;
    // With a whole-number module, rounding these three edges puts every later bar edge on a pixel.
    // Unsnapped drawing keeps the fractional positions.
    if (snap) {
        left = std::round(left);
        top = std::round(top);
        barsBottom = std::round(barsBottom);
    }
    // Antialiasing is off so the bars stay hard-edged. The white fill spans the quiet zones and
    // the caption strip as well.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(left, top, symbolWidth, area.bottom() - top), Qt::white);
    // Bars begin after the left quiet zone. Each digit is a run width in modules and the runs
    // alternate bar and space, starting with a bar, so only every other run is painted.
    qreal x = left + module * code128QuietModules;
    bool bar = true;
    for (const QChar c : pattern) {
        const qreal width = c.digitValue() * module;
        if (bar)
            painter.fillRect(QRectF(x, top, width, barsBottom - top), Qt::black);
        x += width;
        bar = !bar;
    }
    if (withText)
        drawCaption(painter, QRectF(left, barsBottom, symbolWidth, area.bottom() - barsBottom), caption);
}

} // namespace

// Each character adds its value times its 1-based position to a sum that starts at the start
// value, and the checksum is that sum modulo 103. E.g. "AB" gives 103 + 33·1 + 34·2 = 204,
// checksum 101, values {103, 33, 34, 101, 106}.
QVector<int> code128Values(const QString& text, QString* error) {
    // The error is cleared first, so a successful call leaves it empty.
    if (error)
        error->clear();
    if (text.isEmpty()) {
        if (error)
            *error = QStringLiteral("Barcode kosong tidak dapat dicetak");
        return {};
    }
    QVector<int> values{code128StartA};
    int sum = code128StartA;
    int position = 1;
    // toUcs4 yields one code point per character, so a character outside the basic plane is named
    // whole in the message.
    for (const char32_t c : text.toUcs4()) {
        const int value = setAValue(c);
        if (value < 0) {
            if (error)
                *error = QStringLiteral("Barcode '%1' memuat karakter '%2' yang tidak ada dalam Code 128 set A "
                                        "(hanya huruf besar, angka dan tanda baca dasar)")
                             .arg(text, QString::fromUcs4(&c, 1));
            // The first character that cannot be encoded ends the encoding with an empty result.
            return {};
        }
        values.append(value);
        sum += value * position++;
    }
    values.append(sum % 103);
    values.append(code128Stop);
    return values;
}

// Concatenates the table's width string for each value. An invalid text has no values and so an
// empty pattern, with its error passed through.
QString code128Pattern(const QString& text, QString* error) {
    const QVector<int> values = code128Values(text, error);
    QString pattern;
    for (const int value : values)
        pattern += QLatin1String(code128Widths[value]);
    return pattern;
}

// Encodes the text itself instead of taking a pattern. For "AB" the five values give 11·4 + 13 +
// 2·10 = 77 modules.
int code128Modules(const QString& text) {
    const QVector<int> values = code128Values(text);
    if (values.isEmpty())
        return 0;
    // Every character is 11 modules, the stop 13.
    return 11 * (values.size() - 1) + 13 + 2 * code128QuietModules;
}

// A text that cannot be encoded still gets its caption in the bottom fifth. save and restore give
// the caller back its painter state, including the transform reset below.
bool drawCode128(QPainter& painter, const QRectF& rect, const QString& text, bool withText) {
    const QString pattern = code128Pattern(text);
    const int total = code128Modules(text);
    painter.save();
    if (pattern.isEmpty()) {
        if (withText)
            drawCaption(painter,
                        QRectF(rect.left(), rect.bottom() - rect.height() * 0.2, rect.width(), rect.height() * 0.2),
                        text);
        painter.restore();
        return false;
    }
    const QTransform device = painter.deviceTransform();
    // Whole-pixel modules need a transform that only scales and translates, with positive factors.
    // The module is the floor of device width over total modules: 200 device pixels over 77
    // modules gives 2, a 154-pixel symbol with 23 pixels on either side.
    const bool axisAligned = device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0;
    const QRectF deviceRect = device.mapRect(rect);
    const int deviceModule = axisAligned ? int(deviceRect.width() / total) : 0;
    if (deviceModule >= 1) {
        // Draw in device pixels so that every module is the same whole number of pixels.
        painter.resetTransform();
        paintSymbol(painter, deviceRect, pattern, total, deviceModule, true, text, withText);
    } else {
        // Too small for whole pixels, or rotated: fractional modules in the caller's coordinates.
        paintSymbol(painter, rect, pattern, total, rect.width() / total, false, text, withText);
    }
    painter.restore();
    return true;
}

// Returns a null image for an invalid text or for a width or height below 1. With 77 modules,
// moduleWidth 2, barHeight 40 and a caption, the image is 154 by 50, and drawCode128 then finds a
// 2-pixel module and 40-pixel bars above a 10-pixel caption.
QImage renderCode128(const QString& text, int moduleWidth, int barHeight, bool withText) {
    const int total = code128Modules(text);
    if (total == 0 || moduleWidth < 1 || barHeight < 1)
        return {};
    // The caption takes a fifth of the height below the bars.
    const int height = withText ? int(std::lround(barHeight / 0.8)) : barHeight;
    QImage image(total * moduleWidth, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawCode128(painter, QRectF(0, 0, image.width(), image.height()), text, withText);
    painter.end();
    return image;
}

// Renders with a 2-pixel module and 40-pixel bars, then scales smoothly into the label less 4
// pixels each way, keeping the aspect ratio.
void showCode128(QLabel* label, const QString& text) {
    const QImage symbol = renderCode128(text, 2, 40, true);
    if (symbol.isNull()) {
        label->clear();
        return;
    }
    label->setPixmap(
        QPixmap::fromImage(symbol).scaled(label->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace barcode
