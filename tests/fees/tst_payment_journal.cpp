/*
 * Exercises the fee journal against a test database: payMonthly writing a visit header in
 * tmtransaksi and fee lines in tdtransaksi, monthlyBalance reporting what is paid, discounted and
 * open, cancelAction removing one action's lines by its cancellation key, and nextVisitNumber and
 * visitReceipt numbering visits. Tests build a fresh Journal fixture, which sets up a school year,
 * a FeeSchool and one enrolled student, then drive payments through pay() or call the journal
 * functions directly. Refusals, failures half-way and a second workstation are checked by counting
 * the rows left behind afterwards.
 */
#include "admin/fees/journal.h"
#include "database/dberror.h"
#include "tests/fees/paymentschool.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

#include <QSqlRecord>
#include <QTest>

using namespace testsupport;
using payment::Refusal;
using paymenttest::FeeSchool;

namespace {

// Per-test fixture; its default member initialisers run in declaration order and each uses the
// members above it (year needs t, school needs year, ahmad needs school), so the declarations must
// keep this order.
struct Journal {
    TestDatabase t;
    qint64 year = db::insertRow(t.db(), QStringLiteral("tmthnpelajaran"), {{"thnpelajaran", "2026/2027"}});
    FeeSchool school{t.db(), year};
    qint64 ahmad = school.enrol(QStringLiteral("S001"), QStringLiteral("2026001"), QStringLiteral("Ahmad"));
    QDate day{2026, 7, 13};

    // Builds the visit for the fixed day; a negative period stands for Ahmad, and the user 7 set
    // here is what the header check in the first test expects.
    journal::Visit visit(qint64 number, qint64 period = -1) const {
        journal::Visit v;
        v.period = period < 0 ? ahmad : period;
        v.date = day;
        v.number = number;
        v.receipt = payment::receiptNumber(QStringLiteral("2026001"), day, number);
        v.year = year;
        v.user = 7;
        return v;
    }
    // Pays one SPP month for the student through journal::payMonthly; month 1 is named Juli and
    // any other month Agustus, and the defaults make a first visit for Ahmad with no discount.
    journal::MonthlyOutcome pay(qint64 amount, qint64 discount = 0, qint64 month = 1, qint64 number = 1,
                                qint64 period = -1) {
        journal::MonthlyPayment p;
        p.visit = visit(number, period);
        p.feeType = school.spp;
        p.feeTypeName = QStringLiteral("SPP");
        p.month = month;
        p.monthName = month == 1 ? QStringLiteral("Juli") : QStringLiteral("Agustus");
        p.studentName = QStringLiteral("Ahmad");
        p.amount = amount;
        p.discount = discount;
        return journal::payMonthly(t.db(), p);
    }
    // Counts all rows of the named table through the school's count query.
    qint64 rows(const char* table) {
        return school.count(QStringLiteral("select count(*) from ") + QLatin1String(table));
    }
    // Lines written by one action, found by their cancellation key; ordering by kode gives the
    // order the first test checks as makan, asrama, kitab.
    QList<QSqlRecord> lines(qint64 key) {
        return db::queryRows(t.db(), QStringLiteral("select * from tdtransaksi where kodepembatalan=:k order by kode"),
                             {{QStringLiteral("k"), key}});
    }
};

// Adds one money column over the rows, converting each value with payment::rupiah so totals
// compare as whole qint64 amounts.
qint64 sum(const QList<QSqlRecord>& rows, const char* column) {
    qint64 total = 0;
    for (const QSqlRecord& r : rows)
        total += payment::rupiah(r.value(QLatin1String(column)).toDouble());
    return total;
}

} // namespace

