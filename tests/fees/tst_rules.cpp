/*
 * Checks the fee arithmetic and wording in payment::, mostly through Qt data-driven tests where
 * each _data function fills a table and its partner fetches one row at a time. The amount split is
 * checked against fixed rows and 2000 seeded random bills. The receipt texts are checked against
 * exact strings and against the journal's column length. Keys, numbers and the monthly refusal
 * rules are compared with expected values, one row per case.
 */
#include "admin/fees/paymentrules.h"
#include "tests/support/testmain.h"

#include <QRandomGenerator>
#include <QTest>

using payment::FeeKind;
using Amounts = QList<qint64>;

class PaymentRulesTest : public QObject {
    Q_OBJECT
private slots:
    void sharesAddUpExactly_data();
    void sharesAddUpExactly();
    void sharesOfRandomBills();
    void descriptions_data();
    void descriptions();
    void longTextsFitTheirColumns();
    void numbers();
    void cancellationKeys_data();
    void cancellationKeys();
    void monthlyCheck_data();
    void monthlyCheck();
};

// Each row splits total across lines in proportion to weights. The expected lines always add up to
// total exactly, and any rupiah left after rounding down is handed out one by one.
void PaymentRulesTest::sharesAddUpExactly_data() {
    QTest::addColumn<qint64>("total");
    QTest::addColumn<Amounts>("weights");
    QTest::addColumn<Amounts>("expected");
    // The weights add up to 350000, so a whole month returns each weight unchanged.
    QTest::newRow("whole month") << qint64(350000) << Amounts{200000, 100000, 50000} << Amounts{200000, 100000, 50000};
    // Half of 350000: 175000 × 200000 / 350000 = 100000, and likewise 50000 and 25000, with no
    // remainder to hand out.
    QTest::newRow("half a month") << qint64(175000) << Amounts{200000, 100000, 50000} << Amounts{100000, 50000, 25000};
    // 100 / 3 leaves one rupiah, which goes to the first line on a tie.
    QTest::newRow("thirds") << qint64(100) << Amounts{1, 1, 1} << Amounts{34, 33, 33};
    // The rupiah left over go to the largest remainders, not simply the first lines.
    QTest::newRow("largest remainder") << qint64(10) << Amounts{1, 2, 4} << Amounts{1, 3, 6};
    // Exact shares are 3/7, 3/7 and 1/7 of a rupiah, so every line rounds down to 0. The single
    // rupiah goes to a largest remainder, and the first line wins the tie with the second.
    QTest::newRow("a discount of one rupiah") << qint64(1) << Amounts{150000, 150000, 50000} << Amounts{1, 0, 0};
    // A zero total gives zero on every line rather than an empty list.
    QTest::newRow("nothing") << qint64(0) << Amounts{150000, 50000} << Amounts{0, 0};
    // Weights add up to 1000, equal to the total, so each line gets exactly its weight and the
    // zero-weight line stays at 0.
    QTest::newRow("a line of 0 gets nothing") << qint64(1000) << Amounts{0, 300, 700} << Amounts{0, 300, 700};
    // With every weight 0, the total is split evenly: 10 / 3 gives 3 each, and the leftover rupiah
    // goes to the first line.
    QTest::newRow("lines of 0 share equally") << qint64(10) << Amounts{0, 0, 0} << Amounts{4, 3, 3};
    // No lines give an empty result even though the total is not zero.
    QTest::newRow("no lines") << qint64(500) << Amounts{} << Amounts{};
    // Amount times weight exceeds 64 bits here.
    QTest::newRow("large amounts") << qint64(9000000000) << Amounts{3000000000, 6000000000}
                                   << Amounts{3000000000, 6000000000};
}

// Compares the whole list, so both its length and every line must match.
void PaymentRulesTest::sharesAddUpExactly() {
    QFETCH(qint64, total);
    QFETCH(Amounts, weights);
    QFETCH(Amounts, expected);
    QCOMPARE(payment::shares(total, weights), expected);
}

