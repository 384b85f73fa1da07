// Excel 2007 and later (.xlsx): a zip of XML parts. Only what the import needs is read: the first
// sheet's cells, the shared strings, and the cell formats that tell a date from a number.
#include "common/spreadsheet/sheetcells.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <optional>
#include <zip.h>

namespace spreadsheet {

namespace {

class ZipArchive {
public:
    explicit ZipArchive(const QString& path) {
        int error = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    }
    ~ZipArchive() {
        if (m_zip)
            zip_discard(m_zip);
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    bool isOpen() const { return m_zip != nullptr; }

    // The part's bytes; nullopt when the archive has no such part or it cannot be unpacked.
    std::optional<QByteArray> part(const QString& name) const {
        const QByteArray entry = name.toUtf8();
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(m_zip, entry.constData(), ZIP_FL_NOCASE, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return std::nullopt;
        // A sheet of a school's students is a few megabytes at most; refuse a part that claims more.
        if (stat.size > 512u * 1024u * 1024u)
            return std::nullopt;
        zip_file_t* file = zip_fopen(m_zip, entry.constData(), ZIP_FL_NOCASE);
        if (!file)
            return std::nullopt;
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        if (read < 0 || zip_uint64_t(read) != stat.size)
            return std::nullopt;
        return data;
    }

private:
    zip_t* m_zip = nullptr;
};

// All text of an element, the runs of rich text included, phonetic hints left out.
QString elementText(QXmlStreamReader& xml) {
    QString text;
    const QString end = xml.name().toString();
    int skipDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && (xml.name() == u"rPh" || skipDepth > 0))
            ++skipDepth;
        else if (xml.isEndElement() && skipDepth > 0)
            --skipDepth;
        else if (xml.isCharacters() && skipDepth == 0)
            text += xml.text();
        else if (xml.isEndElement() && xml.name() == end)
            break;
    }
    return text;
}

QStringList sharedStrings(const QByteArray& data) {
    QStringList strings;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings << elementText(xml);
    }
    return strings;
}

// A number format shows a date when it has day or year parts outside quoted text and [..] sections.
bool isDateFormat(const QString& code) {
    bool quoted = false;
    int bracket = 0;
    for (const QChar c : code) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('['))
            ++bracket;
        else if (c == QLatin1Char(']'))
            bracket = qMax(0, bracket - 1);
        else if (bracket == 0 && (c.toLower() == QLatin1Char('d') || c.toLower() == QLatin1Char('y')))
            return true;
    }
    return false;
}

// For each cell style (index of cellXfs), whether it formats numbers as dates.
QList<bool> dateStyles(const QByteArray& data) {
    static const QSet<int> builtinDates = {14, 15, 16, 17, 22, 27, 28, 29, 30, 31,
                                           34, 35, 36, 50, 51, 52, 53, 54, 57, 58};
    QHash<int, bool> custom;
    QList<bool> styles;
    QXmlStreamReader xml(data);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto attributes = xml.attributes();
            if (xml.name() == u"numFmt")
                custom.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                              isDateFormat(attributes.value(QLatin1String("formatCode")).toString()));
            else if (xml.name() == u"cellXfs")
                inCellXfs = true;
            else if (inCellXfs && xml.name() == u"xf") {
                const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                styles << (custom.contains(id) ? custom.value(id) : builtinDates.contains(id));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    return styles;
}

struct Workbook {
    QString sheetPart;
    bool system1904 = false;
};

Workbook firstSheet(const ZipArchive& zip) {
    Workbook book;
    QString relationId;
    if (const auto data = zip.part(QStringLiteral("xl/workbook.xml"))) {
        QXmlStreamReader xml(*data);
        while (!xml.atEnd() && relationId.isEmpty()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"workbookPr") {
                const QStringView value = xml.attributes().value(QLatin1String("date1904"));
                book.system1904 = value == u"1" || value == u"true";
            } else if (xml.name() == u"sheet") {
                for (const auto& attribute : xml.attributes())
                    if (attribute.name() == u"id")
                        relationId = attribute.value().toString();
            }
        }
    }
    if (const auto rels = zip.part(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        QXmlStreamReader xml(*rels);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship" &&
                xml.attributes().value(QLatin1String("Id")) == relationId) {
                const QString target = xml.attributes().value(QLatin1String("Target")).toString();
                book.sheetPart = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
                break;
            }
        }
    }
    if (book.sheetPart.isEmpty())
        book.sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
    return book;
}

