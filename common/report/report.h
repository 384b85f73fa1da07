#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QMarginsF>
#include <QPair>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <deque>
#include <functional>
#include <utility>
#include <variant>
#include <vector>

class QPageLayout;

// A small band-report engine. A Report is built in code (page, bands, tables, labels), laid out once
// into a Document of pages (see document.h), and that document is painted in the preview, printed,
// or written to PDF, XLSX and RTF. Every length is in millimetres, every font size in points.
namespace report {

enum class Orientation { Portrait, Landscape };

struct PageSetup {
    QSizeF size{210, 297}; // as the page lies: width x height
    QMarginsF margins{10, 10, 10, 10};

    static PageSetup a4(Orientation orientation = Orientation::Portrait);
    // Width x height as the page lies: paper(330, 210) is a landscape page 330 mm wide.
    static PageSetup paper(double widthMm, double heightMm, double marginMm = 10);
    static PageSetup fromPageLayout(const QPageLayout& layout);

    Orientation orientation() const;
    // Turns the page (swaps width and height) when it does not lie that way yet.
    PageSetup& setOrientation(Orientation orientation);
    PageSetup& setMargins(double mm);
    double contentWidth() const { return size.width() - margins.left() - margins.right(); }
    QPageLayout pageLayout() const;
};

struct Style {
    Style() = default;
    Style(double points, bool bold = false, Qt::Alignment align = Qt::AlignLeft)
        : size(points), bold(bold), align(align) {}

    double size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Qt::Alignment align = Qt::AlignLeft;
    QString family; // empty: the report's font
    // One line in its box: the font is made smaller until the whole text fits the width, for cells of
    // a fixed height that a second line would overflow.
    bool fit = false;

    // Report titles: bold, underlined, centred.
    static Style title(double points = 12) {
        Style s(points, true, Qt::AlignHCenter);
        s.underline = true;
        return s;
    }
    Style& setItalic(bool on = true) {
        italic = on;
        return *this;
    }
    Style& setUnderline(bool on = true) {
        underline = on;
        return *this;
    }
    Style& setFit(bool on = true) {
        fit = on;
        return *this;
    }
};

// A fixed piece of a page: texts, lines, boxes, pictures and barcodes placed relative to the band's
// top-left corner. A width of 0 reaches to the right edge of the space the band is put in, a negative
// width stops that far before it, so a band built once fits any page width.
struct Element {
    enum class Type { Text, Line, Box, Image, Barcode };
    Type type = Type::Text;
    QRectF rect;
    int below = -1;        // rect.y counts from the bottom of this element (as placed), not the band top
    bool belowAll = false; // rect.y (line: its y) counts from the bottom of all elements before it
    QLineF line;           // Line; a negative end x means the right edge
    QString text;          // Text; the code of a Barcode
    Style style;
    double pen = 0.2; // line and frame width; 0 draws no frame
    QColor fill;      // Box background, none when invalid
    QImage image;
    bool keepAspect = true; // Image: fitted and centred in rect rather than stretched
    bool caption = true;    // Barcode: the code written under the bars
};

class Band {
public:
    explicit Band(double heightMm = 0) : height(heightMm) {}

    // Text wraps at the rect's width between words; the band grows when the lines need more height.
    // A word wider than the rect (a long number) is printed smaller rather than broken.
    Band& text(const QRectF& rect, const QString& text, const Style& style = {});
    Band& line(const QPointF& from, const QPointF& to, double penMm = 0.2);
    // Text under the element added last (a wrapped name pushes the lines under it down).
    Band& textBelow(double x, double width, const QString& text, const Style& style = {}, double gapMm = 0);
    // A horizontal line across the whole width at y, or gapMm under everything placed before it.
    Band& rule(double y, double penMm = 0.2);
    Band& ruleBelow(double gapMm, double penMm = 0.2);
    Band& box(const QRectF& rect, double penMm = 0.2, const QColor& fill = {});
    Band& image(const QRectF& rect, const QImage& image, bool keepAspect = true);
    // JPEG/PNG bytes as stored in the database; nothing is drawn for empty or unreadable bytes.
    Band& image(const QRectF& rect, const QByteArray& bytes, bool keepAspect = true);
    Band& barcode(const QRectF& rect, const QString& code, bool withCaption = true);

    double height = 0; // at least this high
    std::vector<Element> elements;
};

enum class Kind {
    Text,
    Money,     // no decimals, thousands with "." (fmt::number)
    Number,    // thousands with ".", `decimals` places after ","
    Date,      // dd/MM/yyyy
    LongDate,  // "13 Desember 2026"
    RowNumber, // 1, 2, 3 … filled in by the table itself
};

struct Column {
    QString heading;
    double width = 0; // 0: an equal share of what the other columns leave
    Kind kind = Kind::Text;
    Qt::Alignment align = Qt::AlignLeft;
    int decimals = 0;

