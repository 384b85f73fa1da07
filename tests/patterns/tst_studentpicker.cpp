/*
 * Tests the twelve student pickers: their search and year scope, their keyboard and mouse flow,
 * and how a chosen student's barcode is handed back. School builds two school years with students
 * enrolled in each, one student promoted across both and one in the first year only. Opened wraps
 * makeStudentPicker with a callback that records every handed-back code. Searches go through the
 * search box with Cari or Enter, and results are read back from the grid by field name. A picker
 * takes a student only when a row is highlighted; Ok with nothing highlighted shows kNothingChosen
 * and keeps the picker open.
 */
#include "common/datagrid.h"
#include "common/studentpicker.h"
#include "database/keys.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace testsupport;

namespace pickertest {

// Two years; the login year is the second. Ahmad was promoted from VII to VIII, Budi was only there
// in the first year.
struct School {
    TestDatabase t;
    // Both are tmthnpelajaran keys; year is the one every picker is opened with.
    qint64 lastYear = 0;
    qint64 year = 0;

    School() {
        db::Database& d = t.db();
        lastYear = db::insertRow(d, QStringLiteral("tmthnpelajaran"),
                                 {{QStringLiteral("thnpelajaran"), QStringLiteral("2025/2026")}});
        year = db::insertRow(d, QStringLiteral("tmthnpelajaran"),
                             {{QStringLiteral("thnpelajaran"), QStringLiteral("2026/2027")}});
        const qint64 c7 = classOf(QStringLiteral("VII"));
        const qint64 c8 = classOf(QStringLiteral("VIII"));
        // Each student has a barcode, a number and a name; pickers hand back the barcode, while
        // the tests compare lists by number.
        const qint64 ahmad = student(QStringLiteral("B1001"), QStringLiteral("1001"), QStringLiteral("Ahmad"));
        enrol(lastYear, ahmad, c7);
        enrol(year, ahmad, c8);
        enrol(year, student(QStringLiteral("B1002"), QStringLiteral("1002"), QStringLiteral("O'Neil")), c7);
        enrol(lastYear, student(QStringLiteral("B1003"), QStringLiteral("1003"), QStringLiteral("Budi")), c8);
        // The name ABC and the number X-Abc-7 let one search match in both fields, each in a
        // different case.
        enrol(year, student(QStringLiteral("B2001"), QStringLiteral("2001"), QStringLiteral("ABC")), c7);
        enrol(year, student(QStringLiteral("B2002"), QStringLiteral("X-Abc-7"), QStringLiteral("Zaid")), c8);
    }

    // Each class is a tmkelas level plus a tskelas row, and enrolments point at the tskelas key.
    qint64 classOf(const QString& level) {
        const qint64 k = db::insertRow(t.db(), QStringLiteral("tmkelas"), {{QStringLiteral("kelas"), level}});
        return db::insertRow(t.db(), QStringLiteral("tskelas"), {{QStringLiteral("kodekelas"), k}});
    }
    qint64 student(const QString& barcode, const QString& noinduk, const QString& nama) {
        return db::insertRow(t.db(), QStringLiteral("tsiswa"),
                             {{QStringLiteral("barcode"), barcode},
                              {QStringLiteral("noinduk"), noinduk},
                              {QStringLiteral("nama"), nama}});
    }
    // There is one tperiode row per year, student and class, so the promoted student has two rows
    // and shows twice in all-year lists.
    void enrol(qint64 y, qint64 s, qint64 c) {
        db::insertRow(t.db(), QStringLiteral("tperiode"),
                      {{QStringLiteral("kodethnpelajaran"), y},
                       {QStringLiteral("kodesiswa"), s},
                       {QStringLiteral("kodeskelas"), c}});
    }
};

// A picker as the caller opens it, recording every hand-back.
struct Opened {
    QStringList handedBack;
    std::unique_ptr<StudentPicker> picker;

    Opened(School& school, PickerKind kind) {
        // The callback captures this, so an Opened must stay in place while its picker lives.
        picker.reset(
            makeStudentPicker(kind, school.t.db(), school.year, [this](const QString& code) { handedBack << code; }));
        picker->show();
    }
    QStringList column(const QString& field) const {
        QStringList out;
        for (int row = 0; row < picker->grid->rowCount(); ++row)
            out << picker->grid->value(row, field).toString();
        return out;
    }
    void search(const QString& text) {
        typeInto(picker->searchBox, text);
        // Cari runs the search without taking a student.
        click(picker.get(), QStringLiteral("Cari"));
    }
};

} // namespace pickertest

