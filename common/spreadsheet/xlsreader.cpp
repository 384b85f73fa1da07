#include "common/spreadsheet/xlsreader.h"
#include "common/format.h"
#include "common/spreadsheet/sheetcells.h"
#include "common/spreadsheet/xlsformulas.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <freexl.h>

namespace spreadsheet {

namespace {

// Closes the freexl handle on every way out (freexl wants a close even after a failed open).
class XlsHandle {
public:
    XlsHandle() = default;
    XlsHandle(const XlsHandle&) = delete;
    XlsHandle& operator=(const XlsHandle&) = delete;
    ~XlsHandle() {
        if (handle)
            freexl_close(handle);
    }
    const void* handle = nullptr;
};

QString freexlText(const FreeXL_CellValue& cell) {
    return QString::fromUtf8(cell.value.text_value);
}

// The cell as stored: numbers as numbers, date-formatted cells as dates (with the time they may show),
// everything else as text (a time of day is no date).
Cell toCell(const FreeXL_CellValue& cell) {
    switch (cell.type) {
    case FREEXL_CELL_NULL:
        return {};
    case FREEXL_CELL_INT:
        return Cell::ofNumber(double(cell.value.int_value));
    case FREEXL_CELL_DOUBLE:
        return Cell::ofNumber(cell.value.double_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: {
        const QString text = freexlText(cell);
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        if (!date.isValid())
            return Cell::ofText(text);
        return Cell::ofDate(date, date.toString(QStringLiteral("dd/MM/yyyy")) + text.mid(10));
    }
    default:
        return Cell::ofText(freexlText(cell));
    }
}

QString rowMessage(int row, const QString& what, const QString& value, int column) {
    return QStringLiteral("Baris %1: %2 '%3' pada kolom %4 tidak dapat dibaca")
        .arg(QString::number(row), what, value, columnName(column));
}

} // namespace

int columnIndex(const QString& letters) {
    const QString text = letters.trimmed().toUpper();
    if (text.isEmpty() || text.size() > 3)
        return -1;
    int index = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return -1;
        index = index * 26 + (c.unicode() - 'A' + 1);
    }
    return index - 1;
}

QString columnName(int index) {
    QString name;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar('A' + (n - 1) % 26));
    return name;
}

QList<Field> fieldsFromPairs(const QStringList& pairs, const QHash<QString, FieldType>& types, QString* error) {
    QList<Field> fields;
    QSet<QString> seen;
    for (const QString& pair : pairs) {
        const int equals = pair.indexOf(QLatin1Char('='));
        const QString name = pair.left(equals).trimmed();
        const int column = equals > 0 ? columnIndex(pair.mid(equals + 1)) : -1;
        if (name.isEmpty() || column < 0 || seen.contains(name)) {
            if (error)
                *error = QStringLiteral("Pemetaan kolom '%1' tidak valid").arg(pair);
            return {};
        }
        seen.insert(name);
        fields.append({name, column, types.value(name, FieldType::Text)});
    }
    if (error)
        error->clear();
    return fields;
}

std::optional<double> parseNumberText(const QString& text) {
    return fmt::parseNumberStrict(text);
}

QDate parseDateText(const QString& text) {
    static const QRegularExpression dayFirst(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4})$)"));
    // What scripts and some spreadsheets write: the year first, "/" between the parts.
    static const QRegularExpression yearFirst(QStringLiteral(R"(^(\d{4})/(\d{1,2})/(\d{1,2})$)"));
    const QString trimmed = text.trimmed();
    if (const QRegularExpressionMatch match = dayFirst.match(trimmed); match.hasMatch())
        return QDate(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    if (const QRegularExpressionMatch match = yearFirst.match(trimmed); match.hasMatch())
        return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    return {};
}