// Every slot builds its own Journal, so rows written by one test never reach another.
class PaymentJournalTest : public QObject {
    Q_OBJECT
private slots:
    // A whole month with a discount: one line per fee line, debet and discount split so they add up.
    void monthlyPaymentWritesOneLinePerFeeLine() {
        Journal j;
        // The odd discount keeps the shares from coming out whole: the debet is 350000 - 35001 =
        // 314999, and makan's share 314999 * 200000 / 350000 is about 179999.43, so rounding must
        // still add up to the total.
        const auto out = j.pay(350000, 35001);
        QCOMPARE(out.refusal, Refusal::None);
        QCOMPARE(out.installment, 1);
        const auto header = db::queryRows(j.t.db(), QStringLiteral("select * from tmtransaksi"));
        QCOMPARE(header.size(), 1);
        const QSqlRecord h = header.first();
        QCOMPARE(h.value("kode").toLongLong(), out.written.header);
        QCOMPARE(h.value("kodeperiode").toLongLong(), j.ahmad);
        QCOMPARE(h.value("ke").toLongLong(), 1);
        QCOMPARE(h.value("tgl").toDate(), j.day);
        QCOMPARE(h.value("nokwitansi").toString(), QStringLiteral("12026001"
                                                                  "13072026-1"));
        QCOMPARE(h.value("kodeuser").toLongLong(), 7);
        QCOMPARE(h.value("kodethnpelajaran").toLongLong(), j.year);

        const auto rows = j.lines(out.written.cancellationKey);
        QCOMPARE(rows.size(), 3);
        // The first action of a visit takes the header's own kode as its cancellation key.
        QCOMPARE(out.written.cancellationKey, out.written.header); // the first action of a new visit
        QCOMPARE(sum(rows, "debet"), 350000 - 35001);
        QCOMPARE(sum(rows, "potongan"), 35001);
        const QList<qint64> items{j.school.makan, j.school.asrama, j.school.kitab};
        const QList<qint64> amounts{200000, 100000, 50000};
        for (int i = 0; i < 3; ++i) {
            const QSqlRecord& r = rows[i];
            QCOMPARE(r.value("kodemtransaksi").toLongLong(), out.written.header);
            QCOMPARE(r.value("kodeuraianpembayaran").toLongLong(), items[i]);
            QCOMPARE(r.value("besarpembayaran").toDouble(), double(amounts[i]));
            QCOMPARE(r.value("kodejenispembayaran").toLongLong(), j.school.spp);
            QCOMPARE(r.value("koderoot3").toLongLong(), j.school.account);
            QCOMPARE(r.value("kodebulan").toLongLong(), 1);
            QCOMPARE(r.value("kredit").toDouble(), 0.0);
            QVERIFY(r.value("ispembayaran").toBool());
            QVERIFY(r.value("ismasuk").toBool());
            QVERIFY(!r.value("ispost").toBool());
            QVERIFY(r.value("tgl_post").isNull());
            QCOMPARE(r.value("ket1").toString(), QStringLiteral("Pembayaran SPP Bulan Juli"));
            QCOMPARE(r.value("ket5").toString(), QStringLiteral("Angsuran Ke 1"));
            // Whole rupiah, in proportion to the line's amount.
            const double debet = r.value("debet").toDouble();
            QCOMPARE(debet, std::round(debet));
            // Each line's rounded debet stays within one rupiah of its exact share, e.g. asrama
            // 314999 * 100000 / 350000 is about 89999.71.
            QVERIFY(std::abs(debet - 314999.0 * amounts[i] / 350000) < 1);
        }
        QCOMPARE(rows[1].value("ket4").toString(),
                 QStringLiteral("Pembayaran SPP Uraian Asrama Bulan Juli Oleh Ahmad"));
        // With 314999 paid and 35001 discounted, the 350000 due for Juli leaves nothing open.
        const payment::Balance after = journal::monthlyBalance(j.t.db(), j.year, j.ahmad, j.school.spp, 1);
        QCOMPARE(after.paid, 314999);
        QCOMPARE(after.discounted, 35001);
        QCOMPARE(after.open(), 0);
    }

