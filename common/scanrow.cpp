/*
 * Prepares and drives the scan row of a desk window: setUp gives the barcode box, picker button
 * and photo their names and fixed sizes once, and lookUp handles each Enter by calling the
 * window's load, loaded and next callbacks in that order.
 */
#include "common/scanrow.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/pictureframe.h"

#include <QLineEdit>
#include <QPushButton>

namespace scanrow {

void setUp(QLineEdit* barcodeBox, QPushButton* pickerButton, PictureFrame* photo, QSize photoSize) {
    barcodeBox->setObjectName(QStringLiteral("cxTextEdit1"));
    barcodeBox->setMaxLength(50);
    pickerButton->setObjectName(QStringLiteral("RzBitBtn2"));
    pickerButton->setIcon(ButtonPanel::iconFor(QStringLiteral("Cari")));
    pickerButton->setAutoDefault(false);
    photo->setObjectName(QStringLiteral("photo"));
    photo->setFixedSize(photoSize);
    photo->setBackground(Qt::white);
}

void lookUp(QWidget* window, QLineEdit* barcodeBox, const std::function<void()>& load,
            const std::function<bool()>& loaded, const std::function<QWidget*()>& next) {
    // Trimmed first, so a code of spaces only is refused like an empty box and load never runs.
    if (barcodeBox->text().trimmed().isEmpty()) {
        Dialogs::instance().warning(window, kMissingCode);
        barcodeBox->setFocus();
        return;
    }
    guarded(window, load);
    if (loaded()) {
        // next is asked for its widget only after a successful load, so it may depend on what load
        // filled in.
        next()->setFocus();
    } else {
        barcodeBox->setFocus();
        barcodeBox->selectAll();
    }
}

} // namespace scanrow
