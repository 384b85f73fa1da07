#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;

// "Info": what the program is, in one picture.
class Tfinfo : public QDialog {
    Q_OBJECT
public:
    explicit Tfinfo(QWidget* parent = nullptr);

    QLabel* picture;
    QPushButton* okButton;

    // The picture, drawn here so that it always names the running version.
    static QPixmap infoPicture();
};
