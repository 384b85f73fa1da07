/*
 * Tests the arrears and recapitulation views (the qr-prefixed queries) against a real test
 * database. Each test builds its own Views fixture, which sets up one school year, the
 * ArrearsSchool data and one enrolled student. It then records payments through ArrearsSchool::pay
 * or spare, queries one view filtered by that student's key bound as :p, and compares sums, counts
 * or columns. Nothing carries over between tests, because every test constructs a fresh Views.
 */
#include "tests/arrears/arrearsschool.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

#include <QSqlRecord>
#include <QTest>

using namespace testsupport;
using arrearstest::ArrearsSchool;
using arrearstest::Payment;

// QTest data columns need a registered metatype, so Payment is declared here; without it the
// QList<Payment> column in monthlyArrears_data would not compile.
Q_DECLARE_METATYPE(arrearstest::Payment)

namespace {

// Members are initialised in declaration order, and each one uses the ones above it: year needs t,
// s needs t and year, and ahmad needs s. Reordering the fields would read uninitialised members.
struct Views {
    TestDatabase t;
    // The school year row is inserted first, and its key is handed to ArrearsSchool so that every
    // enrolment is made under this year.
    qint64 year = db::insertRow(t.db(), QStringLiteral("tmthnpelajaran"), {{"thnpelajaran", "2026/2027"}});
    ArrearsSchool s{t.db(), year};
    // The returned key is bound as kodeperiode in every query of these tests.
    qint64 ahmad = s.student(QStringLiteral("2026001"), QStringLiteral("Ahmad Fauzi"));

    // Binds :p to the period first and appends any extra parameters, then returns the single value
    // that db::queryValue yields for the query.
    QVariant value(const QString& sql, qint64 period, const db::Params& more = {}) {
        db::Params params{{QStringLiteral("p"), period}};
        params.append(more);
        return db::queryValue(t.db(), sql, params);
    }
    // Thin wrapper so tests can run a query on the fixture's connection without reaching into t.
    QList<QSqlRecord> rows(const QString& sql, const db::Params& params = {}) {
        return db::queryRows(t.db(), sql, params);
    }
};

} // namespace

class ArrearsViewsTest : public QObject {
    Q_OBJECT
private slots:
    // What a month still owes: due less paid (debet, corrections included) less waived, never below 0.
    void monthlyArrears_data() {
        QTest::addColumn<QList<Payment>>("payments");
        QTest::addColumn<double>("owed");
        QTest::newRow("nothing paid") << QList<Payment>{} << 350000.0;
        QTest::newRow("part payment") << QList<Payment>{{.debet = 100000}} << 250000.0;
        QTest::newRow("two parts") << QList<Payment>{{.debet = 100000}, {.debet = 250000}} << 0.0;
        QTest::newRow("discount counts as settled") << QList<Payment>{{.debet = 315000, .discount = 35000}} << 0.0;
        QTest::newRow("correction settles, its kredit does not reduce")
            << QList<Payment>{{.debet = 150000}, {.debet = 200000, .correction = true}} << 0.0;
        QTest::newRow("over-settled owes nothing") << QList<Payment>{{.debet = 400000}} << 0.0;
        QTest::newRow("another month's payment") << QList<Payment>{{.month = 2, .debet = 350000}} << 350000.0;
    }
    void monthlyArrears() {
        QFETCH(QList<Payment>, payments);
        QFETCH(double, owed);
        Views v;
        // p is a copy, so the loop can fill in period, type and item without changing the data
        // list; the data rows set only the amounts and flags.
        for (Payment p : payments) {
            p.period = v.ahmad;
            p.type = v.s.spp;
            p.item = v.s.makan;
            v.s.pay(p);
        }
        // The query reads kodebulan=1, which the rows that give no month are expected to hit.
        QCOMPARE(v.value(QStringLiteral("select besartunggakan from qrtunggakanbulanan where kodeperiode=:p"
                                        " and kodejenispembayaran=:t and kodebulan=1"),
                         v.ahmad, {{QStringLiteral("t"), v.s.spp}})
                     .toDouble(),
                 owed);
        // The correction's header carries another year; the row stays under the enrolment's year.
        QCOMPARE(v.value(QStringLiteral("select count(*) from qrtunggakanbulanan where kodeperiode=:p"
                                        " and kodethnpelajaran<>:y"),
                         v.ahmad, {{QStringLiteral("y"), v.year}})
                     .toInt(),
                 0);
    }

