#include "common/report/render.h"

#include <QSaveFile>

namespace report {

namespace rtfdetail {

// 1440 twips per inch over 25.4 mm per inch gives about 56.69 twips per millimetre.
constexpr double kTwipsPerMm = 1440 / 25.4;

// Rounds to the nearest twip by adding 0.5 before truncating: 210 mm is 11905.51, plus 0.5 is
// 11906.01, which gives 11906.
int twips(double mm) {
    return int(mm * kTwipsPerMm + 0.5);
}

// Plain ASCII stays as it is; RTF's own characters are escaped and everything beyond ASCII is
// written as \uN? (N the signed UTF-16 unit, "?" the fallback for old readers). A run of such
// characters goes in a group of its own: some readers (unrtf) lose the text that directly follows
// the last fallback character otherwise.
QByteArray escape(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    bool inRun = false;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u >= 0x80) {
            if (!inRun)
                out += '{';
            inRun = true;
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
            continue;
        }
        // Closing the run before any ASCII character keeps the braces balanced. The check after
        // the loop closes a run that ends the text.
        if (inRun)
            out += '}';
        inRun = false;
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\n') {
            out += "\\line ";
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u >= 0x20) {
            out += char(u);
        }
    }
    if (inRun)
        out += '}';
    return out;
}

// Centre is tested first, so an alignment carrying both the centre and right bits comes out
// centred.
QByteArray alignment(Qt::Alignment align) {
    if (align & Qt::AlignHCenter)
        return "\\qc";
    if (align & Qt::AlignRight)
        return "\\qr";
    return "\\ql";
}

QByteArray characterStyle(const Style& style) {
    // RTF sizes are in half-points: 9 pt gives \fs18, and 10.5 pt gives 21.5, which truncates to
    // \fs21.
    QByteArray out = "\\f0\\fs" + QByteArray::number(int(style.size * 2 + 0.5));
    if (style.bold)
        out += "\\b";
    if (style.italic)
        out += "\\i";
    if (style.underline)
        out += "\\ul";
    return out;
}

void line(QByteArray& out, const FlowBlock& block) {
    // Each line is its own group opened with \pard\plain, so the alignment and weight of one block
    // never carry into the next. The space ends the last control word before the text.
    out += "{\\pard\\plain" + alignment(block.style.align) + characterStyle(block.style) + ' ';
    for (qsizetype i = 0; i < block.texts.size(); ++i) {
        if (i > 0)
            out += "\\tab ";
        out += escape(block.texts.at(i));
    }
    out += "\\par}\n";
}

// One row: the definition gives every cell a single border on all four sides and its right edge in
// twips, followed by one paragraph per cell. The number of cells comes from rightEdges, so texts
// and aligns need at least that many entries. A gap of 57 twips is about 1 mm. \trhdr marks the
// heading row as one that repeats at the top of each page the table spans.
void row(QByteArray& out, const std::vector<int>& rightEdges, const std::vector<QString>& texts,
         const std::vector<Qt::Alignment>& aligns, const Style& style, bool heading) {
    out += "\\trowd\\trgaph57\\trleft0";
    if (heading)
        out += "\\trhdr";
    for (const int edge : rightEdges)
        out += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"
               "\\cellx" +
               QByteArray::number(edge);
    out += '\n';
    for (size_t c = 0; c < rightEdges.size(); ++c)
        out +=
            "\\pard\\plain\\intbl" + alignment(aligns[c]) + characterStyle(style) + ' ' + escape(texts[c]) + "\\cell\n";
    out += "\\row\n";
}

void table(QByteArray& out, const FlowBlock& block, double contentWidth) {
    // Right edges are running sums of the column widths. Widths of 20, 30 and 50 mm give edges at
    // 1134, 2835 and 5669 twips.
    const std::vector<double> widths = columnWidths(block.columns, contentWidth);
    std::vector<int> edges;
    double x = 0;
    for (const double w : widths) {
        x += w;
        edges.push_back(twips(x));
    }
    const size_t n = edges.size();
    Style bold = block.style;
    bold.bold = true;

    std::vector<QString> texts(n);
    // Headings are always centred and summaries right-aligned. Only the data rows take each
    // column's own alignment.
    std::vector<Qt::Alignment> centred(n, Qt::AlignHCenter), aligns(n), right(n, Qt::AlignRight);
    for (size_t c = 0; c < n; ++c) {
        texts[c] = block.columns.at(c).heading;
        aligns[c] = block.columns.at(c).align;
    }
    row(out, edges, texts, centred, bold, true);
    for (const std::vector<FlowCell>& cells : block.rows) {
        // A short row is padded with empty cells, and cells beyond the column count are dropped,
        // so every row matches its definition.
        for (size_t c = 0; c < n; ++c)
            texts[c] = c < cells.size() ? cells[c].text : QString();
        row(out, edges, texts, aligns, block.style, false);
    }
    for (const std::vector<FlowCell>& cells : block.summaries) {
        for (size_t c = 0; c < n; ++c)
            texts[c] = c < cells.size() ? cells[c].text : QString();
        row(out, edges, texts, right, bold, false);
    }
}

} // namespace rtfdetail

QByteArray toRtf(const Document& document) {
    using namespace rtfdetail;
    const PageSetup& setup = document.setup;
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss\\fcharset0 DejaVu Sans;}}\n";
    if (!document.title.isEmpty())
        out += "{\\info{\\title " + escape(document.title) + "}}\n";
    // The paper width and height are written exactly as setup.size holds them. \landscape below
    // only flags the orientation.
    out +=
        "\\paperw" + QByteArray::number(twips(setup.size.width())) + "\\paperh" +
        QByteArray::number(twips(setup.size.height())) + "\\margl" + QByteArray::number(twips(setup.margins.left())) +
        "\\margr" + QByteArray::number(twips(setup.margins.right())) + "\\margt" +
        QByteArray::number(twips(setup.margins.top())) + "\\margb" + QByteArray::number(twips(setup.margins.bottom()));
    if (setup.orientation() == Orientation::Landscape)
        out += "\\landscape";
    out += '\n';
    for (const FlowBlock& block : document.flow) {
        switch (block.type) {
        case FlowBlock::Type::Line:
            line(out, block);
            break;
        case FlowBlock::Type::Table:
            table(out, block, setup.contentWidth());
            break;
        case FlowBlock::Type::Break:
            out += "{\\pard\\plain\\page\\par}\n";
            break;
        }
    }
    out += "}\n";
    return out;
}

bool writeRtf(const Document& document, const QString& fileName, QString* error) {
    QSaveFile file(fileName);
    // A failed open, write or commit all end here. Without a commit, QSaveFile discards its
    // temporary file, so any existing file of that name stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(toRtf(document)) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("File %1 tidak dapat ditulis: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

} // namespace report
