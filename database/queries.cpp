#include "database/queries.h"
#include "database/dberror.h"
#include "database/keptstatements.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QStringList>
#include <QTime>

namespace db {

namespace {
Params withDates(Params params, const QDate& from, const QDate* to) {
    params.append({QStringLiteral("tgl1"), from});
    if (to)
        params.append({QStringLiteral("tgl2"), *to});
    return params;
}

// A statement prepared on the server once per connection. The server keeps its plan; each use is one
// EXECUTE with the new values, whose result belongs to a query of its own, so two results held at once
// (two models over the same text) never share anything but the server's statement.
struct KeptStatement {
    QString name;
    QStringList placeholders;
};

struct ConnectionStatements {
    QHash<QString, KeptStatement> bySql;
    quint64 lastNumber = 0;
};

// Keyed by connection name; each program's connections may live on threads of their own.
QMutex g_keptLock;
QHash<QString, ConnectionStatements> g_kept;

// A connection keeps at most this many texts; past it they are all let go and kept afresh, so a program
// running for weeks never fills the server's memory with statements it no longer runs.
constexpr int keptLimit = 2000;

bool isAlnum(QChar ch) {
    return ch.isLetterOrNumber() || ch == QLatin1Char('_');
}

// The value as the driver writes it into a statement (quoted and escaped by the server connection's own
// rules), null for the values the driver treats as null.
QString literal(const QSqlDriver& driver, const QVariant& value) {
    QSqlField field;
    field.setMetaType(value.metaType());
    bool null = !value.isValid() || value.isNull();
    switch (value.typeId()) {
    case QMetaType::QString:
        null = null || value.toString().isNull();
        break;
    case QMetaType::QByteArray:
        null = null || value.toByteArray().isNull();
        break;
    case QMetaType::QDate:
        null = null || !value.toDate().isValid();
        break;
    case QMetaType::QTime:
        null = null || !value.toTime().isValid();
        break;
    case QMetaType::QDateTime:
        null = null || !value.toDateTime().isValid();
        break;
    default:
        break;
    }
    if (null)
        field.clear();
    else
        field.setValue(value);
    return driver.formatValue(field);
}

// Runs a statement of the kept-statement machinery itself (PREPARE, DEALLOCATE).
bool runPlain(Database& database, const QString& sql, QSqlError* error = nullptr) {
    QSqlQuery query(database.handle());
    if (query.exec(sql))
        return true;
    if (error)
        *error = query.lastError();
    return false;
}

// Lets go of what the connection kept and, where the session can still take commands, drops it on the
// server; numbering goes on, so a name left behind on the server is never prepared twice.
void dropAllKept(Database& database) {
    {
        QMutexLocker lock(&g_keptLock);
        g_kept[database.connectionName()].bySql.clear();
    }
    if (database.transactionDepth() == 0)
        runPlain(database, QStringLiteral("deallocate all"));
}

KeptStatement keptFor(Database& database, const QString& sql) {
    const QString connection = database.connectionName();
    {
        QMutexLocker lock(&g_keptLock);
        const auto found = g_kept.constFind(connection);
        if (found != g_kept.constEnd()) {
            const auto statement = found->bySql.constFind(sql);
            if (statement != found->bySql.constEnd())
                return *statement;
        }
    }
    bool full = false;
    {
        QMutexLocker lock(&g_keptLock);
        full = g_kept.value(connection).bySql.size() >= keptLimit;
    }
    if (full)
        dropAllKept(database);
    KeptStatement statement;
    const QString numbered = numberedPlaceholders(sql, &statement.placeholders);
    {
        QMutexLocker lock(&g_keptLock);
        statement.name = QStringLiteral("kept_%1").arg(++g_kept[connection].lastNumber);
    }
    QSqlError error;
    if (!runPlain(database, QStringLiteral("prepare %1 as ").arg(statement.name) + numbered, &error))
        throw database.failure(error);
    QMutexLocker lock(&g_keptLock);
    g_kept[connection].bySql.insert(sql, statement);
    return statement;
}

QSqlQuery executeKept(Database& database, const QString& sql, const Params& params) {
    const QSqlDriver& driver = *database.handle().driver();
    for (int attempt = 0;; ++attempt) {
        const KeptStatement statement = keptFor(database, sql);
        QStringList values;
        values.reserve(statement.placeholders.size());
        for (const QString& placeholder : statement.placeholders) {
            QVariant value;
            for (const auto& [name, bound] : params) {
                if (name == placeholder)
                    value = bound; // bound twice: the last value holds, as with the driver's own binding
            }
            values.append(literal(driver, value));
        }
        QString text = QStringLiteral("execute ") + statement.name;
        if (!values.isEmpty())
            text += QStringLiteral(" (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
        QSqlQuery query(database.handle());
        query.setForwardOnly(false);
        if (query.exec(text))
            return query;
        // The schema changed under the kept statement (its result now has other columns: "cached plan must
        // not change result type"), or the session lost it. Prepared again once, the statement runs as new;
        // inside a transaction the failure has already spoilt it, so the action fails and the next runs anew.
        const QString state = query.lastError().nativeErrorCode();
        const bool stale = state == QLatin1String("0A000") || state == QLatin1String("26000");
        if (stale && database.isOpen())
            dropAllKept(database);
        if (!stale || attempt > 0 || database.transactionDepth() > 0 || !database.isOpen())
            throw database.failure(query.lastError());
    }
}
} // namespace

void forgetKeptStatements(const QString& connectionName) {
    QMutexLocker lock(&g_keptLock);
    g_kept.remove(connectionName);
}

QString numberedPlaceholders(const QString& sql, QStringList* names) {
    QString result;
    result.reserve(sql.size() + 8);
    QChar closingQuote;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar ch = sql.at(i);
        if (!closingQuote.isNull()) {
            if (ch == closingQuote)
                closingQuote = QChar();
            result += ch;
            ++i;
            continue;
        }
        if (ch == QLatin1Char(':') && (i == 0 || sql.at(i - 1) != QLatin1Char(':')) && i + 1 < n &&
            isAlnum(sql.at(i + 1))) {
            qsizetype end = i + 2;
            while (end < n && isAlnum(sql.at(end)))
                ++end;
            names->append(sql.mid(i + 1, end - i - 1));
            result += QLatin1Char('$') + QString::number(names->size());
            i = end;
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"'))
            closingQuote = ch;
        result += ch;
        ++i;
    }
    return result;
}

QSqlQuery exec(Database& database, const QString& sql, const Params& params) {
    if (!database.isOpen())
        throw database.lost();
    if (params.isEmpty()) {
        QSqlQuery query(database.handle());
        query.setForwardOnly(false);
        if (!query.exec(sql))
            throw database.failure(query.lastError());
        return query;
    }
    return executeKept(database, sql, params);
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
