/*
 * Runs random days of desk work against a test school through three separate connections: fee
 * payments, corrections, "Batal", savings deposits and withdrawals, cash entries and posting. Run
 * applies each Action to the database and records in a Model only the writes it expects to stand.
 * After each day, the invariants compare the database's lists, ledgers and kept sums with that
 * Model and with sums recomputed from the line tables. On a failure, shortestFailure replays ever
 * smaller subsets on fresh schools and prints the shortest list that still fails. Two further
 * tests check that kept fee sums follow direct owner writes, and that two desks racing on one
 * student leave consistent books.
 */
#include "admin/accounting/cashbook.h"
#include "admin/fees/journal.h"
#include "admin/savings/savingsledger.h"
#include "database/dberror.h"
#include "database/keys.h"
#include "database/queries.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlRecord>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// Many random desk days of one small school, through the rule functions the windows call, from three
// desks (connections of their own); after every day the books must agree with each other and with what
// the desks did. A failing seed is cut down to the shortest list of actions that still fails.

using namespace testsupport;
using payment::FeeKind;

namespace moneydays {

// Every kind of step a random day can draw. Post is "Posting Pembayaran". Both cancel kinds name
// an earlier action by its id in Action::target.
enum class Act { Pay, Correct, CancelAtDesk, CancelCorrection, Deposit, Withdraw, CashIn, CashOut, Post };

// One generated step. randomDay fills every field whatever the act, but each act reads only the
// fields it needs. text prints them in the failure report.
struct Action {
    Act act = Act::Post;
    int desk = 0;
    int day = 0;
    int student = 0;
    FeeKind kind = FeeKind::Monthly;
    int month = 0;     // index into the months
    int item = 0;      // per-item fees: 0 shirt, 1 shoes
    qint64 amount = 0; // a monthly correction settles what is open, whatever is here
    qint64 discount = 0;
    int target = -1; // the action taken back ("Batal")
    // When set, fee asks for a fresh visit number instead of reusing the one already recorded for
    // this student, day and kind of entry.
    bool newVisit = false;

    // Builds a one-line description. The id is passed in because an Action holds no id of its own;
    // in a shortened list it keeps the index it had in the full run.
    QString text(int id) const {
        // Indexed by int(kind), so it needs one entry per FeeKind value in declared order;
        // randomDay draws kinds 0 to 3.
        static const char* kinds[] = {"bulanan", "angsuran", "per item", "sukarela"};
        const QString who = QStringLiteral("#%1 desk %2 day %3: ").arg(id).arg(desk).arg(day);
        const QString fee = QStringLiteral("%1 student %2 month %3 item %4 amount %5")
                                .arg(QLatin1String(kinds[int(kind)]))
                                .arg(student)
                                .arg(month)
                                .arg(item)
                                .arg(amount);
        switch (act) {
        case Act::Pay:
            return who + QStringLiteral("pay ") + fee +
                   QStringLiteral(" discount %1%2")
                       .arg(discount)
                       .arg(newVisit ? QStringLiteral(" (new visit)") : QString());
        case Act::Correct:
            return who + QStringLiteral("correct ") + fee;
        case Act::CancelAtDesk:
            return who + QStringLiteral("\"Batal\" at the desk of #%1").arg(target);
        case Act::CancelCorrection:
            return who + QStringLiteral("\"Batal\" in the corrections window of #%1").arg(target);
        case Act::Deposit:
            return who + QStringLiteral("deposit %1 for student %2").arg(amount).arg(student);
        case Act::Withdraw:
            return who + QStringLiteral("withdraw %1 for student %2").arg(amount).arg(student);
        case Act::CashIn:
            return who + QStringLiteral("cash receipt %1").arg(amount);
        case Act::CashOut:
            return who + QStringLiteral("cash disbursement %1").arg(amount);
        case Act::Post:
            return who + QStringLiteral("\"Posting Pembayaran\"");
        }
        // Reached only for a value outside the enumerators, so every path still returns a string.
        return who;
    }
};

// The number of students School creates and randomDay draws from; it also sizes Model::savings.
constexpr int kStudents = 6;
// The number of extra connections School opens, each one acting as a separate desk.
constexpr int kDesks = 3;

// One year, one class, a fee of each kind, six students, a cash account.
struct School {
    // t owns the test database. The main connection d is used for the fixture inserts and for
    // every invariant query.
    TestDatabase t;
    // Bound while members are initialised, so it depends on t being declared above it.
    db::Database& d = t.db();
    // One connection per desk, so desk actions run outside the connection the invariants read
    // through.
    std::vector<std::unique_ptr<db::Database>> desks;
    qint64 year = 0, account = 0, cashAccount = 0;
    qint64 monthly = 0, installment = 0, perItem = 0, voluntary = 0;
    // Each list is indexed by the matching Action field: perItems by item, months by month,
    // students and periods by student. periods[i] is student i's enrolment in the year.
    QList<qint64> perItems, months, periods, students;
    qint64 infaq = 0;
    QStringList noinduk;
    // Action::day is an offset in days from this date, so day 2 is the 15th.
    QDate firstDay{2026, 7, 13};

