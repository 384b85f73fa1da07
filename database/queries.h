#pragma once

#include "database/database.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <utility>

class QSqlQueryModel;

namespace db {

// Values bound to the statement's :name placeholders. SQL text is built only from our own fixed pieces;
// everything a user typed or a row held travels here.
using Params = QList<std::pair<QString, QVariant>>;

// Prepares, binds and executes; throws db::Error with the server's message on failure.
QSqlQuery exec(Database& database, const QString& sql, const Params& params = {});

// Replaces the model's statement and opens it (the views attached to it are reset by the model).
void RunQuery(QSqlQueryModel& model, Database& database, const QString& sql, const Params& params = {});
// Executes a statement that returns no rows (update, delete).
void RunCommand(Database& database, const QString& sql, const Params& params = {});
// RunQuery with :tgl1 and :tgl2 set from two dates.
void RunQueryDates(QSqlQueryModel& model, Database& database, const QString& sql, const QDate& from, const QDate& to,
                   const Params& params = {});
// RunQuery with :tgl1 set from one date.
void RunQueryDate(QSqlQueryModel& model, Database& database, const QString& sql, const QDate& day,
                  const Params& params = {});

// The first column of the first row, or a null QVariant when there is no row.
QVariant queryValue(Database& database, const QString& sql, const Params& params = {});
// Every row, read at once (for small result sets).
QList<QSqlRecord> queryRows(Database& database, const QString& sql, const Params& params = {});

// The school's date and time now, from the database server in the school's time zone (set on every
// connection): all desks stamp and compare on this one clock, whatever their own clocks say.
QDateTime schoolNow(Database& database);
QDate schoolToday(Database& database);

// The academic year the office set as current (its key), or a null QVariant when none is set.
QVariant currentYear(Database& database);

// Whether the server knows a time zone by this name.
bool isTimeZone(Database& database, const QString& name);

} // namespace db
