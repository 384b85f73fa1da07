#include "common/report/render.h"
#include "common/barcode128.h"

#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <unordered_map>

namespace report {

namespace renderdetail {

BarcodePainter& barcodePainter() {
    static BarcodePainter painter = [](QPainter& p, const QRectF& rect, const QString& code, bool caption) {
        barcode::drawCode128(p, rect, code, caption);
    };
    return painter;
}

QPageLayout layoutOf(const Page& page) {
    PageSetup setup = PageSetup::paper(page.size.width(), page.size.height(), 0);
    return setup.pageLayout();
}

// Texts that stand more than once in a document (dates, classes, amounts, column headings, the school
// header) are shaped once for the whole file or print run, then drawn from that shape on every page:
// shaping is most of what drawing a text costs. They are placed exactly as QPainter::drawText places a
// single, unclipped line in a rectangle, so a page looks the same either way.
class TextShapes {
public:
    explicit TextShapes(const Document& document) {
        QHash<QString, int> seen;
        for (const Page& page : document.pages)
            for (const Item& item : page.items)
                if (item.type == Item::Type::Text && shapeable(item.text) && ++seen[key(item)] == 2)
                    m_repeated.emplace(key(item), nullptr);
    }

    // Draws the text as drawText(rect, flags, text) would; false when the text is not one this keeps.
    bool draw(QPainter& painter, const Item& item, const QRectF& rect) {
        const auto found = m_repeated.find(key(item));
        if (found == m_repeated.end())
            return false;
        std::unique_ptr<QTextLayout>& layout = found->second;
        if (!layout) {
            layout = std::make_unique<QTextLayout>(item.text, painter.font(), painter.device());
            layout->setCacheEnabled(true);
            QTextOption option;
            option.setTextDirection(painter.layoutDirection());
            option.setAlignment(Qt::AlignLeft);
            option.setFlags(QTextOption::IncludeTrailingSpaces);
            layout->setTextOption(option);
            layout->beginLayout();
            layout->createLine().setLineWidth(0x01000000);
            layout->endLayout();
        }
        const QTextLine line = layout->lineAt(0);
        const double height = line.ascent() + line.descent();
        const double advance = line.horizontalAdvance();
        double x = 0;
        if (item.align & Qt::AlignRight)
            x = rect.width() - advance;
        else if (item.align & Qt::AlignHCenter)
            x = (rect.width() - advance) / 2;
        line.draw(&painter, QPointF(rect.x() + x, rect.y() + (rect.height() - height) / 2));
        return true;
    }

private:
    static QString key(const Item& item) { return QString::number(item.font) + QLatin1Char('|') + item.text; }
    // Plain one-line text in the writing direction of this school; anything else goes through drawText.
    static bool shapeable(const QString& text) {
        if (text.isEmpty())
            return false;
        for (const QChar c : text)
            if (c.unicode() < 0x20 || c.unicode() >= 0x0590 || c == QChar::LineSeparator)
                return false;
        return true;
    }