    // Two payments in one visit share its header and receipt number, each with its own cancellation key:
    // cancelling one leaves the other and the header.
    void actionsOfOneVisitShareTheHeader() {
        Journal j;
        const auto first = j.pay(175000);
        const auto second = j.pay(175000, 0, 2);
        QCOMPARE(second.written.header, first.written.header);
        QVERIFY(second.written.cancellationKey != first.written.cancellationKey);
        QCOMPARE(j.rows("tmtransaksi"), 1);
        // A part payment of 175000 carries its installment in ket1 as well, where the full payment
        // above kept ket1 to the month alone.
        QCOMPARE(j.lines(first.written.cancellationKey).first().value("ket1").toString(),
                 QStringLiteral("Pembayaran SPP Bulan Juli Angsuran Ke 1"));

        // Cancelling needs both the header and the key; only the second action's lines go, the
        // first action's three lines and the shared header remain.
        QCOMPARE(journal::cancelAction(j.t.db(), first.written.header, second.written.cancellationKey),
                 journal::CancelOutcome::Cancelled);
        QCOMPARE(j.lines(first.written.cancellationKey).size(), 3);
        QCOMPARE(j.lines(second.written.cancellationKey).size(), 0);
        QCOMPARE(j.rows("tmtransaksi"), 1);
        // A second cancel of the same key finds no lines and reports Gone instead of failing.
        QCOMPARE(journal::cancelAction(j.t.db(), first.written.header, second.written.cancellationKey),
                 journal::CancelOutcome::Gone);
        // A new action after the cancelled one again gets a key of its own.
        const auto third = j.pay(100000, 0, 2);
        QVERIFY(third.written.cancellationKey != first.written.cancellationKey);
    }

    // Visit numbers run per student and date; the receipt number comes from the stored header.
    void visitNumbersAndReceipts() {
        Journal j;
        const qint64 budi = j.school.enrol(QStringLiteral("S002"), QStringLiteral("2026002"), QStringLiteral("Budi"));
        // Numbering starts at 1 for a student with no header on that date; another day or another
        // student, as Budi, also starts at 1.
        QCOMPARE(journal::nextVisitNumber(j.t.db(), j.ahmad, j.day), 1);
        j.pay(100000, 0, 1, 1);
        QCOMPARE(journal::nextVisitNumber(j.t.db(), j.ahmad, j.day), 2);
        QCOMPARE(journal::nextVisitNumber(j.t.db(), j.ahmad, j.day.addDays(1)), 1);
        QCOMPARE(journal::nextVisitNumber(j.t.db(), budi, j.day), 1);
        // Visit 2 adds a second header, so the next free number becomes 3.
        j.pay(100000, 0, 1, 2);
        QCOMPARE(journal::nextVisitNumber(j.t.db(), j.ahmad, j.day), 3);
        QCOMPARE(j.rows("tmtransaksi"), 2);

        // Only Ahmad has headers, so this overwrites the stored receipt of his visit 1;
        // visitReceipt must then return that stored text, not a computed one.
        db::RunCommand(j.t.db(), QStringLiteral("update tmtransaksi set nokwitansi='DICETAK' where ke=1"));
        QCOMPARE(journal::visitReceipt(j.t.db(), j.year, j.ahmad, 1, j.day, QStringLiteral("2026001")),
                 QStringLiteral("DICETAK"));
        // Visit 3 has no header yet, so its receipt is built from the student number, the day and
        // the visit number.
        QCOMPARE(journal::visitReceipt(j.t.db(), j.year, j.ahmad, 3, j.day, QStringLiteral("2026001")),
                 QStringLiteral("12026001"
                                "13072026-3"));
    }

    // A cash entry (period 0, visit 0, receipt "xxx", not a fee line) is no payment at the desk and no part
    // of any balance.
    void cashEntriesStayOutOfThePaymentViews() {
        Journal j;
        // A cash header written by hand with period 0 and visit 0, outside payMonthly, with a
        // posted 500000 SPP line below it.
        const qint64 cash = j.school.insert("tmtransaksi", {{"tgl", j.day},
                                                            {"kodeperiode", 0},
                                                            {"ke", 0},
                                                            {"nokwitansi", payment::cashReceiptNumber()},
                                                            {"kodeuser", 1}});
        j.school.insert("tdtransaksi", {{"kodemtransaksi", cash},
                                        {"koderoot3", j.school.account},
                                        {"kodejenispembayaran", j.school.spp},
                                        {"kodebulan", 1},
                                        {"debet", 500000},
                                        {"ismasuk", true},
                                        {"ispost", true}});
        // Neither the payment view nor the paid-total view counts the cash line, though it uses
        // the same fee type and month.
        QCOMPARE(j.school.count(QStringLiteral("select count(*) from qrviewpembayaran")), 0);
        QCOMPARE(j.school.count(QStringLiteral("select count(*) from qrtotaldibayar")), 0);
        QCOMPARE(journal::nextVisitNumber(j.t.db(), j.ahmad, j.day), 1);
    }

