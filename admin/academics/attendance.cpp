/*
 * Keeps daily attendance rows and their month recap rows in step. Recap rows are named by
 * periodeOf and have one column per day, named by dayColumn. markAllPresent fills a whole day for
 * the current members. setMark changes one student's day and mirrors it into the recap. Both run
 * in one transaction and take the named key locks before creating keys as max + 1.
 */
#include "admin/academics/attendance.h"

#include "database/keys.h"
#include "database/queries.h"

namespace attendance {

// The twelve names in month order, built once and shared.
const QStringList& monthNames() {
    static const QStringList names{QStringLiteral("Januari"), QStringLiteral("Februari"), QStringLiteral("Maret"),
                                   QStringLiteral("April"),   QStringLiteral("Mei"),      QStringLiteral("Juni"),
                                   QStringLiteral("Juli"),    QStringLiteral("Agustus"),  QStringLiteral("September"),
                                   QStringLiteral("Oktober"), QStringLiteral("Nopember"), QStringLiteral("Desember")};
    return names;
}

// A month outside 1 to 12 gives an empty name through value(), so periodeOf(13, 2026) is "-2026".
QString periodeOf(int month, int year) {
    return monthNames().value(month - 1) + QLatin1Char('-') + QString::number(year);
}

// The day number is not padded: the 9th gives "t9".
QString dayColumn(const QDate& day) {
    return QStringLiteral("t") + QString::number(day.day());
}

namespace {

// The table names double as the names of their key locks.
const QString daily = QStringLiteral("tabsensisiswa");
const QString recap = QStringLiteral("tabsensirekapsiswa");

// Creates the month's recap rows that are missing for the year's current members (or the one enrolment
// given), keys max + 1 in enrolment order. The caller holds the recap key lock.
int createRecapRows(db::Database& database, qint64 year, const QString& periode, qint64 onlyPeriode = 0) {
    // Missing rows get consecutive keys after the current maximum. For example, with max 40 and
    // three missing enrolments, the keys are 41, 42 and 43, ordered by enrolment key. A non-zero
    // onlyPeriode picks that enrolment whether or not it is active. Rows that already exist for
    // the month are skipped.
    QSqlQuery q = db::exec(
        database,
        QStringLiteral("insert into tabsensirekapsiswa (kode, kodeperiode, kodethnpelajaran, periode) "
                       "select (select coalesce(max(kode), 0) from tabsensirekapsiswa) + row_number() over "
                       "(order by p.kode), p.kode, :y, :periode from tperiode p "
                       "where p.kode<>0 and p.kodethnpelajaran=:y and (:one=0 and p.isaktif and not p.isalumni "
                       "or p.kode=:one) and not exists (select 1 from tabsensirekapsiswa r where "
                       "r.kodeperiode=p.kode and r.kodethnpelajaran=:y and r.periode=:periode)"),
        {{QStringLiteral("y"), year}, {QStringLiteral("periode"), periode}, {QStringLiteral("one"), onlyPeriode}});
    return q.numRowsAffected();
}

} // namespace

// The check for members comes before the locks, so a year with no current member returns before
// anything is created.
RunResult markAllPresent(db::Database& database, qint64 year, const QDate& day) {
    RunResult result;
    const QString periode = periodeOf(day);
    db::Transaction transaction(database);
    const bool any = db::queryValue(database,
                                    QStringLiteral("select 1 from tperiode where kode<>0 and kodethnpelajaran=:y "
                                                   "and isaktif and not isalumni limit 1"),
                                    {{QStringLiteral("y"), year}})
                         .isValid();
    if (!any) {
        result.noStudents = true;
        return result;
    }
    // Locks the recap keys first, then the daily keys.
    db::lockKeys(database, recap);
    db::lockKeys(database, daily);
    // Runs before the daily insert so the update in the next statement finds this month's recap
    // row for every new daily row.
    result.recapCreated = createRecapRows(database, year, periode);
    // The day's rows of those who have none, and "present" in the recap for exactly those rows.
    result.dailyCreated =
        db::queryValue(
            database,
            QStringLiteral("with made as (insert into tabsensisiswa (kode, kodeperiode, kodethnpelajaran, tgl, "
                           "jam_masuk, jam_keluar, m, periode) "
                           "select (select coalesce(max(kode), 0) from tabsensisiswa) + row_number() over "
                           "(order by p.kode), p.kode, :y, :tgl, time '07:00', time '13:00', 1, :periode "
                           "from tperiode p where p.kode<>0 and p.kodethnpelajaran=:y and p.isaktif "
                           "and not p.isalumni and not exists (select 1 from tabsensisiswa a "
                           "where a.kodeperiode=p.kode and a.tgl=:tgl) returning kodeperiode), "
                           "marked as (update tabsensirekapsiswa r set ") +
                dayColumn(day) +
                QStringLiteral("=1 from made where r.kodeperiode=made.kodeperiode and r.kodethnpelajaran=:y "
                               "and r.periode=:periode returning r.kode) "
                               "select count(*) from made"),
            {{QStringLiteral("y"), year}, {QStringLiteral("tgl"), day}, {QStringLiteral("periode"), periode}})
            .toInt();
    // The counts are returned only after the commit has succeeded.
    transaction.commit();
    return result;
}

// The day's row is looked up by its key, and its own enrolment and year decide which recap row is
// changed. Exactly one of m, s, i and a becomes 1. Times are 07:00 and 13:00 for Masuk and NULL
// otherwise.
bool setMark(db::Database& database, qint64 kodeAbsensi, Mark mark) {
    db::Transaction transaction(database);
    const QList<QSqlRecord> rows = db::queryRows(
        database, QStringLiteral("select kodeperiode, kodethnpelajaran, tgl from tabsensisiswa where kode=:k"),
        {{QStringLiteral("k"), kodeAbsensi}});
    if (rows.isEmpty())
        return false;
    const qint64 kodeperiode = rows.first().value(0).toLongLong();
    const qint64 year = rows.first().value(1).toLongLong();
    const QDate day = rows.first().value(2).toDate();
    const bool present = mark == Mark::Masuk;
    QVariantMap values{
        {QStringLiteral("m"), present ? 1 : 0},
        {QStringLiteral("s"), mark == Mark::Sakit ? 1 : 0},
        {QStringLiteral("i"), mark == Mark::Izin ? 1 : 0},
        {QStringLiteral("a"), mark == Mark::Alpha ? 1 : 0},
        {QStringLiteral("jam_masuk"), present ? QVariant(QTime(7, 0)) : QVariant(QMetaType(QMetaType::QTime))},
        {QStringLiteral("jam_keluar"), present ? QVariant(QTime(13, 0)) : QVariant(QMetaType(QMetaType::QTime))}};
    db::updateRow(database, daily, kodeAbsensi, values);
    const QString periode = periodeOf(day);
    db::lockKeys(database, recap);
    // Creates the recap row for this one enrolment if needed, even when the student is no longer
    // active.
    createRecapRows(database, year, periode, kodeperiode);
    // The recap records only present (1) or not (0). For example, Sakit and Alpha both store 0.
    db::RunCommand(database,
                   QStringLiteral("update tabsensirekapsiswa set ") + dayColumn(day) +
                       QStringLiteral("=:v where kodeperiode=:p and kodethnpelajaran=:y and periode=:periode"),
                   {{QStringLiteral("v"), present ? 1 : 0},
                    {QStringLiteral("p"), kodeperiode},
                    {QStringLiteral("y"), year},
                    {QStringLiteral("periode"), periode}});
    transaction.commit();
    return true;
}

} // namespace attendance
