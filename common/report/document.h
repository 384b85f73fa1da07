#pragma once

#include "common/report/report.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

// A report laid out into pages: per page a list of things to draw, in millimetres from the page's
// top-left corner, independent of any device. Besides the pages it keeps the report's logical
// content (texts and tables, without page headers and footers) for the spreadsheet and rich-text
// exports.
namespace report {

struct Item {
    enum class Type : quint8 { Text, Line, Box, Image, Barcode };
    Type type = Type::Text;
    bool caption = false;   // Barcode: code under the bars
    bool continues = false; // Text: a wrapped line going on from the text item just before it
    int font = -1;          // Text: index into Document::fonts
    int align = 0;          // Text: horizontal Qt alignment in rect
    int image = -1;         // Image: index into Document::images
    double pen = 0;         // Line, Box: width; 0 none
    QRectF rect;
    QLineF line;
    QString text;
    QColor fill;
};

struct Page {
    QSizeF size;
    std::vector<Item> items;
};

// One value of an exported table: the printed text and, for numbers and dates, the value itself.
struct FlowCell {
    QString text;
    QVariant value;
    Kind kind = Kind::Text;
    int decimals = 0;
};

struct FlowBlock {
    enum class Type { Line, Table, Break };
    Type type = Type::Line;
    // Line: texts placed side by side (a paragraph is one text; "label", ":", "value" are three).
    QStringList texts;
    Style style;
    // Table
    QList<Column> columns;
    std::vector<std::vector<FlowCell>> rows;
    std::vector<std::vector<FlowCell>> summaries; // one cell per column, the label before the values
};

// A group's line in the preview's outline: where its section starts.
struct OutlineEntry {
    QString title;
    int page = 0;
    double y = 0; // mm from the page's top
};

struct Document {
    QString title;
    PageSetup setup;
    std::vector<Page> pages;
    std::vector<QFont> fonts; // sizes in points
    std::vector<QImage> images;
    std::vector<FlowBlock> flow;
    std::vector<OutlineEntry> outline; // empty for a report without groups

    int pageCount() const { return int(pages.size()); }
};

// Lays the report out into pages. Runs in the GUI thread (it measures text with Qt's fonts).
Document layout(const Report& report);

// One place where a searched text stands on a page: the areas to mark, in mm on the page (two when
// the text runs on into a wrapped line).
struct Hit {
    int page = 0;
    std::vector<QRectF> areas;
};

// Every place the text stands in the laid-out pages, page by page in the order the pages were
// filled. Case and blanks around the text do not matter; a text wrapped onto the next line is
// found as one. Nothing is found for an empty text.
std::vector<Hit> find(const Document& document, const QString& text);

} // namespace report
