#include "common/headingpanel.h"

#include <QLabel>
#include <QVBoxLayout>

HeadingPanel::HeadingPanel(const QString& heading, const QString& line, QWidget* parent)
    : QFrame(parent), m_heading(new QLabel(heading, this)), m_line(new QLabel(line, this)) {
    setObjectName(QStringLiteral("headingPanel"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#headingPanel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                 "stop:0 #dbe8f9, stop:1 #a9c5eb); border-bottom: 1px solid #6f93c6; }"
                                 "#headingPanel QLabel { background: transparent; color: #15428b; }"));
    QFont big = m_heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_heading->setFont(big);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    layout->addWidget(m_heading);
    layout->addWidget(m_line);
}

QString HeadingPanel::heading() const {
    return m_heading->text();
}

QString HeadingPanel::line() const {
    return m_line->text();
}