    // Builds the fixture in dependency order: year, class, major and class setting first, then
    // accounts, fee types with their tariffs, months, students with their periods, and last the
    // desk connections.
    School() {
        year = add("tmthnpelajaran", {{"thnpelajaran", "2026/2027"}});
        db::RunCommand(d, QStringLiteral("update tsthnpelajaran set kodethnpelajaran=:y where kode=1"),
                       {{QStringLiteral("y"), year}});
        const qint64 level = add("tmkelas", {{"kelas", "VII"}});
        const qint64 major = add("tmjurusan", {{"jurusan", "Reguler"}});
        const qint64 setting = add("tskelas", {{"kodekelas", level}, {"kodejurusan", major}});
        // All four fee types book to account. Cash receipts and disbursements from Run use
        // cashAccount instead.
        account = add("troot3", {{"kodetroot2", 6}, {"root3", "Pendapatan Santri"}});
        cashAccount = add("troot3", {{"kodetroot2", 7}, {"root3", "Infaq dan Sodaqoh"}});
        // Inserts a fee type on the shared account with one boolean column set true; the flag
        // passed in is that column's name and marks the type's kind.
        const auto type = [&](const char* name, const char* flag) {
            return add("tmjenispembayaran",
                       {{"jenispembayaran", name}, {"koderoot3", account}, {QString::fromLatin1(flag), true}});
        };
        // Creates an item and its amount for the one year, class and major, and returns the item's
        // key so per-item and voluntary entries can name it.
        const auto tariff = [&](qint64 t, const char* item, double amount) {
            const qint64 i = add("tmuraianpembayaran", {{"uraianpembayaran", item}});
            add("tspembayaran", {{"kodethnpelajaran", year},
                                 {"kodekelas", level},
                                 {"kodejurusan", major},
                                 {"kodejenispembayaran", t},
                                 {"kodeuraianpembayaran", i},
                                 {"besar", amount}});
            return i;
        };
        // The three monthly items add up to 200000 + 100000 + 50000 = 350000. randomDay sometimes
        // draws exactly this amount, and twoDesksAtOnce pays it.
        monthly = type("SPP", "isbulanan");
        tariff(monthly, "Makan", 200000);
        tariff(monthly, "Asrama", 100000);
        tariff(monthly, "Kitab", 50000);
        // Installment items add up to 300000, while randomDay draws at most 200000 per installment
        // action.
        installment = type("Uang Gedung", "isangsuran");
        tariff(installment, "Bangunan", 200000);
        tariff(installment, "Sarana", 100000);
        perItem = type("Seragam", "isperitem");
        perItems = {tariff(perItem, "Baju", 150000), tariff(perItem, "Sepatu", 90000)};
        voluntary = type("Infaq", "issukarela");
        // The voluntary item's amount is 0. The overpayment invariant leaves voluntary types out,
        // so any amount may be given.
        infaq = tariff(voluntary, "Infaq Masjid", 0);
        // Reads the first three months by key from a table the fixture does not fill, so months
        // holds at most three keys; randomDay draws month below 3.
        for (const QSqlRecord& m : db::queryRows(d, QStringLiteral("select kode from tmbulan order by kode limit 3")))
            months << m.value(0).toLongLong();
        for (int i = 0; i < kStudents; ++i) {
            // Formats "20260" followed by i + 10, so student 0 gets "2026010" and student 5 gets
            // "2026015". Each number is distinct and serves as barcode, student number and the
            // base of receipt numbers.
            noinduk << QStringLiteral("20260%1").arg(i + 10);
            students << add("tsiswa", {{"barcode", noinduk.last()},
                                       {"noinduk", noinduk.last()},
                                       {"nama", QStringLiteral("Santri %1").arg(i)}});
            // Each student gets one active period in the year under the single class setting, and
            // that period is what fee and savings writes name.
            periods << add("tperiode", {{"kodethnpelajaran", year},
                                        {"kodesiswa", students.last()},
                                        {"kodeskelas", setting},
                                        {"isaktif", true}});
        }
        // Opened after the fixture is written. Each name combines the desk index with the test
        // database's name.
        for (int i = 0; i < kDesks; ++i)
            desks.push_back(t.connectAgain(QStringLiteral("desk%1_%2").arg(i).arg(t.name())));
    }
    // Inserts one row on the main connection and returns its key from db::insertRow.
    qint64 add(const char* table, const QVariantMap& values) {
        return db::insertRow(d, QString::fromLatin1(table), values);
    }
    // Runs a single-value query on the main connection and converts the result to qint64 through
    // cash::rupiah. The invariants compare sums this way.
    qint64 value(const QString& sql, const db::Params& params = {}) {
        return cash::rupiah(db::queryValue(d, sql, params));
    }
};

// What the desks did, as the books must show it.
struct Written {
    // header and key identify the write to journal::cancelAction. The list checks join them as
    // "header/key".
    qint64 header = 0;
    qint64 key = 0;
    bool correction = false;
    qint64 amount = 0; // debet of its lines together
    // Set by every Post on every recorded action, whatever its desk, day or liveness.
    bool posted = false;
    // Cleared only when a "Batal" is expected to succeed. A dead action is left out of every sum
    // and every list check.
    bool live = true;
};

// The expected books, built only from what Run sent and expects to stand.
struct Model {
    std::map<int, Written> actions; // by the id of the action that wrote it
    // Totals of every cash receipt and disbursement sent, counted without checking saveEntry's
    // result and whether or not they were posted.
    qint64 cashIn = 0, cashOut = 0;
    // The expected savings balance per student index, starting at 0.
    QList<qint64> savings = QList<qint64>(kStudents, 0);
    // A missing key reads as 0, and fee treats 0 as "draw a new visit number".
    QHash<QString, qint64> visits; // "student/day/correction" -> visit number in use

    // Sums the amounts of live, posted actions of one kind. Example: payments of 300000 and 50000,
    // both posted, with the 50000 one taken back before posting, give posted(false) = 300000.
    qint64 posted(bool correction) const {
        qint64 sum = 0;
        for (const auto& [id, w] : actions)
            if (w.live && w.posted && w.correction == correction)
                sum += w.amount;
        return sum;
    }
};

// Each Run builds its own School, so each replay starts from empty books. apply's id doubles as
// the key in Model::actions.
struct Run {
    School s;
    Model m;

