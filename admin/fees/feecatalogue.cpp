/*
 * Keeps the fee catalogue's rules on the database: it copies one school year's tariffs
 * (tspembayaran) into another, finds a duplicate tariff, reads, sets and removes the per-student
 * amount of a fee line (tspembayaranpersiswa), and tells whether a fee type or item is still named
 * anywhere. The per-student functions share lineCondition and lineParams, whose placeholders p, j
 * and u must stay in step. copyTariffs and setPersonalAmount each run inside a db::Transaction
 * under the table's key lock and commit only at the end. The remaining functions are single
 * statements.
 */
#include "admin/fees/feecatalogue.h"
#include "database/database.h"
#include "database/keys.h"
#include "database/queries.h"

#include <QSqlQuery>

namespace fees {

namespace catalogue {
// Binds a fee line's period, type and item to the placeholders of lineCondition, so the two must
// be changed together.
db::Params lineParams(const FeeLine& line) {
    return {{QStringLiteral("p"), line.period}, {QStringLiteral("j"), line.type}, {QStringLiteral("u"), line.item}};
}

const QString lineCondition =
    QStringLiteral(" where kodeperiode=:p and kodejenispembayaran=:j and kodeuraianpembayaran=:u");

// Whether a tariff, per-student amount or journal line names the key in `column` (one of our own column
// names, the same in the three tables).
bool namedAnywhere(db::Database& database, const QString& column, qint64 key) {
    // The same condition goes into each of the three subqueries, so one bound value :k serves all
    // of them; a tariff row keyed 0 does not count as a use.
    const QString named = QStringLiteral(" where ") + column + QStringLiteral("=:k");
    return db::queryValue(database,
                          QStringLiteral("select exists(select 1 from tspembayaran") + named +
                              QStringLiteral(" and kode<>0) or exists(select 1 from tspembayaranpersiswa") + named +
                              QStringLiteral(") or exists(select 1 from tdtransaksi") + named + QLatin1Char(')'),
                          {{QStringLiteral("k"), key}})
        .toBool();
}
} // namespace catalogue

using namespace catalogue;

CopyOutcome copyTariffs(db::Database& database, qint64 fromYear, qint64 toYear) {
    db::Transaction transaction(database);
    // The lock is taken before the existence check, so the check and the copy run under one lock
    // in one transaction.
    db::lockKeys(database, QStringLiteral("tspembayaran"));
    // Any row of the target year refuses the copy, deleted-marked rows too; returning before
    // commit writes nothing.
    if (db::queryValue(database, QStringLiteral("select exists(select 1 from tspembayaran where kodethnpelajaran=:y)"),
                       {{QStringLiteral("y"), toYear}})
            .toBool())
        return {true, 0};
    // The copies take the keys after the largest one, in the order of the source keys.
    const QSqlQuery done = db::exec(
        database,
        QStringLiteral(
            "insert into tspembayaran (kode, kodethnpelajaran, kodejenispembayaran, kodeuraianpembayaran, kodekelas, "
            "kodejurusan, besar, isdelete) "
            "select m.top + row_number() over (order by s.kode), :target, s.kodejenispembayaran, "
            "s.kodeuraianpembayaran, s.kodekelas, s.kodejurusan, s.besar, s.isdelete "
            "from tspembayaran s cross join (select coalesce(max(kode),0) as top from tspembayaran) m "
            "where not s.isdelete and s.kode<>0 and s.kodethnpelajaran=:source"),
        {{QStringLiteral("target"), toYear}, {QStringLiteral("source"), fromYear}});
    const int copied = done.numRowsAffected();
    transaction.commit();
    return {false, copied};
}

bool tariffExists(db::Database& database, qint64 year, qint64 kelas, qint64 jurusan, qint64 type, qint64 item,
                  qint64 exceptKey) {
    // The row keyed exceptKey is left out, so a tariff being edited does not count against itself;
    // deleted-marked tariffs never count.
    return db::queryValue(database,
                          QStringLiteral("select exists(select 1 from tspembayaran where kodethnpelajaran=:y "
                                         "and kodekelas=:k and kodejurusan=:r and kodejenispembayaran=:j "
                                         "and kodeuraianpembayaran=:u and not isdelete and kode<>:x)"),
                          {{QStringLiteral("y"), year},
                           {QStringLiteral("k"), kelas},
                           {QStringLiteral("r"), jurusan},
                           {QStringLiteral("j"), type},
                           {QStringLiteral("u"), item},
                           {QStringLiteral("x"), exceptKey}})
        .toBool();
}

QVariant personalAmount(db::Database& database, const FeeLine& line) {
    return db::queryValue(database, QStringLiteral("select besar from tspembayaranpersiswa") + lineCondition,
                          lineParams(line));
}

void setPersonalAmount(db::Database& database, const FeeLine& line, double amount) {
    db::Transaction transaction(database);
    // Under the key lock no other workstation adds the same line between the update and the insert.
    db::lockKeys(database, QStringLiteral("tspembayaranpersiswa"));
    db::Params params = lineParams(line);
    params.append({QStringLiteral("b"), amount});
    const QSqlQuery updated =
        db::exec(database, QStringLiteral("update tspembayaranpersiswa set besar=:b") + lineCondition, params);
    // When no row was updated, the line has no per-student row yet, and only then is one inserted.
    if (updated.numRowsAffected() == 0)
        db::insertRow(database, QStringLiteral("tspembayaranpersiswa"),
                      {{QStringLiteral("kodeperiode"), line.period},
                       {QStringLiteral("kodejenispembayaran"), line.type},
                       {QStringLiteral("kodeuraianpembayaran"), line.item},
                       {QStringLiteral("besar"), amount}});
    transaction.commit();
}

void removePersonalAmount(db::Database& database, const FeeLine& line) {
    // Deletes every row of the line, after which personalAmount finds none.
    db::RunCommand(database, QStringLiteral("delete from tspembayaranpersiswa") + lineCondition, lineParams(line));
}

bool feeTypeInUse(db::Database& database, qint64 type) {
    return namedAnywhere(database, QStringLiteral("kodejenispembayaran"), type);
}

bool feeItemInUse(db::Database& database, qint64 item) {
    return namedAnywhere(database, QStringLiteral("kodeuraianpembayaran"), item);
}

} // namespace fees
