/*
 * Builds four catalogue editors, each a MasterEditor with a configuration taken from one shared
 * table. configOf indexes that table by the Catalogue enum value and passes the row to
 * editor::catalogueConfig. For example, Catalogue::Ruang is 2, which selects the third row,
 * "fmruang" over public.tmruang.
 */
#include "admin/students/catalogueeditors.h"

namespace {

// The order of these values must match the row order of the table in configOf, because the value
// is used as the index.
enum class Catalogue { Kelas, Jurusan, Ruang, Kamar };

editor::Config configOf(Catalogue which) {
    // Passed as the values of a new row, so a new class, major or room starts with isdelete false.
    const QVariantMap notDeleted{{QStringLiteral("isdelete"), false}};
    // Instance name, heading (and caption), table, label, column, list, grid caption, warning for an
    // empty box, delete question, values of a new row.
    // clang-format off
    const editor::Catalogue table[] = {
        {QStringLiteral("fmkelas"), QStringLiteral("Master Kelas"), QStringLiteral("public.tmkelas"),
         QStringLiteral("Kelas :"), QStringLiteral("kelas"),
         QStringLiteral("select * from public.tmkelas where  kode<>0 and isaktif and not isdelete order by kode"),
         QStringLiteral("Kelas"), QStringLiteral("Isikan Dahulu Kelas"),
         QStringLiteral("Anda Ingin Hapus Data Kelas?"), notDeleted},
        {QStringLiteral("fmjurusan"), QStringLiteral("Master Jurusan"), QStringLiteral("public.tmjurusan"),
         QStringLiteral("Jurusan :"), QStringLiteral("jurusan"),
         QStringLiteral("select * from public.tmjurusan where  kode<>0 and not isdelete order by kode"),
         QStringLiteral("Jurusan"), QStringLiteral("Isikan Dahulu Jurusan"),
         QStringLiteral("Anda Ingin Hapus Data Jurusan?"), notDeleted},
        {QStringLiteral("fmruang"), QStringLiteral("Master Ruang"), QStringLiteral("public.tmruang"),
         QStringLiteral("Ruang :"), QStringLiteral("ruang"),
         QStringLiteral("select * from public.tmruang where  kode<>0 and not isdelete order by kode"),
         QStringLiteral("Ruang"), QStringLiteral("Isikan Dahulu Ruang"),
         QStringLiteral("Anda Ingin Hapus Data Ruang?"), notDeleted},
        {QStringLiteral("fmkamar"), QStringLiteral("Master Kamar"), QStringLiteral("public.tmkamar"),
         QStringLiteral("Kamar :"), QStringLiteral("kamar"),
         QStringLiteral("select * from public.tmkamar where  kode<>0 order by kode"),
         QStringLiteral("Kamar"), QStringLiteral("Isikan Dahulu Kamar"),
         QStringLiteral("Anda Ingin Hapus Data?"), {}},
    };
    // clang-format on
    return editor::catalogueConfig(table[static_cast<int>(which)]);
}

} // namespace

Tfmkelas::Tfmkelas(db::Database& database, QWidget* parent)
    : MasterEditor(database, configOf(Catalogue::Kelas), parent) {}

Tfmjurusan::Tfmjurusan(db::Database& database, QWidget* parent)
    : MasterEditor(database, configOf(Catalogue::Jurusan), parent) {}

Tfmruang::Tfmruang(db::Database& database, QWidget* parent)
    : MasterEditor(database, configOf(Catalogue::Ruang), parent) {}

Tfmkamar::Tfmkamar(db::Database& database, QWidget* parent)
    : MasterEditor(database, configOf(Catalogue::Kamar), parent) {}
