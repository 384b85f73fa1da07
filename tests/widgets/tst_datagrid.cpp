/*
 * Drives DataGrid through its columns, footers, row numbers, ticks and current row, against a test
 * database and plain Qt models. Most tests bind a grid to a db::SharedQuery or QSqlQueryModel
 * filled by SQL, then read back cell text, field values, footer text and header widths. Grid
 * column 0 is the "No." row-number column, so the columns given to setColumns start at index 1.
 * Tests that click or type show the grid and wait until it is exposed; the tick test adds
 * FakeDialogs to catch error boxes and builds its own database because it writes rows.
 */
#include "common/datagrid.h"
#include "database/dberror.h"
#include "database/queries.h"
#include "database/sharedquery.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace testsupport;

namespace {

// "select unnest(array[1250000,-500000]::float8[]) as jumlah": a one-column list of the given amounts.
QString amountsSql(const QList<double>& amounts) {
    QStringList items;
    // Each amount is written with two decimals, so {0.4, 0.4} becomes "array[0.40,0.40]"; an empty
    // list gives "array[]", which unnest turns into no rows.
    for (double a : amounts)
        items << QString::number(a, 'f', 2);
    return QStringLiteral("select unnest(array[%1]::float8[]) as jumlah").arg(items.join(QLatin1Char(',')));
}

// The cell's rectangle only means something once the view is shown and laid out, which is why
// callers wait for the window first.
void clickCell(QTableView* view, int row, int column) {
    const QRect cell = view->visualRect(view->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// The column comes from columnOf by field, so the "No." column at index 0 is already accounted
// for.
bool ticked(const DataGrid& grid, int row, const QString& field) {
    return grid.gridModel()->index(row, grid.columnOf(field)).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

} // namespace

class DataGridTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db; // read-only queries share one database

private Q_SLOTS:
    // Made once for the class and shared by the read-only tests; the tick test inserts rows and so
    // builds its own TestDatabase.
    void initTestCase() { m_db = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { m_db.reset(); }

    // "No." counts from 1 in every list, also past the first block of fetched rows and after a requery.
    void rowNumbersCountFromOne_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("empty then three") << 0 << 3;
        QTest::newRow("one then empty") << 1 << 0;
        QTest::newRow("three then one") << 3 << 1;
        QTest::newRow("more rows than one fetch") << 700 << 260;
    }
    void rowNumbersCountFromOne() {
        QFETCH(int, first);
        QFETCH(int, second);
        db::SharedQuery list(QStringLiteral("adolist"),
                             QStringLiteral("select g as kode, 'Kelas ' || g as kelas from generate_series(1, :n) g "
                                            "order by g desc"));
        DataGrid grid;
        grid.setColumns({GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("kelas")).count()});
        grid.setModel(&list);
        // Both sizes go through the same grid and query, so the second requery checks that
        // numbering and the count footer start over.
        for (int n : {first, second}) {
            list.requery(m_db->db(), QString(), {{QStringLiteral("n"), n}});
            QCOMPARE(grid.rowCount(), n);
            QCOMPARE(grid.footerText(QStringLiteral("kelas")), QString::number(n));
            // For n=0 all three rows are skipped, for n=1 row 0 is checked three times, for n=3
            // rows 0, 1 and 2.
            for (int row : {0, n / 2, n - 1}) {
                if (row < 0 || row >= n)
                    continue;
                // Both the text of column 0 and the "lkno" value give row+1: row 0 of three shows
                // "1" while its kode is 3.
                QCOMPARE(grid.text(row, 0), QString::number(row + 1));
                QCOMPARE(grid.value(row, QStringLiteral("lkno")).toInt(), row + 1);
                // The list runs backwards, so the row number is not the key.
                QCOMPARE(grid.value(row, QStringLiteral("kode")).toInt(), n - row);
            }
        }
        QCOMPARE(grid.gridModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("No."));
    }

    // A list of five-digit length widens "No." so its numbers show whole, with the cell margins; a short one
    // keeps the narrow column.
    void rowNumbersFitTheirColumn() {
        db::SharedQuery list(QStringLiteral("adolist"),
                             QStringLiteral("select g as kode from generate_series(1, :n) g order by g"));
        DataGrid grid;
        grid.setColumns({GridColumn::number(QStringLiteral("Kode"), QStringLiteral("kode"), 60)});
        grid.setModel(&list);
        auto* view = grid.findChild<QTableView*>();
        // 21726 has five digits and must widen the "No." column; the requery to 3 rows comes after
        // it.
        for (int n : {21726, 3}) {
            list.requery(m_db->db(), QString(), {{QStringLiteral("n"), n}});
            const int needed = view->fontMetrics().horizontalAdvance(QString::number(n));
            // The 12 pixels above the digits' width allow for the cell margins.
            QVERIFY2(view->horizontalHeader()->sectionSize(0) >= needed + 12, qPrintable(QString::number(n)));
        }
        // After the short list the column is back to 40, so the width taken for the long list is
        // not kept.
        QCOMPARE(view->horizontalHeader()->sectionSize(0), 40);
    }

    // Headings are never cut, whatever width a window gives their column; a wide column keeps its width.
    void headingsFitTheirColumn() {
        QStandardItemModel model(1, 2);
        DataGrid grid;
        grid.setColumns({GridColumn::text(QStringLiteral("Keterangan Kerlambat"), QStringLiteral("ket"), 40),
                         GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 300)});
        grid.setModel(&model);
        grid.show();
        auto* view = grid.findChild<QTableView*>();
        const QHeaderView* header = view->horizontalHeader();
        const int heading = header->fontMetrics().horizontalAdvance(QStringLiteral("Keterangan Kerlambat"));
        // Section 1 holds "Keterangan Kerlambat" and was asked for 40 pixels; it must end wider
        // than that heading's text.
        QVERIFY2(header->sectionSize(1) > heading, qPrintable(QString::number(header->sectionSize(1))));
        // Section 2 was asked for 300, more than "No. Induk" needs, and keeps exactly that.
        QCOMPARE(header->sectionSize(2), 300);
    }

