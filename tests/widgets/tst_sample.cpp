/*
 * Builds sample windows from the shared widgets the way working windows are put together, and
 * checks a few layout facts; saveScreen also writes a picture of each when its folder variable is
 * set. paymentListWindow stacks a HeadingPanel, FormRows, a DataGrid over a SharedQuery and a
 * ButtonPanel in a QDialog, then checks the footer sum and where each part sits. markEntryWindow
 * shows a MarkGrid with frozen and grouped columns before and after scrolling, and
 * mainWindowRibbon lays out a quick access bar above a ribbon. Data comes either from the test
 * database through SharedQuery or from a QStandardItemModel filled in place.
 */
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "common/markgrid.h"
#include "common/ribbon.h"
#include "database/queries.h"
#include "database/sharedquery.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace testsupport;

namespace {

// Grabs go to $KALVORO_SCREENS when it is set (to look at the widgets), nowhere otherwise.
void saveScreen(QWidget& w, const QString& name) {
    // An unset or empty variable means no folder, so nothing is written; a failed save fails the
    // test only when a folder was given.
    const QString folder = qEnvironmentVariable("KALVORO_SCREENS");
    if (!folder.isEmpty())
        QVERIFY(w.grab().save(folder + QLatin1Char('/') + name));
}

} // namespace

// A window put together from the shared pieces the way the working windows are.
class SampleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paymentListWindow() {
        TestDatabase t;
        // Three class rows; the second is the one picked by its text further down.
        db::RunCommand(t.db(), QStringLiteral("insert into tmkelas (kode, kelas) values (1, 'VII A'), (2, 'VII B'), "
                                              "(3, 'VIII A')"));
        db::SharedQuery kelas(QStringLiteral("adokelas"), QStringLiteral("select * from tmkelas order by kode"));
        // A fixed four-row VALUES list. The float8 cast on the first row sets the type of jumlah,
        // and one amount is negative, which the footer sum includes.
        db::SharedQuery payments(
            QStringLiteral("adoview"),
            QStringLiteral("select * from (values (1, '2026.001', 'Ahmad Fauzi', 'SPP Juli', 150000::float8, "
                           "date '2026-07-13', true), (2, '2026.002', 'Siti Aminah', 'Uang Gedung', 1250000, "
                           "date '2026-07-14', false), (3, '2026.003', 'Muhammad Rizki', 'Koreksi SPP', -150000, "
                           "date '2026-07-15', false), (4, '2026.004', 'Nur Hidayah', 'SPP Agustus', 150000, "
                           "date '2026-08-01', true)) v(kode, noinduk, nama, uraian, jumlah, tgl, ispost)"));

