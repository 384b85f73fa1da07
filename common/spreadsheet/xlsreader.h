#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// Reading the import sheets (students, teachers, books): the first worksheet of a legacy Excel file
// (.xls), from a given row down, with cells taken into fields by column letter. Values are read the
// same way on every computer: dates as date cells or day/month/four-digit-year text, numbers with ","
// as decimal and "." as thousands separator; the regional settings play no part.
namespace spreadsheet {

enum class FieldType { Text, Date, Number };

struct Field {
    QString name;
    int column = 0; // 0 for column A
    FieldType type = FieldType::Text;
};

// "A" -> 0, "B" -> 1, "AA" -> 26 (case-insensitive); -1 when the text is not a column name.
int columnIndex(const QString& letters);
// 0 -> "A", 26 -> "AA".
QString columnName(int index);

// Fields from "name=LETTER" pairs ("barcode=B", "noinduk=C", ...), in the order given; a field named
// in types gets that type, the others are text. Empty list and *error for a malformed or repeated pair.
QList<Field> fieldsFromPairs(const QStringList& pairs, const QHash<QString, FieldType>& types = {},
                             QString* error = nullptr);

// fmt::parseNumberStrict: "1.250.000" -> 1250000, "1.250.000,5", "12,5", "-12,5", "Rp 2.500". Thousands
// groups must have three digits, so "1.5" (an English decimal) is refused rather than read as 15.
std::optional<double> parseNumberText(const QString& text);
// "7/3/2009" and "07/03/2009" (day/month/four-digit year); an invalid date for anything else,
// including impossible days such as "31/02/2010".
QDate parseDateText(const QString& text);

struct SheetRows {
    // One map per sheet row read: every field is present, an empty cell is an invalid QVariant (NULL
    // when bound); text fields hold QString, date fields QDate, number fields double.
    QList<QVariantMap> rows;
    // Empty when the sheet was read to its end; otherwise why reading stopped (for the user).
    QString error;
    // The 1-based sheet row that stopped the reading, 0 when none did.
    int errorRow = 0;
    bool ok() const { return error.isEmpty(); }
};

// Reads the first worksheet of path from firstRow (1-based) down. Reading ends at the first row
// whose mapped cells are all empty, or at the end of the sheet. The first row that cannot be read
// (a bad date or number) stops it: the rows before it are returned with an error naming the row,
// e.g. "Baris 7: tanggal '31/02/2010' pada kolom G tidak dapat dibaca".
SheetRows readXls(const QString& path, const QList<Field>& fields, int firstRow = 4);

} // namespace spreadsheet