// Whatever the bill, the lines add up to the amount and no line is more than a rupiah off its proportion.
void PaymentRulesTest::sharesOfRandomBills() {
    // The fixed seed makes every run draw the same 2000 bills, so a failing bill number can be
    // reproduced.
    QRandomGenerator random(20261213);
    for (int bill = 0; bill < 2000; ++bill) {
        Amounts weights;
        // The upper bound is exclusive, so a bill has 1 to 7 lines.
        const int lines = random.bounded(1, 8);
        qint64 due = 0;
        for (int i = 0; i < lines; ++i) {
            // Weights are multiples of 1250 from 0 to 498750, and some may be 0.
            weights << random.bounded(0, 400) * 1250;
            due += weights.last();
        }
        // The total is unrelated to the weights' sum, so shares can be above or below each line's
        // weight.
        const qint64 total = random.bounded(0, 2000000);
        const Amounts out = payment::shares(total, weights);
        qint64 sum = 0;
        for (int i = 0; i < lines; ++i) {
            sum += out[i];
            // When every weight is 0, the reference is an even split, matching the "lines of 0
            // share equally" row.
            const double exact = due == 0 ? double(total) / lines : double(total) * weights[i] / due;
            // Within one rupiah of the exact proportion means each line was rounded down or up
            // once, never more.
            QVERIFY2(std::abs(out[i] - exact) < 1.0, qPrintable(QStringLiteral("bill %1 line %2").arg(bill).arg(i)));
            QVERIFY(out[i] >= 0);
        }
        // The sum must equal the total exactly: no rupiah lost or created by rounding.
        QCOMPARE(sum, total);
    }
}

// Each row gives ket1 to ket5 for one fee kind. The short texts leave out or include the item, and
// the longer texts name the type and its item after "Uraian". The "Oleh" and name part always
// comes last.
void PaymentRulesTest::descriptions_data() {
    QTest::addColumn<FeeKind>("kind");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("installment");
    QTest::addColumn<QStringList>("expected"); // ket1 .. ket5

    // A whole payment carries no "Angsuran Ke" suffix in ket1 to ket4, yet ket5 still reads
    // "Angsuran Ke 1".
    QTest::newRow("monthly, whole month")
        << FeeKind::Monthly << true << 1
        << QStringList{"Pembayaran SPP Bulan Juli", "Pembayaran SPP Uraian Makan Bulan Juli",
                       "Pembayaran SPP Bulan Juli Oleh Ahmad Fauzi",
                       "Pembayaran SPP Uraian Makan Bulan Juli Oleh Ahmad Fauzi", "Angsuran Ke 1"};
    // For a partial payment, "Angsuran Ke N" follows the month and comes before "Oleh".
    QTest::newRow("monthly, second part")
        << FeeKind::Monthly << false << 2
        << QStringList{"Pembayaran SPP Bulan Juli Angsuran Ke 2",
                       "Pembayaran SPP Uraian Makan Bulan Juli Angsuran Ke 2",
                       "Pembayaran SPP Bulan Juli Angsuran Ke 2 Oleh Ahmad Fauzi",
                       "Pembayaran SPP Uraian Makan Bulan Juli Angsuran Ke 2 Oleh Ahmad Fauzi", "Angsuran Ke 2"};
    // The Installment kind never mentions the month, although the wording's month is set.
    QTest::newRow("installment, whole") << FeeKind::Installment << true << 1
                                        << QStringList{"Pembayaran SPP", "Pembayaran SPP Uraian Makan",
                                                       "Pembayaran SPP Oleh Ahmad Fauzi",
                                                       "Pembayaran SPP Uraian Makan Oleh Ahmad Fauzi", "Angsuran Ke 1"};
    QTest::newRow("installment, first part")
        << FeeKind::Installment << false << 1
        << QStringList{"Pembayaran SPP Angsuran Ke 1", "Pembayaran SPP Uraian Makan Angsuran Ke 1",
                       "Pembayaran SPP Angsuran Ke 1 Oleh Ahmad Fauzi",
                       "Pembayaran SPP Uraian Makan Angsuran Ke 1 Oleh Ahmad Fauzi", "Angsuran Ke 1"};
    // Per-item and voluntary payments name the item in their short texts.
    QTest::newRow("per item, third part")
        << FeeKind::PerItem << false << 3
        << QStringList{"Pembayaran Makan Angsuran Ke 3", "Pembayaran SPP Uraian Makan Angsuran Ke 3",
                       "Pembayaran Makan Angsuran Ke 3 Oleh Ahmad Fauzi",
                       "Pembayaran SPP Uraian Makan Angsuran Ke 3 Oleh Ahmad Fauzi", "Angsuran Ke 3"};
    // Although whole is false and the installment is 4, no suffix appears, and ket5 reads
    // "Pembayaran 1" instead of an installment number.
    QTest::newRow("voluntary, never in parts")
        << FeeKind::Voluntary << false << 4
        << QStringList{"Pembayaran Makan", "Pembayaran SPP Uraian Makan", "Pembayaran Makan Oleh Ahmad Fauzi",
                       "Pembayaran SPP Uraian Makan Oleh Ahmad Fauzi", "Pembayaran 1"};
}