    std::unordered_map<QString, std::unique_ptr<QTextLayout>> m_repeated;
};

void paint(QPainter& painter, const Document& document, int index, const QRectF& target, TextShapes* shapes);

// Pages are painted at the device's resolution with the origin at the paper's corner.
void paintAt(QPainter& painter, const Document& document, int index, double dotsPerInch, TextShapes& shapes) {
    const QSizeF mm = document.pages.at(index).size;
    const double k = dotsPerInch / 25.4;
    paint(painter, document, index, QRectF(0, 0, mm.width() * k, mm.height() * k), &shapes);
}

} // namespace renderdetail

void setBarcodePainter(BarcodePainter painter) {
    renderdetail::barcodePainter() = std::move(painter);
}

void paintPage(QPainter& painter, const Document& document, int index, const QRectF& target) {
    renderdetail::paint(painter, document, index, target, nullptr);
}

void renderdetail::paint(QPainter& painter, const Document& document, int index, const QRectF& target,
                         TextShapes* shapes) {
    if (index < 0 || index >= document.pageCount())
        return;
    const Page& page = document.pages.at(index);
    const double k = target.width() / page.size.width(); // device units per millimetre
    const auto map = [&](const QRectF& r) {
        return QRectF(target.x() + r.x() * k, target.y() + r.y() * k, r.width() * k, r.height() * k);
    };
    const auto penWidth = [&](double mm) { return std::max(1.0, mm * k); };

    // Fonts are sized so that a point on the page is k * 25.4 / 72 device units.
    const double fontScale = k * 25.4 / std::max(1, painter.device()->logicalDpiY());
    std::vector<QFont> fonts;
    fonts.reserve(document.fonts.size());
    for (QFont f : document.fonts) {
        f.setPointSizeF(f.pointSizeF() * fontScale);
        fonts.push_back(f);
    }

    painter.save();
    painter.fillRect(target, Qt::white);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    int currentFont = -1;
    // A change of pen or render hint makes the PDF writer put out a new graphics state before the next
    // thing drawn; a table alternates frames and texts, so each is set only when it really changes.
    // Text takes its colour from the pen and nothing else, so a black frame pen serves the text too.
    const auto lineMode = [&painter] {
        if (painter.testRenderHint(QPainter::Antialiasing))
            painter.setRenderHint(QPainter::Antialiasing, false);
    };
    for (const Item& item : page.items) {
        switch (item.type) {
        case Item::Type::Text:
            if (item.font != currentFont) {
                painter.setFont(fonts.at(item.font));
                currentFont = item.font;
            }
            // An underline is drawn with the pen itself, so underlined text keeps its own.
            if (fonts.at(item.font).underline() || painter.pen().style() == Qt::NoPen ||
                painter.pen().color() != Qt::black || painter.pen().brush().style() != Qt::SolidPattern)
                painter.setPen(Qt::black);
            if (shapes && !fonts.at(item.font).underline() && shapes->draw(painter, item, map(item.rect)))
                break;
            painter.drawText(map(item.rect), item.align | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine,
                             item.text);
            break;
        case Item::Type::Line:
            if (item.pen <= 0)
                break;
            lineMode();
            painter.setPen(QPen(Qt::black, penWidth(item.pen), Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(QLineF(target.x() + item.line.x1() * k, target.y() + item.line.y1() * k,
                                    target.x() + item.line.x2() * k, target.y() + item.line.y2() * k));
            break;
        case Item::Type::Box:
            lineMode();
            if (item.fill.isValid())
                painter.fillRect(map(item.rect), item.fill);
            if (item.pen > 0) {
                painter.setPen(QPen(Qt::black, penWidth(item.pen), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
                if (painter.brush().style() != Qt::NoBrush)
                    painter.setBrush(Qt::NoBrush);
                painter.drawRect(map(item.rect));
            }
            break;
        case Item::Type::Image:
            painter.drawImage(map(item.rect), document.images.at(item.image));
            break;
        case Item::Type::Barcode:
            if (const BarcodePainter& draw = renderdetail::barcodePainter())
                draw(painter, map(item.rect), item.text, item.caption);
            break;
        }
    }
    painter.restore();
}

bool printDocument(const Document& document, QPrinter& printer, QString* error) {
    if (document.pages.empty())
        return true;
    printer.setFullPage(true);
    printer.setPageLayout(renderdetail::layoutOf(document.pages.front()));
    int from = 0;
    int to = document.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage() - 1, 0, to);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : to, from, to);
    }
    QPainter painter;
    renderdetail::TextShapes shapes(document);
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("Printer tidak dapat dibuka");
        return false;
    }
    for (int i = from; i <= to; ++i) {
        if (i > from) {
            printer.setPageLayout(renderdetail::layoutOf(document.pages.at(i)));
            printer.newPage();
        }
        renderdetail::paintAt(painter, document, i, printer.resolution(), shapes);
    }
    painter.end();
    return true;
}

bool writePdf(const Document& document, const QString& fileName, QString* error) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("File %1 tidak dapat ditulis: %2").arg(fileName, file.errorString());
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("Kalvoro"));
        if (!document.pages.empty())
            writer.setPageLayout(renderdetail::layoutOf(document.pages.front()));
        QPainter painter;
        renderdetail::TextShapes shapes(document);
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("File %1 tidak dapat ditulis").arg(fileName);
            file.cancelWriting();
            return false;
        }
        for (int i = 0; i < document.pageCount(); ++i) {
            if (i > 0) {
                writer.setPageLayout(renderdetail::layoutOf(document.pages.at(i)));
                writer.newPage();
            }
            renderdetail::paintAt(painter, document, i, writer.resolution(), shapes);
        }
        painter.end();
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("File %1 tidak dapat ditulis: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

} // namespace report
