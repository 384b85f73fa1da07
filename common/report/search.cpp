#include "common/report/document.h"
#include "common/report/measure.h"

#include <algorithm>
#include <optional>

namespace report {

namespace searchdetail {

// Where characters [from, from + length) of a text item stand on the page, drawn as the painter
// draws it: aligned in the item's rect on one line.
QRectF area(const Item& item, const QFontMetricsF& metrics, qsizetype from, qsizetype length) {
    const double mm = 1 / measure::kPxPerMm;
    const double whole = metrics.horizontalAdvance(item.text) * mm;
    double left = item.rect.left();
    if (item.align & Qt::AlignRight)
        left = item.rect.right() - whole;
    else if (item.align & Qt::AlignHCenter)
        left = item.rect.center().x() - whole / 2;
    const double x = left + metrics.horizontalAdvance(item.text.left(from)) * mm;
    const double width = metrics.horizontalAdvance(item.text.mid(from, length)) * mm;
    return QRectF(x, item.rect.top(), width, item.rect.height());
}

} // namespace searchdetail

std::vector<Hit> find(const Document& document, const QString& text) {
    std::vector<Hit> hits;
    const QString wanted = text.simplified();
    if (wanted.isEmpty())
        return hits;
    std::vector<std::optional<QFontMetricsF>> metrics(document.fonts.size());
    const auto metricsOf = [&](int font) -> const QFontMetricsF& {
        if (!metrics.at(font))
            metrics[font] = measure::metrics(document.fonts.at(font));
        return *metrics[font];
    };

    for (int p = 0; p < document.pageCount(); ++p) {
        const std::vector<Item>& items = document.pages[p].items;
        for (size_t i = 0; i < items.size();) {
            if (items[i].type != Item::Type::Text) {
                ++i;
                continue;
            }
            // One text as it was given: this item and the wrapped lines going on from it, joined by
            // the blank the line was broken at.
            QString joined;
            std::vector<std::pair<size_t, qsizetype>> parts; // item, where its text starts in joined
            size_t next = i;
            do {
                if (next > i)
                    joined += QLatin1Char(' ');
                parts.emplace_back(next, joined.size());
                joined += items[next].text;
                ++next;
            } while (next < items.size() && items[next].type == Item::Type::Text && items[next].continues);

            for (qsizetype at = joined.indexOf(wanted, 0, Qt::CaseInsensitive); at >= 0;
                 at = joined.indexOf(wanted, at + wanted.size(), Qt::CaseInsensitive)) {
                Hit hit{p, {}};
                for (const auto& [index, start] : parts) {
                    const Item& item = items[index];
                    const qsizetype from = std::max(at, start) - start;
                    const qsizetype to = std::min(at + wanted.size(), start + item.text.size()) - start;
                    if (from < to)
                        hit.areas.push_back(searchdetail::area(item, metricsOf(item.font), from, to - from));
                }
                hits.push_back(std::move(hit));
            }
            i = next;
        }
    }
    return hits;
}

} // namespace report