        QDialog window;
        window.setWindowTitle(QStringLiteral("Laporan Pembayaran"));
        // With no margins or spacing, the heading sits at y 0 and the buttons end on the window's
        // bottom edge, as the checks below expect.
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* heading = new HeadingPanel(QStringLiteral("Laporan Pembayaran"),
                                         QStringLiteral("Digunakan Untuk Melihat Laporan Pembayaran Siswa"), &window);
        layout->addWidget(heading);
        auto* rows = new FormRows(&window);
        // FormRows::add returns the widget it was given, with its own type, so the lookup box can
        // be bound afterwards.
        auto* box = rows->add(QStringLiteral("Kelas :"), new LookupBox);
        box->bind(&kelas, QStringLiteral("kode"), QStringLiteral("kelas"));
        // A list of widgets makes one row: two dates with a label between them.
        rows->add(QStringLiteral("Tanggal :"),
                  {new DateBox(QDate(2026, 7, 1)), new QLabel(QStringLiteral("s/d")), new DateBox(QDate(2026, 8, 31))});
        auto* money = rows->add(QStringLiteral("Jumlah :"), new MoneyBox);
        rows->add(QStringLiteral("Ke :"), new SpinBox);
        layout->addWidget(rows);
        auto* grid = new DataGrid(&window);
        // .sum() gives jumlah a footer total, which footerText reads below.
        grid->setColumns(
            {GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 80),
             GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 150),
             GridColumn::text(QStringLiteral("Uraian"), QStringLiteral("uraian"), 120).label(QStringLiteral("Total :")),
             GridColumn::money(QStringLiteral("Jumlah"), QStringLiteral("jumlah"), 110).sum(),
             GridColumn::date(QStringLiteral("Tanggal"), QStringLiteral("tgl"), 80),
             GridColumn::tick(QStringLiteral("Post"), QStringLiteral("ispost"), 45)});
        grid->setModel(&payments);
        // Stretch 1 gives the grid all the spare height, which pushes the button panel to the
        // bottom.
        layout->addWidget(grid, 1);
        auto* buttons = new ButtonPanel(&window);
        buttons->addButton(QStringLiteral("btntampilkan"), QStringLiteral("&Tampilkan"));
        buttons->addButton(QStringLiteral("btncetak"), QStringLiteral("Cetak"));
        buttons->addStretch();
        buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("&Keluar"));
        layout->addWidget(buttons);

        // The widgets were bound before this requery, so they read the rows it fetches; kelas must
        // hold its rows before the box text can be matched.
        kelas.requery(t.db());
        payments.requery(t.db());
        // Picking an entry by its shown text moves the kelas query to that row, so its kelas value
        // then reads VII B.
        box->setText(QStringLiteral("VII B"));
        money->setValue(1250000);
        window.resize(680, 420);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(grid->rowCount(), 4);
        // 150000 + 1250000 − 150000 + 150000 = 1400000, shown with the Rp prefix and dots between
        // thousands.
        QCOMPARE(grid->footerText(QStringLiteral("jumlah")), QStringLiteral("Rp1.400.000"));
        QCOMPARE(kelas.value(QStringLiteral("kelas")).toString(), QStringLiteral("VII B"));
        // Heading on top, the buttons at the foot, the grid's footer right under its rows.
        QCOMPARE(heading->y(), 0);
        // bottom() is the last pixel row, hence height − 1.
        QCOMPARE(buttons->geometry().bottom(), window.height() - 1);
        const QWidget* footer = grid->findChild<QWidget*>(QStringLiteral("gridFooter"));
        QVERIFY(footer && footer->isVisible());
        // The footer starts on the pixel right after the table view ends.
        QCOMPARE(footer->y(), grid->view()->geometry().bottom() + 1);
        saveScreen(window, QStringLiteral("widgets-window.png"));
    }

    // Apart from the saved pictures, this only checks that the frozen view stays visible after
    // scrolling.
    void markEntryWindow() {
        // 6 rows by 12 columns, one column per field below; this model has no nilai column.
        QStandardItemModel marks(6, 12);
        const QStringList fields{QStringLiteral("noinduk"), QStringLiteral("nama"),        QStringLiteral("kkd1"),
                                 QStringLiteral("kkd2"),    QStringLiteral("kkd3"),        QStringLiteral("kkd4"),
                                 QStringLiteral("kremkd"),  QStringLiteral("krtkd_hasil"), QStringLiteral("uts"),
                                 QStringLiteral("remuts"),  QStringLiteral("uts_hasil"),   QStringLiteral("nr")};
        marks.setHorizontalHeaderLabels(fields);
        const QStringList names{QStringLiteral("Ahmad Fauzi"),    QStringLiteral("Siti Aminah"),
                                QStringLiteral("Muhammad Rizki"), QStringLiteral("Nur Hidayah"),
                                QStringLiteral("Abdullah"),       QStringLiteral("Fatimah Az-Zahra")};
        for (int r = 0; r < names.size(); ++r) {
            // %1 becomes the row number + 1, padded with zeros to three digits, so row 0 gets 001.
            marks.setData(marks.index(r, 0), QStringLiteral("2026.%1").arg(r + 1, 3, 10, QLatin1Char('0')));
            marks.setData(marks.index(r, 1), names.at(r));
            for (int c = 2; c < fields.size(); ++c)
                marks.setData(marks.index(r, c), c == 6 || c == 9 ? 0 : 70 + (r * 7 + c * 3) % 25);
        }
        const CellRule mark = CellRule::range(0, 100);
        const QString k = QStringLiteral("Kognitif");
        const QString u = QStringLiteral("UTS");
        MarkGrid grid;
        grid.setColumns(
            {GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 75),
             GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 130),
             GridColumn::number(QStringLiteral("KD1"), QStringLiteral("kkd1"), 45).editing(mark).inGroup(k),
             GridColumn::number(QStringLiteral("KD2"), QStringLiteral("kkd2"), 45).editing(mark).inGroup(k),
             GridColumn::number(QStringLiteral("KD3"), QStringLiteral("kkd3"), 45).editing(mark).inGroup(k),
             GridColumn::number(QStringLiteral("KD4"), QStringLiteral("kkd4"), 45).editing(mark).inGroup(k),
             GridColumn::number(QStringLiteral("Remidi"), QStringLiteral("kremkd"), 55).editing(mark).inGroup(k),
             GridColumn::number(QStringLiteral("Rata KD"), QStringLiteral("krtkd_hasil"), 60).inGroup(k),
             GridColumn::number(QStringLiteral("Nilai"), QStringLiteral("uts"), 50).editing(mark).inGroup(u),
             GridColumn::number(QStringLiteral("Remidi"), QStringLiteral("remuts"), 55).editing(mark).inGroup(u),
             GridColumn::number(QStringLiteral("Hasil"), QStringLiteral("uts_hasil"), 50).inGroup(u),
             GridColumn::number(QStringLiteral("Nilai Raport"), QStringLiteral("nr"), 80)});
        grid.setFrozenColumns(2);
        grid.setModel(&marks);
        grid.resize(520, 220);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        saveScreen(grid, QStringLiteral("widgets-markgrid.png"));
        // Scrolled fully right, so the frozen part has to cover the first columns that scrolled
        // away.
        grid.view()->horizontalScrollBar()->setValue(grid.view()->horizontalScrollBar()->maximum());
        QVERIFY(grid.frozenView()->isVisible());
        saveScreen(grid, QStringLiteral("widgets-markgrid-scrolled.png"));
    }

    // Lays out the main window's top: the quick access bar, then a ribbon with a drop-down and a
    // plain command, using icons from the style.
    void mainWindowRibbon() {
        QMainWindow window;
        auto* quick = new QuickAccessBar(QStringLiteral("AdvQuickAccessToolBar1"), &window);
        quick->addButton(QStringLiteral("btnthnpelajaran"), QStringLiteral("Thn Pelajaran"));
        quick->addTickBox(QStringLiteral("cxCheckBox1"), QStringLiteral("SMS"));
        quick->addButton(QStringLiteral("btnconnectserversms"), QStringLiteral("Connect To Server SMS"));
        window.addToolBar(quick);
        auto* ribbon = new Ribbon(&window);
        ribbon->addPage(QStringLiteral("AdvPage1"), QStringLiteral("System"));
        QWidget* data = ribbon->addPage(QStringLiteral("AdvPage4"), QStringLiteral("Data"));
        QAction* siswa = ribbon->addDropDownCommand(
            ribbon->addToolBar(data, QStringLiteral("AdvToolBar37"), QStringLiteral("Siswa")),
            QStringLiteral("btnsiswa"), QStringLiteral("Siswa"), window.style()->standardIcon(QStyle::SP_DirHomeIcon));
        ribbon->addSubCommand(siswa, QStringLiteral("btnimportdatasiswa"), QStringLiteral("Import Data Siswa"));
        ribbon->addSubCommand(siswa, QStringLiteral("btndaftarsiswa"), QStringLiteral("Daftar Siswa"));
        ribbon->addCommand(ribbon->addToolBar(data, QStringLiteral("AdvToolBar60"), QStringLiteral("Buku")),
                           QStringLiteral("btnbuku"), QStringLiteral("Buku"),
                           window.style()->standardIcon(QStyle::SP_FileIcon));
        // Shows the Data page, so the picture holds its tool bars rather than the System page,
        // which has none.
        ribbon->setCurrentWidget(data);
        auto* central = new QWidget(&window);
        auto* layout = new QVBoxLayout(central);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(ribbon);
        // The stretch keeps the ribbon at its own height at the top instead of letting it fill the
        // window.
        layout->addStretch(1);
        window.setCentralWidget(central);
        window.resize(600, 220);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        saveScreen(window, QStringLiteral("widgets-ribbon.png"));
    }
};

KALVORO_TEST_CLASS(SampleTest)

#include "tst_sample.moc"
