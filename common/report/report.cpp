/*
 * Builds the report model in code: page setups, bands of placed elements, columns, tables,
 * sections and groups. Band methods append Elements whose positioning flags (below, belowAll, a
 * negative end x, a zero width) are kept as data, not resolved here. A Table stores one value per
 * column, numbers its row-number columns itself and sums columns as they print; crossTable pivots
 * triples into such a Table, and addGroups splits key-sorted rows into one section per run.
 * Sections keep their blocks in a deque, so the Table and Labels references handed back stay valid
 * while more blocks are added.
 */
#include "common/report/report.h"
#include "common/format.h"

#include <QDate>
#include <QDateTime>
#include <QPageLayout>
#include <QPageSize>
#include <algorithm>
#include <cmath>

namespace report {

namespace reportdetail {

// Only these six primitive types count; a QString holding digits, a QDate or a null QVariant of
// another type is not numeric.
bool isNumeric(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString decimalText(double value, int decimals) {
    if (decimals <= 0)
        return fmt::number(value);
    const double scale = std::pow(10.0, decimals);
    const qint64 scaled = std::llround(std::fabs(value) * scale);
    const qint64 whole = scaled / qint64(scale);
    const QString fraction = QString::number(scaled % qint64(scale)).rightJustified(decimals, QLatin1Char('0'));
    const QString text = fmt::number(double(whole)) + QLatin1Char(',') + fraction;
    return value < 0 && scaled != 0 ? QLatin1Char('-') + text : text;
}

// A string is read from its first 10 characters as an ISO date, so a timestamp with a time after
// the date still yields its day; an unreadable string gives a null QDate, which prints as empty
// text.
QDate dateOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString)
        return QDate::fromString(v.toString().left(10), Qt::ISODate);
    return v.toDate();
}

} // namespace reportdetail

// --- page ---------------------------------------------------------------------------------------

PageSetup PageSetup::a4(Orientation orientation) {
    // Starts from the default 210 x 297 size, which setOrientation turns when landscape is asked
    // for.
    PageSetup p;
    p.setOrientation(orientation);
    return p;
}

// The size is stored exactly as given, with no turning, and all four margins are set to the same
// value.
PageSetup PageSetup::paper(double widthMm, double heightMm, double marginMm) {
    PageSetup p;
    p.size = QSizeF(widthMm, heightMm);
    p.setMargins(marginMm);
    return p;
}

// fullRect follows the layout's orientation, so a landscape layout yields a size wider than it is
// high, matching how PageSetup::size lies.
PageSetup PageSetup::fromPageLayout(const QPageLayout& layout) {
    PageSetup p;
    p.size = layout.fullRect(QPageLayout::Millimeter).size();
    p.margins = layout.margins(QPageLayout::Millimeter);
    return p;
}

// A square page counts as portrait.
Orientation PageSetup::orientation() const {
    return size.width() > size.height() ? Orientation::Landscape : Orientation::Portrait;
}

// Swaps only when the page lies the other way, so setting the same orientation twice leaves the
// size unchanged.
PageSetup& PageSetup::setOrientation(Orientation o) {
    if (o != orientation())
        size.transpose();
    return *this;
}

PageSetup& PageSetup::setMargins(double mm) {
    margins = QMarginsF(mm, mm, mm, mm);
    return *this;
}

QPageLayout PageSetup::pageLayout() const {
    // Printers know paper upright and turned, so the size goes in portrait and the orientation apart.
    const QSizeF upright(std::min(size.width(), size.height()), std::max(size.width(), size.height()));
    // ExactMatch keeps the custom size instead of snapping it to a nearby standard paper;
    // paper(330, 210) becomes a 210 x 330 page size with landscape orientation.
    const QPageSize pageSize(upright, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const bool landscape = orientation() == Orientation::Landscape;
    return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                       QPageLayout::Millimeter);
}

// --- bands --------------------------------------------------------------------------------------

Band& Band::text(const QRectF& rect, const QString& text, const Style& style) {
    Element e;
    e.type = Element::Type::Text;
    e.rect = rect;
    e.text = text;
    e.style = style;
    elements.push_back(std::move(e));
    return *this;
}