    // A refused payment writes nothing, not even the visit header.
    void refusedPaymentsWriteNothing_data() {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("discount");
        QTest::addColumn<Refusal>("expected");
        // One rupiah above the 350000 the three tariff lines add up to.
        QTest::newRow("above the month") << qint64(350001) << qint64(0) << Refusal::AboveBill;
        QTest::newRow("nothing") << qint64(0) << qint64(0) << Refusal::NothingToPay;
        QTest::newRow("discount above the amount") << qint64(1000) << qint64(2000) << Refusal::DiscountTooLarge;
    }
    void refusedPaymentsWriteNothing() {
        QFETCH(qint64, amount);
        QFETCH(qint64, discount);
        QFETCH(Refusal, expected);
        Journal j;
        // The refusal is decided before any write, so both tables stay empty, header included.
        QCOMPARE(j.pay(amount, discount).refusal, expected);
        QCOMPARE(j.rows("tmtransaksi"), 0);
        QCOMPARE(j.rows("tdtransaksi"), 0);
    }

    // Paying a month in parts: the second part is installment 2, an earlier discount counts as settled,
    // and a settled month takes nothing more.
    void partsOfAMonth() {
        Journal j;
        QCOMPARE(j.pay(200000, 20000).installment, 1);
        // 200000 with a 20000 discount leaves 350000 - 180000 - 20000 = 150000 open.
        payment::Balance b = journal::monthlyBalance(j.t.db(), j.year, j.ahmad, j.school.spp, 1);
        QCOMPARE(b.paid, 180000);
        QCOMPARE(b.open(), 150000);
        // One rupiah over the open 150000 is refused, and nothing of it is written.
        QCOMPARE(j.pay(150001).refusal, Refusal::AboveBill);
        const auto rest = j.pay(150000, 0, 1, 2);
        QCOMPARE(rest.refusal, Refusal::None);
        QCOMPARE(rest.installment, 2);
        QCOMPARE(j.lines(rest.written.cancellationKey).first().value("ket5").toString(),
                 QStringLiteral("Angsuran Ke 2"));
        // After the rest is paid nothing is open: 1 rupiah is above the bill while 0 is still
        // refused as NothingToPay.
        QCOMPARE(j.pay(1, 0, 1, 2).refusal, Refusal::AboveBill);
        QCOMPARE(j.pay(0, 0, 1, 2).refusal, Refusal::NothingToPay);
        // The other month is untouched.
        QCOMPARE(journal::monthlyBalance(j.t.db(), j.year, j.ahmad, j.school.spp, 2).open(), FeeSchool::kMonth);
    }

    // The per-student amount replaces the tariff in what is due and in the line shares.
    void perStudentAmountDecidesTheShares() {
        Journal j;
        // A per-student amount of 50000 for makan replaces its 200000 tariff, so the month due
        // becomes 50000 + 100000 + 50000 = 200000.
        j.school.insert("tspembayaranpersiswa", {{"kodeperiode", j.ahmad},
                                                 {"kodejenispembayaran", j.school.spp},
                                                 {"kodeuraianpembayaran", j.school.makan},
                                                 {"besar", 50000}});
        QCOMPARE(journal::monthlyBalance(j.t.db(), j.year, j.ahmad, j.school.spp, 1).due, 200000);
        const auto out = j.pay(200000);
        const auto rows = j.lines(out.written.cancellationKey);
        // Both the debet and the recorded line amount use the per-student 50000, not the tariff.
        QCOMPARE(rows[0].value("debet").toDouble(), 50000.0);
        QCOMPARE(rows[0].value("besarpembayaran").toDouble(), 50000.0);
    }