    // Sends one action through its desk's connection on date firstDay + day, then updates the
    // Model only where the write is expected to succeed.
    void apply(const Action& a, int id) {
        db::Database& desk = *s.desks[size_t(a.desk)];
        const QDate date = s.firstDay.addDays(a.day);
        switch (a.act) {
        case Act::Pay:
        case Act::Correct:
            fee(desk, a, id, date);
            break;
        case Act::CancelAtDesk:
        case Act::CancelCorrection: {
            // A "Batal" is skipped without any call when its target is -1, when it names an action
            // that was refused or dropped while shortening, or when it names one already taken
            // back.
            const auto found = m.actions.find(a.target);
            if (found == m.actions.end() || !found->second.live)
                break;
            Written& w = found->second;
            const bool inCorrections = a.act == Act::CancelCorrection;
            // Called even when the Model expects a refusal, such as the wrong window or an already
            // posted action. Any write from a refused call then shows up in the invariants.
            journal::cancelAction(desk, w.header, w.key, inCorrections);
            // The desk takes back payments only, the corrections window corrections only; nothing posted.
            if (w.correction == inCorrections && !w.posted)
                w.live = false;
            break;
        }
        case Act::Deposit:
            // A deposit is expected to succeed, so the Model adds its amount without looking at
            // the result.
            savings::post(desk, {s.periods[a.student], s.students[a.student], date, 0, a.amount, true, 1});
            m.savings[a.student] += a.amount;
            break;
        case Act::Withdraw:
            // A withdrawal larger than the expected balance is still sent; the savings invariant
            // then requires the ledger to stay unchanged and never go below 0.
            savings::post(desk, {s.periods[a.student], s.students[a.student], date, 0, a.amount, false, 1});
            // Expected to stand only when covered. Example: with a balance of 30000, a withdrawal
            // of 20000 leaves 10000, while one of 50000 leaves the Model at 30000.
            if (a.amount <= m.savings[a.student])
                m.savings[a.student] -= a.amount;
            break;
        case Act::CashIn:
        case Act::CashOut: {
            cash::Entry e;
            e.date = date;
            e.account = s.cashAccount;
            // The action id in the description keeps each cash entry's text distinct.
            e.description = QStringLiteral("Kas %1").arg(id);
            e.amount = a.amount;
            cash::saveEntry(desk, a.act == Act::CashIn ? cash::Kind::Receipt : cash::Kind::Disbursement, e, 1);
            (a.act == Act::CashIn ? m.cashIn : m.cashOut) += a.amount;
            break;
        }
        case Act::Post:
            // Posts on the action's date, and the Model then marks every recorded action posted,
            // so no later "Batal" of any of them is expected to succeed.
            cash::postPayments(desk, date);
            for (auto& [key, w] : m.actions)
                w.posted = true;
            break;
        }
    }

