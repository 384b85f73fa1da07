// Excel 2007 and later (.xlsx): a zip of XML parts. Only what the import needs is read: the data sheet's
// cells, the shared strings, and the cell formats that tell a date from a number. Every part is read as
// a stream with a cap on its unpacked size, so a file cannot fill the memory whatever it claims.
#include "common/spreadsheet/sheetcells.h"
#include "common/spreadsheet/xlsformulas.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>
#include <optional>
#include <zip.h>

namespace spreadsheet {

namespace {

QString tooLargeMessage(const QString& part, const QString& file) {
    return QStringLiteral("Bagian %1 file '%2' lebih dari %3 MB setelah dibuka; file ini terlalu besar untuk "
                          "daftar sekolah atau rusak. Simpan ulang hanya sheet datanya lalu ulangi.")
        .arg(part, file)
        .arg(maxUnpackedPart / (1024 * 1024));
}

// One part of the archive as a device: unpacked as it is read, never more than maxUnpackedPart.
class ZipPart : public QIODevice {
public:
    ZipPart(zip_t* zip, const QString& name) {
        const QByteArray entry = name.toUtf8();
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(zip, entry.constData(), ZIP_FL_NOCASE, &stat) != 0)
            return;
        // A part that says it is larger is refused before any byte is unpacked.
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(maxUnpackedPart)) {
            m_tooLarge = true;
            return;
        }
        m_file = zip_fopen(zip, entry.constData(), ZIP_FL_NOCASE);
        if (m_file)
            open(QIODevice::ReadOnly);
    }
    ~ZipPart() override {
        if (m_file)
            zip_fclose(m_file);
    }
    bool exists() const { return m_file != nullptr || m_tooLarge; }
    // Unpacked further than the cap (what the header said may have been a lie).
    bool tooLarge() const { return m_tooLarge; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (!m_file || m_tooLarge)
            return -1;
        const zip_int64_t read = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (read < 0)
            return -1;
        m_total += read;
        if (m_total > maxUnpackedPart) {
            m_tooLarge = true;
            return -1;
        }
        return read;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* m_file = nullptr;
    qint64 m_total = 0;
    bool m_tooLarge = false;
};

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
    std::unique_ptr<ZipPart> part(const QString& name) const { return std::make_unique<ZipPart>(m_zip, name); }

private:
    zip_t* m_zip = nullptr;
};

// Thrown out of a part's reading when it passes the cap.
struct PartTooLarge {
    QString part;
};

void checkPart(const ZipPart& part, const QString& name) {
    if (part.tooLarge())
        throw PartTooLarge{name};
}

// The text of a string item (<si>, or <is> of an inline string): the text of its <t> parts only, rich
// text runs included, phonetic hints (<rPh>) left out. The blanks and line breaks with which some
// programs indent the XML between the elements are no part of it.
QString stringItemText(QXmlStreamReader& xml) {
    QString text;
    int depth = 1;
    int phonetic = 0;
    bool inText = false;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t")
                inText = phonetic == 0;
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == u"t")
                inText = false;
        } else if (inText && xml.isCharacters()) {
            text += xml.text();
        }
    }
    return text;
}

QStringList sharedStrings(const ZipArchive& zip) {
    const QString name = QStringLiteral("xl/sharedStrings.xml");
    QStringList strings;
    const auto part = zip.part(name);
    checkPart(*part, name);
    if (!part->isOpen())
        return strings;
    QXmlStreamReader xml(part.get());
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings << stringItemText(xml);
    }
    checkPart(*part, name);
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

// How a cell style shows a number: as a date, or as a whole number padded with leading zeros to a width
// ("000000000000" keeps the zeros of a registration number typed as a number).
struct CellStyle {
    bool date = false;
    int zeroWidth = 0;
};

CellStyle styleOfFormat(const QString& code) {
    CellStyle style;
    style.date = isDateFormat(code);
    if (!code.isEmpty() && code.count(QLatin1Char('0')) == code.size())
        style.zeroWidth = int(code.size());
    return style;
}

