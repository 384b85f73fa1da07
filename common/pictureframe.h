#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// A picture drawn in the middle of its area: whole (Fit) or filling it, cut evenly where it overflows (Fill).
class PictureFrame : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Fit, Fill };

    explicit PictureFrame(Mode mode, QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }
    // What shows where the picture does not cover the area (nothing when invalid).
    void setBackground(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Mode m_mode;
    QPixmap m_picture;
    QColor m_background;
};