    void footerSumsInMoneyFormat_data() {
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<QString>("footer");
        // The money footer writes "Rp" with dots between thousands and a negative total in
        // parentheses; no rows sums to Rp0.
        QTest::newRow("no rows") << QList<double>{} << QStringLiteral("Rp0");
        QTest::newRow("one row") << QList<double>{1250000} << QStringLiteral("Rp1.250.000");
        QTest::newRow("several rows") << QList<double>{1000000, 200000, 50000} << QStringLiteral("Rp1.250.000");
        QTest::newRow("negative total") << QList<double>{500000, -1750000} << QStringLiteral("(Rp1.250.000)");
        QTest::newRow("all negative") << QList<double>{-250, -750} << QStringLiteral("(Rp1.000)");
        QTest::newRow("cancelling out") << QList<double>{75000, -75000} << QStringLiteral("Rp0");
        // The total is the sum of the rows as they are shown, in whole rupiah.
        QTest::newRow("rows shown as 0 total 0") << QList<double>{0.4, 0.4} << QStringLiteral("Rp0");
        // Each row shows 333.333, so the total is Rp999.999 and not the Rp1.000.000 of the exact
        // sum.
        QTest::newRow("thirds") << QList<double>{333333.33, 333333.33, 333333.33} << QStringLiteral("Rp999.999");
        // Each 0.5 row shows as 1 on its own, so the total is Rp2 although the exact sum is 1.
        QTest::newRow("halves round up per row") << QList<double>{0.5, 0.5} << QStringLiteral("Rp2");
        QTest::newRow("millions") << QList<double>{1234567890} << QStringLiteral("Rp1.234.567.890");
    }
    void footerSumsInMoneyFormat() {
        QFETCH(QList<double>, amounts);
        QFETCH(QString, footer);
        // The model is bound while still empty and only filled by RunQuery afterwards, so the
        // footer must follow a later fill.
        QSqlQueryModel list;
        DataGrid grid;
        grid.setColumns({GridColumn::text(QStringLiteral("Ket"), QStringLiteral("ket")).label(QStringLiteral("Total")),
                         GridColumn::money(QStringLiteral("Jumlah"), QStringLiteral("jumlah"), 120).sum(),
                         GridColumn::number(QStringLiteral("Baris"), QStringLiteral("jumlah")).count()});
        grid.setModel(&list);
        // The footer shows because columns carry a label, a sum or a count; cellsShowTheirKind,
        // whose columns carry none, expects it hidden.
        QVERIFY(grid.isFooterVisible());
        db::RunQuery(list, m_db->db(), amountsSql(amounts));
        // Index 2 is the money sum, 1 the label, 3 the count over the same field; the "No." column
        // at 0 has an empty footer.
        QCOMPARE(grid.footerText(2), footer);
        QCOMPARE(grid.footerText(1), QStringLiteral("Total"));
        QCOMPARE(grid.footerText(3), QString::number(amounts.size()));
        QCOMPARE(grid.footerText(0), QString());
    }

