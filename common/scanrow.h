#pragma once

#include <QSize>
#include <QString>
#include <functional>

class PictureFrame;
class QLineEdit;
class QPushButton;
class QWidget;

// The head of a desk window where a student is scanned or typed: the barcode box with the picker
// button beside it, and the student's picture.
namespace scanrow {

inline const QString kMissingCode = QStringLiteral("Silahkan Isi Barcode Siswa");
inline const QString kNotFound = QStringLiteral("Barcode Siswa Tidak Ditemukan.\nCoba Periksa Kembali Inputan Anda");

// The documented names, a scanner's longest code, the search icon; the button never takes Enter.
void setUp(QLineEdit* barcodeBox, QPushButton* pickerButton, PictureFrame* photo, QSize photoSize);

// Enter in the barcode box. An empty box is refused with kMissingCode and keeps the cursor; otherwise
// `load` runs (its error shown) and the cursor goes to `next` when a student is loaded, else back to the
// code, selected, so the next scan replaces it.
void lookUp(QWidget* window, QLineEdit* barcodeBox, const std::function<void()>& load,
            const std::function<bool()>& loaded, const std::function<QWidget*()>& next);

} // namespace scanrow
