#pragma once

#include <QSqlRecord>
#include <QString>

namespace reports {

// A column of a row as it is printed: its text without surrounding blanks.
inline QString text(const QSqlRecord& row, const char* column) {
    return row.value(QLatin1String(column)).toString().trimmed();
}

} // namespace reports
