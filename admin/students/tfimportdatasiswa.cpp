/*
 * Builds the student import: spreadsheet rows are staged in timportsiswa and shown through
 * qrimportsiswa. The config maps sheet columns to fields, names each field for messages, marks the
 * code and phone kinds, lists required fields, checks barcode and registration number against
 * tsiswa and within the file, and resolves class and room names to keys. The write callback turns
 * each staged row into a student map and registers it, with an enrolment in the login year,
 * through studentregister::registerStudent. A refusal becomes a db::Error prefixed with the row's
 * number. Staged rows are cleared whenever the window opens.
 */
#include "admin/students/tfimportdatasiswa.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/students/studentregister.h"
#include "database/dberror.h"

namespace {

using spreadsheet::FieldType;

// The table named in lockedTables while rows are written.
const QString kStudent = QStringLiteral("tsiswa");

importing::WindowConfig windowConfig(qint64 yearKey) {
    importing::WindowConfig w;
    w.objectName = QStringLiteral("fimportdatasiswa");
    w.heading = QStringLiteral("Import Data Siswa");
    w.line = QStringLiteral("Digunakan Untuk Memasukkan Data Siswa Dari File Excel");
    w.columns = {GridColumn::text(QStringLiteral("Barcode"), QStringLiteral("barcode"), 80),
                 GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 80),
                 GridColumn::text(QStringLiteral("NISN"), QStringLiteral("nisn"), 90),
                 GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 170),
                 GridColumn::text(QStringLiteral("Tmpt Lahir"), QStringLiteral("tmp_lhr"), 85),
                 GridColumn::date(QStringLiteral("Tgl Lahir"), QStringLiteral("tgl_lhr"), 80),
                 GridColumn::text(QStringLiteral("Alamat"), QStringLiteral("alamat"), 170),
                 GridColumn::text(QStringLiteral("Jenis Kel"), QStringLiteral("jeniskel"), 60).align(Qt::AlignCenter),
                 GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 100),
                 GridColumn::text(QStringLiteral("Kamar"), QStringLiteral("kamar"), 80),
                 GridColumn::text(QStringLiteral("Nama Ayah"), QStringLiteral("wali"), 130),
                 GridColumn::text(QStringLiteral("No. HP Ayah"), QStringLiteral("nohpwali"), 100),
                 GridColumn::text(QStringLiteral("Pekerjaan Ortu"), QStringLiteral("pekerjaan"), 100),
                 GridColumn::text(QStringLiteral("Daerah Asal"), QStringLiteral("daerah_asal"), 100),
                 GridColumn::text(QStringLiteral("Konsulat"), QStringLiteral("konsulat"), 100)};
    // The year key is captured into the write callback, so rows are enrolled in the year passed in
    // here.
    w.import = Tfimportdatasiswa::config(yearKey);
    // Rows staged during an earlier opening are discarded when the window opens.
    w.clearOnOpen = true;
    return w;
}

} // namespace

