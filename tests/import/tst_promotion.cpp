/*
 * Drives the student-promotion desk, the alumni list and the exit-mutation forms against a seeded
 * school, then checks the enrolment rows they write. Each test builds a fresh Year fixture; its
 * constructor seeds last year's classes and sets the login year to last year. FakeDialogs collects
 * message texts for the checks, and ModalScript answers the modal forms. Promotion and graduation
 * go through the Tfpostingnaikkelas pages in order: students are picked per class on page 0, then
 * posted from page 1 or page 2. The exit tests first move the login year to the new year, because
 * those forms act on that year's enrolments.
 */
#include "admin/students/studentwindows.h"
#include "admin/students/tfdaftarsiswaalumni.h"
#include "admin/students/tfinputdatamutasisiswakeluar.h"
#include "admin/students/tfpostingnaikkelas.h"
#include "common/datagrid.h"
#include "common/lookupbox.h"
#include "tests/students/school.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

using namespace testsupport;
using namespace studenttest;

namespace promotiontest {

// Last year's classes VII and VIII, a leaver among them, a student already enrolled in the new year, and a
// ticked enrolment of the new year that no run of last year may touch. The desk works in last year.
struct Year : School {
    // Keys of the five tsiswa rows; the fields below hold tperiode keys.
    qint64 ahmad = 0, budi = 0, citra = 0, dewi = 0, eko = 0;
    // Last-year enrolment keys of four of the students, plus otherYearTicked, Fajar's ticked
    // new-year enrolment that a posting from last year must leave alone.
    qint64 ahmadLast = 0, citraLast = 0, dewiLast = 0, ekoLast = 0, otherYearTicked = 0;
    Year() {
        // Ahmad, Budi, Dewi and Eko start in VII and Citra in VIII, all in last year, so VII has
        // four candidates until Eko is marked a leaver below.
        ahmad = student(columns({{"noinduk", "1001"}, {"nama", "Ahmad"}, {"barcode", "S1"}}), vii, 0, lastYear);
        budi = student(columns({{"noinduk", "1002"}, {"nama", "Budi"}, {"barcode", "S2"}}), vii, 0, lastYear);
        citra = student(columns({{"noinduk", "1003"}, {"nama", "Citra"}, {"barcode", "S3"}}), viii, 0, lastYear);
        dewi = student(columns({{"noinduk", "1004"}, {"nama", "Dewi"}, {"barcode", "S4"}}), vii, 0, lastYear);
        eko = student(columns({{"noinduk", "1005"}, {"nama", "Eko"}, {"barcode", "S5"}}), vii, 0, lastYear);
        // Reads back the last-year enrolment keys that the tests inspect or change.
        ahmadLast = periode(ahmad, lastYear);
        citraLast = periode(citra, lastYear);
        dewiLast = periode(dewi, lastYear);
        ekoLast = periode(eko, lastYear);
        // Makes Eko's last-year row inactive and mutated out. This keeps him off the promotion
        // desk's class list and makes his row the one exit mutation counted in the last test.
        db::RunCommand(t.db(), QStringLiteral("update tperiode set isaktif=false, ismutasikeluar=true where kode=:k"),
                       {{QStringLiteral("k"), ekoLast}});
        // Dewi now has a new-year row in VIII, so promoting her must be refused and graduating her
        // leaves her off the alumni list.
        enrol(dewi, viii, 0, year); // already placed in the new year
        // Fajar's enrolment is created and then ticked (ispilih) below; the first test checks that
        // posting from last year leaves its ispost false.
        otherYearTicked = enrol(student(columns({{"noinduk", "2001"}, {"nama", "Fajar"}}), vii), vii);
        db::RunCommand(t.db(), QStringLiteral("update tperiode set ispilih=true where kode=:k"),
                       {{QStringLiteral("k"), otherYearTicked}});
        // Tfpostingnaikkelas and the exit forms read the year from session, which is why the exit
        // tests overwrite it with year after construction.
        session.kodethnpelajaranlogin = lastYear;
    }
    // count() yields the query's single value, so here it returns the enrolment's kode rather than
    // a count.
    qint64 periode(qint64 kodesiswa, qint64 inYear) {
        return count(QStringLiteral("select kode from tperiode where kodesiswa=:s and kodethnpelajaran=:y"),
                     {{QStringLiteral("s"), kodesiswa}, {QStringLiteral("y"), inYear}});
    }
    // Whole tperiode row of one student in one year; tests read kodeskelas, isaktif, isalumni,
    // ispost and ismutasikeluar from it.
    QSqlRecord enrolment(qint64 kodesiswa, qint64 inYear) {
        return row(QStringLiteral("select * from tperiode where kodesiswa=:s and kodethnpelajaran=:y"),
                   {{QStringLiteral("s"), kodesiswa}, {QStringLiteral("y"), inYear}});
    }
    // Rows with kodesiswa 0 are left out. The first test compares this total before and after
    // posting to count the new enrolments.
    qint64 enrolments() { return count(QStringLiteral("select count(*) from tperiode where kodesiswa<>0")); }
};

// Sets the class lookup and presses View to refill classGrid. Ticks made before switching classes
// stay with their rows: the promotion page later lists students from both VII and VIII.
void showClass(Tfpostingnaikkelas& w, qint64 kodeskelas) {
    w.classBox->setKey(kodeskelas);
    click(&w, QStringLiteral("View"));
}

} // namespace promotiontest

