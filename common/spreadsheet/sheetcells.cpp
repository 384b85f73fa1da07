/*
 * Turns the raw cells of an import file into field values: readSheet checks the request, picks a
 * reader by suffix (xlsx, csv or txt, anything else as xls), then passes every cell through
 * cellValue and gathers per-row messages. The CSV reader here decodes UTF-8, guesses the
 * separator, splits records and keeps the non-blank rows of the mapped columns with their 1-based
 * row numbers.
 */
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
    // The 1e15 bound keeps the whole number well within what a double and qint64 hold exactly; NaN
    // and infinity take the 'g' form. E.g. 1001.0 gives "1001", 2.5 gives "2,5".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Excel serial day numbers: in the 1900 system day 1 is 1 January 1900 and day 60 is the
// non-existent 29 February 1900; in the 1904 system day 0 is 1 January 1904.
QDate serialDate(double serial, bool system1904) {
    // Negative, non-finite and too large serials give an invalid date, which cellValue reports as
    // unreadable.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465)
        return {};
    const qint64 day = static_cast<qint64>(std::floor(serial));
    if (system1904)
        return QDate(1904, 1, 1).addDays(day);
    if (day < 1 || day == 60)
        return {};
    // Days before 60 count from 31 December 1899 and later ones from 30 December, skipping the
    // missing leap day: serial 59 gives 28 February 1900, serial 61 gives 1 March 1900; the
    // fraction, the time of day, was dropped above.
    return day < 60 ? QDate(1899, 12, 31).addDays(day) : QDate(1899, 12, 30).addDays(day);
}

// The separator of a CSV file: of ";", "," and a tab, the one found on most of the first lines (outside
// quotes), so that a title line without any does not decide; a tie goes to ";", what Indonesian
// spreadsheets write.
QChar csvSeparator(const QString& text) {
    const QList<QChar> candidates{QLatin1Char(';'), QLatin1Char(','), QLatin1Char('\t')};
    QList<int> linesWith(candidates.size(), 0);
    QList<int> onThisLine(candidates.size(), 0);
    int lines = 0;
    bool quoted = false;
    const auto endLine = [&] {
        for (int k = 0; k < candidates.size(); ++k) {
            linesWith[k] += onThisLine[k] > 0 ? 1 : 0;
            onThisLine[k] = 0;
        }
        ++lines;
    };
    // Only the first 50 lines are looked at; a quote toggles the state, so separators and line
    // breaks inside quoted fields are not counted.
    for (qsizetype i = 0; i < text.size() && lines < 50; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('\n'))
            endLine();
        else if (!quoted)
            for (int k = 0; k < candidates.size(); ++k)
                onThisLine[k] += c == candidates[k] ? 1 : 0;
    }
    endLine();
    int best = 0;
    // Strictly greater, so a tie keeps the earlier candidate and ';' wins. E.g. a title line, then
    // 'Nama;Tgl' and 'Budi;1,5': ';' is on 2 lines, ',' on 1, so ';' is chosen.
    for (int k = 1; k < candidates.size(); ++k)
        if (linesWith[k] > linesWith[best])
            best = k;
    return candidates[best];
}

