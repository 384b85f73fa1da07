/*
 * Exercises MarkGrid, a table with a frozen left part, two-level grouped headers and per-column
 * edit rules, against a two-row model of marks. markRows builds the source model, whose header
 * labels are the field names, and markColumns maps those fields to captions, widths, groups and
 * CellRules. Every test sets up its grid in the same order: columns, then the frozen count, then
 * the model. Edits reach the caller only through the commit handler, so the tests record each call
 * as a Commit and compare that list with what the cell then holds. openEditor opens the cell
 * editor with F2, as a user would.
 */
#include "common/markgrid.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

using namespace testsupport;

namespace markgridtest {

// Two students with the fields of a mark list; header texts are the field names.
std::unique_ptr<QStandardItemModel> markRows() {
    // The order here is the model's column order, and it matches markColumns one to one.
    // editsAreCheckedAndHandedOver reads the source model at the grid's column index, which works
    // only because the two orders agree.
    const QStringList fields{QStringLiteral("noinduk"), QStringLiteral("nama"),        QStringLiteral("kkd1"),
                             QStringLiteral("kkd2"),    QStringLiteral("kkd3"),        QStringLiteral("kkd4"),
                             QStringLiteral("kremkd"),  QStringLiteral("krtkd_hasil"), QStringLiteral("uts"),
                             QStringLiteral("remuts"),  QStringLiteral("uts_hasil"),   QStringLiteral("nilai"),
                             QStringLiteral("nr")};
    // Two rows by 13 columns; each row list below must hold one value per field, in the same
    // order.
    auto model = std::make_unique<QStandardItemModel>(2, fields.size());
    model->setHorizontalHeaderLabels(fields);
    // Row 0 has kkd4 at 0 and uts at 70, the values typingAMark expects after its refused edits;
    // row 1 is the row that editsAreCheckedAndHandedOver writes to.
    const QList<QVariantList> rows{
        {QStringLiteral("1001"), QStringLiteral("Ahmad"), 80, 75, 0, 0, 0, 78, 70, 0, 70, QStringLiteral("B"), 74},
        {QStringLiteral("1002"), QStringLiteral("Siti"), 90, 85, 88, 0, 0, 88, 85, 0, 85, QStringLiteral("A"), 87}};
    // Marks are stored as int variants, so a committed value has to come back as an int to compare
    // equal.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < fields.size(); ++c)
            model->setData(model->index(r, c), rows.at(r).at(c));
    return model;
}

// These widths are the numbers the geometry checks add up: the two frozen text columns give 70 +
// 140, and the Kognitif group spans four 45s, a 55 and a 60.
QList<GridColumn> markColumns() {
    // One 0..100 rule is shared by every editable mark. Columns without editing, such as Rata KD
    // and Hasil, are expected by the edit test to refuse any value.
    const CellRule mark = CellRule::range(0, 100);
    const QString kognitif = QStringLiteral("Kognitif");
    const QString uts = QStringLiteral("UTS");
    return {GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 70),
            GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 140),
            GridColumn::number(QStringLiteral("KD1"), QStringLiteral("kkd1"), 45).editing(mark).inGroup(kognitif),
            GridColumn::number(QStringLiteral("KD2"), QStringLiteral("kkd2"), 45).editing(mark).inGroup(kognitif),
            GridColumn::number(QStringLiteral("KD3"), QStringLiteral("kkd3"), 45).editing(mark).inGroup(kognitif),
            GridColumn::number(QStringLiteral("KD4"), QStringLiteral("kkd4"), 45).editing(mark).inGroup(kognitif),
            GridColumn::number(QStringLiteral("Remidi"), QStringLiteral("kremkd"), 55).editing(mark).inGroup(kognitif),
            GridColumn::number(QStringLiteral("Rata KD"), QStringLiteral("krtkd_hasil"), 60).inGroup(kognitif),
            GridColumn::number(QStringLiteral("Nilai"), QStringLiteral("uts"), 50).editing(mark).inGroup(uts),
            GridColumn::number(QStringLiteral("Remidi"), QStringLiteral("remuts"), 55).editing(mark).inGroup(uts),
            GridColumn::number(QStringLiteral("Hasil"), QStringLiteral("uts_hasil"), 50).inGroup(uts),
            GridColumn::text(QStringLiteral("Sikap"), QStringLiteral("nilai"), 50)
                .editing(CellRule::choices({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}))
                .align(Qt::AlignCenter),
            GridColumn::number(QStringLiteral("Nilai Raport"), QStringLiteral("nr"), 80)};
}

