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

bool exists(db::Database& database, const QString& sql, qint64 kodesiswa) {
    return !db::queryValue(database, sql, {{QStringLiteral("s"), kodesiswa}}).isNull();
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
    case Refusal::HasPayments:
        return QStringLiteral("Siswa Tidak Dapat Dihapus, Karena Sudah Ada Transaksi Pembayaran");
    case Refusal::HasSavings:
        return QStringLiteral("Siswa Tidak Dapat Dihapus, Karena Sudah Ada Data Tabungan");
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

Refusal deleteStudent(db::Database& database, qint64 kodesiswa, qint64 kodeperiode) {
    db::Transaction transaction(database);
    // Money rows hang on enrolments; a student whose enrolments carry any keeps them all.
    if (exists(database,
               QStringLiteral("select 1 from public.tdtransaksi d "
                              "join public.tmtransaksi m on m.kode=d.kodemtransaksi "
                              "join public.tperiode p on p.kode=m.kodeperiode "
                              "where p.kodesiswa=:s limit 1"),
               kodesiswa))
        return Refusal::HasPayments;
    if (exists(database,
               QStringLiteral("select 1 from public.ttabungan t join public.tperiode p on p.kode=t.kodeperiode "
                              "where p.kodesiswa=:s limit 1"),
               kodesiswa))
        return Refusal::HasSavings;
    db::RunCommand(database, QStringLiteral("delete from public.tperiode where kode=:p and kodesiswa=:s and kode<>0"),
                   {{QStringLiteral("p"), kodeperiode}, {QStringLiteral("s"), kodesiswa}});
    db::RunCommand(database, QStringLiteral("delete from public.tsiswa where kode=:s and kode<>0"),
                   {{QStringLiteral("s"), kodesiswa}});
    transaction.commit();
    return Refusal::None;
}

} // namespace studentregister
