/*
 * Tests the fee correction windows end to end through a logged-in Cashier. Each test stores
 * handlers in c.in under a window's objectName and then triggers a window from the ribbon; the
 * ModalScript runs the matching handler as each modal dialog opens, so nested windows are driven
 * from inside the click that opens them. Some tests first write journal entries directly
 * (payMonthly, writeAction, writeFee) to set up a visit for the day. Once the windows have closed,
 * the tests query tdtransaksi, tmtransaksi, taudit and the report views to check what was written.
 * Handlers capture c by reference and must be in place before c.open is called.
 */
#include "admin/fees/journal.h"
#include "admin/fees/tfkoreksipembayaransiswa.h"
#include "admin/fees/tftransaksibulanan.h"
#include "admin/fees/tftransaksipembayaran.h"
#include "common/inputboxes.h"
#include "tests/payments/payschool.h"
#include "tests/support/testmain.h"

#include <QLineEdit>
#include <QSqlRecord>

using namespace paytest;

namespace {

// A dynamic_cast to a reference throws std::bad_cast when the dialog is not a FeeEntryWindow, so a
// handler stored under the wrong key fails at once instead of driving the wrong widgets.
FeeEntryWindow& entry(QDialog& d) {
    return dynamic_cast<FeeEntryWindow&>(d);
}

// Finds the student in the first correction window and opens the correction visit of the given row.
std::function<void(QDialog&)> pickStudent(const QString& search, int expectedRows, int row = 0) {
    // The lambda captures by value because it is stored in c.in and runs after pickStudent has
    // returned. A failing QCOMPARE returns from this lambda only, so the remaining steps of the
    // handler are skipped.
    return [=](QDialog& d) {
        auto& w = dynamic_cast<Tfkoreksipembayaransiswa&>(d);
        typeInto(w.searchBox, search);
        QTest::keyClick(w.searchBox, Qt::Key_Return);
        QCOMPARE(w.studentGrid->rowCount(), expectedRows);
        w.studentGrid->setCurrentRow(row);
        // Clicking "Koreksi" opens the correction visit window, and its handler runs while this
        // click is in progress. "Keluar" then closes the search window so that c.open can return.
        click(&w, QStringLiteral("Koreksi"));
        click(&w, QStringLiteral("Keluar"));
    };
}

// The month key counts from the start of the school year: 1 is Juli and 2 is Agustus in these
// tests. The result is what is still open for SPP in the desk year for Ahmad's enrolment.
qint64 monthlyOpen(Cashier& c, qint64 month) {
    return journal::monthlyBalance(c.db(), c.desk.year, c.ahmad, c.school.spp, month).open();
}

} // namespace