// Every row uses the same wording values, so the differences in the expected texts come only from
// kind, whole and installment.
void PaymentRulesTest::descriptions() {
    QFETCH(FeeKind, kind);
    QFETCH(bool, whole);
    QFETCH(int, installment);
    QFETCH(QStringList, expected);
    payment::Wording w;
    w.type = QStringLiteral("SPP");
    w.item = QStringLiteral("Makan");
    w.month = QStringLiteral("Juli");
    w.name = QStringLiteral("Ahmad Fauzi");
    w.whole = whole;
    w.installment = installment;
    const payment::Descriptions d = payment::describe(kind, w);
    QCOMPARE((QStringList{d.ket1, d.ket2, d.ket3, d.ket4, d.ket5}), expected);
}

// Names as long as their columns allow still make texts the journal can store; ket1, which all lines of
// one payment share, stays the same whatever the item.
void PaymentRulesTest::longTextsFitTheirColumns() {
    // Type and item of 75 characters plus a 100-character name make ket4 far longer than the
    // column before it is cut.
    payment::Wording w;
    w.type = QString(75, QLatin1Char('T'));
    w.month = QStringLiteral("September");
    w.name = QString(100, QLatin1Char('N'));
    w.whole = false;
    w.installment = 12;
    w.item = QString(75, QLatin1Char('A'));
    const payment::Descriptions a = payment::describe(FeeKind::Monthly, w);
    w.item = QString(75, QLatin1Char('B'));
    const payment::Descriptions b = payment::describe(FeeKind::Monthly, w);
    for (const QString& text : {a.ket1, a.ket2, a.ket3, a.ket4, a.ket5})
        QVERIFY(text.size() <= payment::kDescriptionLength);
    // ket4 equals kDescriptionLength exactly, so over-long text is cut to fit rather than left
    // short or refused.
    QCOMPARE(a.ket4.size(), payment::kDescriptionLength);
    // The cut falls at the end: the opening words, the full type and the item's first character
    // survive.
    QVERIFY(a.ket4.startsWith(QStringLiteral("Pembayaran ") + w.type + QStringLiteral(" Uraian A")));
    // Monthly ket1 names no item, so two payments that differ only in their item share ket1.
    QCOMPARE(a.ket1, b.ket1);
}

void PaymentRulesTest::numbers() {
    QCOMPARE(payment::visitNumber(QVariant()), qint64(1));
    QCOMPARE(payment::visitNumber(QVariant(qint64(3))), qint64(4));
    QCOMPARE(payment::receiptNumber(QStringLiteral("2025001"), QDate(2026, 7, 5), 2), QStringLiteral("12025001"
                                                                                                     "05072026-2"));
    QCOMPARE(payment::correctionReceiptNumber(QStringLiteral("2025001")), QStringLiteral("KOR-2025001-XXXX"));
    QCOMPARE(payment::cashReceiptNumber(), QStringLiteral("xxx"));
    QCOMPARE(payment::installmentNumber(0), 1);
    QCOMPARE(payment::installmentNumber(2), 3);
    QCOMPARE(payment::paidMessage(QStringLiteral("Ahmad"), QStringLiteral("SPP"), QStringLiteral("Juli")),
             QStringLiteral("Ahmad\ntelah membayar SPP\nbulan Juli"));
    QCOMPARE(payment::rupiah(174999.5), qint64(175000));
}