importing::Config Tfimportdatasiswa::config(qint64 yearKey) {
    importing::Config c;
    c.stagingTable = QStringLiteral("public.timportsiswa");
    c.stagingView = QStringLiteral("public.qrimportsiswa");
    // Each pair is "field=sheet column", running from B to S with column A unused; only tgl_lhr is
    // read as a date.
    c.fields = spreadsheet::fieldsFromPairs(
        {QStringLiteral("barcode=B"), QStringLiteral("noinduk=C"), QStringLiteral("nisn=D"), QStringLiteral("nama=E"),
         QStringLiteral("tmp_lhr=F"), QStringLiteral("tgl_lhr=G"), QStringLiteral("jeniskel=H"),
         QStringLiteral("skelas=I"), QStringLiteral("sekolah=J"), QStringLiteral("sekolah_asal=K"),
         QStringLiteral("alamat=L"), QStringLiteral("nohp=M"), QStringLiteral("wali=N"), QStringLiteral("nohpwali=O"),
         QStringLiteral("pekerjaan=P"), QStringLiteral("kamar=Q"), QStringLiteral("daerah_asal=R"),
         QStringLiteral("konsulat=S")},
        {{QStringLiteral("tgl_lhr"), FieldType::Date}});
    c.captions = {{QStringLiteral("barcode"), QStringLiteral("Barcode")},
                  {QStringLiteral("noinduk"), QStringLiteral("No. Induk")},
                  {QStringLiteral("nisn"), QStringLiteral("NISN")},
                  {QStringLiteral("nama"), QStringLiteral("Nama")},
                  {QStringLiteral("tmp_lhr"), QStringLiteral("Tempat Lahir")},
                  {QStringLiteral("tgl_lhr"), QStringLiteral("Tanggal Lahir")},
                  {QStringLiteral("jeniskel"), QStringLiteral("Jenis Kelamin")},
                  {QStringLiteral("skelas"), QStringLiteral("Kelas")},
                  {QStringLiteral("sekolah"), QStringLiteral("Sekolah")},
                  {QStringLiteral("sekolah_asal"), QStringLiteral("Sekolah Asal")},
                  {QStringLiteral("alamat"), QStringLiteral("Alamat")},
                  {QStringLiteral("nohp"), QStringLiteral("No. HP")},
                  {QStringLiteral("wali"), QStringLiteral("Nama Ayah")},
                  {QStringLiteral("nohpwali"), QStringLiteral("No. HP Ayah")},
                  {QStringLiteral("pekerjaan"), QStringLiteral("Pekerjaan Ortu")},
                  {QStringLiteral("kamar"), QStringLiteral("Kamar")},
                  {QStringLiteral("daerah_asal"), QStringLiteral("Daerah Asal")},
                  {QStringLiteral("konsulat"), QStringLiteral("Konsulat")}};
    // Barcode and registration number are treated as codes, nisn as a NISN, and both phone fields
    // as phone numbers.
    c.kinds = {{QStringLiteral("barcode"), importing::FieldKind::Code},
               {QStringLiteral("noinduk"), importing::FieldKind::Code},
               {QStringLiteral("nisn"), importing::FieldKind::Nisn},
               {QStringLiteral("nohp"), importing::FieldKind::Phone},
               {QStringLiteral("nohpwali"), importing::FieldKind::Phone}};
    // A student without a class or a room would be enrolled nowhere: the row waits until it has them.
    c.required = {{QStringLiteral("barcode"), QStringLiteral("Barcode Kosong")},
                  {QStringLiteral("noinduk"), QStringLiteral("No. Induk Kosong")},
                  {QStringLiteral("nama"), QStringLiteral("Nama Kosong")},
                  {QStringLiteral("skelas"), QStringLiteral("Kelas Kosong")},
                  {QStringLiteral("kamar"), QStringLiteral("Kamar Kosong")}};
    // The same comparison as the register's own check (trimmed, in capitals).
    c.unique = {{QStringLiteral("barcode"),
                 QStringLiteral("select 1 from public.tsiswa where kode<>0 and upper(btrim(barcode))=:v limit 1"),
                 QStringLiteral("Barcode Sudah Ada Di Data Siswa"), QStringLiteral("Barcode Ganda Di File")},
                {QStringLiteral("noinduk"),
                 QStringLiteral("select 1 from public.tsiswa where kode<>0 and upper(btrim(noinduk))=:v limit 1"),
                 QStringLiteral("No. Induk Sudah Ada Di Data Siswa"), QStringLiteral("No. Induk Ganda Di File")}};
    // A class name is matched, trimmed and in capitals, against qrkelas.skelas, and a room name
    // against tmkamar.kamar. When several rows match, the lowest kode wins. With no match, the
    // name fills %1 of the message, so "VII Z" gives "Kelas 'VII Z' Tidak Ada".
    c.lookups = {{QStringLiteral("skelas"),
                  QStringLiteral("select kode from public.qrkelas where kode<>0 and upper(btrim(skelas))=:v "
                                 "order by kode limit 1"),
                  QStringLiteral("Kelas '%1' Tidak Ada")},
                 {QStringLiteral("kamar"),
                  QStringLiteral("select kode from public.tmkamar where kode<>0 and upper(btrim(kamar))=:v "
                                 "order by kode limit 1"),
                  QStringLiteral("Kamar '%1' Tidak Ada")}};
    c.lockedTables = {kStudent};
    // yearKey is captured by value; each staged row that is written becomes one registerStudent
    // call.
    c.write = [yearKey](db::Database& database, const importing::StagedRow& row) {
        // These staged fields go into tsiswa under the same names; the list is built once, on the
        // first call.
        static const QStringList same = {
            QStringLiteral("barcode"),  QStringLiteral("noinduk"),  QStringLiteral("nisn"),
            QStringLiteral("nama"),     QStringLiteral("tmp_lhr"),  QStringLiteral("tgl_lhr"),
            QStringLiteral("jeniskel"), QStringLiteral("alamat"),   QStringLiteral("nohp"),
            QStringLiteral("wali"),     QStringLiteral("nohpwali"), QStringLiteral("skelas"),
            QStringLiteral("kamar"),    QStringLiteral("konsulat"), QStringLiteral("pekerjaan"),
            QStringLiteral("sekolah")};
        // The date of birth is stored once, as the date tgl_lhr; the views print it.
        QVariantMap student;
        for (const QString& column : same)
            student.insert(column, row.record.value(column));
        // The origin region and the previous school are stored in tsiswa under the names
        // asal_daerah and sekolah_dari.
        student.insert(QStringLiteral("asal_daerah"), row.record.value(QStringLiteral("daerah_asal")));
        student.insert(QStringLiteral("sekolah_dari"), row.record.value(QStringLiteral("sekolah_asal")));
        // Class and room keys come from the lookups resolved for this row, not from the names in
        // the record.
        const studentregister::Saved saved = studentregister::registerStudent(
            database, student, yearKey,
            {row.keys.value(QStringLiteral("skelas")), row.keys.value(QStringLiteral("kamar"))});
        // A refusal leaves nothing written, and this throw reports it as an error for the row. For
        // example, registration number 1023 already in use gives "1023: " followed by the refusal
        // text.
        if (saved.refusal != studentregister::Refusal::None)
            throw db::Error(QStringLiteral("%1: %2").arg(row.record.value(QStringLiteral("noinduk")).toString(),
                                                         studentregister::refusalText(saved.refusal)));
    };
    return c;
}

// Imported students are enrolled in the session's login year.
Tfimportdatasiswa::Tfimportdatasiswa(Tfmodul& modul, Session& session, QWidget* parent)
    : ImportWindow(modul.Connection, {session.kodeuserlogin, session.workstation},
                   windowConfig(session.kodethnpelajaranlogin), parent) {}
