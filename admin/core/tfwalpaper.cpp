/*
 * A dialog that shows the wallpaper picture from the program folder, lets the user open another
 * PNG in its place and saves it as the wallpaper. The file's raw bytes are kept in m_data next to
 * the displayed pixmap, so saving writes exactly the bytes that were read, not a re-encoded image.
 * The stored picture is loaded on the first show, not in the constructor, and saving always goes
 * to the path chosen by targetFile.
 */
#include "admin/core/tfwalpaper.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/headingpanel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace walpaper {

// Looks for an existing "Walpaper" folder first, then "walpaper" (on a case-sensitive file system
// these are two folders). When neither exists, the answer is "Walpaper/walpaper.png", and saving
// creates that folder.
QString targetFile(const QString& programFolder) {
    const QDir dir(programFolder);
    for (const char* name : {"Walpaper", "walpaper"})
        if (QFileInfo(dir.filePath(QLatin1String(name))).isDir())
            return dir.filePath(QLatin1String(name) + QStringLiteral("/walpaper.png"));
    return dir.filePath(QStringLiteral("Walpaper/walpaper.png"));
}

} // namespace walpaper

Tfwalpaper::Tfwalpaper(const QString& programFolder, QWidget* parent)
    : QDialog(parent), pictureFrame(new PictureFrame(PictureFrame::Mode::Fit, this)), m_folder(programFolder) {
    pictureFrame->setObjectName(QStringLiteral("imgwalpaper"));
    pictureFrame->setMinimumSize(320, 200);
    pictureFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pictureFrame->setBackground(QColor(0x6f, 0x93, 0xc6));
    setObjectName(QStringLiteral("fwalpaper"));
    setWindowTitle(QStringLiteral("Walpaper"));

    auto* buttons = new ButtonPanel(this);
    openButton = buttons->addButton(QStringLiteral("btnopen"), QStringLiteral("Open"));
    setWallpaperButton = buttons->addButton(QStringLiteral("btnset"), QStringLiteral("Set  As Walpaper"),
                                            ButtonPanel::iconFor(QStringLiteral("Simpan")));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(
        new HeadingPanel(QStringLiteral("Walpaper"), QStringLiteral("Digunakan Untuk Mengganti Walpaper"), this));
    layout->addWidget(pictureFrame, 1);
    layout->addWidget(buttons);
    resize(640, 480);

    connect(openButton, &QPushButton::clicked, this, &Tfwalpaper::openPicture);
    connect(setWallpaperButton, &QPushButton::clicked, this, &Tfwalpaper::setAsWallpaper);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfwalpaper::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show loads, so showing the dialog again keeps a picture that was opened but
    // not saved.
    if (m_shown)
        return;
    m_shown = true;
    loadWallpaper();
}

void Tfwalpaper::loadWallpaper() {
    const QDir dir(m_folder);
    // The first of the two paths that reads and decodes wins; when neither does, the frame stays
    // empty and m_data stays empty.
    for (const char* name : {"Walpaper/walpaper.png", "walpaper/walpaper.png"})
        if (loadFile(dir.filePath(QLatin1String(name))))
            return;
}

bool Tfwalpaper::loadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    QPixmap picture;
    // m_data and the picture change only when the bytes decode, so a file that is not an image
    // leaves the previous picture in place.
    if (!picture.loadFromData(data))
        return false;
    m_data = data;
    pictureFrame->setPicture(picture);
    return true;
}

void Tfwalpaper::openPicture() {
    const QString path =
        FileChooser::instance().openFile(this, QStringLiteral("Open"), QStringLiteral("Image (*.png)|*.png"));
    if (!path.isEmpty())
        loadFile(path); // a file that cannot be read leaves the picture as it was
}

void Tfwalpaper::setAsWallpaper() {
    // Empty until a file has been loaded, either on the first show or through "Open".
    if (m_data.isEmpty()) {
        Dialogs::instance().warning(this, QStringLiteral("Pilih Dahulu Gambar Walpaper"));
        return;
    }
    const QString target = walpaper::targetFile(m_folder);
    const QString folder = QFileInfo(target).absolutePath();
    // Written beside the old file and then put in its place, so a failed write keeps the old wallpaper.
    QSaveFile file(target);
    // The chain stops at the first step that fails, and a short write counts as a failure.
    const bool ok = QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) && file.write(m_data) == m_data.size() &&
                    file.commit();
    if (!ok) {
        // When there is no error text, for example because the folder could not be made, the
        // folder's path is shown instead.
        const QString reason = file.errorString().isEmpty() ? folder : file.errorString();
        Dialogs::instance().error(this, QStringLiteral("Walpaper tidak dapat disimpan.\n") + reason);
        return;
    }
    Dialogs::instance().information(this, QStringLiteral("Walpaper tersimpan, tampil saat program dibuka kembali"));
}
