/*
 * Stores and removes violation lines: an incident row in tmpelanggaran per day and number ("ke"),
 * with one tdpelanggaran line per student enrolment under it. record finds or creates the incident
 * and adds the line inside one transaction after locking the incident table's keys. cancelLine
 * deletes one line and drops its incident once no line is left. nextNumber passes the day's
 * highest number to discipline::nextIncidentNumber.
 */
#include "admin/discipline/violations.h"
#include "admin/discipline/disciplinerules.h"
#include "database/database.h"
#include "database/keys.h"
#include "database/queries.h"

#include <QVariantMap>

namespace violations {

const QString alreadySaved = QStringLiteral("Pelanggaran Siswa Sudah Disimpan");

// max(ke) is null on a day without incidents; what number follows then is left to
// discipline::nextIncidentNumber.
qint64 nextNumber(db::Database& database, const QDate& day) {
    return discipline::nextIncidentNumber(
        db::queryValue(database, QStringLiteral("select max(ke) from public.tmpelanggaran where tgl=:tgl1"),
                       {{QStringLiteral("tgl1"), day}}));
}

Outcome record(db::Database& database, Violation& v) {
    db::Transaction transaction(database);
    // The lock is taken before the lookup, so the check for an existing incident and any insert
    // after it happen under it.
    db::lockKeys(database, QStringLiteral("public.tmpelanggaran"));
    // If several incidents share the day and number, order by kode with limit 1 joins the earliest
    // made.
    const QString findIncident =
        QStringLiteral("select kode from public.tmpelanggaran where ke=:ke and tgl=:tgl1 order by kode limit 1");
    QVariant incident =
        db::queryValue(database, findIncident, {{QStringLiteral("ke"), v.number}, {QStringLiteral("tgl1"), v.date}});
    // A number the user typed (newIncident false) joins the incident found. A proposed one that is
    // now taken is recomputed from the day's current maximum, and a fresh incident is made.
    if (v.newIncident && !incident.isNull()) {
        // Another desk made an incident under the proposed number since it was shown.
        v.number = nextNumber(database, v.date);
        incident = QVariant();
    }
    if (incident.isNull()) {
        // Read from the settings row with kode 1; with no such row or a null value the incident
        // stores 0.
        const QVariant year =
            db::queryValue(database, QStringLiteral("select kodethnpelajaran from public.tsthnpelajaran where kode=1"));
        incident = db::insertRow(database, QStringLiteral("public.tmpelanggaran"),
                                 {{QStringLiteral("tgl"), v.date},
                                  {QStringLiteral("ke"), v.number},
                                  {QStringLiteral("kodepoint"), v.type},
                                  {QStringLiteral("kodethnpelajaran"), year.isNull() ? 0 : year.toLongLong()},
                                  {QStringLiteral("kodeuser"), v.user}});
    } else if (!db::queryValue(database,
                               QStringLiteral("select 1 from public.tdpelanggaran where kodempelanggaran=:m and "
                                              "kodeperiode=:p"),
                               {{QStringLiteral("m"), incident}, {QStringLiteral("p"), v.period}})
                    .isNull()) {
        // Reached only for an existing incident that already holds a line of this enrolment:
        // nothing is inserted and the function returns before commit.
        return Outcome::AlreadyIn;
    }
    // The texts are stored trimmed. kodepoint goes on each line as well as on a new incident, so
    // lines of one incident can carry different types.
    db::insertRow(database, QStringLiteral("public.tdpelanggaran"),
                  {{QStringLiteral("kodempelanggaran"), incident},
                   {QStringLiteral("kodeperiode"), v.period},
                   {QStringLiteral("kodepoint"), v.type},
                   {QStringLiteral("masalah"), v.incident.trimmed()},
                   {QStringLiteral("solusi"), v.advice.trimmed()},
                   {QStringLiteral("hukuman"), v.punishment.trimmed()}});
    transaction.commit();
    return Outcome::Saved;
}

void cancelLine(db::Database& database, qint64 line) {
    db::Transaction transaction(database);
    // The returning clause hands back the removed line's incident, or null when no line has that
    // kode; then nothing else is deleted.
    const QVariant incident = db::queryValue(
        database, QStringLiteral("delete from public.tdpelanggaran where kode=:k returning kodempelanggaran"),
        {{QStringLiteral("k"), line}});
    // The incident row is deleted only when no line references it any more.
    if (!incident.isNull())
        db::RunCommand(database,
                       QStringLiteral("delete from public.tmpelanggaran m where m.kode=:m and not exists "
                                      "(select 1 from public.tdpelanggaran d where d.kodempelanggaran=m.kode)"),
                       {{QStringLiteral("m"), incident}});
    transaction.commit();
}

} // namespace violations