    static Column text(const QString& heading, double width = 0, Qt::Alignment align = Qt::AlignLeft);
    static Column money(const QString& heading, double width = 0);
    static Column number(const QString& heading, double width = 0, int decimals = 0);
    static Column date(const QString& heading, double width = 0);
    static Column longDate(const QString& heading, double width = 0);
    static Column rowNumber(const QString& heading = QStringLiteral("No"), double width = 10);
};

// The widths of the columns in a space availableMm wide (columns of width 0 share what is left).
std::vector<double> columnWidths(const QList<Column>& columns, double availableMm);

// How a value is printed in a column of this kind; empty for a null value.
QString formatValue(Kind kind, const QVariant& value, int decimals = 0);

// A line under a table such as "Total : " with values under some of its columns.
struct Summary {
    QString label;
    std::vector<std::pair<int, double>> values; // column index, value
};

class Table {
public:
    Table() = default;
    explicit Table(QList<Column> columns) : columns(std::move(columns)) {}

    // The values of the columns that are not row numbers, in order; row numbers count from 1.
    Table& addRow(const QVariantList& values);
    // The sum of what the column prints: Money rows in whole rupiah, Number rows to the column's decimals.
    double sum(int column) const;
    // A summary line with the sums of the given columns.
    Table& addTotal(const QString& label, const QList<int>& sumColumns);
    Table& addSummary(const QString& label, const std::vector<std::pair<int, double>>& values);

    QList<Column> columns;
    QList<QVariantList> rows; // one value per column
    QList<Summary> summaries;
    Style style;
    Style headingStyle{9, true, Qt::AlignHCenter};
    bool repeatHeading = true; // column heads again at the top of every continued page
    bool grid = true;
    double padding = 1;
};

// Rows x columns from (row, column, value) triples. Rows and columns keep the order in which they
// first occur, or the given column order; the row key fills the row columns (row-number columns are
// numbered), each distinct column key becomes a column headed by its text and made like
// valueColumn. A value that falls on a cell already filled is never added to it or written over it: it
// goes into a further column of the same key, headed "<key> (2)", "<key> (3)", ... There are no totals.
struct CrossValue {
    QVariantList row;
    QVariant column;
    QVariant value;
};
Table crossTable(const QList<Column>& rowColumns, const QList<CrossValue>& values, const Column& valueColumn,
                 const QVariantList& columnOrder = {});

// The same band repeated in a grid `across` cells wide: barcode labels, cards side by side.
struct Labels {
    int across = 1;
    QSizeF cell;
    QSizeF gap;
    std::vector<Band> cells;

    Labels& add(Band band);
};

// "Label : value" lines with the colons under each other.
struct Fields {
    QList<QPair<QString, QString>> lines;
    double labelWidth = 30;
    Style style;
};

struct Paragraph {
    QString text;
    Style style;
};

struct Space {
    double height = 0;
};

struct PageBreak {};

using Block = std::variant<Paragraph, Band, Fields, Space, Table, Labels, PageBreak>;

// A run of blocks printed one after the other; every section after the first starts a new page.
class Section {
public:
    Section& addText(const QString& text, const Style& style = {});
    Section& addBand(Band band);
    Section& addFields(const QList<QPair<QString, QString>>& lines, double labelWidthMm = 30, const Style& style = {});
    Section& addSpace(double mm);
    Section& addPageBreak();
    Table& addTable(const QList<Column>& columns);
    Table& addTable(Table table);
    Labels& addLabels(int across, const QSizeF& cellMm, const QSizeF& gapMm = {});

    bool isEmpty() const { return blocks.empty(); }
    std::deque<Block> blocks; // a deque, so references returned above stay valid
    // The section's line in the preview's outline (a group's name); none when empty.
    QString outline;
};

class Report {
public:
    explicit Report(const PageSetup& page = PageSetup::a4()) : page(page) {}

    // The current section; the first one is made on demand.
    Section& section();
    // Master/detail and groups: each master record or group gets a section of its own (a new page).
    Section& newSection();
    const std::deque<Section>& sections() const { return m_sections; }

    // A footer line with the page number; "{page}" and "{pages}" are replaced.
    void setPageNumbers(const QString& pattern = QStringLiteral("Halaman {page} dari {pages}"),
                        Qt::Alignment align = Qt::AlignRight);

    PageSetup page;
    QString title; // the document's name: PDF title, preview caption
    QString fontFamily = QStringLiteral("DejaVu Sans");
    Band pageHeader; // at the top of every page; "{page}" and "{pages}" are replaced
    Band pageFooter; // at the foot of every page, idem
    // "{page}" and "{pages}" count within each section, for a batch of letters that are each their own
    // document; otherwise across the whole report.
    bool pageNumbersPerSection = false;
    QImage background; // stretched over every whole page, under everything else

private:
    std::deque<Section> m_sections;
};

// Rows sorted by key: each run of equal keys becomes a section of its own (so it starts a new page),
// opened by `header` (given the run's first row index), with a table of the run's rows. `rows` are
// addRow values. A text or date key names its group in the preview's outline; `header` may set
// Section::outline itself (it must for keys that are codes).
// Returns the tables, one per group, for totals.
std::vector<Table*> addGroups(Report& report, const QList<Column>& columns, const QList<QVariantList>& rows,
                              const QVariantList& keys, const std::function<void(Section&, int firstRow)>& header);

} // namespace report