using namespace pickertest;

class TestStudentPicker : public QObject {
    Q_OBJECT
private slots:
    void listsByScope_data();
    void listsByScope();
    void keyboardFlow_data();
    void keyboardFlow();
    void everyPickerStartsInTheSearchBox();
    void handBack();
    void emptyGridTakesNobody();
    void configurations();
    void screenshot();
};

void TestStudentPicker::listsByScope_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("noinduk");
    // Transaksi lists only the login year, and RekapitulasiTabunganPerSiswa serves here as the
    // all-years kind.
    const int year = int(PickerKind::Transaksi);
    const int all = int(PickerKind::RekapitulasiTabunganPerSiswa);
    const QStringList thisYear{QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("2001"),
                               QStringLiteral("X-Abc-7")};
    QTest::newRow("year: only this year's enrolments") << year << QString() << thisYear;
    QTest::newRow("year: blanks only count as empty") << year << QStringLiteral("   ") << thisYear;
    // Across all years the promoted student appears once per year, and the placeholder row never
    // appears.
    QTest::newRow("all years: promoted student twice, placeholder never")
        << all << QString() << QStringList{QStringLiteral("1001"), QStringLiteral("1001"), QStringLiteral("1002"),
                                           QStringLiteral("1003"), QStringLiteral("2001"), QStringLiteral("X-Abc-7")};
    QTest::newRow("year: quote is searched as text")
        << year << QStringLiteral("o'neil") << QStringList{QStringLiteral("1002")};
    QTest::newRow("year: case ignored in name and number")
        << year << QStringLiteral("abc") << QStringList{QStringLiteral("2001"), QStringLiteral("X-Abc-7")};
    QTest::newRow("year: number part") << year << QStringLiteral("100")
                                       << QStringList{QStringLiteral("1001"), QStringLiteral("1002")};
    QTest::newRow("all years: search keeps both years")
        << all << QStringLiteral("ahm") << QStringList{QStringLiteral("1001"), QStringLiteral("1001")};
    QTest::newRow("all years: last year's student")
        << all << QStringLiteral("budi") << QStringList{QStringLiteral("1003")};
    QTest::newRow("year: last year's student is not found") << year << QStringLiteral("budi") << QStringList{};
    // The quote and comment marks are searched as plain text and match nobody, whereas an injected
    // condition would list every student.
    QTest::newRow("injection is only text") << all << QStringLiteral("' or 1=1 --") << QStringList{};
}

void TestStudentPicker::listsByScope() {
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, noinduk);
    FakeDialogs dialogs;
    School school;
    Opened o(school, PickerKind(kind));
    o.search(typed);
    QCOMPARE(o.column(QStringLiteral("noinduk")), noinduk);
    QVERIFY(dialogs.messages.isEmpty());
    // Column 3 holds the class, so the promoted student's two rows read VII, then VIII.
    if (typed.isEmpty() && kind == int(PickerKind::RekapitulasiTabunganPerSiswa))
        // The promoted student's two rows show the class of each year.
        QCOMPARE(o.picker->grid->text(0, 3) + QLatin1Char('/') + o.picker->grid->text(1, 3),
                 QStringLiteral("VII/VIII"));
}

// Opened from a busy desk or with a scanner: the cursor waits in the search box; Enter filters, Enter
// again takes the highlighted student. An Enter or "Ok" on the whole list takes nobody.
void TestStudentPicker::keyboardFlow_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("downs"); // arrow presses after the filter, 0: Enter stays in the box
    QTest::addColumn<QString>("taken");
    // X-Abc-7 matches only one student, whose barcode B2002 is taken by the second Enter.
    QTest::newRow("scanned code, second Enter takes it") << QStringLiteral("X-Abc-7") << 0 << QStringLiteral("B2002");
    QTest::newRow("typed name, second Enter takes the first row")
        << QStringLiteral("zai") << 0 << QStringLiteral("B2002");
    // 100 matches 1001 and 1002; two Down presses move focus into the grid and onto 1002's row, so
    // B1002 is taken.
    QTest::newRow("arrowed to the second row, Enter in the list")
        << QStringLiteral("100") << 2 << QStringLiteral("B1002");
}

