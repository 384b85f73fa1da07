/*
 * A dialog that builds seven tiles in a grid and, on its first showing, fixes the start of the
 * school year and fills the month list. refresh then starts one background reader per tile in
 * m_readers. Each reader opens its own connection from settings copied off the module and posts
 * its result back to the window's thread; received drops results from an older generation and
 * emits filled once every tile has one. Printing builds the page from each tile's picture and
 * figure lines and refuses while any tile is still loading. A class chosen on the arrears tile
 * opens a window through the registry.
 */
#include "admin/dashboard/tfringkasan.h"
#include "admin/core/monthlyarrears.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/core/windowregistry.h"
#include "admin/dashboard/dashboardreport.h"
#include "admin/dashboard/dashboardtile.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/report/reportbutton.h"
#include "database/queries.h"

#include <QAtomicInteger>
#include <QChartView>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlRecord>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

using namespace dashboard;

namespace {

// Each reader's connection gets a name of its own, also when two windows read at once.
QString readerConnectionName() {
    // One counter shared by every window, so each call gets a new suffix: "ringkasan-0", then
    // "ringkasan-1", and so on.
    static QAtomicInteger<quint64> next;
    return QStringLiteral("ringkasan-%1").arg(next.fetchAndAddRelaxed(1));
}

// One tile read on a connection of its own that refuses every write.
TileResult readOnOwnConnection(const db::ConnectionSettings& settings, Tile tile, const Period& period) {
    TileResult result;
    // Set before anything can fail, so an error result still finds its tile in received.
    result.tile = tile;
    db::Database connection(readerConnectionName());
    try {
        connection.open(settings);
        // Issued before the read, so every statement the read runs is in a read-only transaction.
        db::exec(connection, QStringLiteral("set session characteristics as transaction read only"));
        // On success the whole result comes from read; a db::Error instead leaves the tile with
        // the message as its error.
        result = read(connection, tile, period);
    } catch (const db::Error& e) {
        result.error = e.message();
    }
    return result;
}

} // namespace

