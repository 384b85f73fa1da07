#include "admin/students/studentregister.h"
#include "admin/core/savingspassword.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/keys.h"
#include "database/queries.h"
#include "database/searchpattern.h"

namespace studentregister {

namespace {

const QString kGone = QStringLiteral("Data siswa tidak ditemukan lagi; mungkin sudah dihapus dari komputer lain.");

// Another student (not `except`) already has this value in the column, compared without letter case
// and surrounding blanks, as desks and the savings window look students up.
bool taken(db::Database& database, const char* column, const QString& value, qint64 except) {
    const QString sql = QStringLiteral("select 1 from public.tsiswa where kode<>0 and kode<>:k and upper(btrim(") +
                        QLatin1String(column) + QStringLiteral("))=:v limit 1");
    return !db::queryValue(database, sql, {{QStringLiteral("k"), except}, {QStringLiteral("v"), db::codeKey(value)}})
                .isNull();
}

qint64 keyOrNone(const QVariant& key) {
    return key.isNull() ? 0 : key.toLongLong();
}

} // namespace

QString refusalText(Refusal refusal) {
    switch (refusal) {
    case Refusal::None:
        return QString();
    case Refusal::BarcodeTaken:
        return QStringLiteral("Barcode Sudah Dipakai Siswa Lain");
    case Refusal::NoindukTaken:
        return QStringLiteral("No. Induk Sudah Dipakai Siswa Lain");
    }
    return QString();
}

Saved registerStudent(db::Database& database, QVariantMap student, qint64 yearKey, const Placement& placement) {
    Saved saved;
    const QString barcode = student.value(QStringLiteral("barcode")).toString().trimmed();
    const QString noinduk = student.value(QStringLiteral("noinduk")).toString().trimmed();
    db::Transaction transaction(database);
    // One registration at a time (the same lock as the key of tsiswa), so that two desks cannot hand
    // out one barcode at the same moment.
    db::exec(database, QStringLiteral("select pg_advisory_xact_lock(hashtext('tsiswa'))"));
    if (taken(database, "barcode", barcode, 0)) {
        saved.refusal = Refusal::BarcodeTaken;
        return saved;
    }
    if (taken(database, "noinduk", noinduk, 0)) {
        saved.refusal = Refusal::NoindukTaken;
        return saved;
    }
    student.insert(QStringLiteral("barcode"), barcode);
    student.insert(QStringLiteral("noinduk"), noinduk);
    student.insert(QStringLiteral("pass"), savingspassword::defaultHash(database, noinduk));
    saved.kodesiswa = db::insertRow(database, QStringLiteral("public.tsiswa"), student);
    saved.kodeperiode = db::insertRow(database, QStringLiteral("public.tperiode"),
                                      {{QStringLiteral("kodethnpelajaran"), yearKey},
                                       {QStringLiteral("kodesiswa"), saved.kodesiswa},
                                       {QStringLiteral("kodeskelas"), keyOrNone(placement.kodeskelas)},
                                       {QStringLiteral("kodekamar"), keyOrNone(placement.kodekamar)},
                                       {QStringLiteral("isaktif"), true},
                                       {QStringLiteral("ismutasimasuk"), false},
                                       {QStringLiteral("ismutasikeluar"), false}});
    transaction.commit();
    return saved;
}

Saved updateStudent(db::Database& database, qint64 kodesiswa, QVariantMap student, qint64 kodeperiode,
                    const Placement& placement) {
    Saved saved;
    saved.kodesiswa = kodesiswa;
    saved.kodeperiode = kodeperiode;
    student.remove(QStringLiteral("barcode"));
    student.remove(QStringLiteral("pass"));
    db::Transaction transaction(database);
    const auto noinduk = student.constFind(QStringLiteral("noinduk"));
    if (noinduk != student.cend()) {
        // Under the registration lock, like a new student: the number checked stays free until it is stored.
        db::exec(database, QStringLiteral("select pg_advisory_xact_lock(hashtext('tsiswa'))"));
        const QVariant stored =
            db::queryValue(database, QStringLiteral("select noinduk from public.tsiswa where kode=:k"),
                           {{QStringLiteral("k"), kodesiswa}});
        const QString typed = noinduk->toString().trimmed();
        if (db::codeKey(stored.toString()) != db::codeKey(typed) && taken(database, "noinduk", typed, kodesiswa)) {
            saved.refusal = Refusal::NoindukTaken;
            return saved;
        }
    }
    if (db::updateRow(database, QStringLiteral("public.tsiswa"), kodesiswa, student) == 0 ||
        db::updateRow(database, QStringLiteral("public.tperiode"), kodeperiode,
                      {{QStringLiteral("kodeskelas"), keyOrNone(placement.kodeskelas)},
                       {QStringLiteral("kodekamar"), keyOrNone(placement.kodekamar)}}) == 0)
        throw db::Error(kGone);
    transaction.commit();
    return saved;
}

QString deleteStudent(db::Database& database, qint64 kodesiswa) {
    db::Transaction transaction(database);
    // The lock the savings desks take for the student: a deposit either lands before this check and
    // holds the student, or waits and finds the student gone.
    db::lockStudent(database, kodesiswa);
    const db::Params student{{QStringLiteral("s"), kodesiswa}};
    // A visit header left without lines holds nothing and goes with the student (taken in the order the
    // payment desk takes these locks).
    db::lockKeys(database, QStringLiteral("tmtransaksi"));
    db::lockKeys(database, QStringLiteral("tdtransaksi"));
    db::RunCommand(database,
                   QStringLiteral("delete from public.tmtransaksi h where h.kodeperiode in (select p.kode from "
                                  "public.tperiode p where p.kodesiswa=:s and p.kode<>0) and not exists (select 1 "
                                  "from public.tdtransaksi d where d.kodemtransaksi=h.kode)"),
                   student);
    const auto enrolments = db::queryRows(
        database, QStringLiteral("select kode from public.tperiode where kodesiswa=:s and kode<>0 order by kode"),
        student);
    for (const QSqlRecord& enrolment : enrolments) {
        const QString refusal =
            db::deleteRefusal(database, QStringLiteral("tperiode"), enrolment.value(0).toLongLong());
        if (!refusal.isEmpty())
            return refusal;
    }
    db::RunCommand(database, QStringLiteral("delete from public.tperiode where kodesiswa=:s and kode<>0"), student);
    // The balance kept beside the ledger goes with the student once no ledger line is left.
    db::queryValue(database, QStringLiteral("select public.hapussaldosiswa(:s)"), student);
    const QString refusal = db::deleteRefusal(database, QStringLiteral("tsiswa"), kodesiswa);
    if (!refusal.isEmpty())
        return refusal;
    if (db::exec(database, QStringLiteral("delete from public.tsiswa where kode=:s and kode<>0"), student)
            .numRowsAffected() == 0)
        throw db::Error(kGone);
    transaction.commit();
    return {};
}

} // namespace studentregister