Band& Band::line(const QPointF& from, const QPointF& to, double penMm) {
    Element e;
    e.type = Element::Type::Line;
    e.line = QLineF(from, to);
    e.pen = penMm;
    elements.push_back(std::move(e));
    return *this;
}

Band& Band::textBelow(double x, double width, const QString& content, const Style& style, double gapMm) {
    // The index of the element that was last before this one, or -1 in an empty band, where -1
    // means rect.y counts from the band's top as usual.
    const int previous = int(elements.size()) - 1;
    text(QRectF(x, gapMm, width, 0), content, style);
    elements.back().below = previous;
    return *this;
}

Band& Band::rule(double y, double penMm) {
    // An end x of -1 stands for the right edge, so the rule spans the whole width of the space the
    // band is put in.
    return line(QPointF(0, y), QPointF(-1, y), penMm);
}

Band& Band::ruleBelow(double gapMm, double penMm) {
    rule(gapMm, penMm);
    // With belowAll, the y just stored as gapMm is read as a gap under everything placed before
    // this rule.
    elements.back().belowAll = true;
    return *this;
}

Band& Band::box(const QRectF& rect, double penMm, const QColor& fill) {
    Element e;
    e.type = Element::Type::Box;
    e.rect = rect;
    e.pen = penMm;
    e.fill = fill;
    elements.push_back(std::move(e));
    return *this;
}

Band& Band::image(const QRectF& rect, const QImage& picture, bool keepAspect) {
    // A null picture adds no element at all, so nothing is drawn and later textBelow calls refer
    // to the element before it.
    if (picture.isNull())
        return *this;
    Element e;
    e.type = Element::Type::Image;
    e.rect = rect;
    e.image = picture;
    e.keepAspect = keepAspect;
    elements.push_back(std::move(e));
    return *this;
}

Band& Band::image(const QRectF& rect, const QByteArray& bytes, bool keepAspect) {
    // Empty bytes skip decoding; unreadable bytes decode to a null QImage, which the other
    // overload drops.
    return bytes.isEmpty() ? *this : image(rect, QImage::fromData(bytes), keepAspect);
}

Band& Band::barcode(const QRectF& rect, const QString& code, bool withCaption) {
    Element e;
    e.type = Element::Type::Barcode;
    e.rect = rect;
    e.text = code;
    e.caption = withCaption;
    elements.push_back(std::move(e));
    return *this;
}

// --- columns and tables -------------------------------------------------------------------------

Column Column::text(const QString& heading, double width, Qt::Alignment align) {
    return Column{heading, width, Kind::Text, align};
}

Column Column::money(const QString& heading, double width) {
    return Column{heading, width, Kind::Money, Qt::AlignRight};
}

Column Column::number(const QString& heading, double width, int decimals) {
    return Column{heading, width, Kind::Number, Qt::AlignRight, decimals};
}

Column Column::date(const QString& heading, double width) {
    return Column{heading, width, Kind::Date, Qt::AlignHCenter};
}

Column Column::longDate(const QString& heading, double width) {
    return Column{heading, width, Kind::LongDate, Qt::AlignLeft};
}

Column Column::rowNumber(const QString& heading, double width) {
    return Column{heading, width, Kind::RowNumber, Qt::AlignHCenter};
}

// Negative and zero widths both share the remainder, and neither adds to the fixed total. Example:
// widths 10, 0, 40, 0 in 190 mm give fixed 50, two shared columns and 70 mm each. A share is never
// under 5 mm, so an overfull table can come out wider than availableMm.
std::vector<double> columnWidths(const QList<Column>& columns, double availableMm) {
    double fixed = 0;
    int shared = 0;
    for (const Column& c : columns) {
        fixed += std::max(0.0, c.width);
        shared += c.width <= 0 ? 1 : 0;
    }
    const double share = shared ? std::max(5.0, (availableMm - fixed) / shared) : 0;
    std::vector<double> widths;
    widths.reserve(columns.size());
    for (const Column& c : columns)
        widths.push_back(c.width > 0 ? c.width : share);
    return widths;
}

