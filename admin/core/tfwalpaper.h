#pragma once

#include "common/pictureframe.h"

#include <QByteArray>
#include <QDialog>
#include <QPixmap>
#include <QString>

class QPushButton;

namespace walpaper {

// The wallpaper file under the program folder: in an existing "Walpaper" or "walpaper" folder, else in a
// new "Walpaper" folder (the spelling the main window looks for first).
QString targetFile(const QString& programFolder);

} // namespace walpaper

// "Walpaper": chooses the picture the main window shows behind the ribbon from the next start on.
class Tfwalpaper : public QDialog {
    Q_OBJECT
public:
    explicit Tfwalpaper(const QString& programFolder, QWidget* parent = nullptr);

    PictureFrame* pictureFrame;
    QPushButton* openButton;
    QPushButton* setWallpaperButton;
    QPushButton* closeButton;

    void loadWallpaper();
    void openPicture();
    void setAsWallpaper();

    // The file contents of the picture shown, as they were read.
    const QByteArray& pictureData() const { return m_data; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool loadFile(const QString& path);

    QString m_folder;
    QByteArray m_data;
    bool m_shown = false;
};
