#pragma once

#include "common/spreadsheet/sheetcells.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// The stored results of the formula cells of a legacy Excel sheet. libfreexl passes over FORMULA
// records and hands such a cell out as empty; the result Excel or LibreOffice saved with the formula is
// read here straight from the file: the "Workbook" stream of the compound file, the sheet found by its
// name among the workbook's BOUNDSHEET records, and its FORMULA (and following STRING) records. Every
// offset is checked against the bytes read: a damaged file gives fewer results, never a read past them.
namespace spreadsheet {

// The key of a cell: (row << 16) | column, both 0-based.
inline quint32 formulaKey(quint32 row, quint16 column) {
    return (row << 16) | column;
}

// The formula cells of the worksheet named sheet: a Text or Number cell for a stored result, a Fault for
// a formula whose result is an error or was never stored (an empty text, as script writers leave it).
// Empty when the file or the sheet cannot be read this way.
QHash<quint32, Cell> xlsFormulaResults(const QByteArray& file, const QString& sheet);

// The message of a formula cell without a result to import.
QString formulaWithoutResult();

} // namespace spreadsheet