QString formatValue(Kind kind, const QVariant& value, int decimals) {
    // Null and invalid values print as empty text in every kind, including RowNumber.
    if (value.isNull() || !value.isValid())
        return QString();
    switch (kind) {
    case Kind::Money:
        return fmt::number(value.toDouble());
    case Kind::Number:
        return reportdetail::decimalText(value.toDouble(), decimals);
    case Kind::Date:
        return reportdetail::dateOf(value).toString(QStringLiteral("dd/MM/yyyy"));
    case Kind::LongDate:
        return fmt::longDate(reportdetail::dateOf(value));
    case Kind::RowNumber:
        return QString::number(value.toLongLong());
    case Kind::Text:
        break;
    }
    // Text columns still print a QDate as dd/MM/yyyy rather than in QVariant's own string form.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString();
}

// values fill only the non-row-number columns, left to right. Example: columns RowNumber, Text,
// Money with two rows already and values "A", 5000 give 3, "A", 5000. Missing values become null
// QVariants and extra ones are ignored.
Table& Table::addRow(const QVariantList& values) {
    QVariantList row;
    row.reserve(columns.size());
    int next = 0;
    for (const Column& c : columns) {
        if (c.kind == Kind::RowNumber)
            row.append(rows.size() + 1);
        else
            row.append(next < values.size() ? values.at(next++) : QVariant());
    }
    rows.append(std::move(row));
    return *this;
}

// Each row is rounded before it is added, so the total matches the printed figures: two Money rows
// of 1000.4 print as 1000 each and sum to 2000, not 2000.8. Other kinds, or an index outside the
// columns, add the raw doubles; rows too short for the index are skipped, so such a column sums to
// 0.
double Table::sum(int column) const {
    // The total of what the rows print: money in whole rupiah, numbers to the column's decimals.
    double scale = 0;
    if (column >= 0 && column < columns.size()) {
        const Column& c = columns.at(column);
        if (c.kind == Kind::Money)
            scale = 1;
        else if (c.kind == Kind::Number)
            scale = std::pow(10.0, std::max(0, c.decimals));
    }
    double total = 0;
    qint64 rounded = 0;
    for (const QVariantList& row : rows) {
        if (column < 0 || column >= row.size())
            continue;
        const double value = row.at(column).toDouble();
        if (scale > 0)
            rounded += std::llround(value * scale);
        else
            total += value;
    }
    return scale > 0 ? double(rounded) / scale : total;
}

// The sums are taken now, so rows added after this call are not in the summary.
Table& Table::addTotal(const QString& label, const QList<int>& sumColumns) {
    std::vector<std::pair<int, double>> values;
    for (int c : sumColumns)
        values.emplace_back(c, sum(c));
    return addSummary(label, values);
}

Table& Table::addSummary(const QString& label, const std::vector<std::pair<int, double>>& values) {
    summaries.append(Summary{label, values});
    return *this;
}

// Keys are compared as QVariant and QVariantList equality. When columnOrder is given, only its
// keys become columns and values with any other column key are dropped. Example: (r1, Jan, 5),
// (r1, Jan, 7), (r2, Jan, 3) give columns "Jan" and "Jan (2)", with row r1 holding 5, 7 and row r2
// holding 3 and an empty cell.
Table crossTable(const QList<Column>& rowColumns, const QList<CrossValue>& values, const Column& valueColumn,
                 const QVariantList& columnOrder) {
    QVariantList columnKeys = columnOrder;
    QList<QVariantList> rowKeys;
    for (const CrossValue& v : values) {
        if (columnOrder.isEmpty() && !columnKeys.contains(v.column))
            columnKeys.append(v.column);
        if (!rowKeys.contains(v.row))
            rowKeys.append(v.row);
    }
    // Cells by row, column key and occurrence: a second value on a filled cell gets a further column of
    // its key rather than being added to (or written over) the first.
    QList<QList<QVariantList>> cells(rowKeys.size(), QList<QVariantList>(columnKeys.size()));
    // Starts at 1, so a key from columnOrder that has no values still gets one empty column.
    QList<int> occurrences(columnKeys.size(), 1);
    for (const CrossValue& v : values) {
        const qsizetype col = columnKeys.indexOf(v.column);
        if (col < 0)
            continue;
        QVariantList& stack = cells[rowKeys.indexOf(v.row)][col];
        stack.append(v.value);
        occurrences[col] = std::max(occurrences[col], int(stack.size()));
    }
    QList<Column> columns = rowColumns;
    for (qsizetype k = 0; k < columnKeys.size(); ++k)
        for (int n = 1; n <= occurrences[k]; ++n) {
            Column c = valueColumn;
            c.heading = n == 1
                            ? columnKeys[k].toString()
                            : columnKeys[k].toString() + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
            columns.append(c);
        }
    Table table(columns);
    for (qsizetype r = 0; r < rowKeys.size(); ++r) {
        QVariantList row = rowKeys.at(r);
        for (qsizetype k = 0; k < columnKeys.size(); ++k)
            for (int n = 0; n < occurrences[k]; ++n)
                row.append(n < cells[r][k].size() ? cells[r][k][n] : QVariant());
        // The row key is consumed by addRow like any other values, so it fills the non-row-number
        // row columns while row-number columns get counted.
        table.addRow(row);
    }
    return table;
}