    // Builds a FeeEntry from the action and the fixture, picks the visit, and writes through the
    // desk. The write is recorded only when it is not refused, as amount less discount.
    void fee(db::Database& desk, const Action& a, int id, const QDate& date) {
        const bool correction = a.act == Act::Correct;
        journal::FeeEntry e;
        e.kind = a.kind;
        e.correction = correction;
        e.studentName = QStringLiteral("Santri %1").arg(a.student);
        switch (a.kind) {
        case FeeKind::Monthly:
            e.feeType = s.monthly;
            e.feeTypeName = QStringLiteral("SPP");
            e.month = s.months[a.month];
            e.monthName = QStringLiteral("Bulan %1").arg(a.month);
            break;
        case FeeKind::Installment:
            e.feeType = s.installment;
            e.feeTypeName = QStringLiteral("Uang Gedung");
            break;
        case FeeKind::PerItem:
            e.feeType = s.perItem;
            e.feeTypeName = QStringLiteral("Seragam");
            e.item = s.perItems[a.item];
            e.itemName = a.item == 0 ? QStringLiteral("Baju") : QStringLiteral("Sepatu");
            break;
        case FeeKind::Voluntary:
            e.feeType = s.voluntary;
            e.feeTypeName = QStringLiteral("Infaq");
            e.item = s.infaq;
            e.itemName = QStringLiteral("Infaq Masjid");
            break;
        }
        const qint64 period = s.periods[a.student];
        e.amount = a.amount;
        // Only monthly payments carry a discount; corrections and the other kinds always have 0.
        e.discount = !correction && a.kind == FeeKind::Monthly ? a.discount : 0;
        // The max with 0 keeps a settled or overpaid month from giving a negative amount, so such
        // a correction is sent with amount 0.
        if (correction && a.kind == FeeKind::Monthly)
            // The window offers exactly what is open, and that is what it corrects.
            e.amount = std::max<qint64>(
                journal::billBalance(desk, {period, FeeKind::Monthly, e.feeType, e.month, 0}).open(), 0);
        // One visit per student, day and payment-or-correction, so two payments by one student on
        // one day share a visit unless newVisit is set.
        const QString visitKey = QStringLiteral("%1/%2/%3").arg(a.student).arg(a.day).arg(correction);
        // 0 means no visit recorded yet for this key.
        qint64 number = m.visits.value(visitKey);
        // A new number comes from journal::nextVisitNumber on the desk's own connection, so
        // concurrent desks see the numbers already in the database.
        if (number == 0 || a.newVisit)
            number = journal::nextVisitNumber(desk, period, date);
        // A correction's visit comes from journal; a payment's visit gets a receipt number built
        // from the student number, date and visit number.
        if (correction)
            e.visit = journal::correctionVisit(desk, period, s.noinduk[a.student], date, number, 1);
        else
            e.visit = {period, date, number, payment::receiptNumber(s.noinduk[a.student], date, number), s.year, 1};
        const journal::FeeOutcome out = journal::writeFee(desk, e);
        // A refused write records neither the action nor its visit number, so the next action with
        // the same key draws a number again.
        if (out.refusal != payment::Refusal::None)
            return;
        m.visits[visitKey] = number;
        // The stored amount is amount less discount. Example: a monthly payment of 350000 with a
        // 20000 discount is expected to show 330000.
        m.actions[id] = {out.written.header, out.written.cancellationKey, correction, e.amount - e.discount};
    }
};

// ---- the invariants ------------------------------------------------------------------------------

struct Invariant {
    // Printed in front of the failure message.
    const char* name;
    std::function<QString(Run&)> broken; // what is wrong, empty when it holds
};

// Returns empty on equality, else for example "Kas Keluar: 120000, expected 100000".
QString differs(const char* what, qint64 shown, qint64 expected) {
    return shown == expected ? QString()
                             : QStringLiteral("%1: %2, expected %3").arg(QLatin1String(what)).arg(shown).arg(expected);
}

// Rows of a list per action (kodemtransaksi/kodepembatalan -> the amount it shows), duplicates counted.
QString listedOnce(Run& r, const QString& view, const QString& amount) {
    // seen counts a view's rows per "header/key" and shown adds up their amounts. The per-action
    // checks then require exactly one row per live action showing its written amount.
    QHash<QString, int> seen;
    QHash<QString, qint64> shown;
    // Columns: 0 the key, 1 iskoreksi, 2 total, 3 the chosen amount column. Correction rows read
    // column 3 and other rows column 2, so with "total" both read the same value.
    for (const QSqlRecord& row :
         db::queryRows(r.s.d, QStringLiteral("select kodemtransaksi || '/' || kodepembatalan, iskoreksi, total, %1 "
                                             "from %2")
                                  .arg(amount, view))) {
        const QString key = row.value(0).toString();
        ++seen[key];
        shown[key] += cash::rupiah(row.value(row.value(1).toBool() ? 3 : 2));
    }
    int live = 0;
    for (const auto& [id, w] : r.m.actions) {
        if (!w.live)
            continue;
        ++live;
        const QString key = QStringLiteral("%1/%2").arg(w.header).arg(w.key);
        // Zero rows and duplicate rows both fail, with the count in the message.
        if (seen.value(key) != 1)
            return QStringLiteral("%1: action #%2 listed %3 times").arg(view).arg(id).arg(seen.value(key));
        if (shown.value(key) != w.amount)
            return QStringLiteral("%1: action #%2 shows %3, written %4")
                .arg(view)
                .arg(id)
                .arg(shown.value(key))
                .arg(w.amount);
    }
    // Any extra key, for example a taken-back or refused action still listed, fails here. Example:
    // 6 distinct keys against 5 live actions gives "6 rows for 5 actions".
    return seen.size() == live ? QString()
                               : QStringLiteral("%1: %2 rows for %3 actions").arg(view).arg(seen.size()).arg(live);
}

// Built once and reused. Order matters: brokenInvariant reports the first one broken, and
// twoDesksAtOnce picks index 7 and the last entry by position.
const QList<Invariant>& invariants() {
    static const QList<Invariant> all{
        {"cash received in the cash list = payments less those taken back, plus cash receipts",
         [](Run& r) {
             // Expected debet: posted, live payments plus every cash receipt. Unposted payments
             // must not be in the cash list yet.
             return differs("Buku Kas Masuk debet", r.s.value(QStringLiteral("select sum(debet) from qrkasmasuk")),
                            r.m.posted(false) + r.m.cashIn);
         }},
        {"corrections stand apart in the cash list, never in its cash",
         [](Run& r) {
             // The koreksi column must hold exactly the posted, live corrections, and the debet
             // check above holds no corrections.
             return differs("Buku Kas Masuk koreksi", r.s.value(QStringLiteral("select sum(koreksi) from qrkasmasuk")),
                            r.m.posted(true));
         }},
        {"cash paid out = cash disbursements",
         [](Run& r) {
             return differs("Kas Keluar", r.s.value(QStringLiteral("select sum(kredit) from qrkaskeluar")),
                            r.m.cashOut);
         }},
        {"the cash book's balance is the money in the drawer",
         [](Run& r) {
             // Expected balance: posted payments + receipts − disbursements. Example: 500000 +
             // 100000 − 80000 = 520000.
             return differs("Buku Kas saldo", r.s.value(QStringLiteral("select sum(debet - kredit) from qrbukukas")),
                            r.m.posted(false) + r.m.cashIn - r.m.cashOut);
         }},
        {"every payment and correction is shown once in the payment lists and the payment report",
         [](Run& r) {
             // The report is checked only when the first list holds, so a failure gives one
             // message.
             QString wrong = listedOnce(r, QStringLiteral("qrviewpembayaran"), QStringLiteral("total"));
             if (wrong.isEmpty())
                 wrong = listedOnce(r, QStringLiteral("qrlaporanpembayaran"), QStringLiteral("koreksi"));
             return wrong;
         }},
        {"no bill's paid and discount exceed its due",
         [](Run& r) {
             // Groups fee lines by period, fee type, month (monthly types only) and item (per-item
             // types only), adding debet and potongan, with voluntary types left out. It returns
             // the groups settled beyond the type's summed besarpersiswa for the period, narrowed
             // to the item for per-item types. Example: 300000 paid plus 60000 discount on one
             // month is 360000 > 350000, so it is reported.
             const auto rows = db::queryRows(
                 r.s.d, QStringLiteral(
                            "select x.p, x.t, x.m, x.i, x.settled from (select h.kodeperiode as p, "
                            "d.kodejenispembayaran as t, case when j.isbulanan then d.kodebulan else 0 end as m, "
                            "case when j.isperitem then d.kodeuraianpembayaran else 0 end as i, j.isperitem as byitem, "
                            "sum(coalesce(d.debet, 0) + coalesce(d.potongan, 0)) as settled "
                            "from tdtransaksi d join tmtransaksi h on h.kode = d.kodemtransaksi "
                            "join tmjenispembayaran j on j.kode = d.kodejenispembayaran "
                            "where d.ispembayaran and not j.issukarela group by 1, 2, 3, 4, 5) x "
                            "where x.settled > (select coalesce(sum(f.besarpersiswa), 0) from qrpembayaransiswa f "
                            "where f.kodeperiode = x.p and f.kodejenispembayaran = x.t "
                            "and (not x.byitem or f.kodeuraianpembayaran = x.i))"));
             // Only the first offending group is reported.
             return rows.isEmpty() ? QString()
                                   : QStringLiteral("period %1 fee %2 month %3 item %4 settled %5")
                                         .arg(rows[0].value(0).toString(), rows[0].value(1).toString(),
                                              rows[0].value(2).toString(), rows[0].value(3).toString(),
                                              rows[0].value(4).toString());
         }},
        {"savings balance = deposits - withdrawals per student, never below 0",
         [](Run& r) {
             for (int i = 0; i < kStudents; ++i) {
                 // Read through the main connection, so balances written by any desk are seen. A
                 // negative balance or a mismatch fails.
                 const qint64 ledger = savings::ledgerBalance(r.s.d, r.s.students[i]);
                 if (ledger < 0 || ledger != r.m.savings[i])
                     return QStringLiteral("student %1: ledger %2, expected %3").arg(i).arg(ledger).arg(r.m.savings[i]);
             }
             return QString();
         }},
        {"the kept sums equal the ledgers added up afresh",
         [](Run& r) {
             // Recomputes count, debet and kredit per student from ttabungan through tperiode,
             // then counts students whose tsaldotabungan row differs. The full join catches a row
             // missing on either side, and coalesce makes a missing row equal zeros.
             const qint64 savingsRows = r.s.value(QStringLiteral(
                 "select count(*) from (select p.kodesiswa, sum(t.debet) as debet, sum(t.kredit) as kredit, count(*) "
                 "as n from ttabungan t join tperiode p on p.kode = t.kodeperiode group by p.kodesiswa) f "
                 "full join tsaldotabungan b on b.kodesiswa = f.kodesiswa "
                 "where coalesce(f.n, 0) is distinct from coalesce(b.jumlah, 0) "
                 "or coalesce(f.debet, 0) is distinct from coalesce(b.debet, 0) "
                 "or coalesce(f.kredit, 0) is distinct from coalesce(b.kredit, 0)"));
             // Recomputes posted lines per post date and account (a null account as 0) and
             // compares them with tbukubesar. Kept rows with jumlah 0 are dropped first, so an
             // emptied group may remain as a zero row.
             const qint64 ledgerRows = r.s.value(QStringLiteral(
                 "select count(*) from (select tgl_post, coalesce(koderoot3, 0) as akun, sum(debet::numeric) as "
                 "debet, sum(kredit::numeric) as kredit, count(*) as n from tdtransaksi where ispost group by 1, 2) f "
                 "full join (select * from tbukubesar where jumlah <> 0) b on b.tgl_post is not distinct from "
                 "f.tgl_post and b.koderoot3 = f.akun where f.n is distinct from b.jumlah or f.debet is distinct "
                 "from b.debet or f.kredit is distinct from b.kredit"));
             // Both counts must be zero; the message gives each count.
             return savingsRows + ledgerRows == 0
                        ? QString()
                        : QStringLiteral("%1 balance rows, %2 ledger rows differ").arg(savingsRows).arg(ledgerRows);
         }},
        {"no receipt number holds lines of two students",
         [](Run& r) {
             // Headers with period 0 are left out. Any receipt number whose headers span two
             // periods counts once.
             return differs("receipts of two students",
                            r.s.value(QStringLiteral("select count(*) from (select nokwitansi from tmtransaksi "
                                                     "where kodeperiode <> 0 group by nokwitansi "
                                                     "having count(distinct kodeperiode) > 1) x")),
                            0);
         }},
        {"the kept fee sums equal the fee lines added up afresh",
         [](Run& r) {
             // Paid and waived per period, fee type and month; posted per year and item (the payment ledger).
             const qint64 monthRows = r.s.value(QStringLiteral(
                 "select count(*) from (select h.kodeperiode, d.kodejenispembayaran, d.kodebulan, "
                 "sum(d.debet::numeric) as debet, sum(d.potongan::numeric) as potongan, count(*) as n "
                 "from tdtransaksi d join tmtransaksi h on h.kode = d.kodemtransaksi where d.ispembayaran "
                 "group by 1, 2, 3) f "
                 "full join (select * from tdibayarbulanan where jumlah <> 0 or debet <> 0 or potongan <> 0) b "
                 "on b.kodeperiode = f.kodeperiode and b.kodejenispembayaran = f.kodejenispembayaran "
                 "and b.kodebulan = f.kodebulan where f.n is distinct from b.jumlah "
                 "or f.debet is distinct from b.debet or f.potongan is distinct from b.potongan"));
             // Recomputes posted fee lines per school year (through the period) and item, and
             // compares them with tbukubesarpembayaran, ignoring kept rows that are all zero.
             const qint64 ledgerRows = r.s.value(QStringLiteral(
                 "select count(*) from (select p.kodethnpelajaran, d.kodeuraianpembayaran, "
                 "sum(d.debet::numeric) as debet, sum(d.kredit::numeric) as kredit, count(*) as n "
                 "from tdtransaksi d join tmtransaksi h on h.kode = d.kodemtransaksi "
                 "join tperiode p on p.kode = h.kodeperiode where d.ispembayaran and d.ispost group by 1, 2) f "
                 "full join (select * from tbukubesarpembayaran where jumlah <> 0 or debet <> 0 or kredit <> 0) b "
                 "on b.kodethnpelajaran = f.kodethnpelajaran and b.kodeuraianpembayaran = f.kodeuraianpembayaran "
                 "where f.n is distinct from b.jumlah or f.debet is distinct from b.debet "
                 "or f.kredit is distinct from b.kredit"));
             // Both counts must be zero for the invariant to hold.
             return monthRows + ledgerRows == 0
                        ? QString()
                        : QStringLiteral("%1 monthly rows, %2 ledger rows differ").arg(monthRows).arg(ledgerRows);
         }},
    };
    return all;
}

// The first invariant broken, as "name: what".
QString brokenInvariant(Run& r) {
    // Stops at the first broken invariant, so later ones are not run.
    for (const Invariant& i : invariants())
        if (const QString wrong = i.broken(r); !wrong.isEmpty())
            return QLatin1String(i.name) + QStringLiteral(": ") + wrong;
    return QString();
}

// ---- random days -----------------------------------------------------------------------------------

// The payments and corrections written so far, which a "Batal" may name; those from `sincePost` on
// were written after the last "Posting Pembayaran".
struct FeeActions {
    // Ids of every Pay and Correct generated, including ones later refused or taken back, in the
    // order drawn.
    QList<int> fees;
    // An index into fees: entries from here on were generated after the last Post.
    qsizetype sincePost = 0;
};

// One day of random actions numbered from `firstId`. A posted action is refused whatever the desk, so
// "Batal" (at the desk and in the corrections window) mostly names an action written since the last
// posting, of either kind, and posting is rare: at the end of the day and now and then between.
QList<Action> randomDay(QRandomGenerator& g, int day, int firstId, int actions, FeeActions& written) {
    QList<Action> out;
    // Returns a whole multiple of step from step up to most. Example: money(400000, 25000) draws
    // 0..15, adds 1 and multiplies, giving 25000..400000.
    const auto money = [&](qint64 most, qint64 step) { return qint64(g.bounded(int(most / step)) + 1) * step; };
    for (int n = 0; n < actions; ++n) {
        Action a;
        a.desk = g.bounded(kDesks);
        a.day = day;
        a.student = g.bounded(kStudents);
        const int roll = g.bounded(100);
        // The day's last action is always a Post. Otherwise the roll gives 40% pay, 12% correct,
        // 8% cancel at the desk, 5% cancel in corrections, 12% deposit, 9% withdraw, 5% cash in,
        // 8% cash out and 1% post.
        a.act = n == actions - 1 ? Act::Post
                : roll < 40      ? Act::Pay
                : roll < 52      ? Act::Correct
                : roll < 60      ? Act::CancelAtDesk
                : roll < 65      ? Act::CancelCorrection
                : roll < 77      ? Act::Deposit
                : roll < 86      ? Act::Withdraw
                : roll < 91      ? Act::CashIn
                : roll < 99      ? Act::CashOut
                                 : Act::Post;
        // Fee fields are drawn for every action whatever its act; only Pay and Correct read them.
        a.kind = FeeKind(g.bounded(4));
        a.month = g.bounded(3);
        a.item = g.bounded(2);
        a.newVisit = g.bounded(4) == 0;
        switch (a.kind) {
        case FeeKind::Monthly:
            // A third of monthly amounts are exactly the full 350000; the rest range from 25000 to
            // 400000, so they may fall short or overpay.
            a.amount = g.bounded(3) == 0 ? 350000 : money(400000, 25000);
            // Half the time there is a discount of 5000..50000, capped at the amount so amount −
            // discount never goes negative.
            a.discount = g.bounded(2) == 0 ? 0 : std::min(a.amount, money(50000, 5000));
            break;
        case FeeKind::Installment:
            a.amount = money(200000, 10000);
            break;
        case FeeKind::PerItem:
            a.amount = money(100000, 10000);
            break;
        case FeeKind::Voluntary:
            a.amount = money(50000, 5000);
            break;
        }
        // Cash and deposit amounts replace the fee amount, from 1000 to 200000.
        if (a.act == Act::Deposit || a.act == Act::CashIn || a.act == Act::CashOut)
            a.amount = money(200000, 1000);
        // Withdrawals range from 1000 to 150000, so some exceed a student's savings.
        if (a.act == Act::Withdraw)
            a.amount = money(150000, 1000);
        QList<int>& fees = written.fees;
        // A "Batal" drawn before any fee action exists keeps target -1, which apply skips.
        if ((a.act == Act::CancelAtDesk || a.act == Act::CancelCorrection) && !fees.isEmpty()) {
            // Four times in five, when something was written since the last Post, the target comes
            // from those; otherwise from any fee action. Example: with 10 fees and sincePost 7,
            // usually ids at indexes 7..9.
            const qsizetype from = written.sincePost < fees.size() && g.bounded(5) != 0 ? written.sincePost : 0;
            a.target = fees[from + g.bounded(int(fees.size() - from))];
        }
        // Ids are firstId + n, the same index the caller passes to apply.
        if (a.act == Act::Pay || a.act == Act::Correct)
            fees << firstId + n;
        // Everything generated so far now counts as before the last posting.
        if (a.act == Act::Post)
            written.sincePost = fees.size();
        out << a;
    }
    return out;
}

// Replays the actions on a fresh school; the invariant broken first (checked after each action when
// `eachAction`, else once at the end), empty when none is.
QString replay(const QList<Action>& actions, bool eachAction, int* failedAt = nullptr) {
    // A fresh Run per call, so no database state carries over between replays.
    Run r;
    for (int i = 0; i < actions.size(); ++i) {
        // Uses the list index as id, so targets must already point at list positions.
        r.apply(actions[i], i);
        if (eachAction || i == actions.size() - 1)
            if (QString wrong = brokenInvariant(r); !wrong.isEmpty()) {
                if (failedAt)
                    *failedAt = i;
                return wrong;
            }
    }
    return QString();
}

// The shortest list found that still fails: cut after the first failing action, then leave out ever
// smaller runs of actions while it keeps failing. Actions keep their numbers, so a "Batal" still names
// the action it takes back (or nothing, when that one was left out).
QString shortestFailure(const QList<Action>& actions) {
    // Stays at the last action if the replay with per-action checks finds no failure.
    int failedAt = int(actions.size()) - 1;
    // Checking after each action finds the earliest failing prefix; everything after it is cut.
    replay(actions, true, &failedAt);
    std::vector<int> kept;
    for (int i = 0; i <= failedAt; ++i)
        kept.push_back(i);
    // Builds the list from the chosen original ids in order and maps each target to its new
    // position. A target that was left out maps to -1, so apply skips that "Batal".
    const auto fails = [&](const std::vector<int>& ids) {
        QList<Action> list;
        std::vector<int> renumber(actions.size(), -1);
        for (size_t k = 0; k < ids.size(); ++k)
            renumber[size_t(ids[k])] = int(k);
        for (int id : ids) {
            Action a = actions[id];
            if (a.target >= 0)
                a.target = renumber[size_t(a.target)];
            list << a;
        }
        // Each trial replays on a new school, so every trial builds a database.
        return !replay(list, true).isEmpty();
    };
    int trials = 0;
    // Chunk sizes halve from half the list down to 1, with at most 200 trials overall. Example: 40
    // kept actions try chunks of 20, 10, 5, 2 and 1.
    for (size_t chunk = std::max<size_t>(kept.size() / 2, 1); chunk >= 1 && trials < 200; chunk /= 2) {
        for (size_t start = 0; start < kept.size() && trials < 200;) {
            // The candidate is kept without the run [start, start + chunk); the end is clamped at
            // the list's size.
            std::vector<int> candidate(kept.begin(), kept.begin() + long(start));
            candidate.insert(candidate.end(), kept.begin() + long(std::min(start + chunk, kept.size())), kept.end());
            ++trials;
            // On a failure the smaller list is kept and the same start is tried again, since the
            // following actions have moved into place; otherwise the window moves on.
            if (!candidate.empty() && fails(candidate))
                kept = candidate;
            else
                start += chunk;
        }
        // Ends after the pass with chunk 1, before halving it to 0.
        if (chunk == 1)
            break;
    }
    // Each line uses the action's original id, so the ids match the seed's full run.
    QString text = QStringLiteral("shortest failing list (%1 actions):\n").arg(kept.size());
    for (int id : kept)
        text += QStringLiteral("  ") + actions[id].text(id) + QLatin1Char('\n');
    return text;
}

// Reads comma-separated seeds from the environment and parses each trimmed part as unsigned; a
// part that does not parse becomes 0. Without any seeds, two built-in seeds are used.
QList<quint32> seeds() {
    QList<quint32> out;
    for (const QString& part : qEnvironmentVariable("KALVORO_MONEY_SEEDS").split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << part.trimmed().toUInt();
    return out.isEmpty() ? QList<quint32>{20261214u, 4242u} : out;
}

} // namespace moneydays

using namespace moneydays;

class MoneyDaysTest : public QObject {
    Q_OBJECT
private slots:
    // Each seed: three days of 220 random actions from three desks; the invariants after every day.
    void booksAgreeAfterEveryDay() {
        // The day count comes from the environment when it is positive, otherwise 3.
        const int days = qEnvironmentVariableIntValue("KALVORO_MONEY_DAYS") > 0
                             ? qEnvironmentVariableIntValue("KALVORO_MONEY_DAYS")
                             : 3;
        constexpr int kActionsPerDay = 220;
        // Each seed gets its own generator and Run, so one seed's database never affects the next.
        for (const quint32 seed : seeds()) {
            QRandomGenerator g(seed);
            QList<Action> actions;
            FeeActions written;
            Run r;
            for (int day = 0; day < days; ++day) {
                // firstId continues from the actions so far, and written carries over between
                // days, so a "Batal" may name an action from an earlier day.
                const QList<Action> today = randomDay(g, day, int(actions.size()), kActionsPerDay, written);
                for (const Action& a : today) {
                    r.apply(a, int(actions.size()));
                    actions << a;
                }
                // Checked once per day. A failure shortens the whole list so far, from day 0.
                if (const QString wrong = brokenInvariant(r); !wrong.isEmpty())
                    QFAIL(qPrintable(QStringLiteral("seed %1, day %2: %3\n%4")
                                         .arg(seed)
                                         .arg(day)
                                         .arg(wrong, shortestFailure(actions))));
            }
            // Counts the actions still live, for the summary line only.
            int live = 0;
            for (const auto& [id, w] : r.m.actions)
                live += w.live ? 1 : 0;
            qInfo("seed %u: %d days, %lld actions, %d payment and correction actions standing", seed, days,
                  qlonglong(actions.size()), live);
        }
    }

