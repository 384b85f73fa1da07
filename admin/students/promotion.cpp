/*
 * Moves enrolments (tperiode rows) from one academic year to the next, and records exit mutations.
 * tickClass sets ispilih on a class's current members, and run() then takes every ticked row of
 * runListSql, inserts a target-year enrolment and sets ispost on the source, all in one
 * transaction. Because posted rows drop out of both lists, a second run does not move them again.
 * exitmutation::save updates the student's enrolment for the year and the destination school
 * together.
 */
#include "admin/students/promotion.h"
#include "database/database.h"
#include "database/keys.h"
#include "database/queries.h"

#include <QSqlRecord>

namespace promotion {

// Binds :y (year) and :c (class), and uses the same not-posted, active, non-alumni conditions that
// tickClass updates.
QString classListSql() {
    return QStringLiteral("select q.* from qrdaftarsiswa3 q join tperiode p on p.kode=q.kodeperiode "
                          "where q.kodesiswa<>0 and q.kodethnpelajaran=:y and q.kodeskelas=:c "
                          "and not p.ispost and p.isaktif and not p.isalumni order by q.kodesiswa");
}

// Also reads the two mutation flags from tperiode, because run() copies them into the new
// enrolment.
QString runListSql() {
    return QStringLiteral("select q.*, p.ismutasimasuk, p.ismutasikeluar from qrdaftarsiswa3 q "
                          "join tperiode p on p.kode=q.kodeperiode "
                          "where q.kodesiswa<>0 and q.kodethnpelajaran=:y and p.ispilih and not p.ispost "
                          "and p.isaktif and not p.isalumni order by q.kodesiswa");
}

void tickClass(db::Database& database, qint64 year, qint64 kodeskelas, bool ticked) {
    db::RunCommand(database,
                   QStringLiteral("update tperiode set ispilih=:t where kodethnpelajaran=:y and kodeskelas=:c "
                                  "and kodesiswa<>0 and not ispost and isaktif and not isalumni"),
                   {{QStringLiteral("t"), ticked}, {QStringLiteral("y"), year}, {QStringLiteral("c"), kodeskelas}});
}

// Every change is made through one transaction that is committed only after the last listed row.
Outcome run(db::Database& database, const Run& run, const std::function<void(int, int)>& progress) {
    Outcome outcome;
    db::Transaction transaction(database);
    // The key lock is taken before the read, so two runs of the same ticks cannot both list a row
    // before it is posted.
    db::lockKeys(database, QStringLiteral("tperiode"));
    // Read under the lock, so a second workstation's run of the same ticks finds them posted.
    const QList<QSqlRecord> listed = db::queryRows(database, runListSql(), {{QStringLiteral("y"), run.sourceYear}});
    int done = 0;
    for (const QSqlRecord& source : listed) {
        const qint64 kodesiswa = source.value(QStringLiteral("kodesiswa")).toLongLong();
        // Any enrolment of the student in the target year counts, whatever its flags. Such a
        // source row is neither copied nor posted, so it stays ticked and the next run lists it
        // again.
        const bool enrolled = !db::queryValue(database,
                                              QStringLiteral("select 1 from tperiode where kodesiswa=:s "
                                                             "and kodethnpelajaran=:y limit 1"),
                                              {{QStringLiteral("s"), kodesiswa}, {QStringLiteral("y"), run.targetYear}})
                                   .isNull();
        if (enrolled) {
            outcome.alreadyEnrolled << source.value(QStringLiteral("noinduk")).toString() + QLatin1Char(' ') +
                                           source.value(QStringLiteral("nama")).toString();
        } else {
            // Graduation copies the source class with isaktif false and isalumni true. Promotion
            // puts the student in run.newClass as active.
            db::insertRow(database, QStringLiteral("tperiode"),
                          {{QStringLiteral("kodethnpelajaran"), run.targetYear},
                           {QStringLiteral("kodesiswa"), kodesiswa},
                           {QStringLiteral("kodeskelas"),
                            run.graduate ? source.value(QStringLiteral("kodeskelas")) : QVariant(run.newClass)},
                           {QStringLiteral("isaktif"), !run.graduate},
                           {QStringLiteral("isalumni"), run.graduate},
                           {QStringLiteral("ismutasimasuk"), source.value(QStringLiteral("ismutasimasuk"))},
                           {QStringLiteral("ismutasikeluar"), source.value(QStringLiteral("ismutasikeluar"))}});
            // The source row is posted by its kodeperiode, which removes it from classListSql and
            // runListSql.
            db::RunCommand(database, QStringLiteral("update tperiode set ispost=true where kode=:k"),
                           {{QStringLiteral("k"), source.value(QStringLiteral("kodeperiode"))}});
            ++outcome.moved;
        }
        // Called after every row, skipped ones included. With 3 listed the calls are (1,3), (2,3),
        // (3,3); with an empty list it is never called and moved stays 0.
        if (progress)
            progress(++done, int(listed.size()));
    }
    transaction.commit();
    return outcome;
}

} // namespace promotion

namespace exitmutation {

// The single :a decides every column. true makes the row active with ismutasikeluar false and both
// dates null. false clears isaktif, sets tglkeluar to leftOn and keeps an earlier tglmutasi or
// stamps current_date.
bool save(db::Database& database, qint64 kodesiswa, qint64 year, const QString& sekolahTujuan,
          const QString& alasanTujuan, bool active, const QDate& leftOn) {
    db::Transaction transaction(database);
    // The server's date, the same at every desk, for when the mutation was first recorded.
    const QSqlQuery enrolments =
        db::exec(database,
                 QStringLiteral("update tperiode set isaktif=:a, ismutasikeluar=not :a,"
                                " tglkeluar=case when :a then null else cast(:d as date) end,"
                                " tglmutasi=case when :a then null else coalesce(tglmutasi, current_date) end"
                                " where kodethnpelajaran=:y and kodesiswa=:s and kodesiswa<>0"),
                 {{QStringLiteral("a"), active},
                  {QStringLiteral("d"), leftOn.isValid() ? QVariant(leftOn) : QVariant(QMetaType(QMetaType::QDate))},
                  {QStringLiteral("y"), year},
                  {QStringLiteral("s"), kodesiswa}});
    // Leaves before commit and before tsiswa is written, when no enrolment of that year matched.
    if (enrolments.numRowsAffected() <= 0)
        return false;
    // The number of updated tsiswa rows is not checked here.
    db::updateRow(database, QStringLiteral("tsiswa"), kodesiswa,
                  {{QStringLiteral("sekolah_tujuan"), sekolahTujuan}, {QStringLiteral("alasan_tujuan"), alasanTujuan}});
    transaction.commit();
    return true;
}

} // namespace exitmutation
