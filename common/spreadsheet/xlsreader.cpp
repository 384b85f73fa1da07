#include "common/spreadsheet/xlsreader.h"
#include "common/format.h"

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

QString cellText(const FreeXL_CellValue& cell) {
    return QString::fromUtf8(cell.value.text_value);
}

bool isTextCell(const FreeXL_CellValue& cell) {
    return cell.type == FREEXL_CELL_TEXT || cell.type == FREEXL_CELL_SST_TEXT;
}

bool isEmptyCell(const FreeXL_CellValue& cell) {
    return cell.type == FREEXL_CELL_NULL || (isTextCell(cell) && cellText(cell).trimmed().isEmpty());
}

// Whole numbers as their plain digits (a registration number typed as a number must not become
// "1001.0"); fractions with the Indonesian decimal comma.
QString numberAsText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Excel serial day numbers: in the 1900 system day 1 is 1 January 1900 and day 60 is the
// non-existent 29 February 1900; in the 1904 system day 0 is 1 January 1904.
QDate serialDate(double serial, bool system1904) {
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465)
        return {};
    const qint64 day = static_cast<qint64>(std::floor(serial));
    if (system1904)
        return QDate(1904, 1, 1).addDays(day);
    if (day < 1 || day == 60)
        return {};
    return day < 60 ? QDate(1899, 12, 31).addDays(day) : QDate(1899, 12, 30).addDays(day);
}

struct Converted {
    QVariant value;
    bool ok = true;
};

Converted toText(const FreeXL_CellValue& cell) {
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return {QString::number(cell.value.int_value)};
    case FREEXL_CELL_DOUBLE:
        return {numberAsText(cell.value.double_value)};
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: {
        const QString text = cellText(cell);
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        if (!date.isValid())
            return {text};
        return {date.toString(QStringLiteral("dd/MM/yyyy")) + text.mid(10)};
    }
    default:
        return {cellText(cell)};
    }
}

Converted toDate(const FreeXL_CellValue& cell, bool system1904) {
    QDate date;
    switch (cell.type) {
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        date = QDate::fromString(cellText(cell).left(10), Qt::ISODate);
        break;
    case FREEXL_CELL_INT:
        date = serialDate(cell.value.int_value, system1904);
        break;
    case FREEXL_CELL_DOUBLE:
        date = serialDate(cell.value.double_value, system1904);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        if (cellText(cell).trimmed().isEmpty())
            return {};
        date = parseDateText(cellText(cell));
        break;
    default: // a time of day is no date
        break;
    }
    if (!date.isValid())
        return {QVariant(), false};
    return {date};
}

Converted toNumber(const FreeXL_CellValue& cell) {
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return {double(cell.value.int_value)};
    case FREEXL_CELL_DOUBLE:
        return {cell.value.double_value};
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: {
        if (cellText(cell).trimmed().isEmpty())
            return {};
        const std::optional<double> number = parseNumberText(cellText(cell));
        if (!number)
            return {QVariant(), false};
        return {*number};
    }
    default:
        return {QVariant(), false};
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
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4})$)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
}

SheetRows readXls(const QString& path, const QList<Field>& fields, int firstRow) {
    SheetRows result;
    const auto fail = [&result](const QString& message) {
        result.error = message;
        return result;
    };
    const QString name = QFileInfo(path).fileName();
    if (fields.isEmpty())
        return fail(QStringLiteral("Pemetaan kolom untuk membaca file '%1' kosong").arg(name));
    if (firstRow < 1)
        return fail(QStringLiteral("Baris awal untuk membaca file '%1' tidak valid").arg(name));
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("File '%1' tidak ditemukan").arg(path));
    if (!info.isFile())
        return fail(QStringLiteral("'%1' bukan file Excel (.xls)").arg(path));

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

    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    rc = freexl_select_active_worksheet(xls.handle, 0);
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(xls.handle, &rowCount, &columnCount);
    if (rc != FREEXL_OK)
        return fail(QStringLiteral("Sheet pertama file '%1' tidak dapat dibaca (kode %2)").arg(name).arg(rc));
    const bool system1904 = dateMode == FREEXL_BIFF_DATEMODE_1904;

    QList<FreeXL_CellValue> cells(fields.size());
    for (unsigned int row = unsigned(firstRow - 1); row < rowCount; ++row) {
        const int sheetRow = int(row) + 1;
        bool empty = true;
        for (int i = 0; i < fields.size(); ++i) {
            FreeXL_CellValue& cell = cells[i];
            cell.type = FREEXL_CELL_NULL;
            // Columns the sheet does not use are empty cells, not errors.
            if (fields[i].column < columnCount) {
                rc = freexl_get_cell_value(xls.handle, row, static_cast<unsigned short>(fields[i].column), &cell);
                if (rc != FREEXL_OK) {
                    result.errorRow = sheetRow;
                    return fail(QStringLiteral("Baris %1: sel pada kolom %2 tidak dapat dibaca (kode %3)")
                                    .arg(sheetRow)
                                    .arg(columnName(fields[i].column))
                                    .arg(rc));
                }
            }
            empty = empty && isEmptyCell(cell);
        }
        if (empty)
            break;

        QVariantMap record;
        for (int i = 0; i < fields.size(); ++i) {
            const FreeXL_CellValue& cell = cells[i];
            const Field& field = fields[i];
            Converted converted;
            if (cell.type != FREEXL_CELL_NULL) {
                switch (field.type) {
                case FieldType::Text:
                    converted = toText(cell);
                    break;
                case FieldType::Date:
                    converted = toDate(cell, system1904);
                    break;
                case FieldType::Number:
                    converted = toNumber(cell);
                    break;
                }
            }
            if (!converted.ok) {
                result.errorRow = sheetRow;
                const QString what =
                    field.type == FieldType::Date ? QStringLiteral("tanggal") : QStringLiteral("angka");
                return fail(rowMessage(sheetRow, what, toText(cell).value.toString(), field.column));
            }
            record.insert(field.name, converted.value);
        }
        result.rows.append(record);
    }
    return result;
}

} // namespace spreadsheet
