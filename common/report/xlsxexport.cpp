/*
 * Writes a laid-out report Document as a one-sheet workbook through libxlsxwriter. writeXlsx
 * creates the workbook, lets SheetWriter fill the sheet, then closes it, which is when the file is
 * written. SheetWriter first sizes the columns from every table and sets the orientation and
 * margins. It then walks the flow blocks in order, moving m_row down one row per line, table
 * heading, data row, summary row and break. Formats are built once per key string and cached. The
 * first error from any library call is kept and reported after the close.
 */
#include "common/report/render.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <xlsxwriter.h>

namespace report {

namespace xlsxdetail {

// The report's tables as rows and columns of one sheet, with the texts above and between them in
// the first column. Numbers go in as numbers (thousands format), dates as dates.
class SheetWriter {
public:
    // Neither pointer is owned here. The workbook owns the sheet and every format, and they stay
    // valid until workbook_close.
    SheetWriter(lxw_workbook* book, lxw_worksheet* sheet) : m_book(book), m_sheet(sheet) {}

    void write(const Document& document);
    lxw_error error() const { return m_error; }

private:
    lxw_format* format(const QString& key);
    lxw_format* cellFormat(Kind kind, int decimals, bool bold);
    // Only the first failure is kept, so later calls cannot overwrite the cause that is reported.
    void check(lxw_error e) {
        if (e != LXW_NO_ERROR && m_error == LXW_NO_ERROR)
            m_error = e;
    }
    void text(lxw_row_t row, lxw_col_t col, const QString& text, lxw_format* f);
    void cell(lxw_row_t row, lxw_col_t col, const FlowCell& c, bool bold);
    void line(const FlowBlock& block);
    void table(const FlowBlock& block);