using namespace promotiontest;

class PromotionTest : public QObject {
    Q_OBJECT
private slots:
    // Ticks Ahmad and Dewi in VII and all of VIII, then posts them into IX of the new year. Only
    // two enrolments are expected, because Dewi already has a new-year row and is reported
    // instead.
    void twoClassesGoIntoOneNewClassAndOnlyMovedRowsArePosted() {
        Year school;
        FakeDialogs dialogs;
        Tfpostingnaikkelas w(school.modul, school.session);
        w.show();
        w.sourceYearBox->setKey(school.lastYear);
        QCOMPARE(w.targetYearBox->count(), 2); // the placeholder and the following year only
        showClass(w, school.vii);
        // The leaver is not listed.
        QCOMPARE(column(w.classGrid, QStringLiteral("nama")), (QStringList{"Ahmad", "Budi", "Dewi"}));
        // Ahmad and Dewi by hand in VII, then all of VIII with "Check".
        QVERIFY(w.classGrid->gridModel()->setData(
            w.classGrid->gridModel()->index(0, w.classGrid->columnOf(QStringLiteral("ispilih"))), true, Qt::EditRole));
        // Row 2 is Dewi, given the grid order Ahmad, Budi, Dewi checked above; Budi at row 1 stays
        // unticked.
        QVERIFY(w.classGrid->gridModel()->setData(
            w.classGrid->gridModel()->index(2, w.classGrid->columnOf(QStringLiteral("ispilih"))), true, Qt::EditRole));
        showClass(w, school.viii);
        // VIII holds only Citra, so Check ticks one row and the button flips to UnCheck.
        click(&w, QStringLiteral("Check"));
        QCOMPARE(w.checkButton->text(), QStringLiteral("UnCheck"));
        QCOMPARE(column(w.classGrid, QStringLiteral("ispilih")), QStringList{QStringLiteral("true")});

        // The promotion page gathers the ticked rows of both visited classes: Ahmad and Dewi from
        // VII, Citra from VIII.
        click(&w, QStringLiteral("Proses Naik Kelas"));
        QCOMPARE(w.pages->currentIndex(), 1);
        QCOMPARE(column(w.promotionGrid, QStringLiteral("nama")), (QStringList{"Ahmad", "Citra", "Dewi"}));
        // With no target year chosen, Posting is refused with a message and writes nothing.
        click(w.pages->currentWidget(), QStringLiteral("Posting"));
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Pilih Dahulu Thn Pelajaran")});
        w.targetYearBox->setKey(school.year);
        w.newClassBox->setKey(school.ix);
        dialogs.clear();
        const qint64 before = school.enrolments();
        click(w.pages->currentWidget(), QStringLiteral("Posting"));

        // Ahmad and Citra each get a new-year row in IX; Dewi adds none, so the total rises by
        // exactly 2.
        QCOMPARE(school.enrolments(), before + 2);
        QCOMPARE(school.enrolment(school.ahmad, school.year).value("kodeskelas").toLongLong(), school.ix);
        QCOMPARE(school.enrolment(school.citra, school.year).value("kodeskelas").toLongLong(), school.ix);
        QVERIFY(school.enrolment(school.citra, school.year).value("isaktif").toBool());
        // Dewi already has her place in the new year: named, not moved, not posted.
        QCOMPARE(dialogs.texts().size(), 1);
        QVERIFY(dialogs.texts().first().contains(QLatin1String("1004 Dewi")));
        QCOMPARE(school.enrolment(school.dewi, school.year).value("kodeskelas").toLongLong(), school.viii);
        // Exactly two rows carry ispost; the lines that follow pin them to the last-year rows of
        // Ahmad and Citra.
        QCOMPARE(school.count(QStringLiteral("select count(*) from tperiode where ispost")), 2);
        QVERIFY(school.enrolment(school.ahmad, school.lastYear).value("ispost").toBool());
        QVERIFY(!school.enrolment(school.dewi, school.lastYear).value("ispost").toBool());
        // Fajar's row was ticked but belongs to the new year, so a posting from last year leaves
        // it unposted.
        QVERIFY(!school
                     .row(QStringLiteral("select ispost from tperiode where kode=:k"),
                          {{QStringLiteral("k"), school.otherYearTicked}})
                     .value("ispost")
                     .toBool());
        // Back on the selection page, the moved are gone from their class.
        QCOMPARE(w.pages->currentIndex(), 0);
        // VIII showed only Citra, and she was moved, so the grid is now empty.
        QCOMPARE(w.classGrid->rowCount(), 0);

        // A repeat creates nothing.
        click(&w, QStringLiteral("Proses Naik Kelas"));
        // The target year and class are chosen again for the second run, so the unchanged count is
        // not caused by a refusal for a missing year.
        w.targetYearBox->setKey(school.year);
        w.newClassBox->setKey(school.ix);
        click(w.pages->currentWidget(), QStringLiteral("Posting"));
        QCOMPARE(school.enrolments(), before + 2);
    }

