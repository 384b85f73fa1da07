/*
 * A group box for one tile: a chart built from the tile's result, the figure lines beside it, a
 * note for loading or failure, and a button that saves the chart. showLoading clears the result
 * flag and disables saving. showResult stores the result, replaces the chart through buildChart
 * and enables saving only for a result that reads ok. picture renders the current chart, or the
 * note's words, into an image. For the arrears tile, buildChart also fills m_classes (reversed)
 * and classList (in the result's order). A bar click and Enter in the list map back to the same
 * ClassArrears through classChosen.
 */
#include "admin/dashboard/dashboardtile.h"
#include "common/format.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

using namespace dashboard;

namespace {

// Money axes in millions keep the labels short.
constexpr double million = 1000000.0;

QValueAxis* valueAxis(double top, const QString& format) {
    auto* axis = new QValueAxis;
    // The top is raised by a tenth so the tallest bar or point has room above it; a top of zero or
    // less gives 0..1 so the axis still has a range. Example: top 4.2 becomes 4.62, which
    // applyNiceNumbers then rounds to tidy ticks.
    axis->setRange(0, top > 0 ? top * 1.1 : 1);
    axis->setLabelFormat(format);
    axis->applyNiceNumbers();
    return axis;
}

QChart* newChart() {
    auto* chart = new QChart;
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignBottom);
    QFont font = chart->legend()->font();
    font.setPointSizeF(7.5);
    chart->legend()->setFont(font);
    return chart;
}

// Small axis labels, so that month and class names fit a tile.
void attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    // The x axis's font, made smaller, is given to both axes.
    QFont font = x->labelsFont();
    font.setPointSizeF(7);
    x->setLabelsFont(font);
    y->setLabelsFont(font);
    chart->addSeries(series);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

// The first three characters of each month name serve as the category labels under the bars.
QStringList shortMonths(const QList<FeeMonth>& months) {
    QStringList names;
    for (const FeeMonth& m : months)
        names << m.name.left(3);
    return names;
}

} // namespace

DashboardTile::DashboardTile(Tile tile, QWidget* parent)
    : QGroupBox(tileTitle(tile), parent), chartView(new QChartView(this)), figures(new QLabel(this)),
      note(new QLabel(this)), classList(nullptr), saveButton(new QPushButton(QStringLiteral("Simpan PNG"), this)),
      m_tile(tile) {
    setObjectName(QStringLiteral("tile") + tileKey(tile));
    chartView->setObjectName(QStringLiteral("chart") + tileKey(tile));
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setMinimumSize(260, 170);
    figures->setObjectName(QStringLiteral("figures") + tileKey(tile));
    figures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    figures->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    figures->setMinimumWidth(170);
    figures->setWordWrap(true);
    note->setObjectName(QStringLiteral("note") + tileKey(tile));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #8a1c1c;"));
    saveButton->setObjectName(QStringLiteral("btnpng") + tileKey(tile));
    // Enabled only by showResult for a result that reads ok.
    saveButton->setEnabled(false);
    // Enter in the class list opens a class; it must not also press a button of the window.
    saveButton->setAutoDefault(false);

    auto* side = new QVBoxLayout;
    side->addWidget(figures);
    // Only the arrears tile gets a class list; the other tiles push the save button to the bottom
    // with a stretch.
    if (tile == Tile::Arrears) {
        classList = new QListWidget(this);
        classList->setObjectName(QStringLiteral("listkelas"));
        classList->setToolTip(QStringLiteral("Enter atau klik dua kali: Tunggakan Pembayaran Bulanan kelas ini"));
        side->addWidget(classList, 1);
        const auto open = [this](QListWidgetItem* item) {
            // The list holds the classes in the result's order while m_classes is reversed, so row
            // r maps to m_classes[size - 1 - r]. With 5 classes, row 0 gives index 4, which is the
            // result's first class. Rows outside m_classes are ignored.
            const int row = classList->row(item);
            if (row >= 0 && row < m_classes.size())
                Q_EMIT classChosen(m_classes.at(m_classes.size() - 1 - row));
        };
        connect(classList, &QListWidget::itemActivated, this, open);
    } else {
        side->addStretch();
    }
    side->addWidget(saveButton);
    auto* body = new QHBoxLayout;
    body->addWidget(chartView, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(note);
    layout->addLayout(body, 1);
    // Each tile starts out loading until its first result arrives.
    showLoading();
}

void DashboardTile::showLoading() {
    // With the flag false, picture draws the loading words and the window does not count this tile
    // as filled.
    m_hasResult = false;
    note->setText(QStringLiteral("Memuat data ..."));
    note->setStyleSheet(QStringLiteral("color: #555555;"));
    note->show();
    saveButton->setEnabled(false);
}

void DashboardTile::showResult(const TileResult& result) {
    m_result = result;
    m_hasResult = true;
    figures->setText(figureLines(result).join(QLatin1Char('\n')));
    // The view releases its previous chart rather than deleting it, so the old chart is taken
    // first and deleted once replaced.
    QChart* old = chartView->chart();
    chartView->setChart(buildChart(result));
    delete old;
    if (result.ok()) {
        note->hide();
    } else {
        // showLoading leaves a grey style on the note, so the red style has to be set again for an
        // error.
        note->setStyleSheet(QStringLiteral("color: #8a1c1c;"));
        note->setText(QStringLiteral("Data tidak dapat dibaca: ") + result.error);
        note->show();
    }
    saveButton->setEnabled(result.ok());
}

QImage DashboardTile::picture(const QSize& size) const {
    QImage image(size, QImage::Format_ARGB32);
    // A white fill, so whatever the chart leaves unpainted comes out white in the PNG and on the
    // page.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a result, or with a failed one, the picture carries the same words the note shows.
    if (!m_hasResult || !m_result.ok()) {
        painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         m_hasResult ? QStringLiteral("Data tidak dapat dibaca: ") + m_result.error
                                     : QStringLiteral("Memuat data ..."));
        return image;
    }
    // Drawn as vectors, so a picture larger than the tile stays sharp.
    chartView->render(&painter, QRectF(image.rect()), chartView->viewport()->rect());
    return image;
}

