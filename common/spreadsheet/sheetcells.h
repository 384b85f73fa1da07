#pragma once

#include "common/spreadsheet/xlsreader.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The import sheets come as legacy Excel (.xls), Excel 2007 and later (.xlsx) or plain text (.csv).
// Each reader hands out the cells of the mapped columns as they are stored; one conversion turns them
// into the fields' values, so a date or a number is read the same way whatever the file type.
namespace spreadsheet {

// The most a part of a file may hold once unpacked (a sheet, its shared strings), and the most a .csv or
// .xls file may be: a school's largest list is a few megabytes; a file far above is damaged or a
// decompression bomb, refused before it can fill the memory.
constexpr qint64 maxUnpackedPart = 64 * 1024 * 1024;
// Blank rows read one after the other before the list counts as ended: a blank row or a few between
// classes do not end it; a sheet formatted down to its last row does not have to be read to its end.
constexpr int blankRowsEndingTheList = 1000;

struct Cell {
    // Fault: the cell holds nothing that can be read (a formula without a stored result); text says why.
    enum class Kind { Empty, Text, Number, Date, Fault };
    Kind kind = Kind::Empty;
    QString text; // Text: as written; Date: how the cell shows it (dd/MM/yyyy, a time after it)
    double number = 0;
    QDate date;

    static Cell ofText(const QString& text) { return {Kind::Text, text, 0, {}}; }
    static Cell ofNumber(double value) { return {Kind::Number, QString(), value, {}}; }
    static Cell ofDate(const QDate& date, const QString& shown) { return {Kind::Date, shown, 0, date}; }
    static Cell ofFault(const QString& why) { return {Kind::Fault, why, 0, {}}; }
    bool isBlank() const { return kind == Kind::Empty || (kind == Kind::Text && text.trimmed().isEmpty()); }
};

// The mapped cells of the rows read, one Cell per field in the fields' order.
struct CellRows {
    QList<QList<Cell>> rows;
    QList<int> sheetRows; // 1-based sheet row of each entry of rows
    bool system1904 = false;
    QString error; // why the file could not be read (to its end)
    int errorRow = 0;
    // Every sheet of the workbook, when none of them holds data from firstRow: the user may choose one.
    QStringList sheetNames;
};

// Why a sheet cannot be read at all (no fields, bad first row, no such file); empty when it can.
QString readProblem(const QString& path, const QList<Field>& fields, int firstRow);

// Reads from firstRow (1-based) down to the end of the list: blank rows are passed over, and the list
// ends after blankRowsEndingTheList of them in a row or at the end of the sheet. An .xlsx is read from
// its active sheet when that holds data from firstRow, else from the first sheet that does. A sheet named
// by the user (sheet not empty) is read whatever it holds.
CellRows readXlsCells(const QString& path, const QList<Field>& fields, int firstRow, const QString& sheet = {});
CellRows readXlsxCells(const QString& path, const QList<Field>& fields, int firstRow, const QString& sheet = {});
// UTF-8 text (a byte-order mark is skipped), fields separated by ";", "," or a tab (the one that splits
// most of the first lines into the same number of fields, so a title line does not decide), a field in
// double quotes may hold separators, line breaks and "" for a quote.
CellRows readCsvCells(const QString& path, const QList<Field>& fields, int firstRow);

// Why no rows were read from a workbook: none of its sheets (names) holds data from firstRow, or the
// sheet the user chose does not.
QString noDataMessage(const QString& file, int firstRow, const QString& chosen, const QStringList& names);

// The value of a cell for a field: QString, QDate or double; a blank cell is a null QVariant. ok is
// false when the cell cannot be read as the field's type.
QVariant cellValue(const Cell& cell, FieldType type, bool system1904, bool* ok);
// The cell as the user sees it, for messages.
QString cellText(const Cell& cell);

// One row of a sheet read for the import preview: every field's value, and what could not be read.
struct ReadRow {
    int sheetRow = 0;
    QVariantMap values;
    QStringList errors; // "Tanggal '31/02/2010' di kolom G tidak dapat dibaca"
};

struct SheetRead {
    QList<ReadRow> rows;
    QString error;          // the file as a whole could not be read
    QStringList sheetNames; // as CellRows::sheetNames
    bool ok() const { return error.isEmpty(); }
};

// Reads the first sheet of an .xls, .xlsx or .csv file (chosen by the file's suffix). A cell that
// cannot be read does not stop the reading: its field is left null and its row names it.
// sheet names the workbook's sheet to read instead of the one found.
SheetRead readSheet(const QString& path, const QList<Field>& fields, int firstRow = 4, const QString& sheet = {});

} // namespace spreadsheet
