/*
 * Turns a Report into a Document of device-independent pages and also records its logical flow for
 * the exports. Layouter::run() opens the first page and walks each section's blocks. Each block
 * kind asks ensure() for room, places items on page() at the cursor m_y and advances it, and
 * appends FlowBlocks. m_bottom marks where the footer begins, and m_bodyOnPage prevents breaking
 * away from a page that has no body yet. Fonts, text widths and images are deduplicated by index.
 * Page-number placeholders in headers and footers are patched only after every page exists.
 */
#include "common/report/document.h"
#include "common/report/measure.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace report {

// Text is measured against a 1×1 image set to kDpi rather than the screen, so the layout is the
// same on any machine. The static image is built once, on the first call.
QFontMetricsF measure::metrics(const QFont& font) {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // Converts dots per inch to the dots per metre that QImage takes, rounded to an integer.
        const int dotsPerMeter = int(std::lround(kDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return QFontMetricsF(font, &device);
}

namespace layoutdetail {

using measure::kPxPerMm;
constexpr double kColonWidth = 3;
// A tolerance, so that content ending exactly at the bottom limit is not pushed to a new page by
// rounding.
constexpr double kEpsilon = 1e-6;
// How far a text is made smaller to fit its box before a word is cut after all.
constexpr double kSmallestPoints = 4;
// The floor for shrinking is the larger of 4 pt and half the style's size. Example: 10 pt can go
// down to 5 pt, and 6 pt only to 4 pt.
constexpr double kSmallestShare = 0.5;

// Keeps only the horizontal bits of an alignment, and falls back to AlignLeft when none is set.
int horizontal(Qt::Alignment align) {
    const int h = int(align & Qt::AlignHorizontal_Mask);
    return h ? h : int(Qt::AlignLeft);
}

class Layouter {
public:
    explicit Layouter(const Report& report);
    Document run();

private:
    // Returns an index into m_doc.fonts, m_measures and m_styles, which always grow together.
    int font(const Style& style);
    // The font made smaller, step by step, until every word of the text fits the width on a line of
    // its own (or, `wholeLine`, the whole text fits one line). Numbers such as an 18-digit NIP or an
    // accession number are never broken; only past the smallest size does wrap() cut a word.
    int fitting(const QString& text, int font, double widthMm, bool wholeLine);
    // lineSpacing is in pixels at kDpi, so it is divided by kPxPerMm to give mm.
    double lineHeight(int font) const { return m_measures.at(font).lineSpacing / kPxPerMm; }
    double advance(int font, const QString& text) const;
    QStringList wrap(const QString& text, int font, double widthMm) const;
    Page& page() { return m_doc.pages.back(); }
    void newPage();
    // A new page when `height` does not fit below and something is on this page already.
    void ensure(double height);
    // Places the band with its top-left at (x, y), or only measures it when target is null.
    // Returns its height.
    double placeBand(const Band& band, double x, double y, double width, Page* target, bool pageBand);
    // `continues`: a wrapped line of the text added just before, on the same page.
    void addText(Page& target, const QRectF& rect, const QString& text, int font, int align, bool pageBand,
                 bool continues = false);
    int addImage(const QImage& image);

    void paragraph(const Paragraph& p);
    void fields(const Fields& f);
    void band(const Band& b);
    void space(const Space& s);
    void table(const Table& t);
    void labels(const Labels& l);
    void bandFlow(const Band& b, bool skipPageNumbers, double width);

    // Texts of a band with their places, for the exports' reading order.
    struct Piece {
        // y is rounded to half a millimetre, so that texts on one visual line compare equal in
        // bandFlow().
        double y, x;
        const Element* e;
    };
    // Set only during bandFlow()'s measuring pass; placeBand() then records every non-empty text
    // it lays out.
    std::vector<Piece>* m_collect = nullptr;

    const Report& m_report;
    Document m_doc;
    // Per font: its metrics, and the width of every text measured so far. Shaping a text is what
    // laying out costs, and a long list repeats most of its texts (classes, dates, amounts, names of
    // fees), so each is measured once.
    struct Measure {
        QFontMetricsF metrics;
        double lineSpacing = 0;
        mutable QHash<QString, double> advances;
    };
    std::vector<Measure> m_measures;
    // Maps the key built in font() to a font index.
    QHash<QString, int> m_fonts;
    std::vector<Style> m_styles; // per font, the style it was made from
    QHash<qint64, int> m_images;
    // Page-band texts containing "{". run() replaces their placeholders once the page count is
    // known.
    std::vector<std::pair<size_t, size_t>> m_pageNumberItems; // page, item
    std::vector<size_t> m_sectionStarts;                      // first page of each section, ascending
    double m_left = 0;
    double m_width = 0;
    // The lowest y the body may reach on the current page: the bottom margin, raised by the
    // footer's height.
    double m_bottom = 0;
    double m_y = 0;
    // Set once a block has put body content on the current page. ensure() breaks only when it is
    // set, so content taller than a page is placed on its own page instead of opening blank pages
    // without end.
    bool m_bodyOnPage = false;
};

Layouter::Layouter(const Report& report) : m_report(report) {
    m_doc.title = report.title;
    m_doc.setup = report.page;
    m_left = report.page.margins.left();
    // The width is kept at 1 mm or more, so that wrap() and fitting() never see a zero or negative
    // width.
    m_width = std::max(1.0, report.page.contentWidth());
}

// The cache key uses the size as the style gives it. The stored style gets the resolved family and
// the actual point size, which is 9 when the size is zero or below, so fitting() starts from the
// real size.
int Layouter::font(const Style& style) {
    const QString family = style.family.isEmpty() ? m_report.fontFamily : style.family;
    const QString key = QStringLiteral("%1|%2|%3%4%5")
                            .arg(family)
                            .arg(style.size)
                            .arg(int(style.bold))
                            .arg(int(style.italic))
                            .arg(int(style.underline));
    const auto found = m_fonts.constFind(key);
    if (found != m_fonts.constEnd())
        return found.value();
    QFont f(family);
    f.setPointSizeF(style.size > 0 ? style.size : 9);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    // Turns off hinting so that text widths scale with the point size, which the size guess in
    // fitting() relies on.
    f.setHintingPreference(QFont::PreferNoHinting);
    m_doc.fonts.push_back(f);
    const QFontMetricsF metrics = measure::metrics(f);
    m_measures.push_back(Measure{metrics, metrics.lineSpacing(), {}});
    m_styles.push_back(style);
    m_styles.back().family = family;
    m_styles.back().size = f.pointSizeF();
    const int index = int(m_doc.fonts.size()) - 1;
    m_fonts.insert(key, index);
    return index;
}

// Looks up the cached width for this font and text, and shapes the text only on a miss. The cache
// is mutable so that const methods such as wrap() can fill it.
double Layouter::advance(int font, const QString& text) const {
    const Measure& m = m_measures.at(font);
    const auto found = m.advances.constFind(text);
    if (found != m.advances.constEnd())
        return found.value();
    const double width = m.metrics.horizontalAdvance(text);
    m.advances.insert(text, width);
    return width;
}

// Returns the font unchanged when the text is empty, the width is not positive, or the widest part
// already fits. Otherwise it registers smaller fonts through font(), where equal sizes are reused.
int Layouter::fitting(const QString& text, int font, double widthMm, bool wholeLine) {
    const double max = widthMm * kPxPerMm;
    // With wholeLine, each "\n"-separated line is measured whole; otherwise each blank-separated
    // word is.
    const auto widest = [&](int f) {
        static const QRegularExpression spaces(QStringLiteral("\\s+"));
        double most = 0;
        if (wholeLine) {
            for (const QString& line : text.split(QLatin1Char('\n')))
                most = std::max(most, advance(f, line));
            return most;
        }
        for (const QString& word : text.split(spaces, Qt::SkipEmptyParts))
            most = std::max(most, advance(f, word));
        return most;
    };
    if (text.isEmpty() || max <= 0 || widest(font) <= max)
        return font;
    Style style = m_styles.at(size_t(font));
    const double smallest = std::max(kSmallestPoints, style.size * kSmallestShare);
    // Widths grow nearly in proportion to the size: start from that guess, then step down by 0.1 pt.
    double size = std::floor(style.size * max / widest(font) * 10) / 10;
    int f = font;
    // Example: 10 pt with a widest word of 300 px in 240 px gives a first guess of 8.0 pt. If that
    // is still too wide it tries 7.9, 7.8 and so on, stopping at 5 pt even if the word still does
    // not fit.
    for (;;) {
        style.size = std::max(smallest, size);
        f = this->font(style);
        if (style.size <= smallest || widest(f) <= max)
            return f;
        size -= 0.1;
    }
}

// Each "\n" starts a new line and "\r" is dropped. A paragraph that fits is kept whole, and an
// empty one stays an empty line. Otherwise words are packed greedily, split at single spaces.
QStringList Layouter::wrap(const QString& text, int font, double widthMm) const {
    const double max = widthMm * kPxPerMm;
    QStringList out;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (QString paragraph : paragraphs) {
        paragraph.remove(QLatin1Char('\r'));
        if (advance(font, paragraph) <= max) {
            out << paragraph;
            continue;
        }
        QString line;
        for (QString word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (advance(font, candidate) <= max) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                out << line;
            // A word wider than the space is cut where it has to be.
            while (word.size() > 1 && advance(font, word) > max) {
                // The whole word is too wide, so the search starts one character short and
                // shrinks. A piece may end up one character long and still too wide. Example:
                // where "abcd" fits, "abcdefghij" gives "abcd", "efgh", and "ij" carries on as the
                // current line.
                qsizetype n = word.size() - 1;
                while (n > 1 && advance(font, word.left(n)) > max)
                    --n;
                out << word.left(n);
                word = word.mid(n);
            }
            // The rest of a cut word, or a word that did not fit after the previous line, starts
            // the next line.
            line = word;
        }
        out << line;
    }
    return out;
}

// Adds a page and resets the cursor below the page header.
void Layouter::newPage() {
    const PageSetup& setup = m_report.page;
    m_doc.pages.push_back(Page{setup.size, {}});
    Page& p = page();
    // The background is added first, so everything else draws over it.
    if (!m_report.background.isNull()) {
        Item bg;
        bg.type = Item::Type::Image;
        bg.image = addImage(m_report.background);
        bg.rect = QRectF(QPointF(0, 0), setup.size);
        p.items.push_back(bg);
    }
    m_y = setup.margins.top();
    if (!m_report.pageHeader.elements.empty() || m_report.pageHeader.height > 0)
        m_y += placeBand(m_report.pageHeader, m_left, m_y, m_width, &p, true);
    m_bottom = setup.size.height() - setup.margins.bottom();
    // The footer is measured first, with no target, because its top depends on its height. It is
    // then placed at the raised m_bottom.
    if (!m_report.pageFooter.elements.empty() || m_report.pageFooter.height > 0) {
        const double h = placeBand(m_report.pageFooter, m_left, 0, m_width, nullptr, true);
        m_bottom -= h;
        placeBand(m_report.pageFooter, m_left, m_bottom, m_width, &p, true);
    }
    m_bodyOnPage = false;
}

// Breaks only when the height does not fit below m_y and the page already holds body content.
void Layouter::ensure(double height) {
    if (m_y + height > m_bottom + kEpsilon && m_bodyOnPage)
        newPage();
}

// Empty texts produce no item.
void Layouter::addText(Page& target, const QRectF& rect, const QString& text, int font, int align, bool pageBand,
                       bool continues) {
    if (text.isEmpty())
        return;
    Item item;
    item.type = Item::Type::Text;
    // A line counts as continuing only if the item just before it on the target is a text. find()
    // relies on this to join wrapped lines.
    item.continues = continues && !target.items.empty() && target.items.back().type == Item::Type::Text;
    item.rect = rect;
    item.text = text;
    item.font = font;
    item.align = align;
    // Records the page and item index before the push; run() patches the placeholder text there.
    if (pageBand && text.contains(QLatin1Char('{')))
        m_pageNumberItems.emplace_back(m_doc.pages.size() - 1, target.items.size());
    target.items.push_back(std::move(item));
}

// Images are shared by cacheKey(), so a background repeated on every page is stored once.
int Layouter::addImage(const QImage& image) {
    const auto found = m_images.constFind(image.cacheKey());
    if (found != m_images.constEnd())
        return found.value();
    m_doc.images.push_back(image);
    const int index = int(m_doc.images.size()) - 1;
    m_images.insert(image.cacheKey(), index);
    return index;
}

// Measures the band when target is null, or places it on target. An element with `below` set to an
// earlier element's index starts at that element's bottom. belowAll starts it under the lowest
// element placed so far. Any other element uses its own rectangle. The result is the band's height
// or its lowest element, whichever is greater, so wrapped text can make a band taller.
double Layouter::placeBand(const Band& b, double x, double y, double width, Page* target, bool pageBand) {
    double bottom = b.height;
    double placed = 0;           // bottom of everything placed so far
    std::vector<double> bottoms; // per element, as placed
    bottoms.reserve(b.elements.size());
    for (const Element& e : b.elements) {
        double top = 0;
        if (e.below >= 0 && size_t(e.below) < bottoms.size())
            top = bottoms[e.below];
        else if (e.belowAll)
            top = placed;
        QRectF r = e.rect.translated(0, top);
        // A width of zero or less stretches the element to the band's right edge minus that
        // amount. Example: band 180 mm, x 20, width -10 gives 150 mm.
        if (r.width() <= 0)
            r.setWidth(std::max(0.0, width - r.x() + r.width()));
        double elementBottom = r.bottom();
        switch (e.type) {
        case Element::Type::Text: {
            // The style's fit flag asks for the whole line to fit; otherwise only every word has
            // to fit.
            const int f = fitting(e.text, font(e.style), r.width(), e.style.fit);
            const double lh = lineHeight(f);
            const QStringList lines = e.text.isEmpty() ? QStringList() : wrap(e.text, f, r.width());
            const double h = lines.size() * lh;
            double textTop = r.y();
            // Vertical alignment applies only when the lines are shorter than the rectangle.
            if (h < r.height()) {
                if (e.style.align & Qt::AlignVCenter)
                    textTop += (r.height() - h) / 2;
                else if (e.style.align & Qt::AlignBottom)
                    textTop += r.height() - h;
            }
            if (target)
                for (qsizetype i = 0; i < lines.size(); ++i)
                    addText(*target, QRectF(x + r.x(), y + textTop + i * lh, r.width(), lh), lines.at(i), f,
                            horizontal(e.style.align), pageBand, i > 0);
            elementBottom = std::max(r.bottom(), textTop + h);
            if (m_collect && !e.text.isEmpty())
                m_collect->push_back({std::round(textTop * 2) / 2, r.x(), &e});
            break;
        }
        case Element::Type::Line: {
            QLineF l = e.line.translated(0, top);
            // A line with a negative end x runs to the band's width. Half the pen width counts
            // toward the band's bottom.
            if (l.x2() < 0)
                l.setP2(QPointF(width, l.y2()));
            if (target) {
                Item item;
                item.type = Item::Type::Line;
                item.line = l.translated(x, y);
                item.pen = e.pen;
                target->items.push_back(std::move(item));
            }
            elementBottom = std::max(l.y1(), l.y2()) + e.pen / 2;
            break;
        }
        case Element::Type::Box:
        case Element::Type::Barcode:
            if (target) {
                Item item;
                item.type = e.type == Element::Type::Box ? Item::Type::Box : Item::Type::Barcode;
                item.rect = r.translated(x, y);
                item.pen = e.pen;
                item.fill = e.fill;
                item.text = e.text;
                item.caption = e.caption;
                target->items.push_back(std::move(item));
            }
            break;
        case Element::Type::Image:
            if (target) {
                QRectF drawn = r;
                // The image is scaled to fit inside the rectangle and centred there.
                if (e.keepAspect) {
                    QSizeF s = e.image.size();
                    s.scale(r.size(), Qt::KeepAspectRatio);
                    drawn = QRectF(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2,
                                   s.width(), s.height());
                }
                Item item;
                item.type = Item::Type::Image;
                item.rect = drawn.translated(x, y);
                item.image = addImage(e.image);
                target->items.push_back(std::move(item));
            }
            break;
        }
        bottoms.push_back(elementBottom);
        placed = std::max(placed, elementBottom);
        bottom = std::max(bottom, elementBottom);
    }
    return bottom;
}

// Ensures room line by line, so a long paragraph can continue on the next page. The flow keeps the
// text unwrapped.
void Layouter::paragraph(const Paragraph& p) {
    const int f = font(p.style);
    const double lh = lineHeight(f);
    bool first = true;
    for (const QString& line : wrap(p.text, f, m_width)) {
        const size_t pages = m_doc.pages.size();
        ensure(lh);
        // A line that starts a new page goes on from nothing on that page.
        addText(page(), QRectF(m_left, m_y, m_width, lh), line, f, horizontal(p.style.align), false,
                !first && pages == m_doc.pages.size());
        first = false;
        m_y += lh;
        m_bodyOnPage = true;
    }
    // The flow block holds the paragraph's whole text, not its wrapped lines.
    m_doc.flow.push_back(FlowBlock{FlowBlock::Type::Line, {p.text}, p.style, {}, {}, {}});
}

// Places a label column, a kColonWidth-wide ":" column, and a value wrapped into the rest of the
// width.
void Layouter::fields(const Fields& fs) {
    const int f = font(fs.style);
    const double lh = lineHeight(f);
    const double valueX = m_left + fs.labelWidth + kColonWidth;
    const double valueWidth = std::max(1.0, m_width - fs.labelWidth - kColonWidth);
    for (const auto& [label, value] : fs.lines) {
        const QStringList lines = wrap(value, f, valueWidth);
        // Room is ensured for all of a value's lines at once, so one field never splits across
        // pages.
        ensure(lines.size() * lh);
        addText(page(), QRectF(m_left, m_y, fs.labelWidth, lh), label, f, Qt::AlignLeft, false);
        addText(page(), QRectF(m_left + fs.labelWidth, m_y, kColonWidth, lh), QStringLiteral(":"), f, Qt::AlignLeft,
                false);
        for (qsizetype i = 0; i < lines.size(); ++i)
            addText(page(), QRectF(valueX, m_y + i * lh, valueWidth, lh), lines.at(i), f, Qt::AlignLeft, false, i > 0);
        m_y += lines.size() * lh;
        m_bodyOnPage = true;
        m_doc.flow.push_back(
            FlowBlock{FlowBlock::Type::Line, {label, QStringLiteral(":"), value}, fs.style, {}, {}, {}});
    }
}

// The first pass only measures, so a page break can come before the band rather than through it.
// The second pass places it. Widths are cached, so measuring twice costs little.
void Layouter::band(const Band& b) {
    const double h = placeBand(b, m_left, m_y, m_width, nullptr, false);
    ensure(h);
    placeBand(b, m_left, m_y, m_width, &page(), false);
    m_y += h;
    m_bodyOnPage = true;
    bandFlow(b, false, m_width);
}

// Leaves m_bodyOnPage unchanged, so a space never forces a page by itself.
void Layouter::space(const Space& s) {
    // Space that does not fit simply ends the page; a new page does not start with it.
    if (m_y + s.height > m_bottom + kEpsilon)
        m_y = m_bottom;
    else
        m_y += s.height;
    // An empty line block stands for the space in the exports.
    m_doc.flow.push_back(FlowBlock{FlowBlock::Type::Line, {}, {}, {}, {}, {}});
}

// Runs a measuring pass with m_collect set to gather the band's texts, then groups them into one
// line block per rounded y. Each block takes the style of its first text.
void Layouter::bandFlow(const Band& b, bool skipPageNumbers, double width) {
    // The band's texts, line by line from the top, left to right within a line.
    std::vector<Piece> pieces;
    m_collect = &pieces;
    placeBand(b, 0, 0, width, nullptr, false);
    m_collect = nullptr;
    if (skipPageNumbers)
        std::erase_if(pieces, [](const Piece& p) { return p.e->text.contains(QLatin1Char('{')); });
    // The sort is stable, so texts at the same place keep the order in which the band lists them.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
    for (size_t i = 0; i < pieces.size();) {
        FlowBlock line{FlowBlock::Type::Line, {}, pieces[i].e->style, {}, {}, {}};
        const double y = pieces[i].y;
        for (; i < pieces.size() && pieces[i].y == y; ++i)
            line.texts << pieces[i].e->text;
        m_doc.flow.push_back(std::move(line));
    }
}

// Every row is measured before any is drawn. The flow block keeps each cell's text and, for
// columns that are not text, its raw value.
void Layouter::table(const Table& t) {
    const qsizetype n = t.columns.size();
    if (n == 0)
        return;
    // xs holds each column's left edge, as the sum of the widths before it.
    const std::vector<double> widths = columnWidths(t.columns, m_width);
    std::vector<double> xs(n);
    double x = m_left;
    for (qsizetype i = 0; i < n; ++i) {
        xs[i] = x;
        x += widths[i];
    }
    const double pad = t.padding;
    const int bodyFont = font(t.style);
    Style bold = t.style;
    bold.bold = true;
    const int boldFont = font(bold);
    const int headFont = font(t.headingStyle);

    FlowBlock flow{FlowBlock::Type::Table, {}, t.style, t.columns, {}, {}};

    // One row of cells: wrapped lines per cell, each in its own font, drawn framed with the given alignments.
    struct Row {
        std::vector<QStringList> lines;
        std::vector<int> fonts;
        double height = 0;
    };
    // Texts wrap within their column between words; numbers and dates stay on one line. Either is
    // printed smaller rather than cut or spilled over the cell's frame.
    const auto measure = [&](const QStringList& texts, int f, bool allWrap) {
        Row row;
        row.lines.resize(n);
        row.fonts.assign(n, f);
        double most = lineHeight(f);
        for (qsizetype i = 0; i < n; ++i) {
            // The padding is subtracted on both sides; the result is at least 1 mm.
            const double space = std::max(1.0, widths[i] - 2 * pad);
            // Headings (allWrap) and text columns wrap between words. Other kinds stay on one line
            // and are only made smaller.
            const bool oneLine = !allWrap && t.columns.at(i).kind != Kind::Text;
            row.fonts[i] = fitting(texts.value(i), f, space, oneLine);
            row.lines[i] = oneLine ? QStringList{texts.value(i)} : wrap(texts.value(i), row.fonts[i], space);
            most = std::max(most, row.lines[i].size() * lineHeight(row.fonts[i]));
        }
        // A row is at least one line of the base font tall, plus padding above and below.
        row.height = most + 2 * pad;
        return row;
    };
    // Each cell is framed with a 0.2 mm box when the table has a grid. The whole row then advances
    // m_y.
    const auto draw = [&](const Row& row, const std::function<int(qsizetype)>& align) {
        for (qsizetype i = 0; i < n; ++i) {
            const int f = row.fonts[i];
            const double lh = lineHeight(f);
            if (t.grid) {
                Item box;
                box.type = Item::Type::Box;
                box.rect = QRectF(xs[i], m_y, widths[i], row.height);
                box.pen = 0.2;
                page().items.push_back(box);
            }
            const QStringList& lines = row.lines[i];
            for (qsizetype l = 0; l < lines.size(); ++l)
                addText(page(), QRectF(xs[i] + pad, m_y + pad + l * lh, widths[i] - 2 * pad, lh), lines.at(l), f,
                        align(i), false, l > 0);
        }
        m_y += row.height;
        m_bodyOnPage = true;
    };

    QStringList headings;
    for (const Column& c : t.columns)
        headings << c.heading;
    // Headings wrap like text, in the heading style's font.
    const Row heading = measure(headings, headFont, true);
    const auto headingAlign = [&](qsizetype) { return horizontal(t.headingStyle.align); };
    const auto columnAlign = [&](qsizetype i) { return horizontal(t.columns.at(i).align); };

    std::vector<Row> rows;
    rows.reserve(t.rows.size());
    for (const QVariantList& values : t.rows) {
        QStringList texts;
        std::vector<FlowCell> cells;
        for (qsizetype i = 0; i < n; ++i) {
            const Column& c = t.columns.at(i);
            const QVariant v = values.value(i);
            texts << formatValue(c.kind, v, c.decimals);
            // Text cells export without a value, so a spreadsheet gets only the printed text for
            // them.
            cells.push_back(FlowCell{texts.back(), c.kind == Kind::Text ? QVariant() : v, c.kind, c.decimals});
        }
        rows.push_back(measure(texts, bodyFont, false));
        flow.rows.push_back(std::move(cells));
    }

    // The heading is kept together with the first row, so it is never left alone at the bottom of
    // a page.
    ensure(heading.height + (rows.empty() ? 0 : rows.front().height));
    draw(heading, headingAlign);
    int rowsOnPage = 0;
    for (const Row& row : rows) {
        // A row that does not fit starts a new page, unless no row has been drawn since the last
        // break. In that case an oversized row is drawn anyway instead of looping.
        if (m_y + row.height > m_bottom + kEpsilon && rowsOnPage > 0) {
            newPage();
            if (t.repeatHeading)
                draw(heading, headingAlign);
            rowsOnPage = 0;
        }
        draw(row, columnAlign);
        ++rowsOnPage;
    }

    // Summary lines: the label right-aligned across the columns before the first value.
    for (const Summary& s : t.summaries) {
        // first is the leftmost valid column with a value, and n when there is none. The label
        // then spans the whole width.
        qsizetype first = n;
        for (const auto& [column, value] : s.values)
            if (column >= 0 && column < n)
                first = std::min(first, qsizetype(column));
        std::vector<FlowCell> cells(n);
        std::vector<std::pair<QRectF, QString>> parts; // cell, text
        // Example: values in columns 3 and 4 put the label between the left margin and xs[3], and
        // in the flow it goes into cell 2.
        const double labelRight = first < n ? xs[first] : m_left + m_width;
        if (first > 0) {
            parts.emplace_back(QRectF(m_left, 0, labelRight - m_left, 0), s.label);
            cells[first - 1] = FlowCell{s.label, {}, Kind::Text, 0};
        }
        for (const auto& [column, value] : s.values) {
            if (column < 0 || column >= n)
                continue;
            const Column& c = t.columns.at(column);
            // Text and row-number columns print their sums as plain numbers.
            const Kind kind = c.kind == Kind::Text || c.kind == Kind::RowNumber ? Kind::Number : c.kind;
            QString text = formatValue(kind, value, c.decimals);
            // When the first value sits in column 0 there is nowhere to the left for the label, so
            // it is prefixed to that value.
            if (column == 0 && first == 0)
                text = s.label + text;
            parts.emplace_back(QRectF(xs[column], 0, widths[column], 0), text);
            cells[column] = FlowCell{text, value, kind, c.decimals};
        }
        double height = 0;
        std::vector<QStringList> wrapped;
        std::vector<int> fonts;
        for (size_t p = 0; p < parts.size(); ++p) {
            const auto& [rect, text] = parts[p];
            // parts[0] is the label exactly when first > 0. Only the label wraps; the values are
            // shrunk onto one line. All parts use the bold font.
            const bool isLabel = p == 0 && first > 0;
            const double space = std::max(1.0, rect.width() - 2 * pad);
            fonts.push_back(fitting(text, boldFont, space, !isLabel));
            wrapped.push_back(isLabel ? wrap(text, fonts.back(), space) : QStringList{text});
            height = std::max(height, wrapped.back().size() * lineHeight(fonts.back()) + 2 * pad);
        }
        // The summary line moves to a new page as a whole, at the height of its tallest part.
        ensure(height);
        for (size_t p = 0; p < parts.size(); ++p) {
            const QRectF cell(parts[p].first.x(), m_y, parts[p].first.width(), height);
            if (t.grid) {
                Item box;
                box.type = Item::Type::Box;
                box.rect = cell;
                box.pen = 0.2;
                page().items.push_back(box);
            }
            const double cellLine = lineHeight(fonts[p]);
            for (qsizetype l = 0; l < wrapped[p].size(); ++l)
                addText(page(), QRectF(cell.x() + pad, m_y + pad + l * cellLine, cell.width() - 2 * pad, cellLine),
                        wrapped[p].at(l), fonts[p], Qt::AlignRight, false, l > 0);
        }
        m_y += height;
        m_bodyOnPage = true;
        flow.summaries.push_back(std::move(cells));
    }
    m_doc.flow.push_back(std::move(flow));
}

// Places the cells `across` to a row. Each row is positioned at rowTop, and room is ensured per
// row, so a row of labels never splits across pages.
void Layouter::labels(const Labels& l) {
    const QSizeF cell = l.cell;
    double rowTop = m_y;
    for (size_t i = 0; i < l.cells.size(); ++i) {
        const int col = int(i % size_t(l.across));
        if (col == 0) {
            // Moving to the next row adds the cell height and the vertical gap. The last row's
            // height is added after the loop.
            if (i > 0)
                m_y += cell.height() + l.gap.height();
            ensure(cell.height());
            rowTop = m_y;
        }
        // Example: with cells 60 mm wide and a 5 mm gap, column 2 starts 130 mm right of the
        // margin.
        const double x = m_left + col * (cell.width() + l.gap.width());
        placeBand(l.cells[i], x, rowTop, cell.width(), &page(), false);
        m_bodyOnPage = true;
        bandFlow(l.cells[i], false, cell.width());
    }
    if (!l.cells.empty())
        m_y += cell.height();
}

// The first page is opened before any block, so page() always exists. The page header's texts go
// into the flow once at the start, and the footer's once at the end.
Document Layouter::run() {
    newPage();
    if (!m_report.pageHeader.elements.empty())
        bandFlow(m_report.pageHeader, true, m_width);
    bool first = true;
    for (const Section& section : m_report.sections()) {
        // Each section after the first starts on a new page, unless nothing has been placed on the
        // current one yet.
        if (!first) {
            if (m_bodyOnPage)
                newPage();
            m_doc.flow.push_back(FlowBlock{FlowBlock::Type::Break, {}, {}, {}, {}, {}});
        }
        first = false;
        // Records the page the section starts on, used for per-section page numbers. The outline
        // points to the current y on that page.
        m_sectionStarts.push_back(m_doc.pages.size() - 1);
        if (!section.outline.isEmpty())
            m_doc.outline.push_back(OutlineEntry{section.outline, int(m_doc.pages.size()) - 1, m_y});
        for (const Block& block : section.blocks) {
            std::visit(
                [this](const auto& b) {
                    using T = std::decay_t<decltype(b)>;
                    if constexpr (std::is_same_v<T, Paragraph>)
                        paragraph(b);
                    else if constexpr (std::is_same_v<T, Fields>)
                        fields(b);
                    else if constexpr (std::is_same_v<T, Band>)
                        band(b);
                    else if constexpr (std::is_same_v<T, Space>)
                        space(b);
                    else if constexpr (std::is_same_v<T, Table>)
                        table(b);
                    else if constexpr (std::is_same_v<T, Labels>)
                        labels(b);
                    else if constexpr (std::is_same_v<T, PageBreak>) {
                        if (m_bodyOnPage)
                            newPage();
                        m_doc.flow.push_back(FlowBlock{FlowBlock::Type::Break, {}, {}, {}, {}, {}});
                    }
                },
                block);
        }
    }
    if (!m_report.pageFooter.elements.empty())
        bandFlow(m_report.pageFooter, true, m_width);

    // Placeholders are replaced only now, when the page and section counts are final.
    for (const auto& [p, i] : m_pageNumberItems) {
        size_t first = 0;
        size_t end = m_doc.pages.size();
        if (m_report.pageNumbersPerSection) {
            // The section holding page p runs from the last start at or before it to the next start after it.
            const auto next = std::upper_bound(m_sectionStarts.begin(), m_sectionStarts.end(), p);
            // Example: section starts {0, 3, 7} with 10 pages, and p = 4. first is 3 and end is 7,
            // so "{page}" becomes 2 and "{pages}" becomes 4. Without per-section numbering it is 5
            // of 10.
            if (next != m_sectionStarts.begin())
                first = *std::prev(next);
            if (next != m_sectionStarts.end())
                end = *next;
        }
        QString& text = m_doc.pages[p].items[i].text;
        text.replace(QLatin1String("{pages}"), QString::number(end - first));
        text.replace(QLatin1String("{page}"), QString::number(p - first + 1));
    }
    return std::move(m_doc);
}

} // namespace layoutdetail

Document layout(const Report& report) {
    return layoutdetail::Layouter(report).run();
}

} // namespace report