    // Every month of the list is due for every monthly fee type; the gateway's columns come along.
    void monthlyArrearsCoverEveryMonthAndCarryTheGatewayColumns() {
        // No payments are made, so every month row is present and carries its full due.
        Views v;
        const auto rows = v.rows(QStringLiteral("select * from qrtunggakanbulanan where kodeperiode=:p"
                                                " order by kodejenispembayaran, kodebulan"),
                                 {{QStringLiteral("p"), v.ahmad}});
        QCOMPARE(rows.size(), 24); // SPP and Syahriah, twelve months each
        // With the rows ordered by type and then kodebulan, the first row is the first type's
        // first month and the last row is the last type's last month, so the list runs from Juli
        // to Juni.
        QCOMPARE(rows.first().value("bulan").toString(), QStringLiteral("Juli"));
        QCOMPARE(rows.last().value("bulan").toString(), QStringLiteral("Juni"));
        QCOMPARE(rows.last().value("besartunggakan").toDouble(), 100000.0);
        // These columns come from the student and the enrolment joined into the view, not from any
        // payment.
        QCOMPARE(rows.first().value("nohpwali").toString(), QStringLiteral("0812555001"));
        QCOMPARE(rows.first().value("thnpelajaran").toString(), QStringLiteral("2026/2027"));
        QCOMPARE(rows.first().value("skelas").toString(), QStringLiteral("VII Reguler A"));
        QCOMPARE(rows.first().value("noinduk").toString(), QStringLiteral("2026001"));
    }

    // Installment fees owe their whole amount less everything paid on them, whatever the month; per-item
    // fees owe per item.
    void installmentAndPerItemArrears() {
        Views v;
        // Two payments on different items of the same installment fee add up to 150000, with one
        // of them in month 3 and carrying a ket5. The expected 150000 owed therefore implies a
        // whole due of 300000: 300000 - 100000 - 50000 = 150000.
        v.s.pay({.period = v.ahmad, .type = v.s.gedung, .item = v.s.bangunan, .debet = 100000});
        v.s.pay({.period = v.ahmad,
                 .type = v.s.gedung,
                 .item = v.s.sarana,
                 .month = 3,
                 .debet = 50000,
                 .ket5 = QStringLiteral("Angsuran Ke 2")});
        // Per-item fees are settled item by item. Seragam gets 150000 and ends at 0, while Buku
        // Paket gets 30000 and still owes 50000, which implies a due of 80000.
        v.s.pay({.period = v.ahmad, .type = v.s.perlengkapan, .item = v.s.seragam, .debet = 150000});
        v.s.pay({.period = v.ahmad, .type = v.s.perlengkapan, .item = v.s.bukuPaket, .debet = 30000});
        QCOMPARE(v.value(QStringLiteral("select besartunggakan from qrtunggakanangsuran where kodeperiode=:p"), v.ahmad)
                     .toDouble(),
                 150000.0);
        const auto items = v.rows(QStringLiteral("select uraianpembayaran, besartunggakan from qrtunggakanperitem"
                                                 " where kodeperiode=:p order by uraianpembayaran"),
                                  {{QStringLiteral("p"), v.ahmad}});
        // Only the two perlengkapan items appear; the gedung items are reported by the installment
        // view instead.
        QCOMPARE(items.size(), 2);
        // Ordering by uraianpembayaran puts Buku Paket first, so index 1 is the fully paid item.
        QCOMPARE(items.at(0).value(0).toString(), QStringLiteral("Buku Paket"));
        QCOMPARE(items.at(0).value(1).toDouble(), 50000.0);
        QCOMPARE(items.at(1).value(1).toDouble(), 0.0);
    }

    // The demand letters' addressees: whoever owes a monthly, installment or per-item fee; never for a
    // voluntary fee alone.
    void studentsWithArrears() {
        Views v;
        // This student is spared every non-voluntary fee type, so nothing is owed. The voluntary
        // infaq type is not spared, yet the student must still be absent from the view.
        const qint64 spared = v.s.student(QStringLiteral("2026002"), QStringLiteral("Budi"));
        for (qint64 type : {v.s.spp, v.s.syahriah, v.s.gedung, v.s.perlengkapan})
            v.s.spare(spared, type);
        const qint64 onlyItems = v.s.student(QStringLiteral("2026003"), QStringLiteral("Citra"));
        // perlengkapan is left unspared, so this student owes only per-item fees and must still be
        // listed.
        for (qint64 type : {v.s.spp, v.s.syahriah, v.s.gedung})
            v.s.spare(onlyItems, type);
        const auto rows = v.rows(QStringLiteral(
            "select noinduk, alamat, nohpwali, kodethnpelajaran from qrsiswatunggakan order by noinduk"));
        // Rows are ordered by noinduk, so the expected pair is the fixture student followed by the
        // items-only student.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).value(0).toString(), QStringLiteral("2026001"));
        QCOMPARE(rows.at(1).value(0).toString(), QStringLiteral("2026003"));
        QCOMPARE(rows.at(1).value(1).toString(), QStringLiteral("Jl. Melati 3"));
        // kodethnpelajaran must equal the fixture's year key.
        QCOMPARE(rows.at(1).value(3).toLongLong(), v.year);
    }

