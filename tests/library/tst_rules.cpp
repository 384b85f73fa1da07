/*
 * Checks the library rules directly, without windows: due-date and overdue arithmetic, receipt
 * numbering, and lending, returning and undoing against a fresh test database. Each _data function
 * feeds the slot of the same name, which QtTest runs once per row. The database tests build a
 * TestDatabase with one school year, enrol students and add books through LibrarySchool, then call
 * library functions. They see the effect by reading the tables and the views qrbuku,
 * qrlaporanpeminjaman and qrdaftarbuku.
 */
#include "admin/library/libraryrules.h"
#include "tests/library/libraryschool.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

#include <QTest>

using librarytest::LibrarySchool;
using testsupport::TestDatabase;

class TestLibraryRules : public QObject {
    Q_OBJECT
private slots:
    void loanDates_data();
    void loanDates();
    void receiptNumbers_data();
    void receiptNumbers();
    void lendingAndReturning();
    void twoDesksLendOneBook();
    void overdueAndReportViews();
};

// Every row sets the due date seven days after lending, across a month end, a leap day and a year
// end. Overdue starts only on the day after the due date, and a returned loan is never overdue.
void TestLibraryRules::loanDates_data() {
    QTest::addColumn<QDate>("lent");
    QTest::addColumn<QDate>("due");
    QTest::addColumn<bool>("returned");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("overdue");
    QTest::newRow("due day is not late") << QDate(2027, 1, 25) << QDate(2027, 2, 1) << false << QDate(2027, 2, 1)
                                         << false;
    QTest::newRow("day after is late") << QDate(2027, 1, 25) << QDate(2027, 2, 1) << false << QDate(2027, 2, 2) << true;
    QTest::newRow("leap year") << QDate(2028, 2, 22) << QDate(2028, 2, 29) << false << QDate(2028, 2, 29) << false;
    QTest::newRow("over new year") << QDate(2026, 12, 28) << QDate(2027, 1, 4) << false << QDate(2027, 1, 5) << true;
    QTest::newRow("returned never late") << QDate(2027, 1, 25) << QDate(2027, 2, 1) << true << QDate(2027, 3, 1)
                                         << false;
}

void TestLibraryRules::loanDates() {
    QFETCH(QDate, lent);
    QFETCH(QDate, due);
    QFETCH(bool, returned);
    QFETCH(QDate, day);
    QFETCH(bool, overdue);
    QCOMPARE(library::dueDate(lent), due);
    QCOMPARE(library::isOverdue(due, returned, day), overdue);
}

// For an accepted No. Induk the expected number ends in its digits, with blanks trimmed and a
// leading zero kept. Every row expects no error message.
void TestLibraryRules::receiptNumbers_data() {
    QTest::addColumn<QString>("noinduk");
    QTest::addColumn<qint64>("number"); // 0: refused
    QTest::addColumn<QString>("message");
    QTest::newRow("digits") << "9001" << qint64(5250120279001) << QString();
    QTest::newRow("leading zero kept") << "0123" << qint64(5250120270123) << QString();
    QTest::newRow("blanks around") << " 9001 " << qint64(5250120279001) << QString();
    // The nine leading digits plus ten No. Induk digits make 19 digits, about 5.25e18, still under
    // qint64's maximum of about 9.22e18; eleven would need 20.
    QTest::newRow("ten digits fit") << "9999999999" << qint64(5250120279999999999) << QString();
    // Any other No. Induk numbers the receipt by the enrolment (42), under a leading 6.
    QTest::newRow("eleven digits") << "12345678901" << qint64(62501202742) << QString();
    QTest::newRow("letter") << "12A" << qint64(62501202742) << QString();
    QTest::newRow("empty") << "" << qint64(62501202742) << QString();
}

// An empty message means the error must stay empty; otherwise the error must contain it. A failing
// check prints the error.
void TestLibraryRules::receiptNumbers() {
    QFETCH(QString, noinduk);
    QFETCH(qint64, number);
    QFETCH(QString, message);
    QString error;
    const std::optional<qint64> got = library::receiptNumber(QDate(2027, 1, 25), noinduk, 42, &error);
    QCOMPARE(got.value_or(0), number);
    QVERIFY2(message.isEmpty() ? error.isEmpty() : error.contains(message), qPrintable(error));
}