// "B12" -> column 1 (the row part is ignored); -1 when there is no column.
int referenceColumn(QStringView reference) {
    qsizetype letters = 0;
    while (letters < reference.size() && reference.at(letters).isLetter())
        ++letters;
    return columnIndex(reference.left(letters).toString());
}

} // namespace

CellRows readXlsxCells(const QString& path, const QList<Field>& fields, int firstRow) {
    CellRows result;
    const QString name = QFileInfo(path).fileName();
    const ZipArchive zip(path);
    if (!zip.isOpen()) {
        result.error = QStringLiteral("File '%1' bukan file Excel (.xlsx) atau file rusak").arg(name);
        return result;
    }
    const Workbook book = firstSheet(zip);
    result.system1904 = book.system1904;
    const auto sheet = zip.part(book.sheetPart);
    if (!sheet) {
        result.error = QStringLiteral("Sheet pertama file '%1' tidak dapat dibaca").arg(name);
        return result;
    }
    const QStringList strings = sharedStrings(zip.part(QStringLiteral("xl/sharedStrings.xml")).value_or(QByteArray()));
    const QList<bool> dates = dateStyles(zip.part(QStringLiteral("xl/styles.xml")).value_or(QByteArray()));
    QHash<int, int> fieldOfColumn; // sheet column -> first field mapped to it
    for (int i = fields.size() - 1; i >= 0; --i)
        fieldOfColumn.insert(fields[i].column, i);

    QXmlStreamReader xml(*sheet);
    int rowNumber = 0;
    int expected = firstRow;
    QList<Cell> cells;
    const auto endRow = [&]() -> bool { // false when the row ends the data
        bool blank = true;
        for (const Cell& cell : cells)
            blank = blank && cell.isBlank();
        if (blank)
            return false;
        result.rows.append(cells);
        result.sheetRows.append(rowNumber);
        expected = rowNumber + 1;
        return true;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"row") {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            rowNumber = r.isEmpty() ? rowNumber + 1 : r.toInt();
            cells = QList<Cell>(fields.size());
            if (rowNumber < firstRow)
                xml.skipCurrentElement();
            else if (rowNumber > expected) // rows left out of the file are empty rows
                return result;
            continue;
        }
        if (xml.isEndElement() && xml.name() == u"row" && rowNumber >= firstRow) {
            if (!endRow())
                return result;
            continue;
        }
        if (!xml.isStartElement() || xml.name() != u"c")
            continue;
        const auto attributes = xml.attributes();
        const int column = referenceColumn(attributes.value(QLatin1String("r")));
        const auto field = fieldOfColumn.constFind(column);
        if (field == fieldOfColumn.cend()) {
            xml.skipCurrentElement();
            continue;
        }
        const QString type = attributes.value(QLatin1String("t")).toString();
        const int style = attributes.value(QLatin1String("s")).toInt();
        QString value;
        bool hasValue = false;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"v" || xml.name() == u"is") {
                value = elementText(xml);
                hasValue = true;
            } else {
                xml.skipCurrentElement();
            }
        }
        if (!hasValue)
            continue;
        Cell cell;
        if (type == u"s") {
            cell = Cell::ofText(strings.value(value.toInt()));
        } else if (type == u"str" || type == u"inlineStr" || type == u"e") {
            cell = Cell::ofText(value);
        } else if (type == u"b") {
            cell = Cell::ofText(value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        } else {
            bool ok = false;
            const double number = value.toDouble(&ok);
            cell = ok ? Cell::ofNumber(number) : Cell::ofText(value);
            if (ok && dates.value(style)) {
                bool dateOk = false;
                const QVariant date = cellValue(cell, FieldType::Date, book.system1904, &dateOk);
                if (dateOk && date.isValid())
                    cell = Cell::ofDate(date.toDate(), date.toDate().toString(QStringLiteral("dd/MM/yyyy")));
            }
        }
        for (int i = *field; i < fields.size(); ++i)
            if (fields[i].column == column)
                cells[i] = cell;
    }
    if (xml.hasError()) {
        result.error = QStringLiteral("Sheet pertama file '%1' rusak: %2").arg(name, xml.errorString());
        return result;
    }
    if (rowNumber >= firstRow && rowNumber == expected) // a last row without its end tag
        endRow();
    return result;
}

} // namespace spreadsheet
