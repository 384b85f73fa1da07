/*
 * Carries a permit through its desks against one Family's tables. addPermit checks refusalOf and
 * inserts a pending row. approve and takeBack flip isguru on that row, and withdraw deletes it.
 * letOut turns an approved pending row into an exit row, and checkReturn closes the exit. Each
 * step on a student runs in one db::Transaction and takes the per-period permit lock, so one
 * student's steps queue up behind each other across workstations. Leave-out exits store start and
 * end as text stamps to the second, while home leave stores only days.
 */
#include "admin/discipline/permits.h"
#include "admin/discipline/disciplinerules.h"
#include "database/database.h"
#include "database/keys.h"
#include "database/queries.h"
#include "database/searchpattern.h"

#include <QVariantMap>

namespace permits {

const QString noLongerValid = QStringLiteral("Izin Sudah Tidak Berlaku");

// The arguments follow Family's member order: homeLeave, pending, exits, the three views, kind,
// unit, refusal and the two captions, eleven in all.
const Family& Family::leaveOut() {
    static const Family f{false,
                          QStringLiteral("public.tijinkeluar1"),
                          QStringLiteral("public.tijinkeluar"),
                          QStringLiteral("public.qrviewijinkeluar"),
                          QStringLiteral("public.qrviewijinkeluarsatpam"),
                          QStringLiteral("public.qrviewijinkeluarkembali"),
                          QStringLiteral("Keluar"),
                          QStringLiteral("Jam"),
                          QStringLiteral("Tidak Diijinkan Untuk Keluar"),
                          QStringLiteral("Tanggal Jam Mulai"),
                          QStringLiteral("Tanggal Jam Sampai")};
    return f;
}

// Same order as leaveOut. homeLeave true makes refusalOf skip the exit checks and makes addPermit,
// letOut and checkReturn work in days instead of timed stamps.
const Family& Family::homeLeaveFamily() {
    static const Family f{true,
                          QStringLiteral("public.tijinpulang1"),
                          QStringLiteral("public.tijinpulang"),
                          QStringLiteral("public.qrviewijinpulang"),
                          QStringLiteral("public.qrviewijinpulangsatpam"),
                          QStringLiteral("public.qrviewijinpulangkembali"),
                          QStringLiteral("Pulang"),
                          QStringLiteral("Hari"),
                          QStringLiteral("Tidak Diijinkan Untuk Pulang"),
                          QStringLiteral("Jam Keluar"),
                          QStringLiteral("Jam Kembali")};
    return f;
}

// None maps to an empty string, so a desk can show the result directly.
QString refusalText(const Family& family, Refusal refusal, bool special) {
    switch (refusal) {
    case Refusal::None:
        return QString();
    case Refusal::StillOut:
        return QStringLiteral("Santri Belum Kembali");
    case Refusal::Waiting:
        return QStringLiteral("Santri Dalam Masa Tenggang");
    case Refusal::AlreadyListed:
        // The leave-out board has a text of its own; the teacher and the home-leave board refuse alike.
        return family.homeLeave || special ? family.refusal : QStringLiteral("Santri Sudah Dalam Daftar Izin");
    }
    // Reached only for a value outside the four named ones; it keeps every path returning.
    return QString();
}

namespace {

// Existence is judged by the first value being non-null; each caller selects the constant 1 for a
// matching row.
bool exists(db::Database& database, const QString& sql, const db::Params& params) {
    return !db::queryValue(database, sql, params).isNull();
}

// Checks run from the strongest refusal down. An open exit beats a waiting period, which beats a
// pending permit, so only the first match is reported.
Refusal refusalOf(db::Database& database, const Family& family, const Request& r) {
    const db::Params period{{QStringLiteral("p"), r.period}};
    // Only the leave-out board checks the exits: a special permit and home leave are not bound by them.
    if (!family.homeLeave && !r.special) {
        if (exists(database,
                   QStringLiteral("select 1 from ") + family.exits +
                       QStringLiteral(" where not iskembali and kodeperiode=:p"),
                   period))
            return Refusal::StillOut;
        // tgl_tenggang is the waiting-period end written by letOut and checkReturn. It matches
        // discipline::isWaiting: a request for 15 Feb is refused while a returned exit has an end
        // of 16 Feb or later, and is allowed when the end is 15 Feb.
        if (exists(database,
                   QStringLiteral("select 1 from ") + family.exits +
                       QStringLiteral(" where iskembali and kodeperiode=:p and tgl_tenggang>:tgl1"),
                   {{QStringLiteral("p"), r.period}, {QStringLiteral("tgl1"), r.date}}))
            return Refusal::Waiting;
    }
    // Any pending row of the student refuses the request, whether it is approved or not and
    // whether or not the request is special.
    if (exists(database, QStringLiteral("select 1 from ") + family.pending + QStringLiteral(" where kodeperiode=:p"),
               period))
        return Refusal::AlreadyListed;
    return Refusal::None;
}

} // namespace

namespace {
// Every permit action on a student (request, approval, exit, return) holds this lock to its end, so the
// board's checks of open exits and pending permits and the guard's exit never interleave.
void lockPermitActions(db::Database& database, qint64 period) {
    // The lock is keyed by period, so actions on different enrolments do not wait on each other.
    db::lockRecord(database, QStringLiteral("permit"), period);
}
} // namespace

// Returns the refusal, or None once the row is inserted and committed.
Refusal addPermit(db::Database& database, const Family& family, const Request& r, const QDateTime& now) {
    db::Transaction transaction(database);
    lockPermitActions(database, r.period);
    // The pending table's key lock is held together with the student lock until commit, so two
    // desks cannot both pass the check and both insert.
    db::lockKeys(database, family.pending);
    const Refusal refusal = refusalOf(database, family, r);
    // Returns before any insert or commit, so a refused request leaves no row.
    if (refusal != Refusal::None)
        return refusal;
    // A board request puts the user in kodeuserzempa and 0 in kodeuserguru. A special permit swaps
    // them and is stored with isguru true, so letOut accepts it without approve.
    QVariantMap row{{QStringLiteral("kodeperiode"), r.period},
                    {QStringLiteral("kodeuserzempa"), r.special ? 0 : r.user},
                    {QStringLiteral("kodeuserguru"), r.special ? r.user : 0},
                    {QStringLiteral("tgl"), r.date},
                    {QStringLiteral("jam"), r.length},
                    {QStringLiteral("ket"), r.reason.trimmed()},
                    {QStringLiteral("isguru"), r.special}};
    // Leave-out keeps only days here. For example, now 31 Jan 22:00 with 3 hours gives tgl_mulai
    // 31 Jan and tgl_sampai 1 Feb. letOut stamps the exact moments later.
    if (!family.homeLeave) {
        row.insert(QStringLiteral("tgl_mulai"), now.date());
        row.insert(QStringLiteral("tgl_sampai"), discipline::leaveOutDeadline(now, r.length).date());
    } else if (!r.special) {
        // A teacher's special home leave carries no dates of its own; the guard's exit sets them.
        row.insert(QStringLiteral("tgl_mulai"), now.date());
        // Now 31 Jan with 3 days gives tgl_sampai 3 Feb.
        row.insert(QStringLiteral("tgl_sampai"), discipline::homeLeaveDue(now.date(), r.length));
    }
    db::insertRow(database, family.pending, row);
    transaction.commit();
    return Refusal::None;
}

namespace {
db::Params keyOf(const Listed& listed) {
    return {{QStringLiteral("k"), listed.permit}, {QStringLiteral("p"), listed.period}};
}
} // namespace

// The not isguru condition lets approval happen once. A repeat, a withdrawn permit, or a key now
// reused under another period changes no row and returns false.
bool approve(db::Database& database, const Family& family, const Listed& listed, qint64 teacher) {
    db::Params params = keyOf(listed);
    params.append({QStringLiteral("u"), teacher});
    db::Transaction transaction(database);
    lockPermitActions(database, listed.period);
    const bool done =
        db::exec(
            database,
            QStringLiteral("update ") + family.pending +
                QStringLiteral(" set isguru=true, kodeuserguru=:u where kode=:k and kodeperiode=:p and not isguru"),
            params)
            .numRowsAffected() > 0;
    // Commits whether or not a row changed; the caller learns the outcome only from the returned
    // flag.
    transaction.commit();
    return done;
}

// Only an approved row with this key and period goes back to being a request. A permit already let
// out has been deleted, so this returns false.
bool takeBack(db::Database& database, const Family& family, const Listed& listed) {
    db::Transaction transaction(database);
    lockPermitActions(database, listed.period);
    const bool done = db::exec(database,
                               QStringLiteral("update ") + family.pending +
                                   QStringLiteral(" set isguru=false where kode=:k and kodeperiode=:p and isguru"),
                               keyOf(listed))
                          .numRowsAffected() > 0;
    transaction.commit();
    return done;
}

// Deletes by key and period whatever isguru holds, so an approved permit is withdrawn too. The
// caller gets no sign of whether a row matched.
void withdraw(db::Database& database, const Family& family, const Listed& listed) {
    db::Transaction transaction(database);
    lockPermitActions(database, listed.period);
    db::RunCommand(
        database, QStringLiteral("delete from ") + family.pending + QStringLiteral(" where kode=:k and kodeperiode=:p"),
        keyOf(listed));
    transaction.commit();
}

// Returns the key of the new exit row, taken from insertRow.
std::optional<qint64> letOut(db::Database& database, const Family& family, const Listed& listed, qint64 guard,
                             const QDateTime& now) {
    db::Transaction transaction(database);
    lockPermitActions(database, listed.period);
    // Taking the permit away first decides which guard gets it: a second one finds nothing to delete.
    QSqlQuery taken = db::exec(database,
                               QStringLiteral("delete from ") + family.pending +
                                   QStringLiteral(" where kode=:k and kodeperiode=:p and isguru "
                                                  "returning kodeperiode, kodeuserzempa, kodeuserguru, jam, ket"),
                               keyOf(listed));
    // No row means the permit is gone, is not approved, or the key now belongs to another period;
    // nothing is inserted.
    if (!taken.next())
        return std::nullopt;
    // The value indexes follow the returning list: kodeperiode, kodeuserzempa, kodeuserguru, jam,
    // ket.
    const qint64 length = taken.value(3).toLongLong();
    QVariantMap exit{{QStringLiteral("kodeperiode"), taken.value(0)},
                     {QStringLiteral("kodeuserzempa"), taken.value(1)},
                     {QStringLiteral("kodeuserguru"), taken.value(2)},
                     {QStringLiteral("jam"), length},
                     {QStringLiteral("ket"), taken.value(4)},
                     {QStringLiteral("kodesatpam"), guard},
                     {QStringLiteral("tgl"), now.date()}};
    // Home-leave dates restart at the exit day. A special permit without dates, or a request
    // stored days earlier, becomes due on the exit day plus its days.
    if (family.homeLeave) {
        exit.insert(QStringLiteral("tgl_mulai"), now.date());
        exit.insert(QStringLiteral("tgl_sampai"), discipline::homeLeaveDue(now.date(), length));
    } else {
        // Full moments are stored as text. For example, an exit at 14:30:00 with 2 hours gets
        // tgl_sampai 16:30:00 of that day.
        exit.insert(QStringLiteral("tgl_mulai"), discipline::stamp(now));
        exit.insert(QStringLiteral("tgl_sampai"), discipline::stamp(discipline::leaveOutDeadline(now, length)));
        // The first waiting period runs a month from the exit day, for example 31 Jan to 28 or 29
        // Feb. checkReturn later replaces it.
        exit.insert(QStringLiteral("tgl_tenggang"), discipline::waitingPeriodEnd(now.date()));
    }
    const qint64 key = db::insertRow(database, family.exits, exit);
    transaction.commit();
    return key;
}

// Returns false when the exit is unknown or is no longer open.
bool checkReturn(db::Database& database, const Family& family, qint64 exit, const QDateTime& now) {
    db::Transaction transaction(database);
    // This lookup only finds the period to lock on. The open check is repeated under the lock,
    // since another desk may have closed the exit in the meantime.
    const QVariant period = db::queryValue(
        database, QStringLiteral("select kodeperiode from ") + family.exits + QStringLiteral(" where kode=:k"),
        {{QStringLiteral("k"), exit}});
    if (period.isNull())
        return false;
    lockPermitActions(database, period.toLongLong());
    // tgl_sampai is read as text through to_char. A leave-out deadline parses back to the second,
    // and a home-leave due day is taken from its first ten characters.
    const auto rows = db::queryRows(database,
                                    QStringLiteral("select to_char(tgl_sampai, 'YYYY-MM-DD HH24:MI:SS') from ") +
                                        family.exits + QStringLiteral(" where kode=:k and not iskembali for update"),
                                    {{QStringLiteral("k"), exit}});
    if (rows.isEmpty())
        return false;
    const QString due = rows.first().value(0).toString();
    bool late = false;
    // Each return starts a new waiting period, one month from the return day.
    QVariantMap values{{QStringLiteral("tgl_tenggang"), discipline::waitingPeriodEnd(now.date())},
                       {QStringLiteral("iskembali"), true}};
    if (family.homeLeave) {
        // Day comparison: with 3 Feb due, back on 2 Feb is on time and back on 3 Feb is Terlambat.
        late = discipline::isLateHomeLeave(now.date(), QDate::fromString(due.left(10), Qt::ISODate));
        values.insert(QStringLiteral("tgl_kembali"), now.date());
    } else {
        // Moment comparison: with a 16:30:00 deadline, back at 16:30:00 is on time and back at
        // 16:30:01 is late.
        late = discipline::isLateLeaveOut(now, QDateTime::fromString(due, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        values.insert(QStringLiteral("tgl_kembali"), discipline::stamp(now));
    }
    values.insert(QStringLiteral("ket_terlambat"), discipline::lateness(late));
    db::updateRow(database, family.exits, exit, values);
    transaction.commit();
    return true;
}

namespace {
// The left join lets an enrolment without a class still give a row, with skelas as an empty
// string. The trailing space lets callers append their where clause directly.
const QString kStudentColumns =
    QStringLiteral("select p.kode as kodeperiode, p.kodethnpelajaran, p.kodesiswa, s.barcode, s.noinduk, s.nama, "
                   "coalesce(k.skelas, '')::text as skelas, s.photo from public.tperiode p "
                   "join public.tsiswa s on s.kode = p.kodesiswa left join public.qrkelas k on k.kode = p.kodeskelas ");

// An empty QSqlRecord stands for no student.
QSqlRecord first(const QList<QSqlRecord>& rows) {
    return rows.isEmpty() ? QSqlRecord() : rows.first();
}
} // namespace

// p.kode<>0 keeps a default period of 0 from matching any row.
QSqlRecord studentOfPeriod(db::Database& database, qint64 period) {
    return first(db::queryRows(database, kStudentColumns + QStringLiteral("where p.kode=:p and p.kode<>0"),
                               {{QStringLiteral("p"), period}}));
}

// upper(barcode) is compared with db::codeKey of the code. The ordering puts the login year's
// enrolment first, then the highest period, and limit 1 keeps that one row.
QSqlRecord studentByCode(db::Database& database, const QString& code, qint64 year) {
    // A blank or whitespace-only code returns empty without querying.
    if (code.trimmed().isEmpty())
        return QSqlRecord();
    // A student enrolled in several years: the login year's enrolment, else the latest.
    return first(db::queryRows(database,
                               QStringLiteral("select * from public.qrdaftarsiswa where upper(barcode)=:code and "
                                              "kodesiswa<>0 order by (kodethnpelajaran=:y) desc, kodeperiode desc "
                                              "limit 1"),
                               {{QStringLiteral("code"), db::codeKey(code)}, {QStringLiteral("y"), year}}));
}

} // namespace permits