CellRows readXlsCells(const QString& path, const QList<Field>& fields, int firstRow, const QString& chosen) {
    CellRows result;
    const auto fail = [&result](const QString& message) {
        result.error = message;
        return result;
    };
    const QString name = QFileInfo(path).fileName();
    // freexl holds the whole file and every cell of a sheet in memory.
    if (QFileInfo(path).size() > maxUnpackedPart)
        return fail(QStringLiteral("File '%1' lebih dari %2 MB; terlalu besar untuk daftar sekolah")
                        .arg(name)
                        .arg(maxUnpackedPart / (1024 * 1024)));
    XlsHandle xls;
    int rc = freexl_open(QFile::encodeName(path).constData(), &xls.handle);
    if (rc == FREEXL_FILE_NOT_FOUND)
        return fail(QStringLiteral("File '%1' tidak dapat dibuka").arg(path));
    if (rc != FREEXL_OK)
        return fail(
            QStringLiteral("File '%1' bukan file Excel 97-2003 (.xls) atau file rusak (kode %2)").arg(name).arg(rc));

    unsigned int password = 0;
    unsigned int sheets = 0;
    unsigned int dateMode = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &password) != FREEXL_OK ||
        freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK ||
        freexl_get_info(xls.handle, FREEXL_BIFF_DATEMODE, &dateMode) != FREEXL_OK)
        return fail(QStringLiteral("File '%1' tidak dapat dibaca sebagai file Excel (.xls)").arg(name));
    if (password == FREEXL_BIFF_OBFUSCATED)
        return fail(QStringLiteral("File '%1' dilindungi password; simpan tanpa password lalu ulangi").arg(name));
    if (sheets == 0)
        return fail(QStringLiteral("File '%1' tidak memiliki sheet").arg(name));

    result.system1904 = dateMode == FREEXL_BIFF_DATEMODE_1904;
    // The first sheet that holds data from firstRow: an instructions sheet in front is passed over.
    QStringList names;
    for (unsigned short sheet = 0; sheet < sheets; ++sheet) {
        const char* sheetName = nullptr;
        freexl_get_worksheet_name(xls.handle, sheet, &sheetName);
        names << (sheetName ? QString::fromUtf8(sheetName) : QString::number(sheet + 1));
        if (!chosen.isEmpty() && names.last() != chosen)
            continue;
        unsigned int rowCount = 0;
        unsigned short columnCount = 0;
        rc = freexl_select_active_worksheet(xls.handle, sheet);
        if (rc == FREEXL_OK)
            rc = freexl_worksheet_dimensions(xls.handle, &rowCount, &columnCount);
        if (rc != FREEXL_OK)
            return fail(
                QStringLiteral("Sheet '%1' file '%2' tidak dapat dibaca (kode %3)").arg(names.last(), name).arg(rc));
        // Formula cells, which freexl hands out empty, get the result stored with them.
        QHash<quint32, Cell> formulas;
        bool formulasRead = false;
        int lastDataRow = firstRow - 1;
        for (unsigned int row = unsigned(firstRow - 1); row < rowCount; ++row) {
            const int sheetRow = int(row) + 1;
            if (sheetRow - lastDataRow > blankRowsEndingTheList)
                break;
            QList<Cell> cells(fields.size());
            bool blank = true;
            for (int i = 0; i < fields.size(); ++i) {
                // Columns the sheet does not use are empty cells, not errors.
                if (fields[i].column >= columnCount)
                    continue;
                FreeXL_CellValue cell;
                rc = freexl_get_cell_value(xls.handle, row, static_cast<unsigned short>(fields[i].column), &cell);
                if (rc != FREEXL_OK) {
                    result.errorRow = sheetRow;
                    return fail(QStringLiteral("Baris %1: sel pada kolom %2 tidak dapat dibaca (kode %3)")
                                    .arg(sheetRow)
                                    .arg(columnName(fields[i].column))
                                    .arg(rc));
                }
                cells[i] = toCell(cell);
                if (cell.type == FREEXL_CELL_NULL) {
                    if (!formulasRead) {
                        QFile file(path);
                        if (file.open(QIODevice::ReadOnly))
                            formulas = xlsFormulaResults(file.readAll(), names.last());
                        formulasRead = true;
                    }
                    cells[i] = formulas.value(formulaKey(row, quint16(fields[i].column)));
                }
                blank = blank && cells[i].isBlank();
            }
            // A blank row between classes does not end the list.
            if (blank)
                continue;
            result.rows.append(cells);
            result.sheetRows.append(sheetRow);
            lastDataRow = sheetRow;
        }
        if (!result.rows.isEmpty())
            return result;
    }
    if (chosen.isEmpty())
        result.sheetNames = names;
    return fail(noDataMessage(name, firstRow, chosen, names));
}

SheetRows readXls(const QString& path, const QList<Field>& fields, int firstRow) {
    SheetRows result;
    const auto fail = [&result](const QString& message) {
        result.error = message;
        return result;
    };
    if (const QString problem = readProblem(path, fields, firstRow); !problem.isEmpty())
        return fail(problem);
    const CellRows cells = readXlsCells(path, fields, firstRow);
    for (int r = 0; r < cells.rows.size(); ++r) {
        QVariantMap record;
        for (int i = 0; i < fields.size(); ++i) {
            const Cell& cell = cells.rows[r][i];
            bool ok = true;
            const QVariant value = cellValue(cell, fields[i].type, cells.system1904, &ok);
            if (!ok) {
                result.errorRow = cells.sheetRows[r];
                const QString what =
                    fields[i].type == FieldType::Date ? QStringLiteral("tanggal") : QStringLiteral("angka");
                return fail(rowMessage(result.errorRow, what, cellText(cell), fields[i].column));
            }
            record.insert(fields[i].name, value);
        }
        result.rows.append(record);
    }
    if (!cells.error.isEmpty()) {
        result.errorRow = cells.errorRow;
        return fail(cells.error);
    }
    return result;
}

} // namespace spreadsheet
