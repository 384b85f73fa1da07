#pragma once

#include "common/report/report.h"
#include "common/report/schoolheader.h"
#include "database/queries.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>

namespace audit {

// The audited tables with the names the office knows them by.
struct AuditedTable {
    QString table;
    QString caption;
};
const QList<AuditedTable>& auditedTables();

// What the "Log Audit" window asks for; empty texts do not filter.
struct Filter {
    QDate from;
    QDate to;
    QString table;
    QString user;
    QString text; // found in the key or anywhere in the before/after values
};

struct Statement {
    QString sql;
    db::Params params;
};

// The audit rows of the filter, newest first. For a change only the columns that changed are shown,
// before and after side by side, as "column=value" lists.
Statement query(const Filter& filter);

report::Report logAudit(const report::SchoolHeader& school, const Filter& filter, const QList<QSqlRecord>& rows);

} // namespace audit