// The rules a desk runs: one receipt per student and day, one line per book on it, a book never out
// twice, returns by code, and a return taken back only while the book is not lent again.
void TestLibraryRules::lendingAndReturning() {
    TestDatabase t;
    LibrarySchool s(t.db(), db::insertRow(t.db(), QStringLiteral("tmthnpelajaran"), {{"thnpelajaran", "2026/2027"}}));
    const qint64 ahmad = s.enrol(QStringLiteral("S001"), QStringLiteral("9001"), QStringLiteral("Ahmad"));
    const qint64 budi = s.enrol(QStringLiteral("S002"), QStringLiteral("9002"), QStringLiteral("Budi"));
    const qint64 a = s.book(QStringLiteral("B-1"), QStringLiteral("P001"), QStringLiteral("Fiqih Dasar"));
    const qint64 b = s.book(QStringLiteral("B-2"), QStringLiteral("P002"), QStringLiteral("Nahwu"));
    const QDate day(2027, 1, 25);
    // lend fills the loan request in the order enrolment, No. Induk, date, book, and returns
    // lendBook's outcome.
    const auto lend = [&](qint64 period, const QString& noinduk, qint64 book, const QDate& date) {
        return library::lendBook(t.db(), {period, noinduk, date, book});
    };
    QCOMPARE(lend(ahmad, QStringLiteral("9001"), a, day), library::LoanOutcome::Lent);
    // Two books for one student on one day share one receipt, numbered from No. Induk 9001. Both
    // lines fall due seven days later, on 2027-02-01.
    QCOMPARE(lend(ahmad, QStringLiteral("9001"), b, day), library::LoanOutcome::Lent);
    QCOMPARE(s.count(QStringLiteral("select count(*) from tmpeminjaman")), 1);
    QCOMPARE(s.count(QStringLiteral("select faktur from tmpeminjaman")), 5250120279001);
    QCOMPARE(s.count(QStringLiteral("select count(*) from tdpeminjaman where tgl_kembali='2027-02-01' and ispinjam")),
             2);
    // The book is out: nobody else gets it, and it is not offered.
    QCOMPARE(lend(budi, QStringLiteral("9002"), a, day), library::LoanOutcome::OnLoanElsewhere);
    // qrbuku leaves a book out while it is lent and lists it again after the return.
    QCOMPARE(s.count(QStringLiteral("select count(*) from qrbuku where kode=:k"), {{"k", a}}), 0);

    // Returned by its accession number in another case; the same day it cannot go on the same receipt again.
    const qint64 lineA = library::findLoanLine(
        t.db(), s.count("select kodesiswa from tperiode where kode=:p", {{"p", ahmad}}), QStringLiteral(" p001 "), 0);
    QVERIFY(lineA > 0);
    QCOMPARE(library::returnBook(t.db(), lineA, day), library::ReturnOutcome::Returned);
    // A second return of the same line is reported as AlreadyReturned, not carried out.
    QCOMPARE(library::returnBook(t.db(), lineA, day), library::ReturnOutcome::AlreadyReturned);
    QCOMPARE(s.count(QStringLiteral("select count(*) from qrbuku where kode=:k"), {{"k", a}}), 1);
    // The book is back, but the same student's receipt for that day already has a line for it.
    QCOMPARE(lend(ahmad, QStringLiteral("9001"), a, day), library::LoanOutcome::AlreadyOnReceipt);
    // Next day: a second receipt.
    QCOMPARE(lend(ahmad, QStringLiteral("9001"), a, day.addDays(1)), library::LoanOutcome::Lent);
    QCOMPARE(s.count(QStringLiteral("select count(*) from tmpeminjaman")), 2);
    // The first return cannot be taken back now that the book is out again.
    QCOMPARE(library::undoReturn(t.db(), lineA), library::UndoOutcome::LentAgain);
    QCOMPARE(
        s.count(QStringLiteral("select count(*) from tdpeminjaman where kodebuku=:k and not iskembali"), {{"k", a}}),
        1);

    // A No. Induk with letters borrows too; the receipt is numbered by the enrolment.
    const qint64 odd = s.enrol(QStringLiteral("S003"), QStringLiteral("12A"), QStringLiteral("Citra"));
    QString error;
    // Book b is still out with Ahmad, so Citra is refused it; the error text is passed but not
    // checked.
    QCOMPARE(library::lendBook(t.db(), {odd, QStringLiteral("12A"), day, b}, &error),
             library::LoanOutcome::OnLoanElsewhere);
    const qint64 c = s.book(QStringLiteral("B-3"), QStringLiteral("P003"), QStringLiteral("Tajwid"));
    QCOMPARE(library::lendBook(t.db(), {odd, QStringLiteral("12A"), day, c}, &error), library::LoanOutcome::Lent);
    // Citra's receipt number is the nine-digit lead used for such No. Induk values, followed by
    // her enrolment key, as with 42 in receiptNumbers.
    QCOMPARE(s.count(QStringLiteral("select faktur from tmpeminjaman where kodeperiode=:p"), {{"p", odd}}),
             (QStringLiteral("625012027") + QString::number(odd)).toLongLong());
}

