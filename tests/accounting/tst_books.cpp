/*
 * Checks the cash books (cash book, journal, ledger, and the receipt and disbursement lists)
 * against a journal the test writes itself. RandomJournal fills tdtransaksi through the cash-entry
 * and fee-payment rules plus raw inserts. It records each line as a Written with its sides and
 * posting day, and posted() adds those records up for any date range as the expected Totals. Each
 * book window opens modally through Bookkeeper's ribbon commands, and the inBook or inList
 * callback set beforehand runs the checks inside it. Further cases check the ledger triggers after
 * each kind of SQL change, paging through long books, a dropped connection, account filtering and
 * the printed PDFs.
 */
#include "admin/accounting/books.h"
#include "admin/accounting/cashbook.h"
#include "admin/accounting/cashreports.h"
#include "common/format.h"
#include "tests/accounting/bookkeeper.h"
#include "tests/accounting/feepayments.h"
#include "tests/support/testmain.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <map>
#include <set>

using namespace testsupport;
using namespace accountingtest;
using paymenttest::FeeSchool;

namespace {

// Receipt and Disbursement lines come from cash entries or from lines written without an account,
// Payment lines from fee payments, and Correction lines carry the same amount on both sides.
enum class LineKind { Receipt, Disbursement, Payment, Correction };

// A journal line as the test wrote it.
struct Written {
    qint64 key = 0; // tdtransaksi.kode
    LineKind kind = LineKind::Receipt;
    qint64 account = 0;
    qint64 debet = 0;
    qint64 kredit = 0;
    QDate posted; // invalid while unposted
};

// Debet and kredit sums compared as a pair, so one QCOMPARE tests both.
struct Totals {
    qint64 debet = 0;
    qint64 kredit = 0;
    bool operator==(const Totals& o) const { return debet == o.debet && kredit == o.kredit; }
};

// QCOMPARE uses this overload for Totals, so a failure prints each side as "debet / kredit".
// qstrdup gives QTest a heap copy, which QTest frees.
char* toString(const Totals& t) {
    return qstrdup(QByteArray::number(t.debet) + " / " + QByteArray::number(t.kredit));
}

// Sums the window's lines() rather than the grid's cells; the grid's own sums are checked
// separately.
Totals gridTotals(const BookList& w) {
    Totals t;
    for (const cashreports::Line& line : w.lines()) {
        t.debet += line.debet;
        t.kredit += line.kredit;
    }
    return t;
}

// The summaries of the print of these lines: "Total : " debet and kredit, "Saldo : ".
QList<report::Summary> printedSums(const report::Report& r) {
    // Only the first section is searched, and its first Table block wins. A report without a table
    // yields an empty list, which the size check then catches.
    for (const report::Block& block : r.sections().front().blocks)
        if (const auto* table = std::get_if<report::Table>(&block))
            return table->summaries;
    return {};
}

// A journal of random receipts, disbursements, fee payments and corrections over the second half of
// 2026, posted on random days, with lines on no account and on an account deleted after use.
struct RandomJournal {
    Bookkeeper& b;
    // Seeded, so each data row replays the same journal every run.
    QRandomGenerator random;
    // Initialised after b because it is declared after it, and it uses b's database and year.
    FeeSchool school{b.db(), b.desk.year};
    QList<Written> lines;
    // Random days fall between this day and 119 days after it.
    QDate first{2026, 7, 1};
    // An account created for this journal and deleted at the end while lines still name it.
    qint64 oldAccount = 0;