    // A Number column totals as its cells are written, decimals included.
    void numberFooterAsTheCells_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("footer");
        // Cells group thousands with a dot and write decimals after a comma with two places; the
        // footer is written the same way.
        QTest::newRow("whole numbers grouped") << QList<double>{1200, 300} << "1.200|300"
                                               << "1.500";
        QTest::newRow("decimals") << QList<double>{12.5, 0.25} << "12,50|0,25"
                                  << "12,75";
        // 1,10 plus 1,90 totals 3, written without decimals, while 12,75 keeps its two.
        QTest::newRow("decimals making a whole") << QList<double>{1.1, 1.9} << "1,10|1,90"
                                                 << "3";
    }
    void numberFooterAsTheCells() {
        QFETCH(QList<double>, values);
        QFETCH(QString, cells);
        QFETCH(QString, footer);
        QSqlQueryModel list;
        DataGrid grid;
        grid.setColumns({GridColumn::number(QStringLiteral("Nilai"), QStringLiteral("jumlah")).sum()});
        grid.setModel(&list);
        db::RunQuery(list, m_db->db(), amountsSql(values));
        QStringList shown;
        // Column 1 is the "Nilai" column after "No.".
        for (int row = 0; row < grid.rowCount(); ++row)
            shown << grid.text(row, 1);
        QCOMPARE(shown.join(QLatin1Char('|')), cells);
        QCOMPARE(grid.footerText(1), footer);
    }

    // The list goes away before its grid (a window's member list): the grid forgets its rows without
    // telling anyone, as those listening may be half destroyed themselves.
    void sourceDestroyedFirstIsForgottenQuietly() {
        // Owned by the test and deleted below while the grid still holds it.
        auto* list = new QStandardItemModel(3, 1);
        list->setHorizontalHeaderLabels({QStringLiteral("kelas")});
        for (int row = 0; row < 3; ++row)
            list->setItem(row, 0, new QStandardItem(QStringLiteral("Kelas %1").arg(row + 1)));
        DataGrid grid;
        grid.setColumns({GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("kelas")).count()});
        grid.setModel(list);
        QCOMPARE(grid.rowCount(), 3);
        QSignalSpy current(&grid, &DataGrid::currentRowChanged);
        QSignalSpy reset(grid.gridModel(), &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy totals(grid.gridModel(), &GridModel::totalsChanged);
        // The spies are already attached, so any currentRowChanged, modelAboutToBeReset or
        // totalsChanged emitted by the deletion would be counted.
        delete list;
        QCOMPARE(current.size(), 0);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(totals.size(), 0);
        QCOMPARE(grid.rowCount(), 0);
        QVERIFY(grid.value(0, QStringLiteral("kelas")).isNull());
        // The count footer reads "0" although no totalsChanged was emitted.
        QCOMPARE(grid.footerText(QStringLiteral("kelas")), QStringLiteral("0"));
    }

    void cellsShowTheirKind() {
        QSqlQueryModel list;
        db::RunQuery(list, m_db->db(),
                     QStringLiteral("select 'Budi'::text as nama, -1250000::float8 as jumlah, 12::bigint as ke, "
                                    "date '2026-12-13' as tgl, true as ispilih, null::float8 as kosong"));
        DataGrid grid;
        grid.setColumns({GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama")),
                         GridColumn::money(QStringLiteral("Jumlah"), QStringLiteral("jumlah")),
                         GridColumn::number(QStringLiteral("Ke"), QStringLiteral("ke")),
                         GridColumn::date(QStringLiteral("Tgl"), QStringLiteral("tgl")),
                         GridColumn::tick(QStringLiteral("Pilih"), QStringLiteral("ispilih")),
                         GridColumn::money(QStringLiteral("Kosong"), QStringLiteral("kosong"))});
        grid.setModel(&list);
        QCOMPARE(grid.isFooterVisible(), false);
        // Column 5, the tick column, is left out here and checked through its check state instead.
        // The money cell shows "-1.250.000" with neither "Rp" nor parentheses, unlike the money
        // footer; the null money cell shows empty, and the date reads day/month/year.
        const QStringList shown{grid.text(0, 1), grid.text(0, 2), grid.text(0, 3), grid.text(0, 4), grid.text(0, 6)};
        QCOMPARE(shown, (QStringList{QStringLiteral("Budi"), QStringLiteral("-1.250.000"), QStringLiteral("12"),
                                     QStringLiteral("13/12/2026"), QString()}));
        QVERIFY(ticked(grid, 0, QStringLiteral("ispilih")));
        // Cells are read-only unless a column says otherwise.
        for (int c = 0; c < grid.gridModel()->columnCount(); ++c)
            QVERIFY(!(grid.gridModel()->flags(grid.gridModel()->index(0, c)) &
                      (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)));
    }

    // The promotion list's "Pilih" column: a click posts at once through the window's own UPDATE.
    void tickColumnPostsAtOnce() {
        FakeDialogs dialogs;
        TestDatabase t;
        // Rows kode 1 to 3 in kode order, so grid row 1 is kode 2; a click on row 1 must change
        // only that row in the database.
        db::RunCommand(t.db(), QStringLiteral("insert into tperiode (kode, kodethnpelajaran, kodesiswa) values "
                                              "(1, 1, 11), (2, 1, 12), (3, 1, 13)"));
        db::SharedQuery list(
            QStringLiteral("adoview"),
            QStringLiteral("select kode, kodesiswa, ispilih from tperiode where kode<>0 order by kode"));
        // The query is loaded before the grid is bound, so the grid must pick up rows already
        // present.
        list.requery(t.db());
        DataGrid grid;
        grid.setColumns({GridColumn::number(QStringLiteral("Siswa"), QStringLiteral("kodesiswa")),
                         GridColumn::tick(QStringLiteral("Pilih"), QStringLiteral("ispilih"))});
        grid.setModel(&list);
        grid.resize(400, 200);
        grid.show();
        // Clicks below need real cell rectangles, so the window must be on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const int pilih = grid.columnOf(QStringLiteral("ispilih"));
        // Reads the database itself, not the grid, to see what a handler really wrote.
        const auto stored = [&t](int kode) {
            return db::queryValue(t.db(), QStringLiteral("select ispilih from tperiode where kode=:k"),
                                  {{QStringLiteral("k"), kode}})
                .toBool();
        };

        // Without a handler the column cannot be changed.
        clickCell(grid.view(), 1, pilih);
        QVERIFY(!ticked(grid, 1, QStringLiteral("ispilih")));

        QList<std::pair<int, bool>> posted;
        // The handler gets the grid row and the new value and posts the UPDATE itself, taking the
        // row's kode from the grid; the tick then shows the new value.
        grid.setTickHandler(QStringLiteral("ispilih"), [&](int row, bool value) {
            posted.append({row, value});
            db::RunCommand(
                t.db(), QStringLiteral("update tperiode set ispilih=:v where kode=:k"),
                {{QStringLiteral("v"), value}, {QStringLiteral("k"), grid.value(row, QStringLiteral("kode"))}});
            return true;
        });
        clickCell(grid.view(), 1, pilih);
        QCOMPARE(posted, (QList<std::pair<int, bool>>{{1, true}}));
        QVERIFY(stored(2));
        QVERIFY(!stored(1) && !stored(3));
        QVERIFY(ticked(grid, 1, QStringLiteral("ispilih")));
        // The click also made row 1 current, so currentRecord carries the new value.
        QCOMPARE(grid.currentRecord().value(QStringLiteral("ispilih")).toBool(), true);
        // Space on the current cell does the same; a second change unticks.
        grid.view()->setFocus();
        // Space acts on the current index, so focus and the current cell are set first.
        grid.view()->setCurrentIndex(grid.gridModel()->index(1, pilih));
        QTest::keyClick(grid.view(), Qt::Key_Space);
        QCOMPARE(posted.last(), (std::pair<int, bool>{1, false}));
        QVERIFY(!stored(2));
        QVERIFY(!ticked(grid, 1, QStringLiteral("ispilih")));

        // A window that reads its list again after posting shows what the database holds.
        grid.setTickHandler(QStringLiteral("ispilih"), [&](int row, bool value) {
            db::RunCommand(
                t.db(), QStringLiteral("update tperiode set ispilih=:v where kode=:k"),
                {{QStringLiteral("v"), value}, {QStringLiteral("k"), grid.value(row, QStringLiteral("kode"))}});
            // After this requery the ticks are rebuilt from the stored rows; row 2 is kode 3.
            list.requery(t.db());
            return true;
        });
        clickCell(grid.view(), 2, pilih);
        QVERIFY(stored(3));
        QVERIFY(ticked(grid, 2, QStringLiteral("ispilih")));

        // A failing update is shown in the error box and the tick stays as it was.
        grid.setTickHandler(QStringLiteral("ispilih"), [&](int, bool) {
            // The handler still returns true, so the message and the unchanged tick come from this
            // failing UPDATE on an unknown column.
            db::RunCommand(t.db(), QStringLiteral("update tperiode set nosuchcolumn=true"));
            return true;
        });
        clickCell(grid.view(), 0, pilih);
        // FakeDialogs keeps the text of each "error" box raised since it was made, so exactly one
        // box appeared.
        QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
        QVERIFY(!ticked(grid, 0, QStringLiteral("ispilih")));
        QVERIFY(!stored(1));
    }

    // Enter and double-click ask for "Edit"; the grid and its shared query stand on the same row.
    void activationAndCurrentRow() {
        db::SharedQuery list(QStringLiteral("pgmaster"),
                             QStringLiteral("select g as kode, 'Kelas ' || g as kelas from generate_series(1, 4) g"));
        DataGrid grid;
        grid.setColumns({GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("kelas"), 150)});
        grid.setModel(&list);
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy activated(&grid, &DataGrid::activated);
        QSignalSpy current(&grid, &DataGrid::currentRowChanged);

        // A requery after binding puts both the grid and the shared query on row 0.
        list.requery(m_db->db());
        QCOMPARE(grid.currentRow(), 0);
        QCOMPARE(list.currentRow(), 0);

        grid.view()->setFocus();
        // Two Down presses from row 0 reach row 2, kode 3 "Kelas 3", and the shared query moves
        // with the grid.
        QTest::keyClick(grid.view(), Qt::Key_Down);
        QTest::keyClick(grid.view(), Qt::Key_Down);
        QCOMPARE(grid.currentRow(), 2);
        QCOMPARE(list.currentRow(), 2);
        QCOMPARE(list.value(QStringLiteral("kelas")).toString(), QStringLiteral("Kelas 3"));
        QCOMPARE(grid.currentRecord().value(QStringLiteral("kode")).toInt(), 3);
        // currentRowChanged carries the new row as its first argument.
        QCOMPARE(current.last().first().toInt(), 2);

        QTest::keyClick(grid.view(), Qt::Key_Return);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.last().first().toInt(), 2);

        // Column 1 is "Kelas" after "No."; the single click makes row 1 current before the
        // double-click activates it.
        const QRect cell = grid.view()->visualRect(grid.gridModel()->index(1, 1));
        QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(activated.size(), 2);
        QCOMPARE(activated.last().first().toInt(), 1);
        // value by field alone reads the current row, here row 1.
        QCOMPARE(grid.value(QStringLiteral("kelas")).toString(), QStringLiteral("Kelas 2"));

        // Moving the shared query moves the grid.
        list.setCurrentRow(3);
        QCOMPARE(grid.currentRow(), 3);
        // A second grid bound later starts where the query stands.
        DataGrid second;
        second.setColumns({GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("kelas"))});
        second.setModel(&list);
        QCOMPARE(second.currentRow(), 3);
        QCOMPARE(list.currentRow(), 3);
        // The second argument replaces the query's SQL; "where false" gives no rows, so the
        // current row becomes -1 and Return no longer emits activated.
        list.requery(m_db->db(), QStringLiteral("select 1 as kode, 'x' as kelas where false"));
        QCOMPARE(grid.currentRow(), -1);
        QVERIFY(grid.currentRecord().isEmpty());
        QCOMPARE(activated.size(), 2);
        QTest::keyClick(grid.view(), Qt::Key_Return);
        QCOMPARE(activated.size(), 2);
    }
};

KALVORO_TEST_CLASS(DataGridTest)

#include "tst_datagrid.moc"