// Each slot builds its own Cashier, so every test starts with a fresh school, fees and login and
// shares no state with the others.
class CorrectionsTest : public QObject {
    Q_OBJECT
private slots:
    // An unpaid month corrected in full, a month with a part payment and a discount corrected to exactly
    // nothing owed, both in one correction visit after the day's payment visit; the cash stays unchanged.
    void monthlyCorrectionsSettleWhatIsOpen() {
        // The Cashier constructor logs in as KASIR. The rows written below therefore carry that
        // user's key, which is what c.user() returns.
        Cashier c;
        // Today's payment visit: August part paid (100 000) with 50 000 waived.
        journal::MonthlyPayment paid;
        // The visit fields are student enrolment, date, visit number 1, receipt number, year and
        // user. Because this is visit 1, the correction visit later gets number 2.
        paid.visit = {c.ahmad,     c.today, 1, payment::receiptNumber(QStringLiteral("2026001"), c.today, 1),
                      c.desk.year, c.user()};
        paid.feeType = c.school.spp;
        paid.feeTypeName = QStringLiteral("SPP");
        // Month 2 is Agustus, matching monthName and the month that monthlyOpen(c, 2) checks.
        paid.month = 2;
        paid.monthName = QStringLiteral("Agustus");
        paid.studentName = QStringLiteral("Ahmad Fauzi");
        paid.amount = 150000;
        paid.discount = 50000;
        // Refusal::None means the payment was accepted and written.
        QCOMPARE(journal::payMonthly(c.db(), paid).refusal, payment::Refusal::None);
        // August is due 350 000; subtracting 100 000 paid and 50 000 waived leaves 200 000 open.
        QCOMPARE(monthlyOpen(c, 2), 200000);

        // The search for "fauzi" must match exactly one row, row 0, which is then corrected.
        c.in[QStringLiteral("fkoreksipembayaransiswa")] = pickStudent(QStringLiteral("fauzi"), 1);
        c.in[QStringLiteral("fkoreksipembayaransiswa2")] = [&](QDialog& d) {
            auto& w = dynamic_cast<Tfkoreksipembayaransiswa2&>(d);
            QCOMPARE(w.nameBox->text(), QStringLiteral("Ahmad Fauzi"));
            QCOMPARE(w.dateBox->value(), c.today);
            // The visit number follows the date box. Today already has payment visit 1, so the
            // next free number is 2; yesterday has no visit, so it gives 1.
            QCOMPARE(w.visitBox->value(), 2); // after the day's payment visit
            w.dateBox->setValue(c.today.addDays(-1));
            QCOMPARE(w.visitBox->value(), 1);
            w.dateBox->setValue(c.today);
            QCOMPARE(w.visitBox->value(), 2);
            // This click opens fkoreksitransaksibulanan modally, and that handler runs before
            // "Batal" closes this window.
            click(&w, QStringLiteral("Koreksi Pembayaran Bulanan"));
            click(&w, QStringLiteral("Batal"));
        };
        c.in[QStringLiteral("fkoreksitransaksibulanan")] = [&](QDialog& d) {
            FeeEntryWindow& w = entry(d);
            // The amount box is read-only because a correction settles exactly what is open and
            // the cashier cannot type an amount.
            QVERIFY(w.amountBox->isReadOnly());
            choose(w.typeBox, QStringLiteral("SPP"));
            choose(w.monthBox, QStringLiteral("Juli"));
            // July is unpaid, so the whole 350 000 is open: 200 000 + 100 000 + 50 000 across the
            // three SPP items.
            QCOMPARE(w.amountBox->value(), 350000.0);
            click(&w, QStringLiteral("Bayar"));
            // After "Bayar" the month is settled, so the box shows nothing left open.
            QCOMPARE(w.amountBox->value(), 0.0);
            choose(w.monthBox, QStringLiteral("Agustus"));
            QCOMPARE(w.amountBox->value(), 200000.0); // due − paid − waived
            click(&w, QStringLiteral("Bayar"));
            QCOMPARE(w.amountBox->value(), 0.0);
            // The grid lists the day's August payment line first and then one line for each
            // correction, in the order they were made.
            QCOMPARE(columnValues(w.paymentGrid, QStringLiteral("ket1")),
                     (QStringList{QStringLiteral("Pembayaran SPP Bulan Agustus Angsuran Ke 1"),
                                  QStringLiteral("Koreksi Pembayaran SPP Bulan Juli"),
                                  QStringLiteral("Koreksi Pembayaran SPP Bulan Agustus")}));
            click(&w, QStringLiteral("Keluar"));
        };
        c.open("Tfkoreksipembayaransiswa");
        // An empty list means no dialog of any kind appeared during the whole flow.
        QCOMPARE(c.dialogs.texts(), QStringList());

        QCOMPARE(monthlyOpen(c, 1), 0);
        // August correction settled 200 000, the open amount after the discount, so the balance
        // lands on zero.
        QCOMPARE(monthlyOpen(c, 2), 0); // not below: the discount is not settled twice
        // Both corrections share one header: a single KOR- receipt for visit 2, carrying the
        // logged-in user and the desk year.
        const auto headers = db::queryRows(
            c.db(), QStringLiteral("select kode, ke, nokwitansi, kodeuser, kodethnpelajaran from tmtransaksi "
                                   "where nokwitansi like 'KOR-%'"));
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers[0].value(1).toLongLong(), 2);
        QCOMPARE(headers[0].value(2).toString(), QStringLiteral("KOR-2026001-XXXX"));
        QCOMPARE(headers[0].value(3).toLongLong(), c.user());
        QCOMPARE(headers[0].value(4).toLongLong(), c.desk.year);
        // The header key is used to pick out this visit's detail lines and is also the expected
        // cancellation key.
        const qint64 header = headers[0].value(0).toLongLong();