// Every row is consistent with taking the larger of the header's key and the visit's largest key
// plus one. For example, null or 0 gives 40, 40 gives 41 and 57 gives 58.
void PaymentRulesTest::cancellationKeys_data() {
    QTest::addColumn<qint64>("header");
    QTest::addColumn<QVariant>("largestInVisit");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("first action of a new visit: the header's key") << qint64(40) << QVariant() << qint64(40);
    QTest::newRow("visit holding only corrections (key 0)") << qint64(40) << QVariant(qint64(0)) << qint64(40);
    QTest::newRow("second action") << qint64(40) << QVariant(qint64(40)) << qint64(41);
    // Visits written with keys taken from the header count: the next key is above all of them.
    QTest::newRow("after keys above the header's") << qint64(40) << QVariant(qint64(57)) << qint64(58);
}

void PaymentRulesTest::cancellationKeys() {
    QFETCH(qint64, header);
    QFETCH(QVariant, largestInVisit);
    QFETCH(qint64, expected);
    QCOMPARE(payment::cancellationKey(header, largestInVisit), expected);
}

// The month's bill is 350000 in every row, and what is left is 350000 minus paid minus discounted.
// For example, 350000 − 180000 − 20000 leaves 150000, so 150001 is refused.
void PaymentRulesTest::monthlyCheck_data() {
    using payment::Refusal;
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<qint64>("discount");
    QTest::addColumn<qint64>("paid");
    QTest::addColumn<qint64>("discounted");
    QTest::addColumn<Refusal>("expected");
    // A month of 350 000.
    QTest::newRow("whole month") << qint64(350000) << qint64(0) << qint64(0) << qint64(0) << Refusal::None;
    QTest::newRow("whole month, all waived")
        << qint64(350000) << qint64(350000) << qint64(0) << qint64(0) << Refusal::None;
    QTest::newRow("rest after a part") << qint64(150000) << qint64(0) << qint64(200000) << qint64(0) << Refusal::None;
    // One rupiah above the whole bill is refused.
    QTest::newRow("above the bill") << qint64(350001) << qint64(0) << qint64(0) << qint64(0) << Refusal::AboveBill;
    // An earlier discount is part of what was settled.
    QTest::newRow("above what is left after a discount")
        << qint64(150001) << qint64(0) << qint64(180000) << qint64(20000) << Refusal::AboveBill;
    // 330000 paid plus 20000 discounted leaves 0, so an amount of 0 has nothing to pay.
    QTest::newRow("settled month, nothing typed")
        << qint64(0) << qint64(0) << qint64(330000) << qint64(20000) << Refusal::NothingToPay;
    // On the same settled month, typing 1 rupiah gives AboveBill, not NothingToPay.
    QTest::newRow("settled month, anything typed")
        << qint64(1) << qint64(0) << qint64(330000) << qint64(20000) << Refusal::AboveBill;
    // A negative amount is refused as nothing to pay, not as above the bill.
    QTest::newRow("negative amount") << qint64(-5000) << qint64(0) << qint64(0) << qint64(0) << Refusal::NothingToPay;
    // A discount may equal the amount, as the all-waived row shows, but not exceed it. A negative
    // discount is refused the same way.
    QTest::newRow("discount above the amount")
        << qint64(100000) << qint64(100001) << qint64(0) << qint64(0) << Refusal::DiscountTooLarge;
    QTest::newRow("negative discount") << qint64(100000) << qint64(-1) << qint64(0) << qint64(0)
                                       << Refusal::DiscountTooLarge;
}

void PaymentRulesTest::monthlyCheck() {
    QFETCH(qint64, amount);
    QFETCH(qint64, discount);
    QFETCH(qint64, paid);
    QFETCH(qint64, discounted);
    QFETCH(payment::Refusal, expected);
    // The first Balance value is the fixed 350000 month, and the row supplies the other two.
    QCOMPARE(payment::checkMonthly(amount, discount, payment::Balance{350000, paid, discounted}), expected);
}

KALVORO_TEST_CLASS(PaymentRulesTest)
#include "tst_rules.moc"
