#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

// The data module's two grid styles: every grid draws even rows, its header and its footer in the first
// and odd rows in the second, both in Tahoma 8 point (DejaVu Sans where Tahoma is not installed).
namespace gridstyle {

inline QColor evenRowColor() {
    return QColor(251, 251, 251);
}

inline QColor oddRowColor() {
    return QColor(235, 235, 235);
}

// Rows count from 0, so the first row is an even one.
inline QColor rowColor(int row) {
    return row % 2 == 0 ? evenRowColor() : oddRowColor();
}

inline QColor headerColor() {
    return evenRowColor();
}

inline QColor footerColor() {
    return evenRowColor();
}

inline QFont font() {
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPointSize(8);
    return f;
}

// Header sections in the header colour with thin grid lines, shared by the plain and the mark grid.
inline QString headerStyleSheet() {
    return QStringLiteral("QHeaderView::section { background-color: rgb(251, 251, 251); color: black;"
                          " border: 1px solid #c4c4c4; border-top: 0px; border-left: 0px; padding: 2px 4px; }");
}

} // namespace gridstyle
