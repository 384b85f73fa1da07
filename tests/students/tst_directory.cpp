/*
 * Tests the student directory window's search box and class filter against one shared set of
 * students. addStudents seeds seven students, six of them in the login year, and each test builds
 * a fresh School, opens the window and reads the "nama" column of its grid. The search test types
 * a text, presses Return and compares the listed names in order. The filter test answers the modal
 * filter dialog through a ModalScript and clicks "Filter" three times in sequence. Both tests end
 * by checking that no message box appeared.
 */
#include "admin/students/tfdatasiswa.h"
#include "common/classfilter.h"
#include "common/lookupbox.h"
#include "tests/students/school.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QLineEdit>
#include <QTableView>

using namespace testsupport;
using namespace studenttest;

namespace directorytest {

// Students of the login year whose village (Sumberejo) stands in a different column each, two more, and
// a student of the earlier year from the same village.
void addStudents(School& s) {
    // Ahmad is the only student with the village in "alamat". Budi, Citra and Dewi carry it in
    // three other columns, so the "sumberejo" row passes only if every one of those columns is
    // searched.
    s.student(columns({{"noinduk", "2026001"}, {"nama", "Ahmad Fauzi"}, {"alamat", "Ds. Sumberejo, Kec. Pare"}}),
              s.vii);
    s.student(columns({{"noinduk", "2026002"}, {"nama", "Budi Santoso"}, {"asal_daerah", "Sumberejo"}}), s.viii);
    s.student(columns({{"noinduk", "2026003"}, {"nama", "Citra Dewi"}, {"konsulat", "Konsulat Sumberejo"}}), s.viii);
    s.student(columns({{"noinduk", "2026004"}, {"nama", "Dewi Lestari"}, {"wali", "Mbah Karto Sumberejo"}}), s.ix);
    // Siti holds the only quote in the register, so the two quote rows of the search data must
    // find her and nobody else.
    s.student(columns({{"noinduk", "2026005"}, {"nama", "Siti Nur'aini"}, {"alamat", "Jl. Mawar 3, Kediri"}}), s.vii);
    // A number with letters in mixed case, for the letter-case row that types "abc".
    s.student(columns({{"noinduk", "2026AbC"}, {"nama", "Hasan"}, {"alamat", "Jl. Kenanga"}}), s.ix);
    // The extra arguments are a room of 0 and the earlier year. Eko is the seventh student and is
    // never listed, which is why the grid starts with six rows.
    s.student(columns({{"noinduk", "2025009"}, {"nama", "Eko Prasetyo"}, {"alamat", "Sumberejo"}}), s.viii, 0,
              s.lastYear);
}

} // namespace directorytest

using namespace directorytest;

class DirectoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the typed text and the names expected in the grid, in grid order.
    void searchFindsTheTextInAnyRegisterColumn_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("village in address, region, consulate or guardian")
            << "sumberejo" << QStringList{"Dewi Lestari", "Ahmad Fauzi", "Budi Santoso", "Citra Dewi"};
        // Surrounding spaces and mixed letter case must both be ignored for this to find
        // "Nur'aini".
        QTest::newRow("name with a quote") << " nur'AI " << QStringList{"Siti Nur'aini"};
        QTest::newRow("a quote alone is data") << "'" << QStringList{"Siti Nur'aini"};
        QTest::newRow("number in other letter case") << "abc" << QStringList{"Hasan"};
        QTest::newRow("nothing matches") << "Malang" << QStringList{};
        // In class order (IX, VII, VIII), then by number.
        QTest::newRow("empty: the whole year") << "  " << QStringList{"Dewi Lestari",  "Hasan",        "Ahmad Fauzi",
                                                                      "Siti Nur'aini", "Budi Santoso", "Citra Dewi"};
    }

    void searchFindsTheTextInAnyRegisterColumn() {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        FakeDialogs dialogs;
        School s;
        addStudents(s);
        Tfdatasiswa w(s.modul, s.session);
        w.show();
        // Before anything is typed, the window already lists the six login-year students.
        QCOMPARE(w.grid->rowCount(), 6);
        typeInto(w.searchBox, typed);
        QTest::keyClick(w.searchBox, Qt::Key_Return);
        QCOMPARE(column(w.grid, QStringLiteral("nama")), names);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void classFilterListsOnlyThatClass() {
        FakeDialogs dialogs;
        School s;
        addStudents(s);
        Tfdatasiswa w(s.modul, s.session);
        w.show();
        QString choice;
        bool ok = true;
        // The script runs when the filter dialog opens. It captures "choice" and "ok" by
        // reference, so each click below uses the values set just before it.
        ModalScript script([&](QDialog& d) {
            auto& filter = dynamic_cast<ClassFilterDialog&>(d);
            QCOMPARE(filter.objectName(), QStringLiteral("Tffilterdatasiswa"));
            filter.classBox->setText(choice);
            click(&filter, ok ? QStringLiteral("Ok") : QStringLiteral("Batal"));
        });

        choice = QStringLiteral("VIII Reguler A");
        click(&w, QStringLiteral("Filter"));
        // Eko is in VIII too, but in the earlier year.
        QCOMPARE(column(w.grid, QStringLiteral("nama")), (QStringList{"Budi Santoso", "Citra Dewi"}));
        // Every listed row shows the chosen class, not only the two names.
        QCOMPARE(column(w.grid, QStringLiteral("skelas")), QStringList(2, QStringLiteral("VIII Reguler A")));

        ok = false;
        choice = QStringLiteral("VII Reguler A");
        click(&w, QStringLiteral("Filter")); // "Batal": the list stays
        // Still the two VIII students from the first filter.
        QCOMPARE(w.grid->rowCount(), 2);

        ok = true;
        choice.clear();
        click(&w, QStringLiteral("Filter")); // no class chosen: the whole year
        QCOMPARE(w.grid->rowCount(), 6);
        QVERIFY(dialogs.messages.isEmpty());
    }
};

KALVORO_TEST_CLASS(DirectoryTest)
#include "tst_directory.moc"
