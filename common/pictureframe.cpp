/*
 * Paints an optional background fill, then the pixmap centred and scaled with its aspect kept,
 * either to fit inside the widget or to cover it. Both setters schedule a repaint through
 * update().
 */
#include "common/pictureframe.h"

#include <QPainter>

PictureFrame::PictureFrame(Mode mode, QWidget* parent) : QWidget(parent), m_mode(mode) {}

void PictureFrame::setPicture(const QPixmap& picture) {
    m_picture = picture;
    update();
}

void PictureFrame::setBackground(const QColor& colour) {
    m_background = colour;
    update();
}

void PictureFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_background.isValid())
        p.fillRect(rect(), m_background);
    if (m_picture.isNull())
        return;
    const auto aspect = m_mode == Mode::Fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding;
    const QSize size = m_picture.size().scaled(this->size(), aspect);
    // In Fill mode the offsets go negative, so the overflow is cut equally from both sides.
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, m_picture);
}
