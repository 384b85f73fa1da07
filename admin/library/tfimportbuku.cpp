/*
 * Configures the generic import window for books. windowConfig sets up the window: its captions,
 * the grid of staged rows and starting empty. config sets up the import: which sheet column feeds
 * each field, the required fields, the master lookups and the writer. The lookups turn the names
 * of classification, shelf and source into keys, and the writer reads those keys from row.keys
 * while inserting one public.tbuku row per staged row.
 */
#include "admin/library/tfimportbuku.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "database/keys.h"

namespace {

importing::WindowConfig windowConfig() {
    importing::WindowConfig w;
    w.objectName = QStringLiteral("fimportbuku");
    w.heading = QStringLiteral("Import Data Buku");
    w.line = QStringLiteral("Digunakan Untuk Memasukkan Data Buku Dari File Excel");
    // bahasa is mapped from column Q in config but has no grid column here.
    w.columns = {GridColumn::text(QStringLiteral("Barcode"), QStringLiteral("barcode"), 80),
                 GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 80),
                 GridColumn::text(QStringLiteral("Judul"), QStringLiteral("judul"), 200),
                 GridColumn::text(QStringLiteral("Pengarang"), QStringLiteral("pengarang"), 130),
                 GridColumn::text(QStringLiteral("Penerbit"), QStringLiteral("penerbit"), 120),
                 GridColumn::text(QStringLiteral("Edisi"), QStringLiteral("edisi"), 60),
                 GridColumn::text(QStringLiteral("Jml Hal"), QStringLiteral("jml_hal"), 60),
                 GridColumn::text(QStringLiteral("Tebal Buku"), QStringLiteral("tbl_buku"), 70),
                 GridColumn::text(QStringLiteral("Thn Terbit"), QStringLiteral("thn_terbit"), 70),
                 GridColumn::text(QStringLiteral("Kota Terbit"), QStringLiteral("kota_terbit"), 90),
                 GridColumn::text(QStringLiteral("Deskripsi"), QStringLiteral("deskripsi"), 150),
                 GridColumn::text(QStringLiteral("Sumber"), QStringLiteral("sumber"), 90),
                 GridColumn::text(QStringLiteral("Rak"), QStringLiteral("rak"), 80),
                 GridColumn::text(QStringLiteral("Klasifikasi"), QStringLiteral("klasifikasi"), 110),
                 GridColumn::text(QStringLiteral("ISBN"), QStringLiteral("isbn"), 110)};
    w.import = Tfimportbuku::config();
    // Rows staged earlier and never shown are not imported unseen: each opening starts empty.
    w.clearOnOpen = true;
    return w;
}

// The first master row whose name matches, trimmed and in capitals; no match leaves the book at 0.
importing::Lookup master(const char* field, const char* table, const char* column) {
    importing::Lookup lookup;
    lookup.field = QLatin1String(field);
    // kode<>0 keeps the key-0 row out of any match, and order by kode limit 1 takes the lowest key
    // when two master rows share a name. The table and column names come only from the literals
    // passed in below.
    lookup.sql =
        QStringLiteral("select kode from public.%1 where kode<>0 and upper(btrim(%2))=:v order by kode limit 1")
            .arg(QLatin1String(table), QLatin1String(column));
    // An unmatched name gives key 0, the same value the book form writes for an empty lookup box.
    lookup.unmatchedIsZero = true;
    return lookup;
}

} // namespace

importing::Config Tfimportbuku::config() {
    importing::Config c;
    c.stagingTable = QStringLiteral("public.timportbuku");
    c.stagingView = QStringLiteral("public.qrimportbuku");
    // Each pair names a field and its sheet column; column A is not read, so the barcode comes
    // from B and bahasa from Q.
    c.fields = spreadsheet::fieldsFromPairs(
        {QStringLiteral("barcode=B"), QStringLiteral("noinduk=C"), QStringLiteral("judul=D"),
         QStringLiteral("pengarang=E"), QStringLiteral("penerbit=F"), QStringLiteral("kota_terbit=G"),
         QStringLiteral("thn_terbit=H"), QStringLiteral("isbn=I"), QStringLiteral("klasifikasi=J"),
         QStringLiteral("jml_hal=K"), QStringLiteral("tbl_buku=L"), QStringLiteral("deskripsi=M"),
         QStringLiteral("edisi=N"), QStringLiteral("rak=O"), QStringLiteral("sumber=P"), QStringLiteral("bahasa=Q")});
    c.captions = {{QStringLiteral("barcode"), QStringLiteral("Barcode")},
                  {QStringLiteral("noinduk"), QStringLiteral("No. Induk")},
                  {QStringLiteral("judul"), QStringLiteral("Judul")},
                  {QStringLiteral("isbn"), QStringLiteral("ISBN")}};
    c.kinds = {{QStringLiteral("barcode"), importing::FieldKind::Code},
               {QStringLiteral("noinduk"), importing::FieldKind::Code}};
    // What the book form itself refuses to save without.
    c.required = {{QStringLiteral("barcode"), QStringLiteral("Barcode Buku Harus Diisi")},
                  {QStringLiteral("noinduk"), QStringLiteral("No. Induk Buku Harus Diisi")},
                  {QStringLiteral("judul"), QStringLiteral("Judul Buku Harus Diisi")}};
    // The field names here are the keys that write reads back from row.keys.
    c.lookups = {master("klasifikasi", "tmklasifikasi", "klasifikasi"), master("rak", "tmrak", "rak"),
                 master("sumber", "tmsumberbuku", "sumberbuku")};
    // The twelve plain columns are copied as staged. Only the barcode is trimmed here, and the
    // three master keys come from the lookups rather than the sheet's text.
    c.write = [](db::Database& database, const importing::StagedRow& row) {
        QVariantMap book;
        for (const char* column : {"noinduk", "judul", "pengarang", "penerbit", "kota_terbit", "thn_terbit", "isbn",
                                   "jml_hal", "tbl_buku", "deskripsi", "edisi", "bahasa"})
            book.insert(QLatin1String(column), row.record.value(QLatin1String(column)));
        // The desks look books up by the barcode as scanned, so it is stored as the form stores it.
        book.insert(QStringLiteral("barcode"), row.record.value(QStringLiteral("barcode")).toString().trimmed());
        book.insert(QStringLiteral("kodeklasifikasi"), row.keys.value(QStringLiteral("klasifikasi")));
        book.insert(QStringLiteral("koderak"), row.keys.value(QStringLiteral("rak")));
        book.insert(QStringLiteral("kodesumber"), row.keys.value(QStringLiteral("sumber")));
        db::insertRow(database, QStringLiteral("public.tbuku"), book);
    };
    return c;
}

// The login user and the workstation are handed to ImportWindow together with the window and
// import configuration.
Tfimportbuku::Tfimportbuku(Tfmodul& modul, Session& session, QWidget* parent)
    : ImportWindow(modul.Connection, {session.kodeuserlogin, session.workstation}, windowConfig(), parent) {}
