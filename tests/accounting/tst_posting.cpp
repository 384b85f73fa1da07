/*
 * Tests the posting of student fee payments into the cash books. Each test builds its data, then
 * opens "Tfkasmasuk" through the Bookkeeper, whose inList step runs while the list window is open.
 * The step sets the window's clock so the posting day is fixed rather than today, clicks "Posting
 * Pembayaran", and checks the dialog texts and grid. The test then queries the book views and the
 * journal table directly, to check the result and that nothing else changed.
 */
#include "admin/accounting/cashbook.h"
#include "tests/accounting/bookkeeper.h"
#include "tests/accounting/feepayments.h"
#include "tests/support/testmain.h"

#include <QRegularExpression>
#include <QTest>
#include <atomic>

using namespace testsupport;
using namespace accountingtest;
using paymenttest::FeeSchool;

namespace {

// Posted lines per book, and the journal as it stands, to show what a run changed.
int count(db::Database& d, const char* sql) {
    // Also used for sums and keys; the value is cut to int, so a null result reads as 0.
    return db::queryValue(d, QString::fromLatin1(sql)).toInt();
}

// Every detail row's full text in key order, so a change to any column of any line changes the
// string; comparing two snapshots shows whether a run wrote anything.
QString journalText(db::Database& d) {
    return db::queryValue(d, QStringLiteral("select string_agg(t::text, ';' order by kode) from tdtransaksi t"))
        .toString();
}

// Two students' months paid on the payment day: six fee lines, unposted.
struct PaidSchool {
    Bookkeeper b;
    FeeSchool school{b.db(), b.desk.year};
    // The payment day and posting day differ so the list can show which of the two it files lines
    // under.
    QDate payDay{2026, 7, 13};
    QDate postDay{2026, 8, 3};
    PaidSchool() {
        // Each student's paid month gives three fee lines, so the two give the six lines and 2 ×
        // 350 000 = 700 000 the tests expect.
        payMonth(school, school.enrol(QStringLiteral("S001"), QStringLiteral("2026001"), QStringLiteral("Ahmad")),
                 payDay, 1);
        payMonth(school, school.enrol(QStringLiteral("S002"), QStringLiteral("2026002"), QStringLiteral("Umar")),
                 payDay, 1);
    }
};

} // namespace

class PostingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Payments are in no book until posted; "Posting Pembayaran" posts them all with the chosen day,
    // under which the list shows them; a second run changes nothing; a posted fee line cannot be edited.
    void postingBooksPaymentsUnderThePostingDay() {
        PaidSchool s;
        auto& d = s.b.db();
        // Paid lines reach none of the four books before posting.
        for (const char* book : {"select count(*) from qrkasmasuk", "select count(*) from qrbukukas",
                                 "select count(*) from qrbukujurnal", "select count(*) from qrbukubesar"})
            QCOMPARE(count(d, book), 0);

        QString afterFirstRun;
        bool inputOpened = false;
        // Editing a posted fee line must show a message and never open the input window; checked
        // after the window closes.
        s.b.inInput = [&](CashInput&) { inputOpened = true; };
        s.b.inList = [&](CashList& w) {
            // Fixes "today" for the posting run, so every line gets 3 August.
            w.clock = [&] { return s.postDay; };
            click(&w, QStringLiteral("Posting Pembayaran"));
            QCOMPARE(s.b.dialogs.texts(), QStringList{QStringLiteral("6 Baris Pembayaran Telah Diposting")});
            // Filtered by the payment day the list is empty and by the posting day it holds all
            // six lines, so the list is keyed on the posting day.
            showDays(w, s.payDay, s.payDay);
            QCOMPARE(w.grid->rowCount(), 0);
            showDays(w, s.postDay, s.postDay);
            QCOMPARE(w.grid->rowCount(), 6);
            QCOMPARE(w.grid->footerText(QStringLiteral("debet")), QStringLiteral("Rp700.000"));
            QCOMPARE(w.grid->text(0, 1), QStringLiteral("03/08/2026"));
            afterFirstRun = journalText(d);

            s.b.dialogs.clear();
            // A second run on another day; if it touched posted lines their posting day would
            // become 1 September and the journal snapshot would differ.
            w.clock = [] { return QDate(2026, 9, 1); };
            click(&w, QStringLiteral("Posting Pembayaran"));
            QCOMPARE(s.b.dialogs.texts(), QStringList{QStringLiteral("Tidak Ada Pembayaran Yang Belum Diposting")});
            QCOMPARE(journalText(d), afterFirstRun);

            s.b.dialogs.clear();
            // Row 2 is one of the six posted fee lines.
            w.grid->setCurrentRow(2);
            click(&w, QStringLiteral("Edit"));
            QCOMPARE(s.b.dialogs.texts(QStringLiteral("information")),
                     QStringList{QStringLiteral("Pembukuan Dari Pembayaran Siswa Tidak Bisa Diedit")});
        };
        s.b.open("Tfkasmasuk");
        QVERIFY(!inputOpened);
        QCOMPARE(count(d, "select count(*) from qrbukukas where tgl_post='2026-08-03'"), 6);
        QCOMPARE(count(d, "select sum(debet) from qrbukubesar"), 700000);
        // Nor can the line be changed behind the window's back.
        const qint64 header = count(d, "select min(kodemtransaksi) from tdtransaksi");
        cash::Entry e = cash::loadEntry(d, cash::Kind::Receipt, header);
        e.description = QStringLiteral("diubah");
        // The database itself refuses to save a change to a posted payment line, outside the
        // window's own check.
        QVERIFY_THROWS_EXCEPTION(db::Error, cash::saveEntry(d, cash::Kind::Receipt, e, 1));
        QCOMPARE(journalText(d), afterFirstRun);
    }

    // A posted correction brings no cash: "Buku Kas Masuk" shows it in its own column with its own total,
    // the cash total and its print are the money received only, and the cash book's balance is unchanged.
    void correctionsStandApartFromCash() {
        PaidSchool s;
        auto& d = s.b.db();
        // Umar's enrolment key, which the correction visit is written against.
        const qint64 umar = count(d, "select kodeperiode from qrdaftarsiswa where noinduk='2026002'");
        journal::FeeEntry correction;
        correction.visit = journal::correctionVisit(d, umar, QStringLiteral("2026002"), s.payDay, 2, 1);
        correction.kind = payment::FeeKind::Monthly;
        correction.correction = true;
        correction.feeType = s.school.spp;
        correction.feeTypeName = QStringLiteral("SPP");
        correction.month = 2;
        correction.monthName = QStringLiteral("Agustus");
        correction.studentName = QStringLiteral("Umar");
        correction.amount = FeeSchool::kMonth;
        // A refusal other than None would mean the correction was never written.
        QCOMPARE(journal::writeFee(d, correction).refusal, payment::Refusal::None);

        QString printed;
        s.b.inList = [&](CashList& w) {
            w.clock = [&] { return s.postDay; };
            click(&w, QStringLiteral("Posting Pembayaran"));
            showDays(w, s.postDay, s.postDay);
            // Nine rows: the six payment lines plus three from the correction, all posted on the
            // same day.
            QCOMPARE(w.grid->rowCount(), 9);
            QCOMPARE(w.grid->footerText(QStringLiteral("debet")), QStringLiteral("Rp700.000"));
            QCOMPARE(w.grid->footerText(QStringLiteral("koreksi")), QStringLiteral("Rp350.000"));
            printed = s.b.printed(w);
        };
        s.b.open("Tfkasmasuk");
        QVERIFY2(printed.contains(QStringLiteral("Koreksi")), qPrintable(printed));
        // The printed report has one total line, with the cash total followed by the correction
        // total in its own column.
        const QStringList totals = printed.split(QLatin1Char('\n')).filter(QStringLiteral("Total"));
        QCOMPARE(totals.size(), 1);
        QVERIFY2(totals.first().contains(QRegularExpression(QStringLiteral("700\\.000\\s+350\\.000"))),
                 qPrintable(totals.first()));
        // The correction lines add nothing to debit minus credit, so the cash balance is still the
        // 700 000 received.
        QCOMPARE(count(d, "select sum(debet - kredit) from qrbukukas"), 700000);
        // The payment report: received money in its total, the correction apart in its own.
        QCOMPARE(count(d, "select sum(total) from qrlaporanpembayaran"), 700000);
        QCOMPARE(count(d, "select sum(koreksi) from qrlaporanpembayaran"), 350000);
        // The correction appears as exactly one report row, with a cash total of 0.
        QCOMPARE(count(d, "select count(*) from qrlaporanpembayaran where iskoreksi and total = 0"), 1);
    }

    // A line that cannot be posted stops the run: nothing is posted and no success is told.
    void failedRunPostsNothing() {
        PaidSchool s;
        auto& d = s.b.db();
        // The third line from the end, so the run fails partway through the lines.
        const qint64 victim = count(d, "select max(kode) - 2 from tdtransaksi");
        s.b.desk.t.asOwner(QStringLiteral("create function refuse_post() returns trigger language plpgsql "
                                          "as $$ begin raise exception 'baris % dikunci', old.kode; end $$"));
        // Fires only on an update of that one row, so every other line could be posted on its own.
        s.b.desk.t.asOwner(QStringLiteral("create trigger refuse before update on tdtransaksi for each row "
                                          "when (old.kode = %1) execute function refuse_post()")
                               .arg(victim));
        const QString before = journalText(d);
        s.b.inList = [&](CashList& w) {
            w.clock = [&] { return s.postDay; };
            click(&w, QStringLiteral("Posting Pembayaran"));
        };
        s.b.open("Tfkasmasuk");
        // Exactly one dialog, an error carrying the trigger's text, and no success message.
        QCOMPARE(s.b.dialogs.messages.size(), 1);
        QCOMPARE(s.b.dialogs.messages.first().kind, QStringLiteral("error"));
        QVERIFY(s.b.dialogs.messages.first().text.contains(QStringLiteral("baris %1 dikunci").arg(victim)));
        QCOMPARE(journalText(d), before);
        // No line is marked posted or dated, so the lines updated before the failing one were
        // rolled back with it.
        QCOMPARE(count(d, "select count(*) from tdtransaksi where ispost or tgl_post is not null"), 0);
    }

    // Two workstations posting at the same moment post every line once, each with one day.
    void twoStationsPostEachLineOnce() {
        TestDatabase t;
        const int lines = 4000;
        // Headers spread over 30 payment days; each detail below is an unposted incoming payment
        // of 1000.
        db::RunCommand(t.db(),
                       QStringLiteral("insert into tmtransaksi (kode, tgl, kodeperiode, ke) "
                                      "select g, date '2026-07-01' + (g % 30), g, 1 "
                                      "from generate_series(1, :n) g"),
                       {{QStringLiteral("n"), lines}});
        db::RunCommand(t.db(),
                       QStringLiteral("insert into tdtransaksi (kode, kodemtransaksi, koderoot3, debet, "
                                      "ispembayaran, ismasuk) select g, g, 0, 1000, true, true "
                                      "from generate_series(1, :n) g"),
                       {{QStringLiteral("n"), lines}});
        // Indexed by desk number 1 or 2; slot 0 stays unused.
        std::atomic<int> posted[3] = {0, 0, 0};
        std::atomic<int> failures{0};
        QVERIFY(onTwoDesks([&](int desk) {
            try {
                // Each thread opens its own connection, so the two posting runs work as separate
                // sessions.
                auto station = t.connectAgain(QStringLiteral("station%1").arg(desk));
                // Each desk posts with its own day, 1 or 2 August, so each line shows which run
                // posted it.
                posted[desk] = cash::postPayments(*station, QDate(2026, 8, desk));
            } catch (const db::Error& e) {
                qWarning("%s", qPrintable(e.message()));
                ++failures;
            }
        }));
        QCOMPARE(failures.load(), 0);
        // Together the runs report 4000, so no line was counted by both runs or missed.
        QCOMPARE(posted[1] + posted[2], lines);
        // Each day's line count matches what that desk reported, so neither run re-dated lines the
        // other had posted.
        for (int desk : {1, 2})
            QCOMPARE(db::queryValue(t.db(), QStringLiteral("select count(*) from tdtransaksi where tgl_post=:d"),
                                    {{QStringLiteral("d"), QDate(2026, 8, desk)}})
                         .toInt(),
                     int(posted[desk]));
        QCOMPARE(count(t.db(), "select count(*) from tdtransaksi where not ispost"), 0);
    }
};

KALVORO_TEST_CLASS(PostingTest)
#include "tst_posting.moc"
