#pragma once

#include <QFrame>
#include <QString>

class QLabel;

// The blue heading at the top of every window: a title and the "Digunakan Untuk ..." line under it.
class HeadingPanel : public QFrame {
    Q_OBJECT
public:
    HeadingPanel(const QString& heading, const QString& line, QWidget* parent = nullptr);
    QString heading() const;
    QString line() const;

private:
    QLabel* m_heading;
    QLabel* m_line;
};
