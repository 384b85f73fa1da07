/*
 * Edits the tariffs of the login year through MasterEditor. tariffConfig restricts the list to
 * that year, joins in the names of class, major, type and item, and gives new rows the year.
 * showEvent refills the four lookup datasets before the base show loads the rows. checkBeforeSave
 * refuses a save when the same class, major, type and item already have a tariff in that year.
 */
#include "admin/fees/tfspembayaran.h"
#include "admin/core/tfmodul.h"
#include "admin/fees/feecatalogue.h"
#include "common/dialogs.h"

namespace tariffwindow {
editor::Config tariffConfig(Tfmodul& modul, qint64 year) {
    using editor::Field;
    editor::Config c;
    c.objectName = QStringLiteral("fspembayaran");
    c.caption = QStringLiteral("Setting Pembayaran");
    c.heading = QStringLiteral("Setting Pembayaran");
    c.line = QStringLiteral("Digunakan Untuk Meseting Pembayaran Siswa");
    c.table = QStringLiteral("public.tspembayaran");
    // Names looked up from the keys; a name deleted meanwhile shows empty.
    c.listSql = QStringLiteral(
        "select t.*, k.kelas, r.jurusan, j.jenispembayaran, u.uraianpembayaran from public.tspembayaran t "
        "left join public.tmkelas k on k.kode=t.kodekelas left join public.tmjurusan r on r.kode=t.kodejurusan "
        "left join public.tmjenispembayaran j on j.kode=t.kodejenispembayaran "
        "left join public.tmuraianpembayaran u on u.kode=t.kodeuraianpembayaran "
        "where  t.kode<>0 and t.kodethnpelajaran=:y "
        "order by t.kodekelas, t.kodejurusan, t.kodejenispembayaran, t.kodeuraianpembayaran, t.kode");
    // The parameter is built from the captured year each time the list loads, so the list never
    // shows another year's tariffs.
    c.listParams = [year] { return db::Params{{QStringLiteral("y"), year}}; };
    c.columns = {GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("kelas"), 70),
                 GridColumn::text(QStringLiteral("Jurusan"), QStringLiteral("jurusan"), 100),
                 GridColumn::text(QStringLiteral("Jenis Pembayaran"), QStringLiteral("jenispembayaran"), 150),
                 GridColumn::text(QStringLiteral("Uraian Pembayaran"), QStringLiteral("uraianpembayaran"), 170),
                 GridColumn::money(QStringLiteral("Besar"), QStringLiteral("besar"), 110)};
    // These lookups point at the module's shared datasets, which showEvent refills before rows are
    // shown.
    c.fields = {Field::lookupBox(QStringLiteral("Kelas :"), QStringLiteral("kodekelas"), &modul.adokelas,
                                 QStringLiteral("kelas"), QStringLiteral("Isikan Dahulu Kelas")),
                Field::lookupBox(QStringLiteral("Jurusan :"), QStringLiteral("kodejurusan"), &modul.adojurusan,
                                 QStringLiteral("jurusan"), QStringLiteral("Isikan Dahulu Jurusan")),
                Field::lookupBox(QStringLiteral("Jenis Pembayaran :"), QStringLiteral("kodejenispembayaran"),
                                 &modul.adojenispembayaran, QStringLiteral("jenispembayaran"),
                                 QStringLiteral("Isikan Dahulu Jenis Pembayaran")),
                Field::lookupBox(QStringLiteral("Uraian Pembayaran :"), QStringLiteral("kodeuraianpembayaran"),
                                 &modul.adouraianpembayaran, QStringLiteral("uraianpembayaran"),
                                 QStringLiteral("Isikan Dahulu Uraian Pembayaran")),
                Field::money(QStringLiteral("Besar Pembayaran :"), QStringLiteral("besar"))};
    // A new tariff belongs to the login year.
    c.newRowDefaults = {{QStringLiteral("kodethnpelajaran"), year}};
    c.deleteQuestion = QStringLiteral("Anda Ingin Hapus Data Setting Pembayaran?");
    c.size = QSize(720, 520);
    return c;
}
} // namespace tariffwindow

using namespace tariffwindow;

Tfspembayaran::Tfspembayaran(Tfmodul& modul, qint64 loginYear, QWidget* parent)
    : MasterEditor(modul.Connection, tariffConfig(modul, loginYear), parent), m_modul(modul), m_year(loginYear) {}

void Tfspembayaran::showEvent(QShowEvent* event) {
    if (database().isConnected())
        guarded(this, [this] {
            db::Database& d = database();
            // AND binds tighter than OR here: kode=0 or (isaktif and not isdelete), so the
            // placeholder row stays alongside active, undeleted classes.
            m_modul.adokelas.requery(
                d,
                QStringLiteral("select * from public.tmkelas where kode=0 or isaktif and not isdelete order by kode"));
            m_modul.adojurusan.requery(
                d, QStringLiteral("select * from public.tmjurusan where kode=0 or not isdelete order by kode"));
            m_modul.adojenispembayaran.requery(
                d, QStringLiteral("select * from public.tmjenispembayaran where kode=0 or not isdelete order by kode"));
            m_modul.adouraianpembayaran.requery(
                d,
                QStringLiteral("select * from public.tmuraianpembayaran where kode=0 or not isdelete order by kode"));
        });
    // The base show comes last so the loaded rows find their names in the freshly filled lookups.
    MasterEditor::showEvent(event);
}

bool Tfspembayaran::checkBeforeSave() {
    // Each key is read from the input and converted with toLongLong, so an empty value becomes 0.
    const auto key = [this](const char* column) { return inputValue(QLatin1String(column)).toLongLong(); };
    // When editing, the row's own key is excluded so it does not clash with itself; a new row
    // passes -1 in place of a key.
    if (fees::tariffExists(database(), m_year, key("kodekelas"), key("kodejurusan"), key("kodejenispembayaran"),
                           key("kodeuraianpembayaran"), isnew ? -1 : editedKey())) {
        Dialogs::instance().warning(
            this, QStringLiteral("Setting Pembayaran Untuk Kelas, Jurusan, Jenis Dan Uraian Ini Sudah Ada"));
        // Returning false stops the save and leaves the inputs as typed.
        return false;
    }
    return true;
}
