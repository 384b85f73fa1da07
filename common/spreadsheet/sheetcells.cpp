#include "common/spreadsheet/sheetcells.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>

namespace spreadsheet {

namespace {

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

// Splits CSV text into records of fields. The separator is the one of ";" and "," that the first line
// (outside quotes) holds more of; a tie goes to ";", what Indonesian spreadsheets write.
QList<QStringList> csvRecords(const QString& text) {
    int semicolons = 0;
    int commas = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolons;
        else if (!quoted && c == QLatin1Char(','))
            ++commas;
    }
    const QChar separator = commas > semicolons ? QLatin1Char(',') : QLatin1Char(';');

    QList<QStringList> records;
    QStringList record;
    QString field;
    quoted = false;
    const auto endRecord = [&] {
        record << field;
        records << record;
        record.clear();
        field.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c != QLatin1Char('"'))
                field += c;
            else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                field += text.at(++i);
            else
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == separator) {
            record << field;
            field.clear();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRecord();
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !record.isEmpty())
        endRecord();
    return records;
}

} // namespace

QString readProblem(const QString& path, const QList<Field>& fields, int firstRow) {
    const QFileInfo info(path);
    if (fields.isEmpty())
        return QStringLiteral("Pemetaan kolom untuk membaca file '%1' kosong").arg(info.fileName());
    if (firstRow < 1)
        return QStringLiteral("Baris awal untuk membaca file '%1' tidak valid").arg(info.fileName());
    if (!info.exists())
        return QStringLiteral("File '%1' tidak ditemukan").arg(path);
    if (!info.isFile())
        return QStringLiteral("'%1' bukan file Excel (.xls)").arg(path);
    return QString();
}

QVariant cellValue(const Cell& cell, FieldType type, bool system1904, bool* ok) {
    *ok = true;
    if (cell.kind == Cell::Kind::Empty)
        return {};
    switch (type) {
    case FieldType::Text:
        return cellText(cell);
    case FieldType::Date: {
        QDate date;
        if (cell.kind == Cell::Kind::Date)
            date = cell.date;
        else if (cell.kind == Cell::Kind::Number)
            date = serialDate(cell.number, system1904);
        else if (cell.text.trimmed().isEmpty())
            return {};
        else
            date = parseDateText(cell.text);
        *ok = date.isValid();
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case FieldType::Number: {
        if (cell.kind == Cell::Kind::Number)
            return cell.number;
        if (cell.kind == Cell::Kind::Text && cell.text.trimmed().isEmpty())
            return {};
        const std::optional<double> number =
            cell.kind == Cell::Kind::Text ? parseNumberText(cell.text) : std::optional<double>();
        *ok = number.has_value();
        return number ? QVariant(*number) : QVariant();
    }
    }
    return {};
}

QString cellText(const Cell& cell) {
    return cell.kind == Cell::Kind::Number ? numberAsText(cell.number) : cell.text;
}

CellRows readCsvCells(const QString& path, const QList<Field>& fields, int firstRow) {
    CellRows result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("File '%1' tidak dapat dibuka").arg(path);
        return result;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(file.readAll());
    if (utf8.hasError()) {
        result.error = QStringLiteral("File '%1' bukan teks UTF-8; simpan sebagai \"CSV UTF-8\" lalu ulangi")
                           .arg(QFileInfo(path).fileName());
        return result;
    }
    const QList<QStringList> records = csvRecords(text);
    for (qsizetype r = firstRow - 1; r < records.size(); ++r) {
        QList<Cell> cells(fields.size());
        bool blank = true;
        for (int i = 0; i < fields.size(); ++i) {
            const QString value = records[r].value(fields[i].column);
            if (!value.isEmpty())
                cells[i] = Cell::ofText(value);
            blank = blank && cells[i].isBlank();
        }
        if (blank)
            break;
        result.rows.append(cells);
        result.sheetRows.append(int(r) + 1);
    }
    return result;
}

SheetRead readSheet(const QString& path, const QList<Field>& fields, int firstRow) {
    SheetRead read;
    if (const QString problem = readProblem(path, fields, firstRow); !problem.isEmpty()) {
        read.error = problem;
        return read;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    CellRows cells;
    if (suffix == QLatin1String("xlsx"))
        cells = readXlsxCells(path, fields, firstRow);
    else if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt"))
        cells = readCsvCells(path, fields, firstRow);
    else
        cells = readXlsCells(path, fields, firstRow);
    read.error = cells.error;
    for (int r = 0; r < cells.rows.size(); ++r) {
        ReadRow row;
        row.sheetRow = cells.sheetRows[r];
        for (int i = 0; i < fields.size(); ++i) {
            const Cell& cell = cells.rows[r][i];
            bool ok = true;
            row.values.insert(fields[i].name, cellValue(cell, fields[i].type, cells.system1904, &ok));
            if (!ok)
                row.errors << QStringLiteral("%1 '%2' di kolom %3 tidak dapat dibaca")
                                  .arg(fields[i].type == FieldType::Date ? QStringLiteral("Tanggal")
                                                                         : QStringLiteral("Angka"),
                                       cellText(cell), columnName(fields[i].column));
        }
        read.rows.append(row);
    }
    return read;
}

} // namespace spreadsheet
