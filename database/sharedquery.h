#pragma once

#include "database/queries.h"

#include <QSqlQueryModel>
#include <QString>
#include <QVariant>

namespace db {

// A look-up dataset shared by several windows: a query with a default statement, reopened by each
// window with its own filter, and a current row that follows what the user picked in a list bound to it.
class SharedQuery : public QSqlQueryModel {
    Q_OBJECT
public:
    SharedQuery(const QString& name, const QString& defaultSql, QObject* parent = nullptr);

    const QString& name() const { return m_name; }
    const QString& defaultSql() const { return m_defaultSql; }

    // Reopens with the given statement (the default one when empty); the first row becomes current.
    void requery(Database& database, const QString& sql = QString(), const Params& params = {});
    void close();

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // The current row's value of a column, null when there is no current row.
    QVariant value(const QString& column) const;
    // Makes the first row whose column equals the value current; false (and no change) when none does.
    bool locate(const QString& column, const QVariant& value);

Q_SIGNALS:
    void currentRowChanged(int row);

private:
    QString m_name;
    QString m_defaultSql;
    int m_current = -1;
};

} // namespace db