QList<CellStyle> cellStyles(const ZipArchive& zip) {
    static const QSet<int> builtinDates = {14, 15, 16, 17, 22, 27, 28, 29, 30, 31,
                                           34, 35, 36, 50, 51, 52, 53, 54, 57, 58};
    const QString name = QStringLiteral("xl/styles.xml");
    QHash<int, CellStyle> custom;
    QList<CellStyle> styles;
    const auto part = zip.part(name);
    checkPart(*part, name);
    if (!part->isOpen())
        return styles;
    QXmlStreamReader xml(part.get());
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto attributes = xml.attributes();
            if (xml.name() == u"numFmt")
                custom.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                              styleOfFormat(attributes.value(QLatin1String("formatCode")).toString()));
            else if (xml.name() == u"cellXfs")
                inCellXfs = true;
            else if (inCellXfs && xml.name() == u"xf") {
                const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                CellStyle style;
                if (custom.contains(id))
                    style = custom.value(id);
                else
                    style.date = builtinDates.contains(id);
                // Built-in format 1 is "0": a plain whole number, nothing to pad.
                styles << style;
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    checkPart(*part, name);
    return styles;
}

struct SheetEntry {
    QString name;
    QString part;
};

struct Workbook {
    QList<SheetEntry> sheets; // the active sheet first, then the others in the workbook's order
    bool system1904 = false;
};

Workbook workbook(const ZipArchive& zip) {
    Workbook book;
    QList<std::pair<QString, QString>> sheets; // name, relation id
    int activeTab = 0;
    const QString bookName = QStringLiteral("xl/workbook.xml");
    if (const auto data = zip.part(bookName); data->isOpen()) {
        QXmlStreamReader xml(data.get());
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"workbookPr") {
                const QStringView value = xml.attributes().value(QLatin1String("date1904"));
                book.system1904 = value == u"1" || value == u"true";
            } else if (xml.name() == u"workbookView") {
                activeTab = xml.attributes().value(QLatin1String("activeTab")).toInt();
            } else if (xml.name() == u"sheet") {
                QString id;
                for (const auto& attribute : xml.attributes())
                    if (attribute.name() == u"id")
                        id = attribute.value().toString();
                sheets.append({xml.attributes().value(QLatin1String("name")).toString(), id});
            }
        }
        checkPart(*data, bookName);
    }
    QHash<QString, QString> targets;
    const QString relsName = QStringLiteral("xl/_rels/workbook.xml.rels");
    if (const auto rels = zip.part(relsName); rels->isOpen()) {
        QXmlStreamReader xml(rels.get());
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship") {
                const QString target = xml.attributes().value(QLatin1String("Target")).toString();
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                               target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target);
            }
        }
        checkPart(*rels, relsName);
    }
    for (int k = 0; k < sheets.size(); ++k) {
        const SheetEntry entry{sheets[k].first, targets.value(sheets[k].second)};
        if (entry.part.isEmpty())
            continue;
        if (k == activeTab)
            book.sheets.prepend(entry);
        else
            book.sheets.append(entry);
    }
    if (book.sheets.isEmpty())
        book.sheets.append({QStringLiteral("Sheet1"), QStringLiteral("xl/worksheets/sheet1.xml")});
    return book;
}

// "B12" -> column 1 (the row part is ignored); -1 when there is no column.
int referenceColumn(QStringView reference) {
    qsizetype letters = 0;
    while (letters < reference.size() && reference.at(letters).isLetter())
        ++letters;
    return columnIndex(reference.left(letters).toString());
}

struct SheetContext {
    const QList<Field>& fields;
    int firstRow;
    const QStringList& strings;
    const QList<CellStyle>& styles;
    bool system1904;
};

// One cell from its <c> element (the reader stands on it), as it shows.
Cell readCell(QXmlStreamReader& xml, const SheetContext& sheet) {
    const auto attributes = xml.attributes();
    const QString type = attributes.value(QLatin1String("t")).toString();
    const CellStyle style = sheet.styles.value(attributes.value(QLatin1String("s")).toInt());
    QString value;
    bool hasValue = false;
    bool formula = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"v") {
            // An empty <v/> is what some writers leave for a formula never calculated.
            value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            hasValue = !value.isEmpty();
        } else if (xml.name() == u"is") {
            value = stringItemText(xml);
            hasValue = true;
        } else {
            formula = formula || xml.name() == u"f";
            xml.skipCurrentElement();
        }
    }
    if (!hasValue) {
        if (formula)
            return Cell::ofFault(formulaWithoutResult());
        return {};
    }
    if (type == u"s")
        return Cell::ofText(sheet.strings.value(value.toInt()));
    if (type == u"str" || type == u"inlineStr" || type == u"e")
        return Cell::ofText(value);
    if (type == u"b")
        return Cell::ofText(value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return Cell::ofText(value);
    Cell cell = Cell::ofNumber(number);
    if (style.date) {
        bool dateOk = false;
        const QVariant date = cellValue(cell, FieldType::Date, sheet.system1904, &dateOk);
        if (dateOk && date.isValid())
            return Cell::ofDate(date.toDate(), date.toDate().toString(QStringLiteral("dd/MM/yyyy")));
    } else if (style.zeroWidth > 0 && number >= 0 && number == std::floor(number) && number < 1e15) {
        return Cell::ofText(QString::number(qint64(number)).rightJustified(style.zeroWidth, QLatin1Char('0')));
    }
    return cell;
}

