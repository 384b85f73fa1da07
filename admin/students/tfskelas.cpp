/*
 * Configures a MasterEditor on public.tskelas, listing rows through the qrkelas view by their
 * skelas text. Each of the three fields stores a key column chosen from one of the data module's
 * look-up models. Those models are queried afresh through readLookups, and the ones built here are
 * held by reference.
 */
#include "admin/students/tfskelas.h"
#include "admin/core/tfmodul.h"

namespace {

editor::Config skelasConfig(Tfmodul& modul) {
    using editor::Field;
    editor::Config c;
    c.objectName = QStringLiteral("fskelas");
    c.caption = QStringLiteral("Setting Kelas");
    c.heading = QStringLiteral("Setting Kelas");
    c.line = QStringLiteral("Digunakan Untuk Meseting Kelas");
    c.table = QStringLiteral("public.tskelas");
    // kode<>0 keeps the row with key 0 out of the list.
    c.listSql = QStringLiteral("select * from public.qrkelas where  kode<>0 order by kode");
    c.columns = {GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 320)};
    c.fields = {
        Field::lookupBox(QStringLiteral("Kelas :"), QStringLiteral("kodekelas"), &modul.adokelas,
                         QStringLiteral("kelas"), QStringLiteral("Isikan Dahulu Kelas"))
            .named(QStringLiteral("lkkelas")),
        Field::lookupBox(QStringLiteral("Jurusan :"), QStringLiteral("kodejurusan"), &modul.adojurusan,
                         QStringLiteral("jurusan"), QStringLiteral("Isikan Dahulu Jurusan"))
            .named(QStringLiteral("lkjurusan")),
        Field::lookupBox(QStringLiteral("Ruang :"), QStringLiteral("koderuang"), &modul.adoruang,
                         QStringLiteral("ruang"), QStringLiteral("Isikan Dahulu Ruang"))
            .named(QStringLiteral("lkruang")),
    };
    // Read afresh each time: levels, majors and rooms may have changed in their editors. Graduates' levels
    // are not offered; majors and rooms are offered whole.
    c.readLookups = [&modul] {
        // The row with kode 0 stays selectable alongside the active levels.
        modul.adokelas.requery(modul.Connection,
                               QStringLiteral("select * from public.tmkelas where kode=0 or isaktif order by kode"));
        modul.adojurusan.requery(modul.Connection, QStringLiteral("select * from public.tmjurusan order by kode"));
        modul.adoruang.requery(modul.Connection, QStringLiteral("select * from public.tmruang order by kode"));
    };
    // New rows are inserted with isdelete set to false.
    c.newRowDefaults = {{QStringLiteral("isdelete"), false}};
    c.deleteQuestion = QStringLiteral("Anda Ingin Hapus Data Kelas?");
    c.size = QSize(560, 460);
    return c;
}

} // namespace

// The config is built for each editor. Its look-up pointers and readLookups closure refer to
// modul, so modul must outlive the editor.
Tfskelas::Tfskelas(Tfmodul& modul, QWidget* parent) : MasterEditor(modul.Connection, skelasConfig(modul), parent) {}