    // Graduates all of VII and VIII into the new year as alumni, then checks that the new rows
    // keep the old class and that the alumni list shows the graduates.
    void graduatesKeepTheirClassesAndAreListedAsAlumni() {
        Year school;
        FakeDialogs dialogs;
        Tfpostingnaikkelas w(school.modul, school.session);
        w.show();
        w.sourceYearBox->setKey(school.lastYear);
        showClass(w, school.vii);
        w.pickBox->click(); // ticks the whole class
        showClass(w, school.viii);
        w.pickBox->click(); // the box was left ticked: this unticks VIII, the next click ticks it
        w.pickBox->click();
        // Proses Alumni opens page 2, which asks only for the graduation year before posting.
        click(&w, QStringLiteral("Proses Alumni"));
        QCOMPARE(w.pages->currentIndex(), 2);
        w.graduationYearBox->setKey(school.year);
        click(w.pages->currentWidget(), QStringLiteral("Posting"));
        const QSqlRecord ahmad = school.enrolment(school.ahmad, school.year);
        // The alumni row in the new year keeps last year's class VII instead of a new one, and it
        // is inactive.
        QCOMPARE(ahmad.value("kodeskelas").toLongLong(), school.vii);
        QVERIFY(ahmad.value("isalumni").toBool());
        QVERIFY(!ahmad.value("isaktif").toBool());
        QCOMPARE(school.enrolment(school.citra, school.year).value("kodeskelas").toLongLong(), school.viii);

        // Dewi was ticked with VII but is already enrolled in the new year, so she is absent from
        // this list; Eko was never offered.
        Tfdaftarsiswaalumni alumni(school.modul.Connection);
        alumni.show();
        QCOMPARE(column(alumni.grid, QStringLiteral("nama")), (QStringList{"Ahmad", "Budi", "Citra"}));
        // Searching for cit narrows the list to Citra, and the skelas column shows her class name.
        typeInto(alumni.searchBox, QStringLiteral("cit"));
        click(&alumni, QStringLiteral("Cari"));
        QCOMPARE(column(alumni.grid, QStringLiteral("skelas")), QStringList{QStringLiteral("VIII Reguler A")});
    }

