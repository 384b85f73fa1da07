/*
 * A query model whose current row several windows share. requery reopens it on the first row and
 * close empties it. setCurrentRow emits currentRowChanged only on a real change, and value and
 * locate read and move that row.
 */
#include "database/sharedquery.h"

#include <QSqlRecord>

namespace db {

SharedQuery::SharedQuery(const QString& name, const QString& defaultSql, QObject* parent)
    : QSqlQueryModel(parent), m_name(name), m_defaultSql(defaultSql) {
    setObjectName(name);
}

void SharedQuery::requery(Database& database, const QString& sql, const Params& params) {
    RunQuery(*this, database, sql.isEmpty() ? m_defaultSql : sql, params);
    // When row 0 was already current, the reload emits no signal.
    setCurrentRow(rowCount() > 0 ? 0 : -1);
}

void SharedQuery::close() {
    clear();
    setCurrentRow(-1);
}

void SharedQuery::setCurrentRow(int row) {
    // Any out-of-range row becomes -1, meaning no current row: for example 5 in a three-row set,
    // or -2.
    if (row < -1 || row >= rowCount())
        row = -1;
    if (row == m_current)
        return;
    m_current = row;
    Q_EMIT currentRowChanged(row);
}

QVariant SharedQuery::value(const QString& column) const {
    if (m_current < 0)
        return QVariant();
    return record(m_current).value(column);
}

bool SharedQuery::locate(const QString& column, const QVariant& value) {
    // A column name the result does not have returns false without moving.
    const int col = record().indexOf(column);
    if (col < 0)
        return false;
    for (int row = 0; row < rowCount(); ++row) {
        if (record(row).value(col) == value) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

} // namespace db