QChart* DashboardTile::buildChart(const TileResult& result) {
    QChart* chart = newChart();
    // Cleared before the ok check, so after a failed read no stale class can be chosen from the
    // list or a bar.
    m_classes.clear();
    if (classList)
        classList->clear();
    if (!result.ok())
        return chart;
    // One branch per kind of figures held in the result; a kind not matched here leaves an empty
    // chart.
    if (const auto* f = std::get_if<FeeFigures>(&result.figures)) {
        auto* paid = new QBarSet(QStringLiteral("Dibayar"));
        auto* discount = new QBarSet(QStringLiteral("Potongan"));
        auto* owed = new QBarSet(QStringLiteral("Tunggakan"));
        paid->setColor(QColor(0x2e, 0x7d, 0x32));
        discount->setColor(QColor(0xf9, 0xa8, 0x25));
        owed->setColor(QColor(0xc6, 0x28, 0x28));
        double top = 0;
        for (const FeeMonth& m : f->months) {
            // Paid up to what was due: an over-settled month does not stack above its bill.
            const double settled = std::max(0.0, std::min(m.paid, m.due - m.discount));
            *paid << settled / million;
            *discount << m.discount / million;
            *owed << m.owed / million;
            // Example: due 500,000, discount 50,000, paid 480,000 gives settled = min(480,000,
            // 450,000) = 450,000. The top is the larger of the bill and the stack's height, in
            // millions.
            top = std::max(top, std::max(m.due, settled + m.discount + m.owed) / million);
        }
        auto* series = new QStackedBarSeries;
        // Stacked from the bottom in this order: paid, discount, owed.
        series->append({paid, discount, owed});
        auto* x = new QBarCategoryAxis;
        x->append(shortMonths(f->months));
        // Values are in millions, so "%.0f jt" labels the axis in whole millions.
        auto* y = valueAxis(top, QStringLiteral("%.0f jt"));
        attach(chart, series, x, y);
    } else if (const auto* f = std::get_if<ArrearsFigures>(&result.figures)) {
        // Horizontal bars are drawn from the bottom up: the largest class goes last, so it stands on top.
        m_classes = f->classes;
        std::reverse(m_classes.begin(), m_classes.end());
        auto* set = new QBarSet(QStringLiteral("Tunggakan"));
        set->setColor(QColor(0xc6, 0x28, 0x28));
        QStringList names;
        double top = 0;
        for (const ClassArrears& c : m_classes) {
            *set << c.owed / million;
            names << c.skelas;
            top = std::max(top, c.owed / million);
        }
        // The list is filled from the result's own order, not the reversed m_classes, so its first
        // row is the result's first class.
        for (const ClassArrears& c : f->classes)
            classList->addItem(c.skelas + QStringLiteral("  ") + fmt::money(c.owed));
        connect(set, &QBarSet::clicked, this, [this](int index) {
            // The bar index matches m_classes because the set was filled from m_classes in the
            // same order.
            if (index >= 0 && index < m_classes.size())
                Q_EMIT classChosen(m_classes.at(index));
        });
        auto* series = new QHorizontalBarSeries;
        series->append(set);
        auto* y = new QBarCategoryAxis;
        y->append(names);
        // For horizontal bars the value axis goes along the bottom and the class names down the
        // left.
        attach(chart, series, valueAxis(top, QStringLiteral("%.0f jt")), y);
        chart->legend()->hide();
    } else if (const auto* f = std::get_if<SavingsFigures>(&result.figures)) {
        auto* line = new QLineSeries;
        line->setName(QStringLiteral("Saldo akhir bulan"));
        line->setPointsVisible(true);
        QStringList months;
        double top = 0;
        for (int i = 0; i < f->months.size(); ++i) {
            // Points sit at x = 0, 1, 2 …, the same positions as the month categories on the x
            // axis.
            line->append(i, f->months.at(i).balance / million);
            months << monthName(f->months.at(i).month).left(3);
            top = std::max(top, f->months.at(i).balance / million);
        }
        auto* x = new QBarCategoryAxis;
        x->append(months);
        attach(chart, line, x, valueAxis(top, QStringLiteral("%.0f jt")));
    } else if (const auto* f = std::get_if<DeskFigures>(&result.figures)) {
        auto* set = new QBarSet(QStringLiteral("Hari ini"));
        *set << f->visits << f->savingsActions << f->loans << f->returns;
        auto* series = new QBarSeries;
        series->append(set);
        series->setLabelsVisible(true);
        auto* x = new QBarCategoryAxis;
        x->append(
            {QStringLiteral("Bayar"), QStringLiteral("Tabungan"), QStringLiteral("Pinjam"), QStringLiteral("Kembali")});
        attach(chart, series, x,
               valueAxis(std::max({f->visits, f->savingsActions, f->loans, f->returns}), QStringLiteral("%.0f")));
        chart->legend()->hide();
    } else if (const auto* f = std::get_if<DisciplineFigures>(&result.figures)) {
        auto* line = new QLineSeries;
        line->setName(QStringLiteral("Pelanggaran per minggu"));
        int top = 0;
        for (const auto& [week, n] : f->perWeek) {
            // A QDateTimeAxis takes milliseconds since the epoch, so each week's date is taken at
            // midnight.
            line->append(QDateTime(week, QTime(0, 0)).toMSecsSinceEpoch(), n);
            top = std::max(top, n);
        }
        auto* x = new QDateTimeAxis;
        x->setFormat(QStringLiteral("dd/MM"));
        x->setTickCount(5);
        // The range runs to one day past the last week so its point is not on the edge; with no
        // weeks the axis keeps its default range.
        if (!f->perWeek.isEmpty())
            x->setRange(QDateTime(f->perWeek.first().first, QTime(0, 0)),
                        QDateTime(f->perWeek.last().first, QTime(0, 0)).addDays(1));
        attach(chart, line, x, valueAxis(top, QStringLiteral("%.0f")));
    } else if (const auto* f = std::get_if<AttendanceFigures>(&result.figures)) {
        // Class names stand on the left, the first class on top.
        auto* set = new QBarSet(QStringLiteral("Hadir (%)"));
        set->setColor(QColor(0x15, 0x65, 0xc0));
        QStringList names;
        for (auto c = f->classes.crbegin(); c != f->classes.crend(); ++c) {
            *set << c->rate() * 100;
            names << c->skelas;
        }
        auto* series = new QHorizontalBarSeries;
        series->append(set);
        auto* y = new QBarCategoryAxis;
        y->append(names);
        auto* x = new QValueAxis;
        x->setRange(0, 100);
        x->setLabelFormat(QStringLiteral("%.0f%%"));
        attach(chart, series, x, y);
        chart->legend()->hide();
    } else if (const auto* f = std::get_if<SmsFigures>(&result.figures)) {
        auto* set = new QBarSet(QStringLiteral("Bulan ini"));
        *set << f->sent << f->failed << f->waiting << f->replyCount();
        auto* series = new QBarSeries;
        series->append(set);
        series->setLabelsVisible(true);
        auto* x = new QBarCategoryAxis;
        x->append({QStringLiteral("Terkirim"), QStringLiteral("Gagal"), QStringLiteral("Menunggu"),
                   QStringLiteral("Balasan")});
        attach(chart, series, x,
               valueAxis(std::max({f->sent, f->failed, f->waiting, f->replyCount()}), QStringLiteral("%.0f")));
        chart->legend()->hide();
    }
    return chart;
}