    // The kept fee sums follow writes the desks never make but a repair or the owner may: lines changed
    // in place, headers moved or removed before their lines, a period given another year, tables emptied.
    // The programs' role can read the sums but never write them.
    void keptFeeSumsFollowEveryWrite_data() {
        QTest::addColumn<QString>("write");
        QTest::newRow("line amounts changed")
            << "update tdtransaksi set debet = debet + 1000, potongan = 0 where ispembayaran and kode % 2 = 0";
        QTest::newRow("lines moved to another month and item")
            << "update tdtransaksi set kodebulan = kodebulan + 1, kodeuraianpembayaran = 0 where kode % 3 = 0";
        QTest::newRow("lines posted and unposted") << "update tdtransaksi set ispost = not ispost";
        QTest::newRow("lines no longer fee lines") << "update tdtransaksi set ispembayaran = false where kode % 4 = 0";
        QTest::newRow("headers moved to another period")
            << "update tmtransaksi set kodeperiode = (select max(kode) from tperiode) where kodeperiode <> 0 "
               "and kode % 2 = 0";
        QTest::newRow("headers removed before their lines") << "delete from tmtransaksi where kode % 2 = 1";
        QTest::newRow("periods given another year")
            << "update tperiode set kodethnpelajaran = kodethnpelajaran + 100 where kode % 2 = 0";
        QTest::newRow("lines emptied") << "truncate tdtransaksi";
        QTest::newRow("headers emptied") << "truncate tmtransaksi";
    }
    void keptFeeSumsFollowEveryWrite() {
        QFETCH(QString, write);
        // A fixed seed and 80 actions in one day, the last of which is always a Post, so some fee
        // lines are posted.
        QRandomGenerator g(7u);
        FeeActions written;
        Run r;
        const QList<Action> day = randomDay(g, 0, 0, 80, written);
        for (int i = 0; i < day.size(); ++i)
            r.apply(day[i], i);
        // The last invariant compares the kept fee sums with the recomputed ones.
        const Invariant& kept = invariants().last();
        QCOMPARE(kept.broken(r), QString());
        // Requires kept monthly and ledger rows before the write, so the comparison after it is
        // not made on empty tables.
        QVERIFY(r.s.value(QStringLiteral("select count(*) from tdibayarbulanan where jumlah > 0")) > 0);
        QVERIFY(r.s.value(QStringLiteral("select count(*) from tbukubesarpembayaran where jumlah > 0")) > 0);
        // Runs the row's statement with owner rights; the kept sums must still match the
        // recomputed ones afterwards.
        r.s.t.asOwner(write);
        QCOMPARE(kept.broken(r), QString());
        // A direct write to the kept tables through the programs' connection must throw db::Error.
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 db::RunCommand(r.s.d, QStringLiteral("update tdibayarbulanan set debet = 1")));
        QVERIFY_THROWS_EXCEPTION(db::Error, db::RunCommand(r.s.d, QStringLiteral("delete from tbukubesarpembayaran")));
    }