// The mapped cells of one sheet from firstRow down; blank rows are passed over.
CellRows readSheetPart(const ZipArchive& zip, const QString& partName, const SheetContext& sheet) {
    CellRows result;
    result.system1904 = sheet.system1904;
    const auto part = zip.part(partName);
    checkPart(*part, partName);
    if (!part->isOpen()) {
        result.error = QStringLiteral("tidak dapat dibaca");
        return result;
    }
    const QList<Field>& fields = sheet.fields;
    QHash<int, QList<int>> fieldsOfColumn; // sheet column -> the fields mapped to it
    for (int i = 0; i < fields.size(); ++i)
        fieldsOfColumn[fields[i].column].append(i);

    QXmlStreamReader xml(part.get());
    int rowNumber = 0;
    int lastDataRow = sheet.firstRow - 1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"row")
            continue;
        const QStringView r = xml.attributes().value(QLatin1String("r"));
        rowNumber = r.isEmpty() ? rowNumber + 1 : r.toInt();
        if (rowNumber - lastDataRow > blankRowsEndingTheList)
            break;
        if (rowNumber < sheet.firstRow) {
            xml.skipCurrentElement();
            continue;
        }
        QList<Cell> cells(fields.size());
        while (xml.readNextStartElement()) {
            if (xml.name() != u"c") {
                xml.skipCurrentElement();
                continue;
            }
            const int column = referenceColumn(xml.attributes().value(QLatin1String("r")));
            const auto mapped = fieldsOfColumn.constFind(column);
            if (mapped == fieldsOfColumn.cend()) {
                xml.skipCurrentElement();
                continue;
            }
            const Cell cell = readCell(xml, sheet);
            for (const int i : *mapped)
                cells[i] = cell;
        }
        bool blank = true;
        for (const Cell& cell : cells)
            blank = blank && cell.isBlank();
        if (blank)
            continue;
        result.rows.append(cells);
        result.sheetRows.append(rowNumber);
        lastDataRow = rowNumber;
    }
    checkPart(*part, partName);
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        result.error = QStringLiteral("rusak: %1").arg(xml.errorString());
    return result;
}

} // namespace

CellRows readXlsxCells(const QString& path, const QList<Field>& fields, int firstRow, const QString& chosen) {
    CellRows result;
    const QString name = QFileInfo(path).fileName();
    const ZipArchive zip(path);
    if (!zip.isOpen()) {
        result.error = QStringLiteral("File '%1' bukan file Excel (.xlsx) atau file rusak").arg(name);
        return result;
    }
    try {
        const Workbook book = workbook(zip);
        const QStringList strings = sharedStrings(zip);
        const QList<CellStyle> styles = cellStyles(zip);
        const SheetContext context{fields, firstRow, strings, styles, book.system1904};
        QStringList names;
        // The active sheet when it holds the list, else the first that does: an instructions sheet in
        // front of the data is passed over.
        for (const SheetEntry& sheet : book.sheets) {
            if (!chosen.isEmpty() && sheet.name != chosen) {
                names << sheet.name;
                continue;
            }
            CellRows rows = readSheetPart(zip, sheet.part, context);
            if (!rows.error.isEmpty()) {
                rows.error = QStringLiteral("Sheet '%1' file '%2' %3").arg(sheet.name, name, rows.error);
                return rows;
            }
            if (!rows.rows.isEmpty())
                return rows;
            names << sheet.name;
        }
        result.error = noDataMessage(name, firstRow, chosen, names);
        if (chosen.isEmpty())
            result.sheetNames = names;
    } catch (const PartTooLarge& tooLarge) {
        result = CellRows();
        result.error = tooLargeMessage(tooLarge.part, name);
    }
    return result;
}

} // namespace spreadsheet