    // A student whose class has no tariffs owes nothing and can pay nothing.
    void studentWithoutFeeLines() {
        Journal j;
        const qint64 lone = j.school.enrol(QStringLiteral("S009"), QStringLiteral("2026009"), QStringLiteral("Zaid"),
                                           j.school.classWithoutFees());
        QCOMPARE(journal::monthlyBalance(j.t.db(), j.year, lone, j.school.spp, 1).due, 0);
        // With nothing due, any positive amount is above the bill and zero is nothing to pay.
        QCOMPARE(j.pay(0, 0, 1, 1, lone).refusal, Refusal::NothingToPay);
        QCOMPARE(j.pay(1000, 0, 1, 1, lone).refusal, Refusal::AboveBill);
        QCOMPARE(j.rows("tmtransaksi"), 0);
    }

    // A payment that fails half-way (here the third line) leaves neither header nor lines behind.
    void failureHalfWayLeavesNothing() {
        Journal j;
        // A trigger on tdtransaksi raises an error only for the kitab line, so the header and the
        // first lines are written before the payment fails.
        j.t.asOwner(QStringLiteral("create function refuse_kitab() returns trigger language plpgsql as $$ "
                                   "begin if new.kodeuraianpembayaran = %1 then raise exception 'disk full'; "
                                   "end if; return new; end $$")
                        .arg(j.school.kitab));
        j.t.asOwner(QStringLiteral("create trigger refuse_kitab before insert on tdtransaksi "
                                   "for each row execute function refuse_kitab()"));
        // The database error reaches the caller as db::Error, and the rolled-back transaction
        // leaves both tables empty.
        QVERIFY_THROWS_EXCEPTION(db::Error, j.pay(350000));
        QCOMPARE(j.rows("tmtransaksi"), 0);
        QCOMPARE(j.rows("tdtransaksi"), 0);
        // No transaction stays open on the connection after the throw.
        QCOMPARE(j.t.db().transactionDepth(), 0);
    }

    // Lines posted to the cash book are not cancelled: nothing of the action is removed.
    void postedPaymentIsNotCancelled() {
        Journal j;
        const auto out = j.pay(350000);
        // Posting just the kitab line is enough to block cancelling the whole action.
        db::RunCommand(j.t.db(),
                       QStringLiteral("update tdtransaksi set ispost=true, tgl_post=current_date "
                                      "where kodeuraianpembayaran=:i"),
                       {{QStringLiteral("i"), j.school.kitab}});
        QCOMPARE(journal::cancelAction(j.t.db(), out.written.header, out.written.cancellationKey),
                 journal::CancelOutcome::Posted);
        // All three lines of the action remain, not only the posted one.
        QCOMPARE(j.lines(out.written.cancellationKey).size(), 3);
    }

    // While one workstation's payment is not yet stored, another's payment for the same student waits for
    // it and then sees what it paid, so the same month is not settled twice.
    void secondWorkstationSeesTheFirstPayment() {
        Journal j;
        // A second connection stands for another workstation on the same database.
        auto other = j.t.connectAgain(QStringLiteral("other_station"));
        {
            // The outer transaction keeps the first payment uncommitted until commit() below.
            db::Transaction first(j.t.db());
            QCOMPARE(j.pay(350000).refusal, Refusal::None);
            // The other station's lock attempt fails at once while the first payment is open.
            QVERIFY(!db::queryValue(*other,
                                    QStringLiteral("select pg_try_advisory_lock(hashtext('tmtransaksi.kodeperiode'), "
                                                   "(:p % 2147483647)::int)"),
                                    {{QStringLiteral("p"), j.ahmad}})
                         .toBool());
            // Committing makes the first payment visible to the other connection.
            first.commit();
        }
        journal::MonthlyPayment again;
        again.visit = j.visit(1);
        again.feeType = j.school.spp;
        again.month = 1;
        again.amount = 350000;
        // The other station now sees the 350000 already paid for Juli, so the same 350000 again is
        // above the bill.
        QCOMPARE(journal::payMonthly(*other, again).refusal, Refusal::AboveBill);
    }
};

// The class declares Q_OBJECT inside this .cpp, so the moc output included below must come after
// the class definition.
KALVORO_TEST_CLASS(PaymentJournalTest)
#include "tst_payment_journal.moc"