void TestStudentPicker::keyboardFlow() {
    QFETCH(QString, typed);
    QFETCH(int, downs);
    QFETCH(QString, taken);
    FakeDialogs dialogs;
    School school;
    QLineEdit callerBox;
    QStringList refreshed;
    // intoBox writes the chosen code into callerBox and then runs the refresh, which records the
    // box text at that moment.
    StudentPicker picker(school.t.db(), school.year, pickerConfig(PickerKind::KreditTabungan),
                         StudentPicker::intoBox(&callerBox, [&] { refreshed << callerBox.text(); }));
    int result = -1;
    {
        ModalScript script([&](QDialog& d) {
            auto& p = dynamic_cast<StudentPicker&>(d);
            QCOMPARE(p.focusWidget(), p.searchBox);
            // KreditTabungan lists this year's four students before any search.
            QCOMPARE(p.grid->rowCount(), 4);
            QCOMPARE(p.grid->currentRow(), -1); // the whole list: nobody highlighted
            // Enter on the unfiltered list neither closes the picker nor shows a message; only the
            // Ok below reports kNothingChosen, and only once.
            QTest::keyClick(p.searchBox, Qt::Key_Return);
            QVERIFY(p.isVisible());
            click(&p, QStringLiteral("Ok"));
            QVERIFY(p.isVisible());
            QCOMPARE(dialogs.texts(), QStringList{StudentPicker::kNothingChosen});
            QVERIFY(refreshed.isEmpty());

            QTest::keyClicks(p.searchBox, typed);
            QTest::keyClick(p.searchBox, Qt::Key_Return);
            QVERIFY(p.isVisible()); // the first Enter filters
            // Filtering highlights the first row, so the next Enter has a student to take.
            QCOMPARE(p.grid->currentRow(), 0);
            if (downs == 0) {
                QTest::keyClick(p.searchBox, Qt::Key_Return);
            } else {
                for (int i = 0; i < downs; ++i)
                    QTest::keyClick(p.focusWidget(), Qt::Key_Down);
                QCOMPARE(p.focusWidget(), p.grid->view());
                QTest::keyClick(p.grid->view(), Qt::Key_Return);
            }
        });
        result = openModal(picker);
    }
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(callerBox.text(), taken);
    // The refresh sees the new code, which shows the box is written before the callback runs.
    QCOMPARE(refreshed, QStringList{taken}); // the code is in the box when the refresh runs
}

// Every picker, whatever window opens it, puts the cursor in its search box with nobody highlighted;
// a changed text is filtered first, never taken with the old list's row.
void TestStudentPicker::everyPickerStartsInTheSearchBox() {
    FakeDialogs dialogs;
    School school;
    // Every configuration goes through the same steps, so any kind that breaks the focus or
    // highlight rule fails here.
    for (const PickerConfig& config : pickerConfigs()) {
        QStringList handedBack;
        StudentPicker p(school.t.db(), school.year, config, [&](const QString& code) { handedBack << code; });
        p.show();
        QCOMPARE(p.focusWidget(), p.searchBox);
        QCOMPARE(p.grid->currentRow(), -1);
        typeInto(p.searchBox, QStringLiteral("ahm"));
        QTest::keyClick(p.searchBox, Qt::Key_Return);
        // This Enter follows a changed text, so it filters again instead of taking the first
        // search's row; only the third Enter takes a student.
        typeInto(p.searchBox, QStringLiteral("o'neil"));
        QTest::keyClick(p.searchBox, Qt::Key_Return);
        QVERIFY(handedBack.isEmpty());
        QCOMPARE(p.grid->value(QStringLiteral("noinduk")).toString(), QStringLiteral("1002"));
        QTest::keyClick(p.searchBox, Qt::Key_Return);
        QCOMPARE(handedBack, QStringList{QStringLiteral("B1002")});
    }
    QVERIFY(dialogs.messages.isEmpty());
}

