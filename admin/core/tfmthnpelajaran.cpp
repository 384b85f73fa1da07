/*
 * Describes the academic-year master table to the generic MasterEditor: the one edited column, a
 * list of rows that are not deleted, skipping kode 0 and ordered by key, and a default that marks
 * new rows as not deleted.
 */
#include "admin/core/tfmthnpelajaran.h"

editor::Catalogue Tfmthnpelajaran::catalogue() {
    editor::Catalogue c;
    c.objectName = QStringLiteral("fmthnpelajaran");
    c.heading = QStringLiteral("Master Thn Pelajaran");
    c.table = QStringLiteral("public.tmthnpelajaran");
    c.label = QStringLiteral("Thn Pelajaran :");
    c.column = QStringLiteral("thnpelajaran");
    c.listSql = QStringLiteral("select * from public.tmthnpelajaran where  kode<>0 and not isdelete order by kode");
    c.gridCaption = QStringLiteral("Thn Pelajaran");
    c.required = QStringLiteral("Isikan Dahulu Thn pelajaran");
    c.newRowDefaults = {{QStringLiteral("isdelete"), false}};
    return c;
}

Tfmthnpelajaran::Tfmthnpelajaran(db::Database& database, QWidget* parent)
    : MasterEditor(database, editor::catalogueConfig(catalogue()), parent) {}