    lxw_workbook* m_book;
    lxw_worksheet* m_sheet;
    // workbook_add_format creates a new format on every call, so equal keys share the one cached
    // here.
    QHash<QString, lxw_format*> m_formats;
    lxw_row_t m_row = 0;
    lxw_col_t m_span = 1; // columns of the widest table, for centred titles
    lxw_error m_error = LXW_NO_ERROR;
};

// Example: "bgcw|" gives bold, thin border, centred and wrapped with no number format (the table
// headings); "bg|#,##0" gives bold, bordered, with a thousands format.
lxw_format* SheetWriter::format(const QString& key) {
    const auto found = m_formats.constFind(key);
    if (found != m_formats.constEnd())
        return found.value();
    // key: flags b(old), g(rid), c(entre), r(ight), w(rap), then "|" and a number format.
    lxw_format* f = workbook_add_format(m_book);
    const QString flags = key.section(QLatin1Char('|'), 0, 0);
    // section(1) takes everything after the first "|", so a number format may itself contain "|".
    const QByteArray numberFormat = key.section(QLatin1Char('|'), 1).toUtf8();
    if (flags.contains(QLatin1Char('b')))
        format_set_bold(f);
    if (flags.contains(QLatin1Char('g')))
        format_set_border(f, LXW_BORDER_THIN);
    if (flags.contains(QLatin1Char('c')))
        format_set_align(f, LXW_ALIGN_CENTER);
    if (flags.contains(QLatin1Char('r')))
        format_set_align(f, LXW_ALIGN_RIGHT);
    if (flags.contains(QLatin1Char('w')))
        format_set_text_wrap(f);
    if (!numberFormat.isEmpty())
        format_set_num_format(f, numberFormat.constData());
    m_formats.insert(key, f);
    return f;
}

lxw_format* SheetWriter::cellFormat(Kind kind, int decimals, bool bold) {
    // Every table cell is bordered, and bold adds "b". Number with 2 decimals gives "g|#,##0.00".
    // Zero or negative decimals give the same whole-number format as Money.
    const QString flags = bold ? QStringLiteral("bg") : QStringLiteral("g");
    switch (kind) {
    case Kind::Money:
        return format(flags + QStringLiteral("|#,##0"));
    case Kind::Number:
        return format(flags + (decimals > 0 ? QStringLiteral("|#,##0.") + QString(decimals, QLatin1Char('0'))
                                            : QStringLiteral("|#,##0")));
    case Kind::RowNumber:
        return format(flags + QStringLiteral("c|0"));
    case Kind::Date:
        return format(flags + QStringLiteral("c|dd/mm/yyyy"));
    case Kind::LongDate:
        // Locale 421 is Indonesian: "13 Desember 2026" as printed.
        return format(flags + QStringLiteral("|[$-421]d mmmm yyyy"));
    case Kind::Text:
        break;
    }
    // Text uses a bordered format with no number format.
    return format(flags + QStringLiteral("|"));
}

// An empty text still writes a blank cell, so its border shows.
void SheetWriter::text(lxw_row_t row, lxw_col_t col, const QString& text, lxw_format* f) {
    if (text.isEmpty())
        check(worksheet_write_blank(m_sheet, row, col, f));
    else
        check(worksheet_write_string(m_sheet, row, col, text.toUtf8().constData(), f));
}

void SheetWriter::cell(lxw_row_t row, lxw_col_t col, const FlowCell& c, bool bold) {
    lxw_format* f = cellFormat(c.kind, c.decimals, bold);
    switch (c.kind) {
    case Kind::Money:
    case Kind::Number:
    case Kind::RowNumber: {
        bool ok = false;
        const double v = c.value.toDouble(&ok);
        // A null value is not written as 0. It, and any value that is not a number, falls through
        // to the cell's text.
        if (ok && !c.value.isNull()) {
            check(worksheet_write_number(m_sheet, row, col, v, f));
            return;
        }
        break;
    }
    case Kind::Date:
    case Kind::LongDate: {
        // A QDateTime keeps only its date. Anything else goes through toDate, which yields an
        // invalid date when the value is not one.
        const QDate d = c.value.typeId() == QMetaType::QDateTime ? c.value.toDateTime().date() : c.value.toDate();
        // Spreadsheet serial dates start at 1900, so earlier dates, like invalid ones, are written
        // as their text.
        if (d.isValid() && d.year() >= 1900) {
            lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0.0};
            check(worksheet_write_datetime(m_sheet, row, col, &when, f));
            return;
        }
        break;
    }
    case Kind::Text:
        break;
    }
    // Each case that did not write a typed value ends here and writes the text with the plain
    // format of the same weight.
    text(row, col, c.text, cellFormat(Kind::Text, 0, bold));
}

void SheetWriter::line(const FlowBlock& block) {
    // Only a single centred text is merged across m_span columns: a title over a five-column table
    // spans columns A to E. Any other line puts each text in its own column, starting at A.
    const bool centred = block.texts.size() == 1 && (block.style.align & Qt::AlignHCenter);
    if (centred && m_span > 1) {
        lxw_format* f = format(block.style.bold ? QStringLiteral("bc|") : QStringLiteral("c|"));
        check(worksheet_merge_range(m_sheet, m_row, 0, m_row, m_span - 1, block.texts.front().toUtf8().constData(), f));
    } else {
        // Non-bold lines get no format at all. Empty texts are skipped and leave their cells
        // untouched.
        lxw_format* f = block.style.bold ? format(QStringLiteral("b|")) : nullptr;
        for (qsizetype i = 0; i < block.texts.size(); ++i)
            if (!block.texts.at(i).isEmpty())
                text(m_row, lxw_col_t(i), block.texts.at(i), f);
    }
    // A line always takes a row, even when nothing was written in it.
    ++m_row;
}

void SheetWriter::table(const FlowBlock& block) {
    lxw_format* head = format(QStringLiteral("bgcw|"));
    for (qsizetype c = 0; c < block.columns.size(); ++c)
        text(m_row, lxw_col_t(c), block.columns.at(c).heading, head);
    ++m_row;
    for (const std::vector<FlowCell>& row : block.rows) {
        // A row writes only as many cells as it holds, so a short row leaves the rest of its
        // columns empty.
        for (size_t c = 0; c < row.size(); ++c)
            cell(m_row, lxw_col_t(c), row[c], false);
        ++m_row;
    }
    for (const std::vector<FlowCell>& summary : block.summaries) {
        for (size_t c = 0; c < summary.size(); ++c) {
            const FlowCell& sc = summary[c];
            // A non-empty text cell, such as a caption, is bold and right-aligned without a
            // border. Otherwise a valid value is written as a bold typed cell, and an invalid one
            // leaves the cell empty.
            if (sc.kind == Kind::Text && !sc.text.isEmpty())
                text(m_row, lxw_col_t(c), sc.text, format(QStringLiteral("br|")));
            else if (sc.value.isValid())
                cell(m_row, lxw_col_t(c), sc, true);
        }
        ++m_row;
    }
}

void SheetWriter::write(const Document& document) {
    // Column widths: the widest use of each column over all tables (a character is about 1.9 mm).
    std::vector<double> widths;
    for (const FlowBlock& block : document.flow) {
        if (block.type != FlowBlock::Type::Table)
            continue;
        const std::vector<double> mm = columnWidths(block.columns, document.setup.contentWidth());
        // The vector only grows, with new columns starting at 0, so a later, narrower table keeps
        // the wider widths found before it.
        if (widths.size() < size_t(block.columns.size()))
            widths.resize(block.columns.size(), 0);
        for (size_t c = 0; c < mm.size(); ++c)
            widths[c] = std::max(widths[c], mm[c]);
    }
    for (size_t c = 0; c < widths.size(); ++c)
        check(worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), std::max(4.0, widths[c] / 1.9), nullptr));
    // With no tables, m_span stays 1, so centred lines are written without merging.
    m_span = lxw_col_t(std::max<size_t>(1, widths.size()));

    if (document.setup.orientation() == Orientation::Landscape)
        worksheet_set_landscape(m_sheet);
    const QMarginsF m = document.setup.margins;
    // The margins are held in millimetres and worksheet_set_margins takes inches, hence the
    // division by 25.4.
    worksheet_set_margins(m_sheet, m.left() / 25.4, m.right() / 25.4, m.top() / 25.4, m.bottom() / 25.4);

    for (const FlowBlock& block : document.flow) {
        switch (block.type) {
        case FlowBlock::Type::Line:
            line(block);
            break;
        case FlowBlock::Type::Table:
            table(block);
            break;
        case FlowBlock::Type::Break:
            // A blank row between master records or groups.
            ++m_row;
            break;
        }
    }
}

} // namespace xlsxdetail

bool writeXlsx(const Document& document, const QString& fileName, QString* error) {
    // The C library takes a byte path, so the name is encoded for the file system first.
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook* book = workbook_new(path.constData());
    if (!book) {
        if (error)
            *error = QStringLiteral("File %1 tidak dapat dibuat").arg(fileName);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Laporan");
    xlsxdetail::SheetWriter writer(book, sheet);
    writer.write(document);
    // The file is only written here, so its result is the one that tells whether anything was saved.
    const lxw_error closed = workbook_close(book);
    // The writer's error is preferred because it happened first. The close result counts only when
    // all writing succeeded.
    const lxw_error failed = writer.error() != LXW_NO_ERROR ? writer.error() : closed;
    if (failed != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("File %1 tidak dapat ditulis: %2")
                         .arg(fileName, QString::fromUtf8(lxw_strerror(failed)));
        return false;
    }
    return true;
}

} // namespace report