// Splits CSV text into records of fields.
QList<QStringList> csvRecords(const QString& text) {
    const QChar separator = csvSeparator(text);
    bool quoted = false;
    QList<QStringList> records;
    QStringList record;
    QString field;
    const auto endRecord = [&] {
        record << field;
        records << record;
        record.clear();
        field.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes a doubled quote is one literal quote and a single one closes the quoting;
        // anything else, separators and line breaks included, stays in the field.
        if (quoted) {
            if (c != QLatin1Char('"'))
                field += c;
            else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                field += text.at(++i);
            else
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            // A quote opens quoting anywhere in a field and the quotes themselves are never kept:
            // ab"c;d"e gives the one field abc;de.
            quoted = true;
        } else if (c == separator) {
            record << field;
            field.clear();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one break and a lone CR as a break too; an empty line still makes a
            // record of one empty field, keeping later records in step with the file's row
            // numbers.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRecord();
        } else {
            field += c;
        }
    }
    // A last line without a line break is kept, while a trailing break adds no empty record.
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
    if (cell.kind == Cell::Kind::Fault) {
        *ok = false;
        return {};
    }
    switch (type) {
    case FieldType::Text:
        return cellText(cell);
    // Date cells come straight through, numbers are serials in the workbook's date system, blank
    // text is null and still ok, other text goes to parseDateText.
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
        // Only Number and Text cells can give a number: a Date cell in a number field leaves the
        // optional empty and so sets ok false.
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
    // The size is checked before readAll, so a file above maxUnpackedPart is never loaded into
    // memory.
    if (file.size() > maxUnpackedPart) {
        result.error = QStringLiteral("File '%1' lebih dari %2 MB; terlalu besar untuk daftar sekolah")
                           .arg(QFileInfo(path).fileName())
                           .arg(maxUnpackedPart / (1024 * 1024));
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
    int lastDataRow = firstRow - 1;
    // lastDataRow starts just above firstRow, and reading stops once blankRowsEndingTheList rows
    // have passed since the last data row: with firstRow 4 and no data at all, rows 4 to 1003 are
    // tried.
    for (qsizetype r = firstRow - 1; r < records.size() && r + 1 - lastDataRow <= blankRowsEndingTheList; ++r) {
        QList<Cell> cells(fields.size());
        bool blank = true;
        for (int i = 0; i < fields.size(); ++i) {
            // A record shorter than the field's column gives an empty string, leaving the cell
            // Empty; text of spaces only becomes a Text cell that still counts as blank.
            const QString value = records[r].value(fields[i].column);
            if (!value.isEmpty())
                cells[i] = Cell::ofText(value);
            blank = blank && cells[i].isBlank();
        }
        if (blank)
            continue;
        result.rows.append(cells);
        result.sheetRows.append(int(r) + 1);
        lastDataRow = int(r) + 1;
    }
    return result;
}

QString noDataMessage(const QString& file, int firstRow, const QString& chosen, const QStringList& names) {
    // A chosen sheet that does not exist is reported apart from one that exists but holds no data
    // from firstRow; without a choice every sheet name is listed.
    if (!chosen.isEmpty() && !names.contains(chosen))
        return QStringLiteral("File '%1' tidak memiliki sheet '%2'").arg(file, chosen);
    if (!chosen.isEmpty())
        return QStringLiteral("Sheet '%1' file '%2' tidak berisi data mulai baris %3. "
                              "Letakkan data mulai baris %3, kolom B dan seterusnya.")
            .arg(chosen, file)
            .arg(firstRow);
    return QStringLiteral("Tidak ada sheet di file '%1' yang berisi data mulai baris %2 (sheet: %3). "
                          "Letakkan data mulai baris %2, kolom B dan seterusnya.")
        .arg(file)
        .arg(firstRow)
        .arg(names.join(QStringLiteral(", ")));
}

SheetRead readSheet(const QString& path, const QList<Field>& fields, int firstRow, const QString& sheet) {
    SheetRead read;
    if (const QString problem = readProblem(path, fields, firstRow); !problem.isEmpty()) {
        read.error = problem;
        return read;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    CellRows cells;
    if (suffix == QLatin1String("xlsx"))
        cells = readXlsxCells(path, fields, firstRow, sheet);
    else if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt"))
        cells = readCsvCells(path, fields, firstRow);
    else
        cells = readXlsCells(path, fields, firstRow, sheet);
    // A reader error is passed on together with the rows read before it, and sheetNames lets the
    // caller offer a sheet choice.
    read.error = cells.error;
    read.sheetNames = cells.sheetNames;
    for (int r = 0; r < cells.rows.size(); ++r) {
        ReadRow row;
        row.sheetRow = cells.sheetRows[r];
        for (int i = 0; i < fields.size(); ++i) {
            const Cell& cell = cells.rows[r][i];
            bool ok = true;
            const QVariant value = cellValue(cell, fields[i].type, cells.system1904, &ok);
            const QString where =
                QStringLiteral("Baris %1, kolom %2: ").arg(row.sheetRow).arg(columnName(fields[i].column));
            // A fault cell gets its reason as the message and no entry in values at all, unlike an
            // unreadable date or number, which is inserted as null.
            if (cell.kind == Cell::Kind::Fault) {
                row.errors << where + cell.text;
                continue;
            }
            // A year the register cannot mean (a typing slip, a serial number read as a date).
            if (value.typeId() == QMetaType::QDate && (value.toDate().year() < 1900 || value.toDate().year() > 2100)) {
                row.errors << where + QStringLiteral("tanggal '%1' di luar tahun 1900-2100")
                                          .arg(value.toDate().toString(QStringLiteral("dd/MM/yyyy")));
                // The out-of-range date is replaced by null, so it never reaches the import, while
                // the message shows it as dd/MM/yyyy.
                row.values.insert(fields[i].name, QVariant());
                continue;
            }
            row.values.insert(fields[i].name, value);
            // ok is false here only for a date or number field, so the message names one of the
            // two and quotes the cell as cellText shows it.
            if (!ok)
                row.errors << where + QStringLiteral("%1 '%2' tidak dapat dibaca")
                                          .arg(fields[i].type == FieldType::Date ? QStringLiteral("tanggal")
                                                                                 : QStringLiteral("angka"),
                                               cellText(cell));
        }
        read.rows.append(row);
        cells.rows[r] = {}; // the cells are read: only one copy of a large list is held at a time
    }
    return read;
}

} // namespace spreadsheet