// Holds the arguments of one commit handler call; operator== compares row, field and value, so
// QCOMPARE can check a whole list of calls at once.
struct Commit {
    int row;
    QString field;
    QVariant value;
    bool operator==(const Commit& o) const { return row == o.row && field == o.field && value == o.value; }
};

// Opens the editor of the current cell with F2 as a user would and returns it.
QLineEdit* openEditor(QTableView* view) {
    // Flushes deferred deletes first, so an editor the grid has closed and scheduled for deletion
    // no longer lingers among the viewport's children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // F2 opens an editor only where the view's edit triggers and the column allow it. The search
    // then returns the first visible line edit on the viewport, or null if none opened.
    QTest::keyClick(view, Qt::Key_F2);
    for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

} // namespace markgridtest

using namespace markgridtest;

class MarkGridTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The 420 px width makes the thirteen columns overflow, which gives the horizontal scroll bar
    // a range; the frozen view must then show exactly columns 0 and 1.
    void frozenColumnsStayWhileTheRestScrolls() {
        auto rows = markRows();
        MarkGrid grid;
        grid.setColumns(markColumns());
        grid.setFrozenColumns(2);
        grid.setModel(rows.get());
        grid.resize(420, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        // 70 + 140 = 210, the widths of No. Induk and Nama added together.
        QCOMPARE(grid.frozenWidth(), 70 + 140);
        QTableView* frozen = grid.frozenView();
        QVERIFY(frozen->isVisible());
        // Checks every column of the grid model: the frozen view hides each column from index 2
        // on.
        for (int c = 0; c < grid.gridModel()->columnCount(); ++c)
            QCOMPARE(frozen->isColumnHidden(c), c >= 2);

        // Scrolled to the far right, the frozen part has not moved and still shows the names.
        QScrollBar* sideways = grid.view()->horizontalScrollBar();
        QVERIFY(sideways->maximum() > 0);
        sideways->setValue(sideways->maximum());
        // The frozen view stays just inside the main view's frame, at x = frameWidth, after
        // scrolling. Its Nama section starts at 70, right after the 70 px No. Induk column.
        QCOMPARE(frozen->geometry().left(), grid.view()->frameWidth());
        QCOMPARE(frozen->horizontalHeader()->sectionViewportPosition(1), 70);
        // A point 5 px inside the viewport's right edge lands in the last column, so the scroll
        // really reached the end.
        QCOMPARE(grid.view()->columnAt(grid.view()->viewport()->width() - 5), grid.gridModel()->columnCount() - 1);

        // Walking left with the keyboard brings each column out from under the frozen part.
        const int last = grid.gridModel()->columnCount() - 1;
        // Starting on the last column, each Left press moves one column; the loop stops at column
        // 2, the first column that is not frozen.
        grid.view()->setFocus();
        grid.view()->setCurrentIndex(grid.gridModel()->index(0, last));
        for (int c = last - 1; c >= 2; --c) {
            QTest::keyClick(grid.view(), Qt::Key_Left);
            QCOMPARE(grid.view()->currentIndex().column(), c);
            // A cell whose left edge is below frozenWidth would be covered by the frozen part on
            // top of it, so the view must scroll each cell fully into the free area.
            QVERIFY2(grid.view()->visualRect(grid.view()->currentIndex()).left() >= grid.frozenWidth(),
                     qPrintable(QStringLiteral("column %1 is under the frozen columns").arg(c)));
        }

        // Two levels: one caption over the group's columns, single-level columns fill the height.
        auto* header = static_cast<GroupedHeader*>(grid.view()->horizontalHeader());
        // At scroll 0 the Kognitif caption must start exactly where section 2 starts.
        sideways->setValue(0);
        const QRect kognitif = header->groupRect(QStringLiteral("Kognitif"));
        // 4 × 45 + 55 + 60 = 295, the six Kognitif columns (KD1 to KD4, Remidi and Rata KD) under
        // one caption.
        QCOMPARE(kognitif.width(), 45 * 4 + 55 + 60);
        QCOMPARE(kognitif.left(), header->sectionViewportPosition(2));
        // The header is at least two text lines high, one for group captions and one for column
        // captions. The frozen header must match it, or the rows of the two views would sit at
        // different heights.
        QVERIFY(header->height() >= 2 * header->fontMetrics().height());
        QCOMPARE(frozen->horizontalHeader()->height(), header->height());
    }

    // What the window gets for a value put into a cell, and what the cell shows after.
    void editsAreCheckedAndHandedOver_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<QVariant>("handed"); // invalid: refused
        // Values are typed as strings, as an editor gives them; an accepted one is handed over as
        // an int, so "85" arrives as 85.
        QTest::newRow("a mark") << QStringLiteral("kkd3") << QVariant(QStringLiteral("85")) << QVariant(85);
        QTest::newRow("lowest") << QStringLiteral("kkd3") << QVariant(QStringLiteral("0")) << QVariant(0);
        QTest::newRow("highest") << QStringLiteral("uts") << QVariant(QStringLiteral("100")) << QVariant(100);
        // An emptied mark cell commits 0 instead of being refused.
        QTest::newRow("emptied is 0") << QStringLiteral("kremkd") << QVariant(QString()) << QVariant(0);
        // 101 and -5 fall outside CellRule::range(0, 100); the bounds 0 and 100 themselves are
        // accepted by the lowest and highest rows.
        QTest::newRow("above 100") << QStringLiteral("kkd3") << QVariant(QStringLiteral("101")) << QVariant();
        QTest::newRow("negative") << QStringLiteral("kkd3") << QVariant(QStringLiteral("-5")) << QVariant();
        QTest::newRow("not a number") << QStringLiteral("uts") << QVariant(QStringLiteral("8a")) << QVariant();
        // The choices rule matches the lower-case "c" and hands over the listed "C"; "D" is not
        // among A, B and C.
        QTest::newRow("letter in small") << QStringLiteral("nilai") << QVariant(QStringLiteral("c"))
                                         << QVariant(QStringLiteral("C"));
        QTest::newRow("letter not listed") << QStringLiteral("nilai") << QVariant(QStringLiteral("D")) << QVariant();
        // Columns built without editing(...) refuse any value, whether a computed mark or a text
        // field.
        QTest::newRow("read-only result")
            << QStringLiteral("krtkd_hasil") << QVariant(QStringLiteral("90")) << QVariant();
        QTest::newRow("read-only name") << QStringLiteral("nama") << QVariant(QStringLiteral("X")) << QVariant();
    }
    // Writes straight into the grid model with setData, so no editor or validator is involved and
    // only the grid's own rule check decides. setData must return true exactly when a value is
    // handed over.
    void editsAreCheckedAndHandedOver() {
        QFETCH(QString, field);
        QFETCH(QVariant, typed);
        QFETCH(QVariant, handed);
        auto rows = markRows();
        MarkGrid grid;
        grid.setColumns(markColumns());
        grid.setFrozenColumns(2);
        grid.setModel(rows.get());
        QList<Commit> commits;
        // This handler records and accepts every call, so a refusal here can only come from the
        // grid's rule.
        grid.setCommitHandler([&](int row, const QString& f, const QVariant& v) {
            commits.append({row, f, v});
            return true;
        });
        // Read before the write, so that a refused value can be shown to leave the cell unchanged.
        const QVariant before = grid.value(1, field);
        const QModelIndex cell = grid.gridModel()->index(1, grid.columnOf(field));
        const bool accepted = grid.gridModel()->setData(cell, typed);
        QCOMPARE(accepted, handed.isValid());
        if (handed.isValid()) {
            QCOMPARE(commits, (QList<Commit>{{1, field, handed}}));
            QCOMPARE(grid.value(1, field), handed);
            // The shown text of an accepted value is its plain string form: 85 shows as "85".
            QCOMPARE(grid.text(1, cell.column()), handed.toString());
        } else {
            QVERIFY(commits.isEmpty());
            QCOMPARE(grid.value(1, field), before);
        }
        // The other student's row is untouched either way.
        QCOMPARE(grid.value(0, field), rows->index(0, cell.column()).data());
    }

    // Typing into a cell as a user does: the editor takes only digits in range, Enter hands the value over;
    // a handler that refuses (or fails) leaves the old mark.
    void typingAMark() {
        // FakeDialogs catches the message boxes, so the error from the throwing handler can be
        // counted at the end instead of blocking the run.
        FakeDialogs dialogs;
        auto rows = markRows();
        MarkGrid grid;
        grid.setColumns(markColumns());
        grid.setFrozenColumns(2);
        grid.setModel(rows.get());
        grid.resize(500, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QList<Commit> commits;
        bool refuse = false;
        // Every call is appended, even a refused one, so commits counts attempts. With refuse set,
        // uts throws instead of returning false, which covers a handler that fails as well as one
        // that says no.
        grid.setCommitHandler([&](int row, const QString& f, const QVariant& v) {
            commits.append({row, f, v});
            if (f == QLatin1String("uts") && refuse)
                throw std::runtime_error("tnilai is locked");
            return !refuse;
        });
        const int kd4 = grid.columnOf(QStringLiteral("kkd4"));
        grid.view()->setFocus();
        // Row 0's KD4 starts at 0; the editor opened below replaces it.
        grid.view()->setCurrentIndex(grid.gridModel()->index(0, kd4));
        // The grid deletes its cell editor once the value is handed over: only a guarded pointer may
        // be looked at afterwards.
        QPointer<QLineEdit> editor = openEditor(grid.view());
        QVERIFY(editor);
        // The ranged mark column's editor carries a validator, and that validator is what drops
        // the "x" below.
        QVERIFY(editor->validator());
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("9x5")); // "x" is refused
        QCOMPARE(editor->text(), QStringLiteral("95"));
        QTest::keyClick(editor, Qt::Key_Return);
        // QTRY_ waits for the commit to arrive through the event loop. The value comes as the int
        // 95, not the typed "95".
        QTRY_COMPARE(commits, (QList<Commit>{{0, QStringLiteral("kkd4"), 95}}));
        QCOMPARE(grid.value(0, QStringLiteral("kkd4")), QVariant(95));
        // Once the value is committed the editor is either deleted or hidden; either one ends the
        // edit.
        QTRY_VERIFY(!editor || !editor->isVisible());

        // Above 100: Enter does not take it; leaving the cell with Escape keeps the old mark.
        editor = openEditor(grid.view());
        QVERIFY(editor);
        editor->selectAll();
        // "957" is typed in full but lies above 100, so Enter takes nothing and the editor stays
        // open.
        QTest::keyClicks(editor, QStringLiteral("957"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(editor && editor->isVisible());
        // Escape closes the editor without committing, so commits still holds only the first call
        // and KD4 stays 95.
        QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCOMPARE(commits.size(), 1);
        QCOMPARE(grid.value(0, QStringLiteral("kkd4")), QVariant(95));

        // From here on the handler refuses kkd4 and throws for uts. Each try is still recorded,
        // which brings commits to 3.
        refuse = true;
        for (const QString& field : {QStringLiteral("kkd4"), QStringLiteral("uts")}) {
            grid.view()->setCurrentIndex(grid.gridModel()->index(0, grid.columnOf(field)));
            editor = openEditor(grid.view());
            QVERIFY(editor);
            editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("60"));
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        // 1 accepted call + 2 refused calls = 3. Neither refused value reaches the grid: KD4 keeps
        // 95 and uts keeps the 70 that markRows gave row 0.
        QCOMPARE(commits.size(), 3);
        QCOMPARE(grid.value(0, QStringLiteral("kkd4")), QVariant(95));
        QCOMPARE(grid.value(0, QStringLiteral("uts")), QVariant(70));
        // The two refused edits produce exactly one error message box between them.
        QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
    }
};

KALVORO_TEST_CLASS(MarkGridTest)

#include "tst_markgrid.moc"