void TestStudentPicker::handBack() {
    FakeDialogs dialogs;
    School school;
    {
        Opened o(school, PickerKind::Transaksi);
        // Row 1 is the second of this year's students by number, 1002, whose barcode is B1002.
        o.picker->grid->setCurrentRow(1);
        click(o.picker.get(), QStringLiteral("Ok"));
        QCOMPARE(o.handedBack, QStringList{QStringLiteral("B1002")});
        QCOMPARE(o.picker->result(), int(QDialog::Accepted));
        QVERIFY(!o.picker->isVisible());
    }
    {
        Opened o(school, PickerKind::Transaksi);
        QTableView* view = o.picker->grid->view();
        // The cell at row 2, column 2 lies on 2001's row, and the clicks land on its centre.
        const QRect cell = view->visualRect(view->model()->index(2, 2));
        // The first click of a double click, then the second.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        // A single click only highlights, and nothing is handed back until the double click.
        QVERIFY(o.handedBack.isEmpty());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(o.handedBack, QStringList{QStringLiteral("B2001")});
        QCOMPARE(o.picker->result(), int(QDialog::Accepted));
    }
    {
        Opened o(school, PickerKind::Transaksi);
        o.picker->grid->setCurrentRow(1);
        // Batal closes the picker as rejected even with a row highlighted, and hands nothing back.
        click(o.picker.get(), QStringLiteral("Batal"));
        QVERIFY(o.handedBack.isEmpty());
        QCOMPARE(o.picker->result(), int(QDialog::Rejected));
        QVERIFY(!o.picker->isVisible());
    }
    QVERIFY(dialogs.messages.isEmpty());
}

// "Ok" on a search that found nobody says so and keeps the picker open: the caller's student stays.
void TestStudentPicker::emptyGridTakesNobody() {
    FakeDialogs dialogs;
    School school;
    Opened o(school, PickerKind::Peminjaman);
    typeInto(o.picker->searchBox, QStringLiteral("tidak ada"));
    // Key_Enter behaves like Return here: the first press filters down to no rows, and the second
    // takes nobody.
    QTest::keyClick(o.picker->searchBox, Qt::Key_Enter);
    QCOMPARE(o.picker->grid->rowCount(), 0);
    QTest::keyClick(o.picker->searchBox, Qt::Key_Enter);
    // Ok on an empty grid shows kNothingChosen and leaves the picker open.
    click(o.picker.get(), QStringLiteral("Ok"));
    QVERIFY(o.handedBack.isEmpty());
    QVERIFY(o.picker->isVisible());
    QCOMPARE(dialogs.texts(), QStringList{StudentPicker::kNothingChosen});
}

void TestStudentPicker::configurations() {
    // Twelve pickers, each under its own class name.
    QCOMPARE(pickerConfigs().size(), 12);
    QSet<QString> names;
    int allYears = 0;
    for (const PickerConfig& c : pickerConfigs()) {
        names.insert(c.className);
        allYears += c.scope == PickerScope::AllYears;
    }
    QCOMPARE(names.size(), 12);
    // Seven of the twelve list all years, and the rest list only the login year.
    QCOMPARE(allYears, 7);
    School school;
    // An empty callback is accepted here, since the picker is only built and never used to pick.
    std::unique_ptr<StudentPicker> p(makeStudentPicker(PickerKind::PengembalianBuku, school.t.db(), school.year, {}));
    // makeStudentPicker names the dialog after the kind's class name and titles it Daftar Siswa.
    QCOMPARE(p->objectName(), QStringLiteral("Tfdaftarsiswapengembalianbuku"));
    QCOMPARE(p->windowTitle(), QStringLiteral("Daftar Siswa"));
}

void TestStudentPicker::screenshot() {
    const QString folder = qEnvironmentVariable("KALVORO_SCREENS");
    if (folder.isEmpty())
        QSKIP("set KALVORO_SCREENS to a folder to save a picture of the picker");
    School school;
    Opened o(school, PickerKind::RekapitulasiTabunganPerSiswa);
    // Row 2 is highlighted so that the picture shows a selection in the all-years list.
    o.picker->grid->setCurrentRow(2);
    QTest::qWait(50);
    QVERIFY(o.picker->grab().save(folder + QStringLiteral("/patterns-studentpicker.png")));
}

KALVORO_TEST_CLASS(TestStudentPicker)
#include "tst_studentpicker.moc"
