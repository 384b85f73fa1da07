#pragma once

#include "common/import/importpattern.h"
#include "common/spreadsheet/sheetcells.h"

#include <QHash>
#include <QString>

namespace db {
class Database;
}

// The checks a sheet's values pass before they are staged: what the staging table could not store, or
// the register must not get, becomes a fault of its row that names the row and the column, instead of
// a server error for the whole file.
namespace importing {

// A line of a staged row's `keterangan` that tells what the import changed in a value: shown in the
// preview, but it does not stop the import.
extern const QString notePrefix;

// The staging table's text columns and how many characters each holds.
QHash<QString, int> columnLengths(db::Database& database, const QString& table);

// Checks the row's values for the fields of the configuration and mends what is safe to mend (a phone
// number's lost leading 0, a short NISN), adding faults and notes to row.errors. A faulty value is left
// out (or cut to its column's length) so that the row can still be staged and shown.
void checkCells(const Config& config, const QHash<QString, int>& lengths, spreadsheet::ReadRow& row);

} // namespace importing