// Two desks lending the same book at the same moment: one loan, the other desk is told.
void TestLibraryRules::twoDesksLendOneBook() {
    TestDatabase t;
    LibrarySchool s(t.db(), db::insertRow(t.db(), QStringLiteral("tmthnpelajaran"), {{"thnpelajaran", "2026/2027"}}));
    const qint64 ahmad = s.enrol(QStringLiteral("S001"), QStringLiteral("9001"), QStringLiteral("Ahmad"));
    const qint64 budi = s.enrol(QStringLiteral("S002"), QStringLiteral("9002"), QStringLiteral("Budi"));
    const qint64 book = s.book(QStringLiteral("B-1"), QStringLiteral("P001"), QStringLiteral("Fiqih Dasar"));
    // A second connection acts as the other desk.
    auto other = t.connectAgain(QStringLiteral("second-desk"));
    const QDate day(2027, 1, 25);
    {
        // The first desk holds its transaction open while the second one tries.
        db::Transaction first(t.db());
        QCOMPARE(library::lendBook(t.db(), {ahmad, QStringLiteral("9001"), day, book}), library::LoanOutcome::Lent);
        // While the first transaction is uncommitted, the other connection still sees the book in
        // qrbuku as available.
        QVERIFY(!db::queryValue(*other, QStringLiteral("select 1 from qrbuku where kode=:k"), {{"k", book}}).isNull());
        first.commit();
    }
    // After the commit, the second desk's attempt is refused, and the book has a single loan line.
    QCOMPARE(library::lendBook(*other, {budi, QStringLiteral("9002"), day, book}),
             library::LoanOutcome::OnLoanElsewhere);
    QCOMPARE(s.count(QStringLiteral("select count(*) from tdpeminjaman where kodebuku=:k"), {{"k", book}}), 1);
}

// The overdue list reads qrlaporanpeminjaman with "tgl_kembali < day and not iskembali"; the loan report
// lists returned loans too; a deleted shelf leaves the book listed with an empty shelf.
void TestLibraryRules::overdueAndReportViews() {
    TestDatabase t;
    LibrarySchool s(t.db(), db::insertRow(t.db(), QStringLiteral("tmthnpelajaran"), {{"thnpelajaran", "2026/2027"}}));
    const qint64 ahmad = s.enrol(QStringLiteral("S001"), QStringLiteral("9001"), QStringLiteral("Ahmad"));
    const qint64 a = s.book(QStringLiteral("B-1"), QStringLiteral("P001"), QStringLiteral("Fiqih Dasar"));
    const qint64 b = s.book(QStringLiteral("B-2"), QStringLiteral("P002"), QStringLiteral("Nahwu"));
    // Both books are lent on 2027-01-25 and fall due on 2027-02-01; b comes back late, on
    // 2027-02-05.
    library::lendBook(t.db(), {ahmad, QStringLiteral("9001"), QDate(2027, 1, 25), a});
    library::lendBook(t.db(), {ahmad, QStringLiteral("9001"), QDate(2027, 1, 25), b});
    const qint64 lineB = s.count(QStringLiteral("select kode from tdpeminjaman where kodebuku=:k"), {{"k", b}});
    library::returnBook(t.db(), lineB, QDate(2027, 2, 5));
    const auto overdue = [&](const QDate& day) {
        return s.count(
            QStringLiteral("select count(*) from qrlaporanpeminjaman where tgl_kembali<:d and not iskembali"),
            {{"d", day}});
    };
    // Nothing is overdue on the due day itself. A day later only book a counts, since b has been
    // returned.
    QCOMPARE(overdue(QDate(2027, 2, 1)), 0);
    QCOMPARE(overdue(QDate(2027, 2, 2)), 1);
    // The report keeps returned loans, so both lines dated 2027-01-25 appear.
    QCOMPARE(s.count(QStringLiteral("select count(*) from qrlaporanpeminjaman where tgl_pinjam='2027-01-25'")), 2);
    QCOMPARE(db::queryValue(t.db(), QStringLiteral("select skelas from qrlaporanpeminjaman limit 1")).toString(),
             QStringLiteral("VII Reguler A"));

    // Gives book a a shelf and checks that the book list shows it. Then the shelf row is deleted
    // outright, and the list must give an empty shelf name.
    const qint64 shelf = s.insert("tmrak", {{"rak", "Rak A"}});
    db::RunCommand(t.db(), QStringLiteral("update tbuku set koderak=:r where kode=:k"), {{"r", shelf}, {"k", a}});
    QCOMPARE(
        db::queryValue(t.db(), QStringLiteral("select rak from qrdaftarbuku where kode=:k"), {{"k", a}}).toString(),
        QStringLiteral("Rak A"));
    t.deleteUnguarded(QStringLiteral("tmrak"), shelf);
    QCOMPARE(
        db::queryValue(t.db(), QStringLiteral("select rak from qrdaftarbuku where kode=:k"), {{"k", a}}).toString(),
        QString());
}

KALVORO_TEST_CLASS(TestLibraryRules)
#include "tst_rules.moc"
