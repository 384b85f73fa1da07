#pragma once

#include <QFrame>
#include <QPixmap>
#include <QString>

class QLabel;

// The blue heading at the top of every window: a picture on the left, a title and the
// "Digunakan Untuk ..." line under it.
class HeadingPanel : public QFrame {
    Q_OBJECT
public:
    HeadingPanel(const QString& heading, const QString& line, QWidget* parent = nullptr);
    HeadingPanel(const QString& heading, const QString& line, const QPixmap& picture, QWidget* parent = nullptr);
    QString heading() const;
    QString line() const;
    // Replaces the picture (a standard one until then), scaled to the panel's height.
    void setPicture(const QPixmap& picture);
    QLabel* pictureLabel() const { return m_picture; }

private:
    QLabel* m_picture;
    QLabel* m_heading;
    QLabel* m_line;
};
