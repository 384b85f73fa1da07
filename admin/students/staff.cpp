/*
 * Writes teacher rows in tguru. Two SQL checks look for another teacher with the same barcode or
 * NIP. saveTeacher runs them under a key lock before inserting or updating, and importConfig hands
 * the same checks to the import, with the own-key condition cut out. putPhone is shared by the
 * import's writer, so both paths store the phone number the same way.
 */
#include "admin/students/staff.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/keys.h"
#include "database/queries.h"
#include "database/searchpattern.h"

namespace staff {

namespace {

const QString kTable = QStringLiteral("tguru");
// kode<>0 leaves out the key-0 row, and kode<>:k leaves out the teacher being saved. The stored
// value is trimmed and upper-cased, and compared with db::codeKey of the typed value.
const QString kBarcodeTaken =
    QStringLiteral("select 1 from public.tguru where kode<>0 and kode<>:k and upper(btrim(barcode))=:v limit 1");
const QString kNipTaken =
    QStringLiteral("select 1 from public.tguru where kode<>0 and kode<>:k and upper(btrim(nip))=:v limit 1");

// True when the query returns any row, meaning another teacher holds the value.
bool taken(db::Database& database, const QString& sql, qint64 except, const QString& value) {
    return !db::queryValue(database, sql, {{QStringLiteral("k"), except}, {QStringLiteral("v"), db::codeKey(value)}})
                .isNull();
}

// The import's checks ask without an own key to leave out.
QString forImport(QString sql) {
    // Relies on the exact text " and kode<>:k" in both checks. For example, kNipTaken becomes "...
    // where kode<>0 and upper(btrim(nip))=:v limit 1", which binds only :v.
    return sql.replace(QStringLiteral(" and kode<>:k"), QString());
}

} // namespace

void putPhone(QVariantMap& teacher, const QString& number) {
    // Trimmed once, so both columns get the identical string.
    const QString trimmed = number.trimmed();
    teacher.insert(QStringLiteral("notelp"), trimmed);
    teacher.insert(QStringLiteral("nohp"), trimmed);
}

QString refusalText(Refusal refusal) {
    switch (refusal) {
    case Refusal::None:
        return QString();
    case Refusal::BarcodeTaken:
        return QStringLiteral("Barcode Sudah Dipakai Guru Lain");
    case Refusal::NipTaken:
        return QStringLiteral("NIP Sudah Dipakai Guru Lain");
    }
    // Reached only for a value outside the enum's three cases.
    return QString();
}

Saved saveTeacher(db::Database& database, qint64 kode, const QString& barcode, QVariantMap values) {
    Saved saved;
    saved.kode = kode;
    db::Transaction transaction(database);
    // The lock is taken before the checks, so no other save under this lock can take the barcode
    // or NIP between the check and the write.
    db::lockKeys(database, kTable);
    // The barcode is checked for new teachers only, because an existing teacher's barcode is never
    // written.
    if (kode == 0 && taken(database, kBarcodeTaken, 0, barcode)) {
        saved.refusal = Refusal::BarcodeTaken;
        // Returning before commit means a refusal writes nothing.
        return saved;
    }
    // For a new teacher kode is 0, so only the key-0 row is excluded besides the usual condition.
    if (taken(database, kNipTaken, kode, values.value(QStringLiteral("nip")).toString())) {
        saved.refusal = Refusal::NipTaken;
        return saved;
    }
    if (kode == 0) {
        values.insert(QStringLiteral("barcode"), barcode.trimmed());
        values.insert(QStringLiteral("isaktif"), true);
        values.insert(QStringLiteral("ismutasi"), false);
        saved.kode = db::insertRow(database, kTable, values);
    } else {
        // The barcode is removed so an update can never change the stored one.
        values.remove(QStringLiteral("barcode"));
        // A count of 0 means the row is gone. The throw leaves before commit.
        if (db::updateRow(database, kTable, kode, values) == 0)
            throw db::Error(
                QStringLiteral("Data guru tidak ditemukan lagi; mungkin sudah dihapus dari komputer lain."));
    }
    transaction.commit();
    return saved;
}

importing::Config importConfig() {
    importing::Config c;
    c.stagingTable = QStringLiteral("public.timportguru");
    c.stagingView = QStringLiteral("public.qrimportguru");
    // Maps each field to a spreadsheet column letter: barcode from B through nohp from F.
    c.fields =
        spreadsheet::fieldsFromPairs({QStringLiteral("barcode=B"), QStringLiteral("nip=C"), QStringLiteral("nama=D"),
                                      QStringLiteral("alamat=E"), QStringLiteral("nohp=F")});
    c.captions = {{QStringLiteral("barcode"), QStringLiteral("Barcode")},
                  {QStringLiteral("nip"), QStringLiteral("NIP")},
                  {QStringLiteral("nama"), QStringLiteral("Nama")},
                  {QStringLiteral("alamat"), QStringLiteral("Alamat")},
                  {QStringLiteral("nohp"), QStringLiteral("No. HP")}};
    // Fields not named here (nama, alamat) keep the default kind.
    c.kinds = {{QStringLiteral("barcode"), importing::FieldKind::Code},
               {QStringLiteral("nip"), importing::FieldKind::Code},
               {QStringLiteral("nohp"), importing::FieldKind::Phone}};
    c.required = {{QStringLiteral("barcode"), QStringLiteral("Barcode Kosong")},
                  {QStringLiteral("nip"), QStringLiteral("NIP Kosong")},
                  {QStringLiteral("nama"), QStringLiteral("Nama Kosong")}};
    // Each entry holds the field, the table check without the own-key condition, the message for a
    // value already in tguru, and the message for a value repeated in the file.
    c.unique = {{QStringLiteral("barcode"), forImport(kBarcodeTaken), QStringLiteral("Barcode Sudah Ada Di Data Guru"),
                 QStringLiteral("Barcode Ganda Di File")},
                {QStringLiteral("nip"), forImport(kNipTaken), QStringLiteral("NIP Sudah Ada Di Data Guru"),
                 QStringLiteral("NIP Ganda Di File")}};
    c.lockedTables = {kTable};
    // Writes one staged row with trimmed text, the phone through putPhone, and the same isaktif
    // and ismutasi values a new teacher gets in saveTeacher.
    c.write = [](db::Database& database, const importing::StagedRow& row) {
        QVariantMap teacher;
        for (const char* column : {"barcode", "nip", "nama", "alamat"})
            teacher.insert(QLatin1String(column), row.record.value(QLatin1String(column)).toString().trimmed());
        putPhone(teacher, row.record.value(QStringLiteral("nohp")).toString());
        teacher.insert(QStringLiteral("isaktif"), true);
        teacher.insert(QStringLiteral("ismutasi"), false);
        db::insertRow(database, kTable, teacher);
    };
    return c;
}

} // namespace staff
