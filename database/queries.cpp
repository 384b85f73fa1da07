#include "database/queries.h"
#include "database/dberror.h"

#include <QSqlError>
#include <QSqlQueryModel>

namespace db {

namespace {
Params withDates(Params params, const QDate& from, const QDate* to) {
    params.append({QStringLiteral("tgl1"), from});
    if (to)
        params.append({QStringLiteral("tgl2"), *to});
    return params;
}
} // namespace

QSqlQuery exec(Database& database, const QString& sql, const Params& params) {
    if (!database.isOpen())
        throw database.lost();
    QSqlQuery query(database.handle());
    query.setForwardOnly(false);
    if (params.isEmpty()) {
        if (!query.exec(sql))
            throw database.failure(query.lastError());
        return query;
    }
    if (!query.prepare(sql))
        throw database.failure(query.lastError());
    for (const auto& [name, value] : params)
        query.bindValue(QLatin1Char(':') + name, value);
    if (!query.exec())
        throw database.failure(query.lastError());
    return query;
}

void RunQuery(QSqlQueryModel& model, Database& database, const QString& sql, const Params& params) {
    QSqlQuery query = exec(database, sql, params);
    model.setQuery(std::move(query));
    if (model.lastError().isValid())
        throw database.failure(model.lastError());
    // Grids show totals and row numbers over the whole set, so fetch it all now.
    while (model.canFetchMore())
        model.fetchMore();
}

void RunCommand(Database& database, const QString& sql, const Params& params) {
    exec(database, sql, params);
}

void RunQueryDates(QSqlQueryModel& model, Database& database, const QString& sql, const QDate& from, const QDate& to,
                   const Params& params) {
    RunQuery(model, database, sql, withDates(params, from, &to));
}

void RunQueryDate(QSqlQueryModel& model, Database& database, const QString& sql, const QDate& day,
                  const Params& params) {
    RunQuery(model, database, sql, withDates(params, day, nullptr));
}

QVariant queryValue(Database& database, const QString& sql, const Params& params) {
    QSqlQuery query = exec(database, sql, params);
    return query.next() ? query.value(0) : QVariant();
}

QList<QSqlRecord> queryRows(Database& database, const QString& sql, const Params& params) {
    QSqlQuery query = exec(database, sql, params);
    QList<QSqlRecord> rows;
    while (query.next())
        rows.append(query.record());
    return rows;
}

QDateTime schoolNow(Database& database) {
    // As text: the driver would otherwise pass the value through the workstation's time zone.
    const QString text =
        queryValue(database, QStringLiteral("select to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS')")).toString();
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDate schoolToday(Database& database) {
    return QDate::fromString(
        queryValue(database, QStringLiteral("select to_char(current_date, 'YYYY-MM-DD')")).toString(), Qt::ISODate);
}

QVariant currentYear(Database& database) {
    return queryValue(database, QStringLiteral("select kodethnpelajaran from tsthnpelajaran "
                                               "where kode=1 and kodethnpelajaran<>0"));
}

bool isTimeZone(Database& database, const QString& name) {
    return !name.trimmed().isEmpty() &&
           !queryValue(database, QStringLiteral("select 1 from pg_timezone_names where name=:z"),
                       {{QStringLiteral("z"), name.trimmed()}})
                .isNull();
}

} // namespace db