Tfringkasan::Tfringkasan(Tfmodul& modul, Session& session, const WindowRegistry* registry, QWidget* parent)
    : QDialog(parent), yearLabel(new QLabel(this)), monthBox(new QComboBox(this)), m_modul(modul), m_session(session),
      m_registry(registry) {
    setObjectName(QStringLiteral("fringkasan"));
    setWindowTitle(QStringLiteral("Ringkasan Sekolah"));
    yearLabel->setObjectName(QStringLiteral("lblthnpelajaran"));
    monthBox->setObjectName(QStringLiteral("cbbulan"));
    monthBox->setMinimumWidth(160);
    // Seven tiles read at once; more threads than that would only wait.
    m_readers.setMaxThreadCount(tileCount);

    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("Thn Pelajaran :"), yearLabel);
    rows->add(QStringLiteral("Bulan :"), monthBox);

    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    // Appended in allTiles() order, which tile() relies on; each save lambda captures its tile by
    // value.
    for (Tile t : allTiles()) {
        auto* tile = new DashboardTile(t, this);
        m_tiles.append(tile);
        connect(tile->saveButton, &QPushButton::clicked, this, [this, t] { savePicture(t); });
    }
    // The fee collection is the widest chart: twelve months across two cells.
    grid->addWidget(tile(Tile::Fees), 0, 0, 1, 2);
    grid->addWidget(tile(Tile::Arrears), 0, 2);
    grid->addWidget(tile(Tile::Savings), 0, 3);
    grid->addWidget(tile(Tile::Desks), 1, 0);
    grid->addWidget(tile(Tile::Discipline), 1, 1);
    grid->addWidget(tile(Tile::Attendance), 1, 2);
    grid->addWidget(tile(Tile::Sms), 1, 3);
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    // Only the arrears tile's choice is connected, since only that tile has classes to choose.
    connect(tile(Tile::Arrears), &DashboardTile::classChosen, this, &Tfringkasan::openClassArrears);

    auto* buttons = new ButtonPanel(this);
    showButton = buttons->addButton(QStringLiteral("btntampil"), QStringLiteral("Tampilkan"));
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(QStringLiteral("Ringkasan Sekolah"),
                                       QStringLiteral("Digunakan Untuk Melihat Ringkasan Keadaan Sekolah"), this));
    layout->addWidget(rows);
    auto* body = new QWidget(this);
    body->setLayout(grid);
    // On a screen narrower than the seven tiles need, they scroll rather than push the window off it.
    auto* tiles = new QScrollArea(this);
    tiles->setFrameShape(QFrame::NoFrame);
    tiles->setWidgetResizable(true);
    tiles->setWidget(body);
    layout->addWidget(tiles, 1);
    layout->addWidget(buttons);
    resize(1360, 780);

    connect(showButton, &QPushButton::clicked, this, &Tfringkasan::refresh);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(monthBox, &QComboBox::currentIndexChanged, this, [this] {
        // Filling the box in showEvent changes the index before m_shown is set, so that alone
        // starts no read.
        if (m_shown)
            refresh();
    });

    // Shared between load and build, so build prints the header load just read.
    auto school = std::make_shared<report::SchoolHeader>();
    report::PrintJob job;
    job.load = [this, school] { *school = reports::schoolIdentity(m_modul.Connection); };
    // While any tile is still loading, printing shows emptyMessage instead of a page.
    job.hasData = [this] { return isFilled(); };
    job.emptyMessage = QStringLiteral("Ringkasan Masih Dimuat, Silahkan Tunggu Sebentar");
    job.build = [this, school] {
        QList<dashboardreport::TilePrint> tiles;
        for (DashboardTile* t : m_tiles)
            tiles.append(
                {tileTitle(t->tile()), t->picture(dashboardreport::pictureSize(t->tile())), figureLines(t->result())});
        return dashboardreport::page(*school, m_session.yearName(), monthBox->currentText(), tiles);
    };
    print = new report::ReportButton(printButton, job);
}

Tfringkasan::~Tfringkasan() {
    // Readers still at work deliver to a window that is gone; they are waited for, their results dropped.
    ++m_generation;
    m_readers.waitForDone();
}

DashboardTile* Tfringkasan::tile(Tile t) const {
    // A tile not found gives index -1, for which value returns a null pointer.
    return m_tiles.value(int(allTiles().indexOf(t)));
}

Period Tfringkasan::period() const {
    Period p;
    p.year = m_session.kodethnpelajaranlogin;
    p.yearStart = m_yearStart;
    // Month 1 when the box has no item data yet.
    p.month = monthBox->currentData().isValid() ? monthBox->currentData().toInt() : 1;
    p.today = QDate::currentDate();
    return p;
}

bool Tfringkasan::isFilled() const {
    for (DashboardTile* t : m_tiles)
        if (!t->hasResult())
            return false;
    return true;
}

void Tfringkasan::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first showing sets up; showing the window again keeps the period already chosen.
    if (m_shown)
        return;
    yearLabel->setText(m_session.yearName());
    m_yearStart = schoolYearStart(m_session.yearName());
    // A year whose name holds no calendar year is shown from the July of today's school year.
    if (!m_yearStart.isValid()) {
        const QDate today = QDate::currentDate();
        // Example: today in March gives July 1 of the previous calendar year; today in September
        // gives July 1 of this one.
        m_yearStart = QDate(today.month() >= 7 ? today.year() : today.year() - 1, 7, 1);
    }
    loadMonths();
    // Set only after loadMonths, then one read for the month chosen there.
    m_shown = true;
    refresh();
}