    RandomJournal(Bookkeeper& bookkeeper, quint32 seed) : b(bookkeeper), random(seed) {
        oldAccount = b.insert("troot3", {{"kodetroot2", 1}, {"root3", "Kas Lama"}});
        // 0 stands for "no account" and is drawn as often as each real account.
        const QList<qint64> accounts{b.donations, b.salaries, school.account, oldAccount, 0};
        QList<qint64> students;
        for (int i = 0; i < 8; ++i)
            students << school.enrol(QStringLiteral("S%1").arg(i), QStringLiteral("2026%1").arg(i),
                                     QStringLiteral("Santri %1").arg(i));
        // Months already paid per student. Payment months run 1 to 12, and a student at 12 is
        // skipped.
        QList<int> monthsPaid(students.size(), 0);
        // Each step draws 0 to 4: two in five write a cash entry, 2 a fee payment, 3 a correction
        // and 4 a posting.
        for (int step = 0; step < 120; ++step) {
            const QDate day = first.addDays(random.bounded(120));
            switch (random.bounded(5)) {
            case 0:
            case 1: {
                const auto kind = random.bounded(2) ? cash::Kind::Receipt : cash::Kind::Disbursement;
                cash::Entry e;
                e.date = day;
                e.account = accounts[random.bounded(accounts.size())];
                e.description = QStringLiteral("Kas %1").arg(step);
                // 1 000 to 5 000 000 in steps of 1 000.
                e.amount = 1000 * (1 + random.bounded(5000));
                if (e.account == 0) // the windows refuse it; older data may hold it
                    writeLine(day, 0, e.amount, kind == cash::Kind::Receipt);
                else
                    add(cash::saveEntry(b.db(), kind, e, 1),
                        kind == cash::Kind::Receipt ? LineKind::Receipt : LineKind::Disbursement, e.account,
                        kind == cash::Kind::Receipt ? e.amount : 0, kind == cash::Kind::Receipt ? 0 : e.amount, day);
                break;
            }
            case 2: {
                const int s = random.bounded(students.size());
                if (monthsPaid[s] == 12)
                    break;
                // The counter is raised before the call, so a student's first payment is month 1;
                // step + 1 serves as the visit number.
                const auto out = payMonth(school, students[s], day, ++monthsPaid[s], step + 1);
                // A payment writes several lines whose split comes from the payment rule, so each
                // line's debet is read back. All of them stay unposted until a posting step.
                for (qint64 key : out.written.lines) {
                    const qint64 debet = cash::rupiah(
                        db::queryValue(b.db(), QStringLiteral("select debet from tdtransaksi where kode=:k"),
                                       {{QStringLiteral("k"), key}}));
                    lines << Written{key, LineKind::Payment, school.account, debet, 0, {}};
                }
                break;
            }
            case 3: {
                // A correction settles a bill without moving cash: debet and kredit alike, unposted.
                const qint64 amount = 500 * (1 + random.bounded(400));
                const qint64 key = db::insertRow(b.db(), QStringLiteral("tdtransaksi"),
                                                 {{"kodemtransaksi", header(day)},
                                                  {"koderoot3", school.account},
                                                  {"ket3", "Koreksi"},
                                                  {"debet", amount},
                                                  {"kredit", amount},
                                                  {"ispembayaran", true},
                                                  {"ismasuk", true}});
                lines << Written{key, LineKind::Correction, school.account, amount, amount, {}};
                break;
            }
            default: {
                // Every still-unposted Written line, which can only be a payment or a correction,
                // is expected to be posted by this call on this day. The count returned must equal
                // how many were marked.
                const int posted = cash::postPayments(b.db(), day);
                int unposted = 0;
                for (Written& w : lines)
                    if (!w.posted.isValid()) {
                        w.posted = day;
                        ++unposted;
                    }
                QCOMPARE(posted, unposted);
            }
            }
        }
        // The account goes while lines still name it; their money stays in the books.
        b.desk.t.deleteUnguarded(QStringLiteral("troot3"), oldAccount);
    }

    qint64 header(const QDate& day) {
        // Each line gets its own header, so a header later identifies exactly one line.
        return db::insertRow(b.db(), QStringLiteral("tmtransaksi"), {{"tgl", day}, {"kodeperiode", 0}, {"ke", 0}});
    }
    void add(qint64 header, LineKind kind, qint64 account, qint64 debet, qint64 kredit, const QDate& day) {
        // Relies on saveEntry writing a single line under the header it returns.
        const qint64 key =
            db::queryValue(b.db(), QStringLiteral("select kode from tdtransaksi where kodemtransaksi=:h"),
                           {{QStringLiteral("h"), header}})
                .toLongLong();
        lines << Written{key, kind, account, debet, kredit, day};
    }
    void writeLine(const QDate& day, qint64 account, qint64 amount, bool in) {
        // Written already posted on its own day, bypassing the entry windows, which refuse account
        // 0.
        const qint64 key = db::insertRow(b.db(), QStringLiteral("tdtransaksi"),
                                         {{"kodemtransaksi", header(day)},
                                          {"tgl_post", day},
                                          {"koderoot3", account},
                                          {"ket3", "Tanpa akun"},
                                          {"debet", in ? amount : 0},
                                          {"kredit", in ? 0 : amount},
                                          {"ismasuk", in},
                                          {"ispost", true}});
        lines << Written{
            key, in ? LineKind::Receipt : LineKind::Disbursement, account, in ? amount : 0, in ? 0 : amount, day};
    }

    // Both ends are inclusive, and an empty filter takes every posted line. For example, a line
    // posted on 10 July counts when from and to are both 10 July.
    Totals posted(const QDate& from, const QDate& to, std::function<bool(const Written&)> which = {}) const {
        Totals t;
        for (const Written& w : lines)
            if (w.posted.isValid() && w.posted >= from && w.posted <= to && (!which || which(w))) {
                t.debet += w.debet;
                t.kredit += w.kredit;
            }
        return t;
    }
};

} // namespace

class BooksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Cash is the other side of every line, so for any period the cash book and the journal hold the
    // posted lines of those dates, the ledger holds all of them, one row per account key, and every
    // print balances to debet minus kredit.
    void booksBalanceForAnyPeriod_data() {
        // Two seeds give two different random journals, with the same checks run on each.
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 2026") << 2026u;
    }
    void booksBalanceForAnyPeriod() {
        QFETCH(quint32, seed);
        Bookkeeper b;
        RandomJournal j(b, seed);
        QRandomGenerator random(seed + 1);
        QList<std::pair<QDate, QDate>> periods;
        for (int i = 0; i < 12; ++i) {
            // Start days run from five days before the first day to 124 days after it, and lengths
            // from 0 to 39 days. Some periods therefore hold no posted line, and some reach past
            // the last one.
            const QDate from = j.first.addDays(random.bounded(130) - 5);
            periods.append({from, from.addDays(random.bounded(40))});
        }
        periods.append({j.first.addDays(-1), j.first.addDays(200)}); // everything

        // Applied to both the cash book and the journal, which must list the same posted lines.
        // Each period is shown in the open window before the next one.
        const auto checkPeriods = [&](BookList& w) {
            for (const auto& [from, to] : periods) {
                showDays(w, from, to);
                const Totals expected = j.posted(from, to);
                QCOMPARE(gridTotals(w), expected);
                // The grid model's column sums must match the lines, and the row count must match
                // the line count.
                QCOMPARE(qint64(w.grid->gridModel()->sum(w.grid->columnOf(QStringLiteral("debet")))), expected.debet);
                QCOMPARE(qint64(w.grid->gridModel()->sum(w.grid->columnOf(QStringLiteral("kredit")))), expected.kredit);
                QCOMPARE(w.grid->rowCount(), int(w.lines().size()));
                // The print is built from the same lines. Its first summary is Total (debet, then
                // kredit) and its second is Saldo, debet − kredit; for example, 250 000 and 400
                // 000 give −150 000.
                const auto sums =
                    printedSums(cashreports::cashBook({}, QStringLiteral("BUKU KAS"), QString(), w.lines()));
                QCOMPARE(sums.size(), 2);
                QCOMPARE(qint64(sums[0].values.at(0).second), expected.debet);
                QCOMPARE(qint64(sums[0].values.at(1).second), expected.kredit);
                QCOMPARE(qint64(sums[1].values.at(0).second), expected.debet - expected.kredit);
            }
        };
        // Set before open(): the window runs modally, and this callback checks it from inside.
        b.inBook = [&](BookList& w) { checkPeriods(w); };
        b.open("Tfbukukas");
        b.open("Tfbukujurnal");

        // The cash lists hold the posted receipts (corrections and payments included) and disbursements.
        b.inList = [&](CashList& w) {
            // Only the receipt list has a post button, which tells the two lists apart.
            const bool receipts = w.postButton != nullptr;
            for (const auto& [from, to] : periods) {
                showDays(w, from, to);
                const Totals expected = j.posted(
                    from, to, [&](const Written& l) { return (l.kind == LineKind::Disbursement) != receipts; });
                // A list's debet and kredit added together must equal the receipts' debet or the
                // disbursements' kredit. A 5 000 correction must therefore add 5 000 to the
                // receipt list, not 10 000.
                QCOMPARE(gridTotals(w).debet + gridTotals(w).kredit, receipts ? expected.debet : expected.kredit);
            }
        };
        b.open("Tfkasmasuk");
        b.open("Tfkaskeluar");

        // Each kind of line carries its side: corrections both alike, receipts no kredit, disbursements no debet.
        const auto shown = db::queryRows(b.db(), QStringLiteral("select kode, debet, kredit from qrbukukas"));
        int checked = 0;
        for (const Written& w : j.lines) {
            if (!w.posted.isValid())
                continue;
            const auto row = std::find_if(shown.begin(), shown.end(),
                                          [&](const QSqlRecord& r) { return r.value(0).toLongLong() == w.key; });
            QVERIFY(row != shown.end());
            const qint64 debet = cash::rupiah(row->value(1));
            const qint64 kredit = cash::rupiah(row->value(2));
            if (w.kind == LineKind::Correction)
                QCOMPARE(debet, kredit);
            else if (w.kind == LineKind::Disbursement)
                QCOMPARE(debet, qint64(0));
            else
                QCOMPARE(kredit, qint64(0));
            ++checked;
        }
        // Every posted line was found, and the view has no more rows than there are posted lines,
        // so it holds exactly the posted lines.
        QCOMPARE(checked, int(shown.size()));

        // The ledger: one row per account key with posted lines, totals equal to the journal's of all dates.
        std::map<qint64, Totals> perAccount;
        for (const Written& w : j.lines)
            if (w.posted.isValid()) {
                perAccount[w.account].debet += w.debet;
                perAccount[w.account].kredit += w.kredit;
            }
        b.inBook = [&](BookList& w) {
            QCOMPARE(w.grid->rowCount(), int(perAccount.size()));
            // The years 2000 to 2100 cover every posted line.
            QCOMPARE(gridTotals(w), j.posted(QDate(2000, 1, 1), QDate(2100, 1, 1)));
            for (int row = 0; row < w.grid->rowCount(); ++row) {
                const qint64 account = w.grid->value(row, QStringLiteral("koderoot3")).toLongLong();
                QCOMPARE((Totals{cash::rupiah(w.grid->value(row, QStringLiteral("debet"))),
                                 cash::rupiah(w.grid->value(row, QStringLiteral("kredit")))}),
                         perAccount[account]);
                // Lines without an account and lines of the deleted account show an empty name.
                if (account == 0 || account == j.oldAccount)
                    QCOMPARE(w.grid->value(row, QStringLiteral("root3")).toString(), QString());
            }
            const auto sums = printedSums(cashreports::ledger({}, w.lines()));
            // sums[1] is the Saldo summary, debet minus kredit over all accounts.
            QCOMPARE(qint64(sums[1].values.at(0).second), gridTotals(w).debet - gridTotals(w).kredit);
        };
        b.open("Tfbukubesar");
    }

    // The ledger's per-account sums are kept by the journal's triggers: after every kind of change a
    // writer makes they equal the posted lines added up afresh, and an account whose posted lines are
    // all gone has no ledger row.
    void ledgerFollowsEveryChange() {
        Bookkeeper b;
        FeeSchool school{b.db(), b.desk.year};
        const qint64 student = school.enrol(QStringLiteral("S1"), QStringLiteral("20261"), QStringLiteral("Santri 1"));
        // Turns each result row into one text, with columns joined by '/', so whole result sets
        // compare as string lists.
        const auto texts = [&](const char* sql) {
            QStringList out;
            for (const QSqlRecord& r : db::queryRows(b.db(), QString::fromLatin1(sql))) {
                QStringList values;
                for (int c = 0; c < r.count(); ++c)
                    values << r.value(c).toString();
                out << values.join(QLatin1Char('/'));
            }
            return out;
        };
        // What the ledger shows and the sums per day the dated books' totals read, against the journal.
        const auto ledger = [&] {
            // Amounts are cast to numeric here as in the journal query, so both sides print alike.
            return texts("select koderoot3, debet::numeric, kredit::numeric from qrbukubesar order by 1");
        };
        const auto journal = [&] {
            // A missing account counts as 0 and null amounts as 0, summed over posted lines only.
            return texts("select coalesce(koderoot3, 0), sum(coalesce(debet, 0)::numeric), "
                         "sum(coalesce(kredit, 0)::numeric) from tdtransaksi where ispost group by 1 order by 1");
        };
        const auto days = [&] {
            // Per-day rows whose values are all zero are left out, so a row emptied by a change
            // does not count as a difference.
            return texts("select tgl_post, koderoot3, debet, kredit, jumlah from tbukubesar "
                         "where jumlah <> 0 or debet <> 0 or kredit <> 0 order by 1, 2");
        };
        const auto journalDays = [&] {
            // jumlah is compared with the count of posted lines per day and account.
            return texts("select tgl_post, coalesce(koderoot3, 0), sum(coalesce(debet, 0)::numeric), "
                         "sum(coalesce(kredit, 0)::numeric), count(*) from tdtransaksi where ispost "
                         "group by 1, 2 order by 1, 2");
        };
        // Header 0 creates a new entry, and an existing header rewrites that entry, as the
        // amount-change step does with the receipt.
        const auto entry = [&](cash::Kind kind, qint64 header, qint64 account, qint64 amount) {
            cash::Entry e;
            e.header = header;
            e.date = QDate(2026, 9, 1);
            e.account = account;
            e.description = QStringLiteral("Kas");
            e.amount = amount;
            return cash::saveEntry(b.db(), kind, e, 1);
        };
        // Finds the single line under a header; each entry here writes one.
        const auto lineOf = [&](qint64 header) {
            return db::queryValue(b.db(), QStringLiteral("select kode from tdtransaksi where kodemtransaksi=:h"),
                                  {{QStringLiteral("h"), header}})
                .toLongLong();
        };
        const auto run = [&](const char* sql, qint64 key = 0) {
            db::RunCommand(b.db(), QString::fromLatin1(sql), {{QStringLiteral("k"), key}});
        };
        qint64 receipt = 0, disbursement = 0;
        // The steps run in order and build on each other. The receipt's line is taken back, posted
        // again, moved three days and then stripped of its account before the swap. Posting
        // expects 3 because one month of the fee is written as three lines.
        const QList<std::pair<const char*, std::function<void()>>> steps{
            {"payment written, not posted", [&] { payMonth(school, student, QDate(2026, 8, 3), 1); }},
            {"posting", [&] { QCOMPARE(cash::postPayments(b.db(), QDate(2026, 8, 4)), 3); }},
            {"receipt entered", [&] { receipt = entry(cash::Kind::Receipt, 0, b.donations, 250000); }},
            {"disbursement entered", [&] { disbursement = entry(cash::Kind::Disbursement, 0, b.salaries, 90000); }},
            {"receipt's amount and account changed", [&] { entry(cash::Kind::Receipt, receipt, b.salaries, 120000); }},
            {"correction posted",
             [&] {
                 // Header 0 and no posting day, so the line stays unposted. The posting call must
                 // count only it, since the payment lines are already posted.
                 db::insertRow(b.db(), QStringLiteral("tdtransaksi"),
                               {{"kodemtransaksi", 0},
                                {"koderoot3", school.account},
                                {"debet", 5000},
                                {"kredit", 5000},
                                {"ispembayaran", true},
                                {"ismasuk", true}});
                 QCOMPARE(cash::postPayments(b.db(), QDate(2026, 8, 5)), 1);
             }},
            {"posted line taken back",
             [&] { run("update tdtransaksi set ispost=false where kode=:k", lineOf(receipt)); }},
            {"posted again", [&] { run("update tdtransaksi set ispost=true where kode=:k", lineOf(receipt)); }},
            {"posted line moved to another day",
             [&] { run("update tdtransaksi set tgl_post=tgl_post + 3 where kode=:k", lineOf(receipt)); }},
            {"account cleared", [&] { run("update tdtransaksi set koderoot3=null where kode=:k", lineOf(receipt)); }},
            {"two accounts swapped in one statement",
             [&] {
                 // Lines on 0 move to the account and lines on the account move to 0, in one
                 // statement. With k = 12, a line on 12 becomes 12 − 12 = 0. The line cleared to
                 // null earlier is not in (0, k) and stays null.
                 run("update tdtransaksi t set koderoot3=s.k - t.koderoot3 from (select cast(:k as bigint) k) s "
                     "where t.koderoot3 in (0, s.k)",
                     b.salaries);
             }},
            {"several posted lines in one statement",
             [&] {
                 // Keys 1001 to 1006 carry debet 1 000 × i. The even keys 1002, 1004 and 1006 are
                 // posted, and 1006 has no posting day because only i < 6 gets 2 September.
                 run("insert into tdtransaksi (kode, kodemtransaksi, tgl_post, koderoot3, debet, kredit, ispost) "
                     "select 1000 + i, 0, case when i < 6 then date '2026-09-02' end, :k, 1000 * i, 0, i % 2 = 0 "
                     "from generate_series(1, 6) i",
                     b.donations);
             }},
            {"posted lines deleted, others of their accounts stay",
             [&] { run("delete from tdtransaksi where kode in (1002, :k)", lineOf(disbursement)); }},
            {"every posted line of an account deleted",
             [&] { run("delete from tdtransaksi where koderoot3=:k and ispost", b.donations); }},
        };
        for (const auto& [name, step] : steps) {
            step();
            // A failing QCOMPARE inside a step only leaves its lambda, so the loop stops here
            // instead of comparing after a broken step.
            if (QTest::currentTestFailed())
                return;
            // Two comparisons per step: the trigger-kept per-day rows against the journal grouped
            // by day, and the ledger view against the journal's totals.
            for (const auto& [kept, added] : {std::pair{days(), journalDays()}, std::pair{ledger(), journal()}})
                QVERIFY2(kept == added, qPrintable(QStringLiteral("%1:\n%2\n%3")
                                                       .arg(QLatin1String(name), kept.join(QLatin1Char('\n')),
                                                            added.join(QLatin1Char('\n')))));
        }
        QVERIFY(!ledger().isEmpty());
        for (const QString& row : ledger())
            QVERIFY(!row.startsWith(QString::number(b.donations) + QLatin1Char('/')));
    }

    // A book longer than a page: the grid shows every line once in the books' order wherever the user
    // scrolls to first, with the totals of all of them; the print takes every line.
    void longBookReadByPages() {
        Bookkeeper b;
        // Two full pages plus 37 rows on a third.
        constexpr int kLines = 2 * JournalPages::kPageSize + 37;
        // Keys and dates in different orders, and days longer than a page, so that pages end inside a day.
        QList<QVariantMap> lines;
        qint64 debet = 0, kredit = 0;
        for (int i = 0; i < kLines; ++i) {
            // Every third line (i = 0, 3, …) is a disbursement. Amounts of 1000 + i make each
            // line's value distinct.
            const bool in = i % 3 != 0;
            const qint64 amount = 1000 + i;
            (in ? debet : kredit) += amount;
            // The day 3 − i % 3 cycles through 3, 2 and 1 September as i rises, so key order and
            // date order disagree: i = 0 falls on 3 September and i = 1 on 2 September.
            lines << QVariantMap{{"kodemtransaksi", 0},
                                 {"tgl_post", QDate(2026, 9, 3 - i % 3)},
                                 {"koderoot3", b.donations},
                                 {"ket3", QStringLiteral("Baris %1").arg(i)},
                                 {"debet", in ? amount : 0},
                                 {"kredit", in ? 0 : amount},
                                 {"ismasuk", in},
                                 {"ispost", true}};
        }
        QVariantMap dayAfter = lines.first(); // outside the days shown
        dayAfter.insert(QStringLiteral("tgl_post"), QDate(2026, 9, 4));
        lines.append(dayAfter);
        db::insertRows(b.db(), QStringLiteral("tdtransaksi"), lines);
        QList<qint64> expected;
        // The expected order: by posting day, then by key within a day.
        for (const QSqlRecord& r : db::queryRows(
                 b.db(), QStringLiteral("select kode from tdtransaksi where tgl_post between '2026-09-01' and "
                                        "'2026-09-03' order by tgl_post, kode")))
            expected << r.value(0).toLongLong();
        QCOMPARE(expected.size(), kLines);

        const QList<QList<int>> readingOrders{{0, 1, 2},  // scrolling down
                                              {2, 0, 1},  // to the end first, then from the top
                                              {1, 2, 0}}; // into the middle first
        for (const QString& window : {QStringLiteral("Tfbukukas"), QStringLiteral("Tfbukujurnal")})
            for (const QList<int>& order : readingOrders) {
                b.inBook = [&](BookList& w) {
                    showDays(w, QDate(2026, 9, 1), QDate(2026, 9, 3));
                    QCOMPARE(w.grid->rowCount(), kLines);
                    QCOMPARE(w.grid->footerText(QStringLiteral("debet")), fmt::money(double(debet)));
                    QCOMPARE(w.grid->footerText(QStringLiteral("kredit")), fmt::money(double(kredit)));
                    QList<qint64> shown(kLines);
                    // Rows are read page by page in the given order. Each is stored at its own
                    // index, so the whole list can be compared at once.
                    for (int page : order)
                        for (int row = page * JournalPages::kPageSize;
                             row < std::min(kLines, (page + 1) * JournalPages::kPageSize); ++row)
                            shown[row] = w.grid->value(row, QStringLiteral("kode")).toLongLong();
                    QCOMPARE(shown, expected);
                    // The last row belongs to 3 September, the latest day shown.
                    QCOMPARE(w.grid->text(kLines - 1, w.grid->columnOf(QStringLiteral("tgl_post"))),
                             QStringLiteral("03/09/2026"));
                    QCOMPARE(w.lines().size(), kLines);
                };
                // Both windows, each read in three orders: six openings, each running the callback
                // just set.
                b.open(window.toLatin1().constData());
            }
        QCOMPARE(b.dialogs.texts(QStringLiteral("error")), QStringList());
    }

    // A page that cannot be read (the connection went) leaves its rows empty and shows the message once,
    // after the painting that asked for it.
    void lostConnectionWhileScrolling() {
        Bookkeeper b;
        QList<QVariantMap> lines;
        // One line more than a page, so row kPageSize sits on a second page that has not been read
        // yet.
        for (int i = 0; i < JournalPages::kPageSize + 1; ++i)
            lines << QVariantMap{{"kodemtransaksi", 0},
                                 {"tgl_post", QDate(2026, 9, 1)},
                                 {"koderoot3", b.donations},
                                 {"ket3", QStringLiteral("Baris %1").arg(i)},
                                 {"debet", 1000},
                                 {"ispost", true}};
        db::insertRows(b.db(), QStringLiteral("tdtransaksi"), lines);
        b.inBook = [&](BookList& w) {
            showDays(w, QDate(2026, 9, 1), QDate(2026, 9, 1));
            // The backend of the window's connection is terminated from a second connection, so
            // the next page read fails.
            const qint64 pid =
                db::queryValue(b.desk.modul.Connection, QStringLiteral("select pg_backend_pid()")).toLongLong();
            auto other = b.desk.t.connectAgain(QStringLiteral("killer"));
            db::exec(*other, QStringLiteral("select pg_terminate_backend(:p)"), {{QStringLiteral("p"), pid}});
            // Reading the unread row returns null at once. No message appears until events are
            // processed.
            QVERIFY(w.grid->value(JournalPages::kPageSize, QStringLiteral("kode")).isNull());
            QCOMPARE(b.dialogs.texts(), QStringList());
            QCoreApplication::processEvents();
            QCOMPARE(b.dialogs.texts(), QStringList{QStringLiteral("Koneksi ke server Terputus!")});
            // Asking for the row again still gives null but raises no new message, as the count
            // after the next processEvents confirms.
            QVERIFY(w.grid->value(JournalPages::kPageSize, QStringLiteral("kode")).isNull()); // asked once
            QCoreApplication::processEvents();
            QCOMPARE(b.dialogs.texts().size(), 1);
        };
        b.open("Tfbukukas");
    }

    // The journal opens on today; its dates include both ends; an account choice shows that account's
    // lines (by name, so equal names show together) and a cleared choice all of them again. The
    // ledger keeps accounts of equal name apart.
    void journalByPeriodAndAccount() {
        Bookkeeper b;
        // Two accounts share one name under different parents.
        const qint64 pettyCash = b.insert("troot3", {{"kodetroot2", 1}, {"root3", "Kas Kecil"}});
        const qint64 otherPettyCash = b.insert("troot3", {{"kodetroot2", 2}, {"root3", "Kas Kecil"}});
        const QDate today = QDate::currentDate();
        const auto entry = [&](cash::Kind kind, const QDate& day, qint64 account, const char* text, qint64 amount) {
            cash::Entry e;
            e.date = day;
            e.account = account;
            e.description = QString::fromLatin1(text);
            e.amount = amount;
            cash::saveEntry(b.db(), kind, e, 1);
        };
        entry(cash::Kind::Receipt, QDate(2026, 9, 1), b.donations, "Infaq awal", 100000);
        entry(cash::Kind::Disbursement, QDate(2026, 9, 2), b.salaries, "Honor ustadz", 40000);
        entry(cash::Kind::Receipt, QDate(2026, 9, 3), b.donations, "Infaq akhir", 70000);
        entry(cash::Kind::Disbursement, QDate(2026, 9, 2), pettyCash, "Beli spidol", 15000);
        entry(cash::Kind::Disbursement, QDate(2026, 9, 2), otherPettyCash, "Beli kapur", 5000);
        entry(cash::Kind::Receipt, today, b.donations, "Infaq hari ini", 5000);

        b.inBook = [&](BookList& list) {
            auto& w = dynamic_cast<Tfbukujurnal&>(list);
            // The journal opens on today, so only today's receipt is listed.
            QCOMPARE(rows(w), QStringList{QStringLiteral("Infaq dan Sodaqoh|%1|Infaq hari ini|5.000|0")
                                              .arg(today.toString(QStringLiteral("dd/MM/yyyy")))});
            // Both ends are included: the lines of 1 and 2 September are listed.
            showDays(w, QDate(2026, 9, 1), QDate(2026, 9, 2));
            QCOMPARE(rows(w), (QStringList{QStringLiteral("Infaq dan Sodaqoh|01/09/2026|Infaq awal|100.000|0"),
                                           QStringLiteral("Beban Gaji Ustadz|02/09/2026|Honor ustadz|0|40.000"),
                                           QStringLiteral("Kas Kecil|02/09/2026|Beli spidol|0|15.000"),
                                           QStringLiteral("Kas Kecil|02/09/2026|Beli kapur|0|5.000")}));
            w.accountBox->setText(QStringLiteral("Infaq dan Sodaqoh"));
            showDays(w, QDate(2026, 9, 1), QDate(2026, 9, 3));
            QCOMPARE(rows(w), (QStringList{QStringLiteral("Infaq dan Sodaqoh|01/09/2026|Infaq awal|100.000|0"),
                                           QStringLiteral("Infaq dan Sodaqoh|03/09/2026|Infaq akhir|70.000|0")}));
            // Choosing the second equal-named account by key still lists both of their lines,
            // because the filter goes by name.
            w.accountBox->setKey(otherPettyCash);
            click(&w, QStringLiteral("Tampilkan"));
            QCOMPARE(w.grid->rowCount(), 2);
            w.accountBox->setCurrentIndex(0); // the empty choice
            click(&w, QStringLiteral("Tampilkan"));
            // With the choice cleared over 1–3 September, five lines show. Debet is 100 000 + 70
            // 000 = 170 000 and kredit is 40 000 + 15 000 + 5 000 = 60 000.
            QCOMPARE(w.grid->rowCount(), 5);
            QCOMPARE(w.grid->footerText(QStringLiteral("debet")), QStringLiteral("Rp170.000"));
            QCOMPARE(w.grid->footerText(QStringLiteral("kredit")), QStringLiteral("Rp60.000"));
        };
        b.open("Tfbukujurnal");
        b.inBook = [&](BookList& w) {
            QStringList shown = rows(w);
            // The ledger spans all dates, so the donations row holds 100 000 + 70 000 + 5 000 =
            // 175 000. The two equal-named accounts keep separate rows.
            QCOMPARE(shown, (QStringList{QStringLiteral("Beban Gaji Ustadz|0|40.000"),
                                         QStringLiteral("Infaq dan Sodaqoh|175.000|0"),
                                         QStringLiteral("Kas Kecil|0|15.000"), QStringLiteral("Kas Kecil|0|5.000")}));
        };
        b.open("Tfbukubesar");
    }

    // The five prints: title, the dates or account they list, debet before kredit as on the screen, the rows
    // shown, "Total :", "Saldo :" where the book balances, the page number. A pattern after "!" must not
    // be found.
    void printsReadBack_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("expected");
        const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        // The windows open on today, so each dated print's period runs from today to today.
        const QString period = QStringLiteral("Tanggal : %1 S/D %1").arg(today);
        QTest::newRow("receipts") << "Tfkasmasuk"
                                  << QStringList{"BUKU KAS MASUK",    period,  "Tanggal",
                                                 "Keterangan",        "Debet", "Infaq Jumat dari jamaah",
                                                 "Total :\\s+250.000"};
        QTest::newRow("disbursements") << "Tfkaskeluar"
                                       << QStringList{"BUKU KAS KELUAR", period, "Kredit", "Bayar listrik pondok",
                                                      "Total :\\s+400.000"};
        QTest::newRow("cash book") << "Tfbukukas"
                                   << QStringList{"BUKU KAS",
                                                  period,
                                                  "Keterangan\\s+DEBET\\s+Kredit",
                                                  "Infaq Jumat dari jamaah\\s+250.000\\s+0",
                                                  "Bayar listrik pondok\\s+0\\s+400.000",
                                                  "Total :\\s+250.000\\s+400.000",
                                                  "Saldo :\\s+-150.000"};
        // "BUKU KAS" must be absent, so the journal's print cannot carry the cash book's title.
        QTest::newRow("journal") << "Tfbukujurnal"
                                 << QStringList{"BUKU JURNAL",
                                                "!BUKU KAS",
                                                period,
                                                "Keterangan\\s+DEBET\\s+Kredit",
                                                "Bayar listrik pondok\\s+0\\s+400.000",
                                                "Total :\\s+250.000\\s+400.000",
                                                "Saldo :\\s+-150.000"};
        // The ledger is not checked for a period line.
        QTest::newRow("ledger") << "Tfbukubesar"
                                << QStringList{"BUKU BESAR",
                                               "Akuntansi\\s+DEBET\\s+Kredit",
                                               "Infaq dan Sodaqoh\\s+250.000\\s+0",
                                               "Beban Gaji Ustadz\\s+0\\s+400.000",
                                               "Total :\\s+250.000\\s+400.000",
                                               "Saldo :\\s+-150.000"};
    }
    void printsReadBack() {
        QFETCH(QString, window);
        QFETCH(QStringList, expected);
        Bookkeeper b;
        const QDate today = QDate::currentDate();
        cash::Entry e;
        e.date = today;
        e.account = b.donations;
        e.description = QStringLiteral("Infaq Jumat dari jamaah");
        e.amount = 250000;
        // Both entries are dated today, so each window's opening period includes them.
        cash::saveEntry(b.db(), cash::Kind::Receipt, e, 1);
        e.account = b.salaries;
        e.description = QStringLiteral("Bayar listrik pondok");
        e.amount = 400000;
        cash::saveEntry(b.db(), cash::Kind::Disbursement, e, 1);

        QString pdf;
        // Both callbacks export the open window through Bookkeeper::printed; only the one matching
        // the window opened runs.
        b.inBook = [&](BookList& w) { pdf = b.printed(w); };
        b.inList = [&](CashList& w) { pdf = b.printed(w); };
        b.open(window.toLatin1().constData());
        QVERIFY(pdf.contains(QStringLiteral("Pondok Pesantren Darul Ilmi")));
        // The school identity comes from Bookkeeper's tidentitas update, and the whole print fits
        // on one page.
        QVERIFY(pdf.contains(QStringLiteral("Halaman 1 dari 1")));
        for (const QString& pattern : expected) {
            // A leading '!' reverses the check: the rest of the pattern must not match.
            const bool absent = pattern.startsWith(QLatin1Char('!'));
            const bool found = QRegularExpression(absent ? pattern.mid(1) : pattern).match(pdf).hasMatch();
            QVERIFY2(found != absent, qPrintable(pattern + "\n" + pdf));
        }
    }
};

KALVORO_TEST_CLASS(BooksTest)
#include "tst_books.moc"