    // Recapitulation rows only where something was paid: a month's payments with the latest date and the
    // month's due; one row per installment or per-item action labelled by ket5; voluntary payments
    // numbered in date order.
    void recapitulations() {
        Views v;
        // Two July payments on different days collapse into one row. dibayar is 100000 + 250000 =
        // 350000, tgl is the later day (27 July), and besar is the month's due.
        v.s.pay({.period = v.ahmad, .type = v.s.spp, .item = v.s.makan, .debet = 100000, .day = {2026, 7, 20}});
        v.s.pay({.period = v.ahmad, .type = v.s.spp, .item = v.s.makan, .debet = 250000, .day = {2026, 7, 27}});
        const auto monthly = v.rows(QStringLiteral("select bulan, dibayar, tgl, besar from qrrekapbulanan"
                                                   " where kodeperiode=:p"),
                                    {{QStringLiteral("p"), v.ahmad}});
        QCOMPARE(monthly.size(), 1);
        QCOMPARE(monthly.first().value(0).toString(), QStringLiteral("Juli"));
        QCOMPARE(monthly.first().value(1).toDouble(), 350000.0);
        QCOMPARE(monthly.first().value(2).toDate(), QDate(2026, 7, 27));
        QCOMPARE(monthly.first().value(3).toDouble(), 350000.0);

        // Each installment payment becomes its own row. The one labelled "Angsuran Ke 2" sorts
        // second by ket.
        v.s.pay({.period = v.ahmad, .type = v.s.gedung, .item = v.s.bangunan, .debet = 100000});
        v.s.pay({.period = v.ahmad,
                 .type = v.s.gedung,
                 .item = v.s.bangunan,
                 .debet = 60000,
                 .ket5 = QStringLiteral("Angsuran Ke 2")});
        const auto installments = v.rows(QStringLiteral("select ket, dibayar from qrrekapangsuran where kodeperiode=:p"
                                                        " order by ket"),
                                         {{QStringLiteral("p"), v.ahmad}});
        QCOMPARE(installments.size(), 2);
        QCOMPARE(installments.at(1).value(0).toString(), QStringLiteral("Angsuran Ke 2"));
        QCOMPARE(installments.at(1).value(1).toDouble(), 60000.0);

        // Both voluntary payments carry the same ket5 and are entered September first. The view
        // numbers them by date instead: the August 5000 becomes Pembayaran 1 and the September
        // 20000 becomes Pembayaran 2.
        for (const auto& [day, amount] : {std::pair{QDate(2026, 9, 1), 20000.0}, std::pair{QDate(2026, 8, 1), 5000.0}})
            v.s.pay({.period = v.ahmad,
                     .type = v.s.infaq,
                     .item = v.s.infaqMasjid,
                     .debet = amount,
                     .day = day,
                     .ket5 = QStringLiteral("Pembayaran 1")});
        const auto voluntary = v.rows(QStringLiteral("select ket, dibayar from qrrekapsukarela where kodeperiode=:p"
                                                     " order by ket"),
                                      {{QStringLiteral("p"), v.ahmad}});
        QCOMPARE(voluntary.size(), 2);
        QCOMPARE(voluntary.at(0).value(0).toString(), QStringLiteral("Pembayaran 1"));
        QCOMPARE(voluntary.at(0).value(1).toDouble(), 5000.0);
        QCOMPARE(voluntary.at(1).value(0).toString(), QStringLiteral("Pembayaran 2"));
        QCOMPARE(voluntary.at(1).value(1).toDouble(), 20000.0);
    }

    // The payment journal and ledger hold fee lines only; the ledger adds up posted lines only.
    void journalAndLedger() {
        Views v;
        const QDate posted(2026, 8, 10);
        // This is a posted month-1 line. The month-2 line after it is unposted, and the posted
        // correction for month 3 follows; together they give the journal three fee lines.
        v.s.pay({.period = v.ahmad, .type = v.s.spp, .item = v.s.makan, .debet = 350000, .posted = posted});
        v.s.pay({.period = v.ahmad, .type = v.s.spp, .item = v.s.makan, .month = 2, .debet = 350000});
        v.s.pay({.period = v.ahmad,
                 .type = v.s.spp,
                 .item = v.s.makan,
                 .month = 3,
                 .debet = 350000,
                 .correction = true,
                 .posted = posted});
        // This cash entry is not a fee line, so it must not appear in the journal or the ledger.
        v.s.cashEntry(999000, posted);
        QCOMPARE(v.rows(QStringLiteral("select * from qrbukujurnalpembayaran")).size(), 3);
        // Using the same date for both bounds selects only the lines posted on that day: the
        // month-1 line and the correction.
        QCOMPARE(v.rows(QStringLiteral("select * from qrbukujurnalpembayaran where tgl_post>=:a and tgl_post<=:a"),
                        {{QStringLiteral("a"), posted}})
                     .size(),
                 2);
        const auto ledger = v.rows(QStringLiteral("select uraianpembayaran, debet, kredit, kodethnpelajaran"
                                                  " from qrbukubesarpembayaran"));
        // The ledger holds a single Makan row. Its debet of 700000 is the two posted 350000 lines,
        // and its kredit of 350000 comes from the correction. The unposted month-2 line is left
        // out.
        QCOMPARE(ledger.size(), 1);
        QCOMPARE(ledger.first().value(0).toString(), QStringLiteral("Makan"));
        QCOMPARE(ledger.first().value(1).toDouble(), 700000.0);
        QCOMPARE(ledger.first().value(2).toDouble(), 350000.0);
        QCOMPARE(ledger.first().value(3).toLongLong(), v.year);
    }
};

KALVORO_TEST_CLASS(ArrearsViewsTest)
#include "tst_views.moc"