        // July: three lines, debet = kredit, in fee-line proportion; no cancellation key, no discount.
        const auto july =
            db::queryRows(c.db(),
                          QStringLiteral("select kodeuraianpembayaran, debet::bigint, kredit::bigint, potongan, "
                                         "kodepembatalan, ket1, ket2, ket3, ket4, ket5 from tdtransaksi "
                                         "where kodemtransaksi=:h and kodebulan=1 order by kode"),
                          {{QStringLiteral("h"), header}});
        // July gets one line per SPP item, ordered by kode in the order makan, asrama, kitab. Each
        // line has debet equal to kredit and carries that item's tariff.
        QCOMPARE(july.size(), 3);
        const QList<qint64> items{c.school.makan, c.school.asrama, c.school.kitab};
        const QList<qint64> amounts{200000, 100000, 50000};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(july[i].value(0).toLongLong(), items[i]);
            QCOMPARE(july[i].value(1).toLongLong(), amounts[i]);
            QCOMPARE(july[i].value(2).toLongLong(), amounts[i]);
            QCOMPARE(july[i].value(3).toDouble(), 0.0);
            // The first action of a visit uses the header's own key as kodepembatalan.
            QCOMPARE(july[i].value(4).toLongLong(), header); // the visit's first action: the header's key
            QCOMPARE(july[i].value(5).toString(), QStringLiteral("Koreksi Pembayaran SPP Bulan Juli"));
            QCOMPARE(july[i].value(9).toString(), QStringLiteral("Angsuran Ke 1"));
        }
        QCOMPARE(july[0].value(6).toString(), QStringLiteral("Koreksi Pembayaran SPP Uraian Makan Bulan Juli"));
        QCOMPARE(july[0].value(7).toString(), QStringLiteral("Koreksi Pembayaran SPP Bulan Juli Oleh Ahmad Fauzi"));
        QCOMPARE(july[0].value(8).toString(),
                 QStringLiteral("Koreksi Pembayaran SPP Uraian Makan Bulan Juli Oleh Ahmad Fauzi"));
        // August's correction lines take only the 200 000 that was open. The 50 000 discount is
        // not counted as a second settlement.
        QCOMPARE(c.count(QStringLiteral("select sum(debet)::bigint from tdtransaksi where kodebulan=2 and kredit>0")),
                 200000);
        // Every correction line has debet equal to kredit, so the net over all KOR- lines is zero
        // and the cash balance is unchanged.
        QCOMPARE(c.count(QStringLiteral("select sum(debet-kredit)::bigint from tdtransaksi t join tmtransaksi h "
                                        "on h.kode=t.kodemtransaksi where h.nokwitansi like 'KOR-%'")),
                 0);

        // The monthly payment window now has nothing to take for July.
        c.in.clear();
        // Visit 1 was the payment and visit 2 the correction, so the desk offers 3 next.
        c.in[QStringLiteral("ftransaksipembayaran")] = [&](QDialog& d) {
            auto& w = dynamic_cast<Tftransaksipembayaran&>(d);
            typeInto(w.barcodeBox, QStringLiteral("S001"));
            QTest::keyClick(w.barcodeBox, Qt::Key_Return);
            QCOMPARE(w.visitBox->value(), 3); // the desk numbers on after the correction visit
            click(&w, QStringLiteral("Transaksi Bulanan"));
            click(&w, QStringLiteral("Keluar"));
        };
        c.in[QStringLiteral("ftransaksibulanan")] = [&](QDialog& d) {
            auto& m = dynamic_cast<Tftransaksibulanan&>(d);
            choose(m.typeBox, QStringLiteral("SPP"));
            choose(m.monthBox, QStringLiteral("Juli"));
            // July now shows nothing open in the ordinary monthly payment window.
            QCOMPARE(m.amountBox->value(), 0.0);
            click(&m, QStringLiteral("Keluar"));
        };
        c.open("Tftransaksipembayaran");
    }

    // Two corrections of one fee in one correction visit stay two rows in every list; "Batal" at the desk,
    // with the correction visit's number typed into "Ke :", takes none of them back; "Batal" in the
    // corrections window takes back the chosen one only, and the audit trail names who did it.
    void correctionsAreTakenBackOneAtATimeInTheirWindow() {
        // No payment visit exists today, so the first correction visit is number 1.
        Cashier c;
        c.in[QStringLiteral("fkoreksipembayaransiswa")] = pickStudent(QStringLiteral("2026001"), 1);
        // The counter is shared by two openings of the same windows: the first c.open adds the
        // corrections and the second cancels one.
        int opened = 0;
        c.in[QStringLiteral("fkoreksipembayaransiswa2")] = [&](QDialog& d) {
            auto& w = dynamic_cast<Tfkoreksipembayaransiswa2&>(d);
            // On the first opening opened is 0 and the visit is 1. On the second, the first visit
            // has used 1, so the window offers 2.
            QCOMPARE(w.visitBox->value(), opened + 1); // a second visit the second time
            click(&w, QStringLiteral("Koreksi Pembayaran Angsuran"));
        };
        // Reads the "total" column of each grid row, which holds one entry per correction.
        const auto amounts = [](DataGrid* grid) {
            QList<qint64> out;
            for (int row = 0; row < grid->rowCount(); ++row)
                out << grid->value(row, QStringLiteral("total")).toLongLong();
            return out;
        };
        c.in[QStringLiteral("fkoreksitransaksiangsuran")] = [&](QDialog& d) {
            FeeEntryWindow& w = entry(d);
            choose(w.typeBox, QStringLiteral("Uang Gedung"));
            // The first opening makes both corrections against Uang Gedung and stops. The second
            // c.open falls through to the cancellation below.
            if (opened++ == 0) {
                payIn(w, 100000);
                payIn(w, 50000);
                QCOMPARE(amounts(w.paymentGrid), (QList<qint64>{100000, 50000}));
                return;
            }
            // The tariff is 300 000 and 150 000 of it is corrected, leaving 150 000 open.
            QCOMPARE(w.amountBox->value(), 150000.0);
            w.paymentGrid->setCurrentRow(1);
            // The single queued true answers the confirmation that "Batal" asks for on the
            // selected 50 000 row.
            c.dialogs.answers = {true};
            click(&w, QStringLiteral("Batal"));
            QCOMPARE(c.dialogs.texts(QStringLiteral("confirm")).last(),
                     QStringLiteral("Anda Ingin Membatalkan Koreksi Ini?\nKoreksi Pembayaran Uang Gedung"));
            // Only the 100 000 correction remains, so the open amount rises back to 300 000 − 100
            // 000 = 200 000.
            QCOMPARE(amounts(w.paymentGrid), QList<qint64>{100000});
            QCOMPARE(w.amountBox->value(), 200000.0);
        };
        c.open("Tfkoreksipembayaransiswa");
        // Both corrections appear as separate rows in each report view even though they share one
        // visit.
        QCOMPARE(c.count(QStringLiteral("select count(*) from qrlaporanpembayaran where iskoreksi")), 2);
        QCOMPARE(c.count(QStringLiteral("select count(*) from qrviewpembayaran where iskoreksi")), 2);
        // The line count is taken before the desk attempts, so the check afterwards shows nothing
        // was deleted.
        const qint64 lines = c.count(QStringLiteral("select count(*) from tdtransaksi"));

        // At the desk: the correction visit (Ke 1) is listed, and "Batal" refuses without asking.
        c.in[QStringLiteral("ftransaksipembayaran")] = [&](QDialog& d) {
            // Typing the student's code and pressing Return loads the student, and Ke is then set
            // to the correction visit.
            auto& w = dynamic_cast<Tftransaksipembayaran&>(d);
            typeInto(w.barcodeBox, QStringLiteral("S001"));
            QTest::keyClick(w.barcodeBox, Qt::Key_Return);
            w.visitBox->setValue(1);
            QCOMPARE(w.paymentGrid->rowCount(), 2);
            c.dialogs.clear();
            // Two true answers are queued so that any confirmation would be accepted. The check
            // below then proves that no confirmation was asked at all.
            c.dialogs.answers = {true, true};
            for (int row : {0, 1}) {
                w.paymentGrid->setCurrentRow(row);
                click(&w, QStringLiteral("Batal"));
            }
            QCOMPARE(c.dialogs.texts(QStringLiteral("confirm")), QStringList());
            // One warning per attempted row, each refusing to cancel a correction from the payment
            // desk.
            QCOMPARE(c.dialogs.texts(QStringLiteral("warning")).size(), 2);
            QVERIFY(c.dialogs.texts(QStringLiteral("warning"))
                        .first()
                        .startsWith(QStringLiteral("Koreksi Tidak Bisa Dibatalkan Di Transaksi Pembayaran")));
            QCOMPARE(w.paymentGrid->rowCount(), 2);
            click(&w, QStringLiteral("Keluar"));
        };
        c.open("Tftransaksipembayaran");
        // The desk refusals wrote and deleted nothing.
        QCOMPARE(c.count(QStringLiteral("select count(*) from tdtransaksi")), lines);

        // In the corrections window: the second correction only.
        c.in.remove(QStringLiteral("ftransaksipembayaran"));
        // This second opening reaches the cancellation branch of the installment handler.
        c.open("Tfkoreksipembayaransiswa");
        // Correction lines have debet equal to kredit, so the debet total of 100 000 is exactly
        // the one correction that remains.
        QCOMPARE(c.count(QStringLiteral("select sum(debet)::bigint from tdtransaksi")), 100000);
        const auto audit =
            db::queryRows(c.db(), QStringLiteral("select pengguna, (sebelum->>'debet')::float8::bigint from taudit "
                                                 "where tabel='tdtransaksi' and aksi='DELETE' order by kode"));
        // The cancelled 50 000 was split over the two Uang Gedung items, so two line deletions are
        // audited.
        QCOMPARE(audit.size(), 2); // the two fee lines of the one correction
        for (const QSqlRecord& row : audit) {
            // The user was created as "KASIR" but logged in as "kasir", so the comparison is made
            // in upper case.
            QCOMPARE(row.value(0).toString().toUpper(), QStringLiteral("KASIR"));
        }
        // The audited debets of the deleted lines add up to the cancelled correction.
        QCOMPARE(audit[0].value(1).toLongLong() + audit[1].value(1).toLongLong(), 50000);
    }

    // A correction never lands in a payment visit: "Ke :" set back to the day's payment visit is refused
    // and nothing is written.
    void correctionRefusesPaymentVisit() {
        Cashier c;
        // The Infaq action is written straight to the journal as visit 1 with an ordinary receipt,
        // which makes visit 1 a payment visit.
        journal::Action action;
        action.feeType = c.fees.infaq;
        action.month = 1;
        action.lines << journal::Line{c.fees.masjid, 0, 5000, 0, 0, {}};
        journal::writeAction(c.db(), {c.ahmad, c.today, 1, QStringLiteral("1x"), c.desk.year, c.user()}, action);
        // The line count is taken before the correction attempt, so the later check shows the
        // refusal wrote no lines.
        const qint64 lines = c.count(QStringLiteral("select count(*) from tdtransaksi"));
        c.in[QStringLiteral("fkoreksipembayaransiswa")] = pickStudent(QStringLiteral("2026001"), 1);
        c.in[QStringLiteral("fkoreksipembayaransiswa2")] = [&](QDialog& d) {
            auto& w = dynamic_cast<Tfkoreksipembayaransiswa2&>(d);
            // Ke is set back to 1, the number already used by the payment visit.
            w.visitBox->setValue(1);
            click(&w, QStringLiteral("Koreksi Pembayaran Angsuran"));
        };
        c.in[QStringLiteral("fkoreksitransaksiangsuran")] = [&](QDialog& d) {
            FeeEntryWindow& w = entry(d);
            choose(w.typeBox, QStringLiteral("Uang Gedung"));
            // The full Uang Gedung amount is attempted so that a write, had it happened, would
            // show up clearly in the counts.
            payIn(w, 300000);
            QCOMPARE(c.dialogs.texts(QStringLiteral("warning")),
                     QStringList{QStringLiteral("No. Ke Sudah Dipakai Transaksi Pembayaran")});
            // The amount stays at the full 300 000 because nothing was recorded.
            QCOMPARE(w.amountBox->value(), 300000.0);
        };
        c.open("Tfkoreksipembayaransiswa");
        QCOMPARE(c.count(QStringLiteral("select count(*) from tdtransaksi")), lines);
        // The only header is the one from the Infaq payment.
        QCOMPARE(c.count(QStringLiteral("select count(*) from tmtransaksi")), 1);
    }

    // The other way round: a payment keyed into the day's correction visit (the cashier typed its number into
    // "Ke :") is refused with its own text and writes nothing; the next number takes it.
    void paymentRefusesCorrectionVisit() {
        Cashier c;
        journal::FeeEntry fee;
        // Builds a correction visit, number 1, for Ahmad today. The writeFee below stores it as
        // the day's first header.
        fee.visit = journal::correctionVisit(c.db(), c.ahmad, QStringLiteral("2026001"), c.today, 1, c.user());
        fee.kind = payment::FeeKind::Installment;
        fee.correction = true;
        fee.feeType = c.fees.gedung;
        fee.amount = 100000;
        QCOMPARE(journal::writeFee(c.db(), fee).refusal, payment::Refusal::None);
        const qint64 lines = c.count(QStringLiteral("select count(*) from tdtransaksi"));

        // The same visit number is reused with an ordinary payment receipt, so it collides with
        // the correction visit.
        fee.correction = false;
        fee.visit.receipt = payment::receiptNumber(QStringLiteral("2026001"), c.today, 1);
        const payment::Refusal refusal = journal::writeFee(c.db(), fee).refusal;
        QCOMPARE(refusal, payment::Refusal::VisitTaken);
        // The notice for this refusal names the correction transaction that holds the number.
        QCOMPARE(payment::refusalNotice(fee.kind, false, refusal, {}).text,
                 QStringLiteral("No. Ke Sudah Dipakai Transaksi Koreksi"));
        QCOMPARE(c.count(QStringLiteral("select count(*) from tdtransaksi")), lines);
        QCOMPARE(c.count(QStringLiteral("select count(*) from tmtransaksi")), 1);

        // Number 2 is free, so the same fee is accepted and a second header is written.
        fee.visit.number = 2;
        fee.visit.receipt = payment::receiptNumber(QStringLiteral("2026001"), c.today, 2);
        QCOMPARE(journal::writeFee(c.db(), fee).refusal, payment::Refusal::None);
        QCOMPARE(c.count(QStringLiteral("select count(*) from tmtransaksi")), 2);
    }

    // A student of an earlier year is found among every year's enrolments and corrected from that
    // enrolment's fee lines; the header carries the configured current year.
    void earlierYearStudentIsCorrected() {
        Cashier c;
        // A separate school year is added, with its own FeeSchool, for the earlier enrolment.
        const qint64 lastYear = db::insertRow(c.db(), QStringLiteral("tmthnpelajaran"),
                                              {{QStringLiteral("thnpelajaran"), QStringLiteral("2025/2026")}});
        // The earlier school shares level, major and class setting, so its tariffs of 160 000 + 80
        // 000 apply to the class the old enrolment is in.
        paymenttest::FeeSchool earlier{c.db(), lastYear};
        earlier.level = c.school.level;
        earlier.major = c.school.major;
        earlier.classSetting = c.school.classSetting;
        earlier.tariff(c.fees.gedung, c.fees.bangunan, 160000);
        earlier.tariff(c.fees.gedung, c.fees.sarana, 80000);
        // c.ahmad is an enrolment key in tperiode; the student key is read from it so that both
        // enrolments belong to one student.
        const qint64 student = db::queryValue(c.db(), QStringLiteral("select kodesiswa from tperiode where kode=:p"),
                                              {{QStringLiteral("p"), c.ahmad}})
                                   .toLongLong();
        // The earlier enrolment is active in last year, in the same class setting.
        const qint64 old = db::insertRow(c.db(), QStringLiteral("tperiode"),
                                         {{QStringLiteral("kodethnpelajaran"), lastYear},
                                          {QStringLiteral("kodesiswa"), student},
                                          {QStringLiteral("kodeskelas"), c.school.classSetting},
                                          {QStringLiteral("isaktif"), true}});
        // Both enrolments are listed, the current year first.
        c.in[QStringLiteral("fkoreksipembayaransiswa")] = pickStudent(QStringLiteral("ahmad"), 2, 1);
        // This handler only opens the installment correction window for the chosen enrolment.
        c.in[QStringLiteral("fkoreksipembayaransiswa2")] = [&](QDialog& d) {
            click(&dynamic_cast<Tfkoreksipembayaransiswa2&>(d), QStringLiteral("Koreksi Pembayaran Angsuran"));
        };
        c.in[QStringLiteral("fkoreksitransaksiangsuran")] = [&](QDialog& d) {
            FeeEntryWindow& w = entry(d);
            choose(w.typeBox, QStringLiteral("Uang Gedung"));
            // The footer shows last year's tariffs, 240 000, not the current 300 000.
            QCOMPARE(w.feeLineGrid->footerText(QStringLiteral("besarpersiswa")), QStringLiteral("Rp240.000"));
            QCOMPARE(w.amountBox->value(), 240000.0);
            // Paying 120 000 leaves 240 000 − 120 000 = 120 000 open.
            payIn(w, 120000);
            QCOMPARE(w.amountBox->value(), 120000.0);
            QCOMPARE(columnValues(w.paymentGrid, QStringLiteral("ket1")),
                     QStringList{QStringLiteral("Koreksi Pembayaran Uang Gedung")});
        };
        c.open("Tfkoreksipembayaransiswa");
        // One header with two detail lines, ordered by line key.
        const auto rows = db::queryRows(
            c.db(), QStringLiteral("select h.kodeperiode, h.kodethnpelajaran, d.debet::bigint, d.kredit::bigint, "
                                   "d.besarpembayaran::bigint, d.ket5 from tdtransaksi d join tmtransaksi h "
                                   "on h.kode=d.kodemtransaksi order by d.kode"));
        QCOMPARE(rows.size(), 2);
        // The lines hang on the earlier enrolment that was selected in the search grid.
        QCOMPARE(rows[0].value(0).toLongLong(), old);
        QCOMPARE(rows[0].value(1).toLongLong(), c.desk.year); // configured current year, not the enrolment's
        // 120 000 is split in the tariff proportion 160 000 : 80 000, giving 80 000 for Bangunan
        // and 40 000 for Sarana.
        QCOMPARE(rows[0].value(2).toLongLong(), 80000);
        QCOMPARE(rows[0].value(3).toLongLong(), 80000);
        // besarpembayaran holds the item's tariff from that year, 160 000.
        QCOMPARE(rows[0].value(4).toLongLong(), 160000);
        QCOMPARE(rows[1].value(2).toLongLong(), 40000);
        QCOMPARE(rows[0].value(5).toString(), QStringLiteral("Angsuran Ke 1"));
    }

    // A student who left is still found by the correction search, marked "Keluar", so the months he
    // still owes can be written off.
    void leaverArrearsAreWrittenOff() {
        Cashier c;
        // The enrolment is marked as having left today, so it is no longer active.
        db::RunCommand(c.db(),
                       QStringLiteral("update tperiode set isaktif=false, ismutasikeluar=true, tglkeluar=:d,"
                                      " tglmutasi=:d where kode=:p"),
                       {{QStringLiteral("p"), c.ahmad}, {QStringLiteral("d"), c.today}});
        c.in[QStringLiteral("fkoreksipembayaransiswa")] = [&](QDialog& d) {
            auto& w = dynamic_cast<Tfkoreksipembayaransiswa&>(d);
            typeInto(w.searchBox, QStringLiteral("fauzi"));
            QTest::keyClick(w.searchBox, Qt::Key_Return);
            QCOMPARE(w.studentGrid->rowCount(), 1);
            // The status column shows the leaver as "Keluar" even though the enrolment is
            // inactive.
            QCOMPARE(w.studentGrid->value(0, QStringLiteral("status")).toString(), QStringLiteral("Keluar"));
            click(&w, QStringLiteral("Koreksi"));
            click(&w, QStringLiteral("Keluar"));
        };
        c.in[QStringLiteral("fkoreksipembayaransiswa2")] = [&](QDialog& d) {
            auto& w = dynamic_cast<Tfkoreksipembayaransiswa2&>(d);
            QCOMPARE(w.nameBox->text(), QStringLiteral("Ahmad Fauzi"));
            click(&w, QStringLiteral("Koreksi Pembayaran Bulanan"));
            click(&w, QStringLiteral("Batal"));
        };
        c.in[QStringLiteral("fkoreksitransaksibulanan")] = [&](QDialog& d) {
            FeeEntryWindow& w = entry(d);
            choose(w.typeBox, QStringLiteral("SPP"));
            choose(w.monthBox, QStringLiteral("Juli"));
            // July is fully open, and "Bayar" writes it off in one correction.
            click(&w, QStringLiteral("Bayar"));
            click(&w, QStringLiteral("Keluar"));
        };
        c.open("Tfkoreksipembayaransiswa");
        QCOMPARE(c.dialogs.texts(), QStringList());
        // July ends with nothing owed, and the empty dialog list above shows no warning stopped
        // the write-off.
        QCOMPARE(monthlyOpen(c, 1), 0);
    }
};

KALVORO_TEST_CLASS(CorrectionsTest)
#include "tst_corrections.moc"
