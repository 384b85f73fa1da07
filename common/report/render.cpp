#include "common/report/render.h"
#include "common/barcode128.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>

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

// Pages are painted at the device's resolution with the origin at the paper's corner.
void paintAt(QPainter& painter, const Document& document, int index, double dotsPerInch) {
    const QSizeF mm = document.pages.at(index).size;
    const double k = dotsPerInch / 25.4;
    paintPage(painter, document, index, QRectF(0, 0, mm.width() * k, mm.height() * k));
}

} // namespace renderdetail

void setBarcodePainter(BarcodePainter painter) {
    renderdetail::barcodePainter() = std::move(painter);
}

void paintPage(QPainter& painter, const Document& document, int index, const QRectF& target) {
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
    for (const Item& item : page.items) {
        switch (item.type) {
        case Item::Type::Text:
            if (item.font != currentFont) {
                painter.setFont(fonts.at(item.font));
                currentFont = item.font;
            }
            painter.setPen(Qt::black);
            painter.drawText(map(item.rect), item.align | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine,
                             item.text);
            break;
        case Item::Type::Line:
            if (item.pen <= 0)
                break;
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(QPen(Qt::black, penWidth(item.pen), Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(QLineF(target.x() + item.line.x1() * k, target.y() + item.line.y1() * k,
                                    target.x() + item.line.x2() * k, target.y() + item.line.y2() * k));
            break;
        case Item::Type::Box:
            painter.setRenderHint(QPainter::Antialiasing, false);
            if (item.fill.isValid())
                painter.fillRect(map(item.rect), item.fill);
            if (item.pen > 0) {
                painter.setPen(QPen(Qt::black, penWidth(item.pen), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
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
        renderdetail::paintAt(painter, document, i, printer.resolution());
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
            renderdetail::paintAt(painter, document, i, writer.resolution());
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