    // Records Dewi's exit in the new year through the list and its form. It then opens the same
    // form with Edit and ticks active again to undo the exit.
    void exitMutationAndItsUndo() {
        Year school;
        school.session.kodethnpelajaranlogin = school.year; // Dewi is enrolled in this year, Budi is not
        FakeDialogs dialogs;
        Tfinputdatamutasisiswakeluar list(school.modul, school.session);
        list.show();
        // The list starts empty because the only seeded exit mutation, Eko's, lies in last year.
        QCOMPARE(list.grid->rowCount(), 0);
        // One script answers both dialogs. list.isnew separates the Tambah run, which searches and
        // fills the form, from the Edit run, which reactivates the student.
        ModalScript script([&](QDialog& d) {
            auto& form = dynamic_cast<Tfinputmutasikeluar&>(d);
            if (list.isnew) {
                typeInto(form.searchBox, QStringLiteral("dew"));
                QTest::keyClick(form.searchBox, Qt::Key_Return);
                QCOMPARE(column(form.studentGrid, QStringLiteral("nama")), QStringList{QStringLiteral("Dewi")});
                // Choosing the single search hit moves the form to its detail page, index 1.
                form.choose(0);
                QCOMPARE(form.pages->currentIndex(), 1);
                form.schoolBox->setText(QStringLiteral("MTs Negeri 2 Blitar"));
                form.reasonBox->setPlainText(QStringLiteral("Ikut orang tua pindah"));
            } else {
                QCOMPARE(form.classBox->text(), QStringLiteral("VIII Reguler A"));
                // Ticking active is what turns the Edit save into an undo of the exit.
                form.activeBox->setChecked(true);
            }
            click(&form, QStringLiteral("Simpan"));
        });
        // Saving asks for confirmation once, and that text is recorded under confirm.
        click(&list, QStringLiteral("Tambah"));
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")),
                 QStringList{QStringLiteral("Anda Yakin Akan Memutasi Keluar?")});
        QSqlRecord dewi = school.enrolment(school.dewi, school.year);
        QVERIFY(!dewi.value("isaktif").toBool());
        QVERIFY(dewi.value("ismutasikeluar").toBool());
        // The destination school is stored on the student row in tsiswa, not on the enrolment.
        QCOMPARE(school
                     .row(QStringLiteral("select sekolah_tujuan from tsiswa where kode=:k"),
                          {{QStringLiteral("k"), school.dewi}})
                     .value(0)
                     .toString(),
                 QStringLiteral("MTs Negeri 2 Blitar"));
        QCOMPARE(column(list.grid, QStringLiteral("nama")), QStringList{QStringLiteral("Dewi")});
        // Last year's enrolment is not touched.
        QVERIFY(school.enrolment(school.dewi, school.lastYear).value("isaktif").toBool());

        // After reactivation the student is no longer an exit, so the list empties again.
        click(&list, QStringLiteral("Edit"));
        dewi = school.enrolment(school.dewi, school.year);
        QVERIFY(dewi.value("isaktif").toBool());
        QVERIFY(!dewi.value("ismutasikeluar").toBool());
        QCOMPARE(list.grid->rowCount(), 0);
    }

    // Opens the exit form directly for Budi, who has no new-year enrolment. The save is refused
    // with a warning, and neither tsiswa nor tperiode changes.
    void aStudentWithoutEnrolmentInTheYearChangesNoRow() {
        Year school;
        school.session.kodethnpelajaranlogin = school.year;
        FakeDialogs dialogs;
        Tfinputmutasikeluar form(school.modul, school.session, school.budi);
        form.show();
        form.schoolBox->setText(QStringLiteral("SMP Lain"));
        click(&form, QStringLiteral("Simpan"));
        QCOMPARE(dialogs.texts(QStringLiteral("warning")),
                 QStringList{QStringLiteral("Siswa Tidak Terdaftar Di Thn Pelajaran Ini")});
        QVERIFY(school
                    .row(QStringLiteral("select sekolah_tujuan from tsiswa where kode=:k"),
                         {{QStringLiteral("k"), school.budi}})
                    .value(0)
                    .isNull());
        QCOMPARE(school.count(QStringLiteral("select count(*) from tperiode where ismutasikeluar")), 1); // Eko's
    }
};

KALVORO_TEST_CLASS(PromotionTest)
#include "tst_promotion.moc"
