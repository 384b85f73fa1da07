/*
 * Lays out the printed summary page: the school's head, a title and a line naming the year and
 * month, then one band two rows tall. In that band each tile gets a framed box holding its title,
 * its chart picture and its figure lines. page and pictureSize both read the same place table and
 * spanWidth, so a picture made at pictureSize fills its frame at 8 pixels per mm. Tiles are placed
 * by their index in the list.
 */
#include "admin/dashboard/dashboardreport.h"

namespace dashboardreport {

namespace {

// The page: A4 landscape, 8 mm margins, four columns of tiles in two rows under the school's head.
constexpr double margin = 8;
constexpr double gap = 3;
constexpr double rowHeight = 71;
constexpr double titleHeight = 4.5;
constexpr double pictureHeight = 42;
constexpr double pixelsPerMm = 8;

// Width of one column: the landscape width less both margins and the three gaps between four
// columns, split in four: (297 - 16 - 9) / 4 = 68 mm.
double columnWidth() {
    return (297 - 2 * margin - 3 * gap) / 4;
}

// Column, row and width in columns of each tile, in the order of dashboard::allTiles().
struct Place {
    int column;
    int row;
    int span;
};
Place place(int index) {
    // Seven entries, one per tile index. Index 0 spans columns 0 and 1 of the top row; the others
    // take one cell each.
    static const Place places[] = {{0, 0, 2}, {2, 0, 1}, {3, 0, 1}, {0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {3, 1, 1}};
    return places[index];
}

double spanWidth(int span) {
    // A span includes the gaps it covers: span 2 is 2 * 68 + 3 = 139 mm, span 1 is 68 mm.
    return span * columnWidth() + (span - 1) * gap;
}

} // namespace

QSize pictureSize(dashboard::Tile tile) {
    const Place p = place(int(dashboard::allTiles().indexOf(tile)));
    // The wide tile gets 139 * 8 = 1112 by 42 * 8 = 336 pixels; a one-column tile gets 544 by 336.
    return QSize(int(spanWidth(p.span) * pixelsPerMm), int(pictureHeight * pixelsPerMm));
}

report::Report page(const report::SchoolHeader& school, const QString& yearName, const QString& monthName,
                    const QList<TilePrint>& tiles) {
    report::Report r(report::PageSetup::a4(report::Orientation::Landscape).setMargins(margin));
    r.title = QStringLiteral("Ringkasan Sekolah");
    report::Section& s = r.section();
    s.addBand(report::schoolHeaderBand(school));
    s.addText(QStringLiteral("RINGKASAN SEKOLAH"), report::Style::title(11));
    s.addText(QStringLiteral("Thn Pelajaran ") + yearName + QStringLiteral(" - Bulan ") + monthName,
              report::Style(8.5, false, Qt::AlignHCenter));
    s.addSpace(2);

    // One band for both rows: 2 * 71 = 142 mm.
    report::Band band(2 * rowHeight);
    const report::Style title(8, true);
    const report::Style figures(6.5);
    // Stops at tileCount even when more prints are given; with fewer, only those given are drawn.
    for (int i = 0; i < tiles.size() && i < dashboard::tileCount; ++i) {
        const Place p = place(i);
        // The left edge steps by a column plus a gap: column 3 starts at 3 * 71 = 213 mm.
        const double x = p.column * (columnWidth() + gap);
        const double y = p.row * rowHeight;
        const double width = spanWidth(p.span);
        const TilePrint& tile = tiles.at(i);
        // The frame is 3 mm shorter than its row (68 mm), which leaves the gap between the two
        // rows.
        band.box(QRectF(x, y, width, rowHeight - gap), 0.2);
        band.text(QRectF(x + 1.5, y + 1, width - 3, titleHeight), tile.title, title);
        band.image(QRectF(x + 1, y + 1 + titleHeight, width - 2, pictureHeight), tile.picture);
        // Beside the wide chart there is room for two columns of figures; the others list them under it.
        const double linesTop = y + 2 + titleHeight + pictureHeight;
        // Lines start 48.5 mm below the tile's top, after the title and the picture, and get 71 -
        // 3 - 48.5 - 1 = 18.5 mm.
        const double linesHeight = rowHeight - gap - (linesTop - y) - 1;
        if (p.span > 1) {
            // The left column takes the larger half, rounding up: 5 lines put 3 on the left and 2
            // on the right.
            const int half = int((tile.lines.size() + 1) / 2);
            band.text(QRectF(x + 1.5, linesTop, width / 2 - 2, linesHeight),
                      tile.lines.mid(0, half).join(QLatin1Char('\n')), figures);
            band.text(QRectF(x + width / 2, linesTop, width / 2 - 2, linesHeight),
                      tile.lines.mid(half).join(QLatin1Char('\n')), figures);
        } else {
            band.text(QRectF(x + 1.5, linesTop, width - 3, linesHeight), tile.lines.join(QLatin1Char('\n')), figures);
        }
    }
    s.addBand(band);
    return r;
}

} // namespace dashboardreport