void Tfringkasan::loadMonths() {
    const int opening = openingMonth(m_yearStart, QDate::currentDate());
    guarded(this, [this] {
        const auto months = db::queryRows(m_modul.Connection,
                                          QStringLiteral("select kode, bulan from tmbulan where kode between 1 and 12"
                                                         " order by kode"));
        for (const QSqlRecord& m : months)
            monthBox->addItem(m.value(1).toString(), m.value(0).toInt());
        // The drill-down opens "Tunggakan Pembayaran Bulanan", so it follows that command's right.
        m_arrearsAllowed = db::queryValue(m_modul.Connection,
                                          QStringLiteral("select count(*) from tmenu where kodeuser=:k and isstatus"
                                                         " and namamenu in ('AdvPage5', 'AdvToolBar19')"),
                                          {{QStringLiteral("k"), m_session.kodeuserlogin}})
                               .toInt() == 2;
    });
    // Without the month list (a lost connection) the months are still offered, so the tiles can say why.
    if (monthBox->count() == 0)
        for (int m = 1; m <= 12; ++m)
            monthBox->addItem(monthName(m), m);
    // findData gives -1 when the opening month is not in the list, and the max falls back to the
    // first item.
    monthBox->setCurrentIndex(std::max(0, monthBox->findData(opening)));
}

db::ConnectionSettings Tfringkasan::readerSettings() const {
    // The module's server settings, pointed at the database the module's connection has open.
    db::ConnectionSettings settings = m_modul.server;
    settings.database = m_modul.Connection.handle().databaseName();
    return settings;
}

void Tfringkasan::refresh() {
    // Raised before any reader starts, so results still arriving from an earlier refresh are
    // dropped.
    const int generation = ++m_generation;
    const Period p = period();
    const db::ConnectionSettings settings = readerSettings();
    for (DashboardTile* t : m_tiles) {
        t->showLoading();
        const Tile which = t->tile();
        // The reader captures copies of settings, period and tile, so the pool thread reads no
        // widget; this is used only to post the result back.
        m_readers.start([this, settings, p, which, generation] {
            const TileResult result = readOnOwnConnection(settings, which, p);
            QMetaObject::invokeMethod(
                this, [this, result, generation] { received(result, generation); }, Qt::QueuedConnection);
        });
    }
}

void Tfringkasan::received(const TileResult& result, int generation) {
    if (generation != m_generation)
        return; // a month chosen since
    tile(result.tile)->showResult(result);
    // Every tile was reset by refresh, so filled fires once per generation, when its last result
    // lands.
    if (isFilled())
        Q_EMIT filled();
}

void Tfringkasan::openClassArrears(const ClassArrears& arrears) {
    // With no registry, or no such window in it, the choice does nothing.
    if (!m_registry || !m_registry->has(QStringLiteral("Tftunggakanbulanan")))
        return;
    if (!m_arrearsAllowed) {
        Dialogs::instance().warning(this, QStringLiteral("Anda Tidak Berhak Membuka Tunggakan Pembayaran Bulanan"));
        return;
    }
    // The unique_ptr deletes the window after openModal returns, or at once when it is not an
    // opener.
    std::unique_ptr<QDialog> window(
        m_registry->create(QStringLiteral("Tftunggakanbulanan"), WindowContext{m_modul, m_session, this}));
    auto* opener = dynamic_cast<MonthlyArrearsOpener*>(window.get());
    if (!opener)
        return;
    // The month comes from the month chosen here, not from the class's own result.
    opener->openAt(arrears.feeType, period().month, arrears.skelas);
    openModal(*window);
}

void Tfringkasan::savePicture(Tile which) {
    DashboardTile* t = tile(which);
    // No picture for a tile that is loading or failed; its button is disabled then anyway.
    if (!t->hasResult() || !t->result().ok())
        return;
    QString path =
        FileChooser::instance().saveFile(this, QStringLiteral("Simpan Grafik"), QStringLiteral("Png (*.png)|*.png"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    // Twice the view's size for a sharper file: a 400 by 300 view saves as 800 by 600.
    if (!t->picture(t->chartView->size() * 2).save(path, "PNG"))
        Dialogs::instance().warning(this, QStringLiteral("Grafik Gagal Disimpan Ke ") + path);
}