    // The windows that write money another desk can write, each in its worst interleaving: two desks
    // doing the same thing to the same student at the same moment (two connections, two threads), in
    // several rounds. Per case: what each desk did and what the books must hold afterwards.
    void twoDesksAtOnce_data() {
        QTest::addColumn<int>("scenario");
        QTest::newRow("payment of one month") << 0;
        QTest::newRow("correction of one month") << 1;
        QTest::newRow("Batal of one correction") << 2;
        QTest::newRow("deposits for one student") << 3;
        QTest::newRow("cash receipts") << 4;
        QTest::newRow("posting beside Batal of a payment") << 5;
    }
    // One round per student, so each round races on a student nothing has touched yet, while the
    // database carries over between rounds.
    void twoDesksAtOnce() {
        QFETCH(int, scenario);
        Run r;
        School& s = r.s;
        const QDate day = s.firstDay;
        for (int round = 0; round < kStudents; ++round) {
            const qint64 period = s.periods[round];
            journal::FeeEntry month;
            month.kind = FeeKind::Monthly;
            month.feeType = s.monthly;
            month.month = s.months[0];
            // The full 350000, so one payment or correction settles the month.
            month.amount = 350000;
            const auto visit = [&](db::Database& d, bool correction, int number) {
                return correction
                           ? journal::correctionVisit(d, period, s.noinduk[round], day, number, 1)
                           : journal::Visit{period, day, number, payment::receiptNumber(s.noinduk[round], day, number),
                                            s.year, 1};
            };
            // Written before the race where the case takes something back.
            journal::Written before;
            // Cases 2 and 5 first write something to take back on the main connection: a
            // correction for case 2, a payment for case 5.
            if (scenario == 2 || scenario == 5) {
                journal::FeeEntry e = month;
                e.correction = scenario == 2;
                e.visit = visit(s.d, e.correction, 1);
                before = journal::writeFee(s.d, e).written;
                QVERIFY(before.header != 0);
            }
            // Indexed by desk number; the checks read slots 1 and 2, and -1 marks a slot no desk
            // filled.
            QList<int> outcomes(3, -1);
            QList<qint64> groups(3, 0);
            QVERIFY(onTwoDesks([&](int desk) {
                // Each desk opens its own connection for this round.
                auto d = s.t.connectAgain(QStringLiteral("race%1_%2").arg(desk).arg(round));
                switch (scenario) {
                case 0:
                case 1: {
                    journal::FeeEntry e = month;
                    e.correction = scenario == 1;
                    // Each desk uses its own visit number, so the desks race on the month rather
                    // than on a receipt.
                    e.visit = visit(*d, e.correction, desk);
                    outcomes[desk] = int(journal::writeFee(*d, e).refusal);
                    break;
                }
                case 2:
                    outcomes[desk] = int(journal::cancelAction(*d, before.header, before.cancellationKey, true));
                    break;
                case 3:
                    outcomes[desk] =
                        int(savings::post(*d, {period, s.students[round], day, 0, 10000, true, 1}, &groups[desk]));
                    break;
                case 4: {
                    cash::Entry e;
                    e.date = day;
                    e.account = s.cashAccount;
                    e.description = QStringLiteral("Infaq %1").arg(desk);
                    e.amount = 10000 * desk;
                    // Records 1 when saveEntry returns a positive value.
                    outcomes[desk] = int(cash::saveEntry(*d, cash::Kind::Receipt, e, 1) > 0);
                    break;
                }
                case 5:
                    // In case 5 desk 1 posts while the other desk cancels at the desk.
                    if (desk == 1)
                        outcomes[desk] = cash::postPayments(*d, day);
                    else
                        outcomes[desk] = int(journal::cancelAction(*d, before.header, before.cancellationKey));
                    break;
                }
            }));
            const db::Params p{{QStringLiteral("p"), period}};
            const db::Params h{{QStringLiteral("h"), before.header}};
            switch (scenario) {
            case 0:
            case 1: // exactly one desk settles the month, the other is refused
                // Only one write stands, so the period's debet is one month's 350000, never
                // double.
                QCOMPARE(outcomes.count(int(payment::Refusal::None)), 1);
                QCOMPARE(s.value(QStringLiteral("select sum(d.debet) from tdtransaksi d join tmtransaksi h "
                                                "on h.kode=d.kodemtransaksi where h.kodeperiode=:p"),
                                 p),
                         350000);
                break;
            case 2: // one takes it back, the other finds it gone
                QCOMPARE(outcomes.count(int(journal::CancelOutcome::Cancelled)), 1);
                QCOMPARE(outcomes.count(int(journal::CancelOutcome::Gone)), 1);
                // None of the taken-back correction's lines remain.
                QCOMPARE(s.value(QStringLiteral("select count(*) from tdtransaksi where kodemtransaksi=:h"), h), 0);
                break;
            case 3: // two receipts, never one shared
                QCOMPARE(outcomes.count(int(savings::Outcome::Done)), 2);
                // The two deposits get group numbers 1 and 2, one each.
                QCOMPARE(QSet<qint64>({groups[1], groups[2]}), (QSet<qint64>{1, 2}));
                // Two deposits of 10000 give 20000.
                QCOMPARE(savings::ledgerBalance(s.d, s.students[round]), 20000);
                break;
            case 4: // both stored, each under its own header
                QCOMPARE(outcomes.count(1), 2);
                QCOMPARE(s.value(QStringLiteral("select count(distinct kodemtransaksi) from tdtransaksi "
                                                "where ket1 like 'Infaq %'")),
                         2 * (round + 1));
                break;
            case 5: { // the action's lines are all posted (and kept) or all gone, never some of each
                const qint64 posted =
                    s.value(QStringLiteral("select count(*) from tdtransaksi where kodemtransaksi=:h and ispost"), h);
                const qint64 all =
                    s.value(QStringLiteral("select count(*) from tdtransaksi where kodemtransaksi=:h"), h);
                // The payment's lines are either all gone or all posted.
                QVERIFY(all == 0 || posted == all);
                // Lines are gone exactly when the cancelling desk (slot 2) reports Cancelled.
                QCOMPARE(outcomes[2] == int(journal::CancelOutcome::Cancelled), all == 0);
                break;
            }
            }
        }
        // The kept sums stay those of the ledgers, whatever the race.
        QCOMPARE(invariants()[7].broken(r), QString());
        // The last invariant again: the kept fee sums must equal the recomputed ones after all six
        // rounds.
        QCOMPARE(invariants().last().broken(r), QString());
    }
};

KALVORO_TEST_CLASS(MoneyDaysTest)
#include "tst_money_days.moc"
