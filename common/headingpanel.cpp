/*
 * Builds the heading strip at the top of a window: a fixed square picture beside two stacked
 * labels, an enlarged bold heading over a plain line, on a blue vertical gradient. The
 * three-argument constructor delegates to the four-argument one with a null pixmap, and setPicture
 * turns a null pixmap into a standard style icon. heading() and line() read back the labels'
 * texts.
 */
#include "common/headingpanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Side in pixels of the square picture label; the fallback icon is also requested at this size.
constexpr int headingPictureSize = 40;
}

HeadingPanel::HeadingPanel(const QString& heading, const QString& line, QWidget* parent)
    : HeadingPanel(heading, line, QPixmap(), parent) {}

HeadingPanel::HeadingPanel(const QString& heading, const QString& line, const QPixmap& picture, QWidget* parent)
    : QFrame(parent), m_picture(new QLabel(this)), m_heading(new QLabel(heading, this)),
      m_line(new QLabel(line, this)) {
    setObjectName(QStringLiteral("headingPanel"));
    setAutoFillBackground(true);
    // The rules select #headingPanel by object name, so the gradient and border apply to this
    // frame only; the labels are made transparent so the gradient shows through them.
    setStyleSheet(QStringLiteral("#headingPanel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                 "stop:0 #dbe8f9, stop:1 #a9c5eb); border-bottom: 1px solid #6f93c6; }"
                                 "#headingPanel QLabel { background: transparent; color: #15428b; }"));
    m_picture->setObjectName(QStringLiteral("headingPicture"));
    m_picture->setFixedSize(headingPictureSize, headingPictureSize);
    m_picture->setAlignment(Qt::AlignCenter);
    // Runs after the label is sized, so a panel built without a picture already shows the fallback
    // icon.
    setPicture(picture);
    QFont big = m_heading->font();
    // The heading is 1.6 times the label's default size, so an 8 point font becomes 12.8 points.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_heading->setFont(big);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_heading);
    texts->addWidget(m_line);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 12, 6);
    layout->setSpacing(10);
    layout->addWidget(m_picture, 0, Qt::AlignVCenter);
    // Stretch 1 gives all extra width to the texts, so the picture keeps its fixed size at the
    // left.
    layout->addLayout(texts, 1);
}

QString HeadingPanel::heading() const {
    return m_heading->text();
}

QString HeadingPanel::line() const {
    return m_line->text();
}

void HeadingPanel::setPicture(const QPixmap& picture) {
    // Any picture is scaled to fit 40 by 40 with its aspect ratio kept: an 80 by 40 image is shown
    // as 40 by 20.
    const QPixmap shown = picture.isNull() ? QApplication::style()
                                                 ->standardIcon(QStyle::SP_FileDialogInfoView)
                                                 .pixmap(headingPictureSize, headingPictureSize)
                                           : picture;
    m_picture->setPixmap(
        shown.scaled(headingPictureSize, headingPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
