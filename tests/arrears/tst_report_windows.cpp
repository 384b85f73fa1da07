/*
 * Checks the payment report, the four recapitulation modes, the journal and the ledger windows
 * against one fixed set of payments made on 20 July, 27 July and 3 August 2026. Each test opens a
 * window by form name through the Office fixture and fills its date, type, item or class boxes. It
 * then clicks buttons by caption and compares grid columns, footers and the text captured from a
 * Print button. Deliberate messages are counted and then cleared, so that the final dialogs check
 * catches only unexpected ones.
 */
#include "admin/arrears/tfbukubesarpembayaran.h"
#include "admin/arrears/tfbukujurnalpembayaran.h"
#include "admin/arrears/tflaporanpembayaran.h"
#include "admin/arrears/tfrekapitulasi.h"
#include "common/datagrid.h"
#include "common/inputboxes.h"
#include "tests/arrears/office.h"
#include "tests/support/testmain.h"

#include <QTest>

using namespace testsupport;
using namespace arrearstest;

namespace {

// The reports are filtered on these three payment days, so moving a date changes which rows fall
// inside each range.
const QDate kJuly20(2026, 7, 20), kJuly27(2026, 7, 27), kAug3(2026, 8, 3);

// Ahmad and Budi in VII Reguler A, Citra in VII Reguler B, and what they have paid.
struct Reports : Office {
    qint64 ahmad = school.student(QStringLiteral("2026001"), QStringLiteral("Ahmad Fauzi"));
    qint64 budi = school.student(QStringLiteral("2026002"), QStringLiteral("Budi Santoso"));
    qint64 citra = school.student(QStringLiteral("2026003"), QStringLiteral("Citra Dewi"), school.roomB);

    Reports() {
        // Ahmad's July SPP is 315000 received plus a 35000 discount, together the 350000 month.
        // Reports show the discount in its own column and total only the 315000.
        school.pay({.period = ahmad,
                    .type = school.spp,
                    .item = school.makan,
                    .debet = 315000,
                    .discount = 35000,
                    .day = kJuly20});
        // month = 2 puts this payment on August, which is why the monthly recap shows Ahmad
        // 315.000 under Juli and 100.000 under Agustus.
        school.pay(
            {.period = ahmad, .type = school.spp, .item = school.makan, .month = 2, .debet = 100000, .day = kJuly27});
        school.pay({.period = budi, .type = school.spp, .item = school.makan, .debet = 350000, .day = kAug3});
        school.pay({.period = citra, .type = school.spp, .item = school.makan, .debet = 350000, .day = kAug3});
        // These are two Gedung installments of 100000 and 50000. The second is labelled Angsuran
        // Ke 2 and becomes the second recap column.
        school.pay({.period = ahmad, .type = school.gedung, .item = school.bangunan, .debet = 100000, .day = kJuly20});
        school.pay({.period = ahmad,
                    .type = school.gedung,
                    .item = school.bangunan,
                    .debet = 50000,
                    .day = kAug3,
                    .ket5 = QStringLiteral("Angsuran Ke 2")});
        school.pay(
            {.period = budi, .type = school.perlengkapan, .item = school.seragam, .debet = 150000, .day = kAug3});
        // Both infaq payments carry the label Pembayaran 1, and 27 July is paid first. The
        // voluntary recap still prints them as Pembayaran 1 and 2 in date order, 20/07 then 27/07.
        for (const QDate& day : {kJuly27, kJuly20})
            school.pay({.period = budi,
                        .type = school.infaq,
                        .item = school.infaqMasjid,
                        .debet = 10000,
                        .day = day,
                        .ket5 = QStringLiteral("Pembayaran 1")});
    }
};

// QVERIFY2 returns from this helper on the first missing fragment, reporting it with the whole
// text. The failure is recorded, but the calling test goes on.
void expectAll(const QString& text, const QStringList& expected) {
    for (const QString& e : expected)
        QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" missing in: ") + text));
}

} // namespace

class ReportWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // The payment actions of a fee type between two dates, the discount beside what was received; the
    // report totals only "Besar".
    void paymentReport() {
        Reports r;
        r.in<Tflaporanpembayaran>("Tflaporanpembayaran", [&](Tflaporanpembayaran& w) {
            // The from date defaults to today, so both ends of the range must be set before
            // Tampilkan.
            QCOMPARE(w.fromBox->value(), QDate::currentDate());
            w.fromBox->setValue(kJuly20);
            w.toBox->setValue(kJuly27);
            w.typeBox->setKey(r.school.spp);
            click(&w, QStringLiteral("Tampilkan"));
            // SPP paid between 20 and 27 July is Ahmad's two payments, shown without the discount.
            // The footer is 315000 + 100000 = Rp415.000.
            QCOMPARE(column(w.grid, QStringLiteral("total")), (QStringList{"315000", "100000"}));
            QCOMPARE(column(w.grid, QStringLiteral("potongan")), (QStringList{"35000", "0"}));
            QCOMPARE(w.grid->footerText(QStringLiteral("total")), QStringLiteral("Rp415.000"));
            w.toBox->setValue(kAug3);
            r.filterClass = QStringLiteral("VII Reguler B");
            // Filter narrows the rows to class B's Citra. The next Tampilkan reloads the whole
            // range and brings back all four SPP rows.
            click(&w, QStringLiteral("Filter"));
            QCOMPARE(column(w.grid, QStringLiteral("nama")), QStringList{"Citra Dewi"});
            click(&w, QStringLiteral("Tampilkan"));
            QCOMPARE(w.grid->rowCount(), 4);
            const QString text = r.print(&w, QStringLiteral("Print"));
            // The printed total, 1.115.000, is 315000 + 100000 + 350000 + 350000, with the
            // discount left out.
            expectAll(text,
                      {QStringLiteral("LAPORAN PEMBAYARAN BULANAN"),
                       QStringLiteral("No No. Induk Nama Kelas Tanggal Keterangan Besar Petugas Potongan"),
                       QStringLiteral("20/07/2026 Pembayaran 315.000 A 35.000"), QStringLiteral("Total : 1.115.000"),
                       // The heading names what is listed: the fee type, the period.
                       QStringLiteral("Jenis Pembayaran : ") + w.typeBox->text(),
                       QStringLiteral("Tanggal : 20/07/2026 S/D 03/08/2026")});
            // If the type text were empty, the Jenis Pembayaran fragment would match on its label
            // alone.
            QVERIFY(!w.typeBox->text().isEmpty());
        });
    }

    // "Print 1" shows the amounts, "Print 2" the dates; per class of the login year, students against
    // months or against their payments.
    void recapitulations() {
        Reports r;
        // A correction of the installment fee, labelled "Angsuran Ke 1" like every correction line: its own
        // column, never added into the first installment's.
        r.school.pay({.period = r.ahmad,
                      .type = r.school.gedung,
                      .item = r.school.bangunan,
                      .debet = 30000,
                      .day = kAug3,
                      .correction = true});
        // This is the SPP recap for class A of the login year, so Citra in class B must never
        // appear.
        r.in<Tfrekapitulasi>("Tfrekapitulasibulanan", [&](Tfrekapitulasi& w) {
            w.typeBox->setKey(r.school.spp);
            // Printing with no class chosen produces nothing and shows one message. Clearing the
            // dialogs afterwards lets the final empty check catch only unexpected messages.
            QVERIFY(r.print(&w, QStringLiteral("Print 1")).isEmpty()); // no class yet: it says why
            QCOMPARE(r.dialogs.messages.size(), 1);
            r.dialogs.clear();
            w.classBox->setText(QStringLiteral("VII Reguler A"));
            QString text = r.print(&w, QStringLiteral("Print 1"));
            expectAll(text, {QStringLiteral("REKAPITULASI PEMBAYARAN BULANAN"), QStringLiteral("Kelas : VII Reguler A"),
                             QStringLiteral("No No. Induk Nama Juli Agustus"),
                             QStringLiteral("1 2026001 Ahmad Fauzi 315.000 100.000"),
                             QStringLiteral("2 2026002 Budi Santoso 350.000")});
            QVERIFY(!text.contains(QLatin1String("Citra")));
            // Print 2 replaces the amounts with the payment dates, one per month column.
            text = r.print(&w, QStringLiteral("Print 2"));
            expectAll(text, {QStringLiteral("1 2026001 Ahmad Fauzi 20/07/2026 27/07/2026")});
        });
        r.in<Tfrekapitulasi>("Tfrekapitulasiangsuran", [&](Tfrekapitulasi& w) {
            w.typeBox->setKey(r.school.gedung);
            w.classBox->setText(QStringLiteral("VII Reguler A"));
            // The 30000 correction gets its own Koreksi column beside the 100.000 and 50.000
            // installments. In Print 2, both the second installment and the correction show
            // 03/08/2026.
            expectAll(r.print(&w, QStringLiteral("Print 1")), {QStringLiteral("REKAPITULASI PEMBAYARAN ANGSURAN"),
                                                               QStringLiteral("Angsuran Ke 1 Angsuran Ke 2 Koreksi"),
                                                               QStringLiteral("Ahmad Fauzi 100.000 50.000 30.000")});
            expectAll(r.print(&w, QStringLiteral("Print 2")),
                      {QStringLiteral("Ahmad Fauzi 20/07/2026 03/08/2026 03/08/2026")});
            // Class B paid no Gedung, so Print 1 returns nothing and shows only the message Tidak
            // Ada Data Untuk Dicetak.
            w.classBox->setText(QStringLiteral("VII Reguler B")); // nothing paid there, and it says so
            QVERIFY(r.print(&w, QStringLiteral("Print 1")).isEmpty());
            QCOMPARE(r.dialogs.texts(), QStringList{QStringLiteral("Tidak Ada Data Untuk Dicetak")});
            r.dialogs.clear();
        });
        r.in<Tfrekapitulasi>("Tfrekapitulasiperitem", [&](Tfrekapitulasi& w) {
            w.typeBox->setKey(r.school.perlengkapan);
            w.itemBox->setKey(r.school.seragam);
            w.classBox->setText(QStringLiteral("VII Reguler A"));
            expectAll(r.print(&w, QStringLiteral("Print 1")),
                      {QStringLiteral("REKAPITULASI PEMBAYARAN PER ITEM"), QStringLiteral("Budi Santoso 150.000")});
        });
        r.in<Tfrekapitulasi>("Tfrekapitulasisukarela", [&](Tfrekapitulasi& w) {
            w.typeBox->setKey(r.school.infaq);
            w.itemBox->setKey(r.school.infaqMasjid);
            w.classBox->setText(QStringLiteral("VII Reguler A"));
            const QString text = r.print(&w, QStringLiteral("Print 2"));
            expectAll(text,
                      {QStringLiteral("REKAPITULASI PEMBAYARAN SUKARELA"), QStringLiteral("Pembayaran 1 Pembayaran 2"),
                       QStringLiteral("Budi Santoso 20/07/2026 27/07/2026")});
            // The voluntary recap's heading has no class line, even though a class was chosen.
            QVERIFY(!text.contains(QLatin1String("Kelas :")));
        });
        // Both deliberate messages were cleared, so any other message fails here.
        QVERIFY(r.dialogs.messages.isEmpty());
    }

    // A payment is missing from the journal until it is posted, then listed under its posting date; a
    // correction leaves the balance as it was. The ledger adds up the posted lines per item.
    void journalAndLedger() {
        Reports r;
        const QDate posting(2026, 8, 10);
        r.in<Tfbukujurnalpembayaran>("Tfbukujurnalpembayaran", [&](Tfbukujurnalpembayaran& w) {
            // The journal opens on today's date, and nothing has been posted yet.
            QCOMPARE(w.grid->rowCount(), 0); // nothing posted today
            w.fromBox->setValue(kJuly20);
            w.toBox->setValue(posting);
            click(&w, QStringLiteral("Tampilkan"));
            // The journal is still empty from 20 July to 10 August, because unposted payments are
            // not listed whatever their payment day.
            QCOMPARE(w.grid->rowCount(), 0);
            // This posts every payment so far under 10 August; the next call adds a correction
            // that is already posted that day.
            r.school.postAll(posting);
            r.school.pay({.period = r.ahmad,
                          .type = r.school.spp,
                          .item = r.school.kitab,
                          .month = 2,
                          .debet = 250000,
                          .correction = true,
                          .posted = posting,
                          .ket3 = QStringLiteral("Koreksi Pembayaran SPP")});
            click(&w, QStringLiteral("Tampilkan"));
            // Nine posted payments plus the correction make ten rows, all dated by their posting,
            // 2026-08-10.
            QCOMPARE(w.grid->rowCount(), 10);
            QCOMPARE(column(w.grid, QStringLiteral("tgl_post")).first(), QStringLiteral("2026-08-10"));
            w.itemBox->setKey(r.school.kitab);
            click(&w, QStringLiteral("Tampilkan"));
            QCOMPARE(w.grid->rowCount(), 1);
            // Key 0 clears the item choice, so the print covers every item again.
            w.itemBox->setKey(0);
            click(&w, QStringLiteral("Tampilkan"));
            const QString text = r.print(&w, QStringLiteral("Print"));
            // Payments come to 1435000, and the correction adds 250000 to both sides. So debit is
            // 1685000, credit 250000, and the balance 1685000 − 250000 = 1435000, unchanged by the
            // correction.
            expectAll(text, {QStringLiteral("BUKU JURNAL"), QStringLiteral("No Tanggal Keterangan DEBET Kredit"),
                             QStringLiteral("10/08/2026 Koreksi Pembayaran SPP 250.000 250.000"),
                             QStringLiteral("Total : 1.685.000 250.000"), QStringLiteral("Saldo : 1.435.000")});
        });
        r.in<Tfbukubesarpembayaran>("Tfbukubesarpembayaran", [&](Tfbukubesarpembayaran& w) {
            // The ledger fills on opening, with one row per item that has posted lines,
            // alphabetical here.
            QCOMPARE(column(w.grid, QStringLiteral("uraianpembayaran")),
                     (QStringList{"Bangunan", "Infaq Masjid", "Kitab", "Makan", "Seragam"}));
            const QString text = r.print(&w, QStringLiteral("Print"));
            // Makan sums the four SPP payments to 1.115.000, Kitab holds the correction on both
            // sides, and the totals and balance match the journal.
            expectAll(text,
                      {QStringLiteral("BUKU BESAR PEMBAYARAN SISWA"), QStringLiteral("No Pembayaran DEBET Kredit"),
                       QStringLiteral("Makan 1.115.000"), QStringLiteral("Kitab 250.000 250.000"),
                       QStringLiteral("Total : 1.685.000 250.000"), QStringLiteral("Saldo : 1.435.000")});
        });
    }
};

KALVORO_TEST_CLASS(ReportWindowsTest)
#include "tst_report_windows.moc"
