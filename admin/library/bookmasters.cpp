/*
 * Three master-data editors share one table of settings: configOf picks the entry for its Master
 * value, turns it into an editor::Config through editor::catalogueConfig, and for the
 * classification list adds a name column and field. Each class's constructor only passes that
 * config and the database to MasterEditor, which does the work.
 */
#include "admin/library/bookmasters.h"

namespace {

// Enumerator order must match the order of the rows in configOf's table, since the value is cast
// to an int and used as the index.
enum class Master { Klasifikasi, Rak, Sumber };

// Each Catalogue row gives one editor its window name, heading, table, label, column, list query,
// grid heading, empty-box warning and delete question; the new-row defaults are empty for all
// three.
editor::Config configOf(Master which) {
    // Instance name, heading (and caption), table, label, column, list, grid caption, warning for an
    // empty box, delete question, new-row defaults.
    // clang-format off
    const editor::Catalogue table[] = {
        {QStringLiteral("fklasifikasibuku"), QStringLiteral("Klasifikasi Buku"), QStringLiteral("public.tmklasifikasi"),
         QStringLiteral("ID Klasifikasi :"), QStringLiteral("idklas"),
         QStringLiteral("select * from public.tmklasifikasi where  kode<>0 order by kode"),
         QStringLiteral("ID Klasifikasi"), QStringLiteral("Isikan Dahulu ID Klasifikasi"),
         QStringLiteral("Anda Ingin Hapus Data?"), {}},
        {QStringLiteral("frakbuku"), QStringLiteral("Master Rak Buku"), QStringLiteral("public.tmrak"),
         QStringLiteral("Rak Buku :"), QStringLiteral("rak"),
         QStringLiteral("select * from public.tmrak where  kode<>0 order by kode"),
         QStringLiteral("Rak Buku"), QStringLiteral("Isikan Dahulu Rak Buku"),
         QStringLiteral("Anda Ingin Hapus Data?"), {}},
        {QStringLiteral("fsumberbuku"), QStringLiteral("Master Sumber Buku"), QStringLiteral("public.tmsumberbuku"),
         QStringLiteral("Sumber Buku :"), QStringLiteral("sumberbuku"),
         QStringLiteral("select * from public.tmsumberbuku where  kode<>0 order by kode"),
         QStringLiteral("Sumber Buku"), QStringLiteral("Isikan Dahulu Sumber Buku"),
         QStringLiteral("Anda Ingin Hapus Data?"), {}},
    };
    // clang-format on
    editor::Config config = editor::catalogueConfig(table[static_cast<int>(which)]);
    // Only the classification editor edits two columns: its first grid column is set to width 120
    // and a 300-wide klasifikasi column and its text field are appended after the catalogue's own.
    if (which == Master::Klasifikasi) {
        config.columns[0].width = 120;
        config.columns.append(GridColumn::text(QStringLiteral("Klasifikasi"), QStringLiteral("klasifikasi"), 300));
        config.fields.append(editor::Field::text(QStringLiteral("Klasifikasi :"), QStringLiteral("klasifikasi")));
    }
    return config;
}

} // namespace

// Each constructor builds its config anew through configOf on every call.
Tfklasifikasibuku::Tfklasifikasibuku(db::Database& database, QWidget* parent)
    : MasterEditor(database, configOf(Master::Klasifikasi), parent) {}

Tfrakbuku::Tfrakbuku(db::Database& database, QWidget* parent) : MasterEditor(database, configOf(Master::Rak), parent) {}

Tfsumberbuku::Tfsumberbuku(db::Database& database, QWidget* parent)
    : MasterEditor(database, configOf(Master::Sumber), parent) {}
