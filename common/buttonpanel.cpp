/*
 * Lays out a framed horizontal row of push buttons whose placement depends on one flag. The
 * constructor puts a single stretch in the layout. Buttons added before addStretch() are inserted
 * in front of it and gather on the left, and those added after are appended behind it, at the
 * right. Icons come from iconFor when none is given, and button() finds a button again by its
 * objectName.
 */
#include "common/buttonpanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

ButtonPanel::ButtonPanel(QWidget* parent) : QFrame(parent), m_layout(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("buttonPanel"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    m_layout->setContentsMargins(6, 4, 6, 4);
    m_layout->setSpacing(4);
    m_layout->addStretch(1);
}

QPushButton* ButtonPanel::addButton(const QString& objectName, const QString& caption, const QIcon& icon) {
    auto* b = new QPushButton(icon.isNull() ? iconFor(caption) : icon, caption, this);
    b->setObjectName(objectName);
    // Not auto-default, so a focused button takes Enter only if a window makes it the default.
    b->setAutoDefault(false);
    b->setMinimumWidth(85);
    // Until addStretch() buttons gather on the left, in front of the trailing stretch.
    if (m_stretched)
        m_layout->addWidget(b);
    else
        m_layout->insertWidget(m_layout->count() - 1, b);
    return b;
}

// Adds no layout item. It only switches later buttons to the far side of the stretch made in the
// constructor.
void ButtonPanel::addStretch() {
    m_stretched = true;
}

QPushButton* ButtonPanel::button(const QString& objectName) const {
    // Searches direct children only, which is where addButton puts the buttons.
    return findChild<QPushButton*>(objectName, Qt::FindDirectChildrenOnly);
}

QIcon ButtonPanel::iconFor(const QString& caption) {
    // Drops mnemonic ampersands and case, then matches by substring in the order below, and the
    // first match wins. E.g. "&Tutup" becomes "tutup" and gets the close icon, while a caption
    // matching nothing keeps the right arrow.
    QString key = caption;
    key.remove(QLatin1Char('&'));
    key = key.trimmed().toLower();
    const auto has = [&key](const char* word) { return key.contains(QLatin1String(word)); };
    QStyle::StandardPixmap pixmap = QStyle::SP_ArrowRight;
    if (has("simpan") || has("save"))
        pixmap = QStyle::SP_DialogSaveButton;
    else if (has("batal") || has("cancel"))
        pixmap = QStyle::SP_DialogCancelButton;
    else if (has("hapus") || has("delete"))
        pixmap = QStyle::SP_TrashIcon;
    else if (has("keluar") || has("tutup") || has("close"))
        pixmap = QStyle::SP_DialogCloseButton;
    else if (has("tambah") || has("baru") || has("new"))
        pixmap = QStyle::SP_FileDialogNewFolder;
    else if (has("edit") || has("ubah"))
        pixmap = QStyle::SP_FileDialogDetailedView;
    else if (has("cetak") || has("print") || has("preview"))
        pixmap = QStyle::SP_FileDialogContentsView;
    else if (has("tampil") || has("view") || has("refresh") || has("cari"))
        pixmap = QStyle::SP_BrowserReload;
    else if (has("import") || has("buka") || has("open"))
        pixmap = QStyle::SP_DialogOpenButton;
    else if (has("ok") || has("proses") || has("post"))
        pixmap = QStyle::SP_DialogOkButton;
    return QApplication::style()->standardIcon(pixmap);
}