Labels& Labels::add(Band band) {
    cells.push_back(std::move(band));
    return *this;
}

// --- sections -----------------------------------------------------------------------------------

Section& Section::addText(const QString& text, const Style& style) {
    blocks.emplace_back(Paragraph{text, style});
    return *this;
}

Section& Section::addBand(Band band) {
    blocks.emplace_back(std::move(band));
    return *this;
}

Section& Section::addFields(const QList<QPair<QString, QString>>& lines, double labelWidthMm, const Style& style) {
    blocks.emplace_back(Fields{lines, labelWidthMm, style});
    return *this;
}

Section& Section::addSpace(double mm) {
    blocks.emplace_back(Space{mm});
    return *this;
}

Section& Section::addPageBreak() {
    blocks.emplace_back(PageBreak{});
    return *this;
}

Table& Section::addTable(const QList<Column>& columns) {
    return addTable(Table(columns));
}

Table& Section::addTable(Table table) {
    return std::get<Table>(blocks.emplace_back(std::move(table)));
}

Labels& Section::addLabels(int across, const QSizeF& cellMm, const QSizeF& gapMm) {
    Labels labels;
    // At least one cell across, whatever is asked.
    labels.across = std::max(1, across);
    labels.cell = cellMm;
    labels.gap = gapMm;
    return std::get<Labels>(blocks.emplace_back(std::move(labels)));
}

Section& Report::section() {
    // Made on first use, so a Report built without calling section() has no sections at all.
    if (m_sections.empty())
        m_sections.emplace_back();
    return m_sections.back();
}

Section& Report::newSection() {
    return m_sections.emplace_back();
}

void Report::setPageNumbers(const QString& pattern, Qt::Alignment align) {
    // Appends to the footer rather than replacing it, so calling this twice prints two lines;
    // width 0 reaches the right edge, and 8 pt is used whatever the body style.
    pageFooter.text(QRectF(0, 2, 0, 0), pattern, Style(8, false, align));
}

std::vector<Table*> addGroups(Report& report, const QList<Column>& columns, const QList<QVariantList>& rows,
                              const QVariantList& keys, const std::function<void(Section&, int firstRow)>& header) {
    std::vector<Table*> tables;
    Table* table = nullptr;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // keys.value gives an invalid QVariant past the end of keys, so rows beyond it are all
        // treated as one run of equal keys.
        const QVariant key = keys.value(i);
        if (!table || key != keys.value(i - 1)) {
            // An untouched first section takes the first group, so the report does not open blank.
            Section& s =
                report.sections().empty() || !report.section().isEmpty() ? report.newSection() : report.section();
            // A class or a date names its group in the outline; a key code does not, the header does.
            if (key.typeId() == QMetaType::QString)
                s.outline = key.toString();
            else if (key.typeId() == QMetaType::QDate || key.typeId() == QMetaType::QDateTime)
                s.outline = formatValue(Kind::Date, key);
            // header runs after the outline is set, so it can replace or clear it.
            if (header)
                header(s, int(i));
            // The pointer is into the section's deque of blocks, which keeps it valid while other
            // sections and blocks are added.
            table = &s.addTable(columns);
            tables.push_back(table);
        }
        table->addRow(rows.at(i));
    }
    return tables;
}

} // namespace report
