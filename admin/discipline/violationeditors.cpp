/*
 * Builds the two discipline table editors from configurations: each constructor hands a freshly
 * built editor::Config to MasterEditor, which lists, edits and stores the rows. The point editor
 * lists only rows whose kode is not 0 and that are not flagged deleted, and its delete statement
 * only sets that flag. The maximum editor reads and edits only the row with kode 1.
 */
#include "admin/discipline/violationeditors.h"

namespace {

editor::Config pointConfig() {
    editor::Config c;
    c.objectName = QStringLiteral("fmpointpelanggaran");
    c.caption = QStringLiteral("Master Point Pelanggaran");
    c.heading = c.caption;
    c.line = QStringLiteral("Digunakan Untuk Mengisi Master Point Pelanggaran");
    c.table = QStringLiteral("public.tpointpelanggaran");
    // Flagged rows stay in the table and are only hidden from this list, as is the row with kode
    // 0.
    c.listSql = QStringLiteral("select * from public.tpointpelanggaran where  kode<>0 and not isdelete order by kode");
    c.columns = {GridColumn::text(QStringLiteral("Pelanggaran"), QStringLiteral("pelanggaran"), 340),
                 GridColumn::number(QStringLiteral("Point"), QStringLiteral("point"), 70)};
    // The name must be filled, and the point is bounded to 0 through 999999.
    c.fields = {editor::Field::text(QStringLiteral("Pelanggaran :"), QStringLiteral("pelanggaran"),
                                    QStringLiteral("Isikan Dahulu Pelanggaran")),
                editor::Field::number(QStringLiteral("Point :"), QStringLiteral("point"), 0, 999999)};
    // A new row starts unflagged, so the list's "not isdelete" filter shows it at once.
    c.newRowDefaults = {{QStringLiteral("isdelete"), false}};
    // Bound by the row's kode, this marks the row rather than deleting it, so rows that point at
    // it keep a valid key.
    c.deleteSql = QStringLiteral("update public.tpointpelanggaran set isdelete=true where kode=:kode");
    c.size = QSize(560, 460);
    return c;
}

editor::Config maximumConfig() {
    editor::Config c;
    c.objectName = QStringLiteral("fsmaxpointpelanggaran");
    c.caption = QStringLiteral("Setting Max Point Pelanggaran");
    c.heading = c.caption;
    c.line = QStringLiteral("Digunakan Untuk Menseting Max Point Pelanggaran");
    c.table = QStringLiteral("public.tmaxpoint");
    // Only kode 1 is read, so without a row of that key the grid shows nothing to edit.
    c.listSql = QStringLiteral("select * from public.tmaxpoint where kode=1");
    c.columns = {GridColumn::number(QStringLiteral("Max Point"), QStringLiteral("maxpoint"), 120)};
    c.fields = {editor::Field::number(QStringLiteral("Max Point :"), QStringLiteral("maxpoint"), 0, 999999,
                                      QStringLiteral("Isikan Dahulu Maksimal Point Pelanggaran"))};
    // One stored row: it is edited, never added or removed.
    c.tambah = editor::ButtonUse::ShownOnly;
    c.hapus = editor::ButtonUse::ShownOnly;
    c.size = QSize(460, 360);
    return c;
}

} // namespace

Tfmpointpelanggaran::Tfmpointpelanggaran(db::Database& database, QWidget* parent)
    : MasterEditor(database, pointConfig(), parent) {}

Tfsmaxpointpelanggaran::Tfsmaxpointpelanggaran(db::Database& database, QWidget* parent)
    : MasterEditor(database, maximumConfig(), parent) {}
