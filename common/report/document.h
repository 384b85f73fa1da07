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
    bool caption = false; // Barcode: code under the bars
    int font = -1;        // Text: index into Document::fonts
    int align = 0;        // Text: horizontal Qt alignment in rect
    int image = -1;       // Image: index into Document::images
    double pen = 0;       // Line, Box: width; 0 none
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

struct Document {
    QString title;
    PageSetup setup;
    std::vector<Page> pages;
    std::vector<QFont> fonts; // sizes in points
    std::vector<QImage> images;
    std::vector<FlowBlock> flow;

    int pageCount() const { return int(pages.size()); }
};

// Lays the report out into pages. Runs in the GUI thread (it measures text with Qt's fonts).
Document layout(const Report& report);

} // namespace report
