#include "admin/fees/tftransaksibulanan.h"
#include "admin/fees/tftransaksipembayaran.h"
#include "common/inputboxes.h"
#include "common/report/reportpreview.h"
#include "tests/payments/payschool.h"
#include "tests/support/testmain.h"

#include <QLineEdit>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace paytest;

namespace {

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

FeeEntryWindow& entry(QDialog& d) {
    return dynamic_cast<FeeEntryWindow&>(d);
}

} // namespace

class DeskPaymentsTest : public QObject {
    Q_OBJECT
private slots:
    // One visit at the desk: a voluntary payment opens it (under user 1), a monthly payment, an
    // installment in two parts and two items of the uniform fall into it; the journal holds exactly the
    // rows of each kind, the desk lists them, prints them, and "Batal" takes back one action.
    void everyKindIntoOneVisit() {
        Cashier c;
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("kwitansi.pdf"));
        c.in[QStringLiteral("ftransaksisukarela")] = [&](QDialog& d) {
            FeeEntryWindow& w = entry(d);
            QCOMPARE(w.typeBox->count(), 2); // the empty choice and Infaq
            QCOMPARE(w.amountBox->value(), 0.0);
            choose(w.typeBox, QStringLiteral("Infaq"));
            QCOMPARE(w.itemBox->text(), QStringLiteral("Infaq Masjid"));
            QCOMPARE(w.amountBox->value(), 0.0); // nothing is due: nothing offered
            payIn(w, 25000);
            QCOMPARE(columnValues(w.paymentGrid, QStringLiteral("ket1")),
                     QStringList{QStringLiteral("Pembayaran Infaq Masjid")});
            // The same item again in this visit: refused aloud, so no money is taken unrecorded.
            payIn(w, 10000);
            QCOMPARE(c.dialogs.texts(QStringLiteral("warning")),
                     QStringList{QStringLiteral("Pembayaran Ini Sudah Tercatat Pada Transaksi Ini")});
            QCOMPARE(w.paymentGrid->rowCount(), 1);
            click(&w, QStringLiteral("Keluar"));
        };
        c.in[QStringLiteral("ftransaksibulanan")] = [&](QDialog& d) {
            auto& m = dynamic_cast<Tftransaksibulanan&>(d);
            choose(m.typeBox, QStringLiteral("SPP"));
            choose(m.monthBox, QStringLiteral("Juli"));
            typeInto(m.amountBox, QStringLiteral("350000"));
            click(&m, QStringLiteral("Bayar"));
            click(&m, QStringLiteral("Keluar"));
        };
        c.in[QStringLiteral("ftransaksiangsuran")] = [&](QDialog& d) {
            FeeEntryWindow& w = entry(d);
            QVERIFY(!w.monthBox && !w.itemBox);
            choose(w.typeBox, QStringLiteral("Uang Gedung"));
            QCOMPARE(w.feeLineGrid->footerText(QStringLiteral("besarpersiswa")), QStringLiteral("Rp300.000"));
            QCOMPARE(w.amountBox->value(), 300000.0);
            payIn(w, 100000);
            QCOMPARE(w.amountBox->value(), 200000.0);
            payIn(w, 150000);
            QCOMPARE(w.amountBox->value(), 50000.0);
            c.dialogs.clear();
            payIn(w, 50001);
            QCOMPARE(c.dialogs.texts(QStringLiteral("warning")),
                     QStringList{QStringLiteral("Pembayaran Melebihi Tagihan")});
            QCOMPARE(columnValues(w.paymentGrid, QStringLiteral("ket1")),
                     (QStringList{QStringLiteral("Pembayaran Uang Gedung Angsuran Ke 1"),
                                  QStringLiteral("Pembayaran Uang Gedung Angsuran Ke 2")}));
            click(&w, QStringLiteral("Keluar"));
        };
        c.in[QStringLiteral("ftransaksiperitem")] = [&](QDialog& d) {
            FeeEntryWindow& w = entry(d);
            choose(w.typeBox, QStringLiteral("Seragam"));
            QCOMPARE(w.itemBox->count(), 3); // the empty choice, Baju, Sepatu
            QCOMPARE(w.itemBox->text(), QStringLiteral("Baju"));
            QCOMPARE(w.amountBox->value(), 150000.0);
            payIn(w, 100000);
            QCOMPARE(w.amountBox->value(), 50000.0);
            choose(w.itemBox, QStringLiteral("Sepatu"));
            QCOMPARE(w.amountBox->value(), 90000.0);
            QCOMPARE(w.paymentGrid->rowCount(), 0); // each item lists its own payments
            payIn(w, 90000);
            choose(w.itemBox, QStringLiteral("Baju"));
            payIn(w, 50000);
            QCOMPARE(w.amountBox->value(), 0.0);
            QCOMPARE(columnValues(w.paymentGrid, QStringLiteral("ket1")),
                     (QStringList{QStringLiteral("Pembayaran Baju Angsuran Ke 1"),
                                  QStringLiteral("Pembayaran Baju Angsuran Ke 2")}));
            click(&w, QStringLiteral("Keluar"));
        };
        c.in[QStringLiteral("ftransaksipembayaran")] = [&](QDialog& d) {
            auto& w = dynamic_cast<Tftransaksipembayaran&>(d);
            typeInto(w.barcodeBox, QStringLiteral("S001"));
            QTest::keyClick(w.barcodeBox, Qt::Key_Return);
            for (const char* kind :
                 {"Transaksi Sukarela", "Transaksi Bulanan", "Transaksi Angsuran", "Transaksi Per Item"})
                click(&w, QLatin1String(kind));
            QCOMPARE(
                columnValues(w.paymentGrid, QStringLiteral("ket1")),
                (QStringList{QStringLiteral("Pembayaran Infaq Masjid"), QStringLiteral("Pembayaran SPP Bulan Juli"),
                             QStringLiteral("Pembayaran Uang Gedung Angsuran Ke 1"),
                             QStringLiteral("Pembayaran Uang Gedung Angsuran Ke 2"),
                             QStringLiteral("Pembayaran Baju Angsuran Ke 1"), QStringLiteral("Pembayaran Sepatu"),
                             QStringLiteral("Pembayaran Baju Angsuran Ke 2")}));
            QCOMPARE(w.paymentGrid->footerText(QStringLiteral("total")), QStringLiteral("Rp865.000"));
            QCOMPARE(w.receiptBox->text(), payment::receiptNumber(QStringLiteral("2026001"), c.today, 1));

            c.in[QStringLiteral("ReportPreview")] = [&](QDialog& p) {
                FakeFiles files;
                files.paths = {pdf};
                dynamic_cast<ReportPreview&>(p).exportPdf();
            };
            click(&w, QStringLiteral("Print"));
            const QString text = pdfText(pdf);
            for (const QString& expected :
                 {QStringLiteral("No. Kwitansi : ") + w.receiptBox->text(), QStringLiteral("Pembayaran Infaq Masjid"),
                  QStringLiteral("25.000"), QStringLiteral("Pembayaran Uang Gedung Angsuran Ke 2"),
                  QStringLiteral("150.000"), QStringLiteral("Pembayaran Sepatu"), QStringLiteral("90.000"),
                  QStringLiteral("865.000")})
                QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));

            // "Batal" of the second installment part takes back its two lines only.
            w.paymentGrid->setCurrentRow(3);
            c.dialogs.answers = {true};
            click(&w, QStringLiteral("Batal"));
            QCOMPARE(w.paymentGrid->rowCount(), 6);
            QCOMPARE(w.paymentGrid->footerText(QStringLiteral("total")), QStringLiteral("Rp715.000"));
            click(&w, QStringLiteral("Keluar"));
        };
        c.open("Tftransaksipembayaran");

        const auto headers =
            db::queryRows(c.db(), QStringLiteral("select kode, kodeperiode, ke, nokwitansi, kodeuser, kodethnpelajaran "
                                                 "from tmtransaksi"));
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers[0].value(0).toLongLong(), 1);
        QCOMPARE(headers[0].value(1).toLongLong(), c.ahmad);
        QCOMPARE(headers[0].value(2).toLongLong(), 1);
        QCOMPARE(headers[0].value(3).toString(), payment::receiptNumber(QStringLiteral("2026001"), c.today, 1));
        QCOMPARE(headers[0].value(4).toLongLong(), 1); // opened by the voluntary payment
        QCOMPARE(headers[0].value(5).toLongLong(), c.desk.year);

        // kode, cancellation key, fee type, item, month, debet, kredit, potongan, besarpembayaran, ket1..ket5.
        const OtherFees& f = c.fees;
        const QString spp = QStringLiteral("Pembayaran SPP Bulan Juli");
        const QString gedung1 = QStringLiteral("Pembayaran Uang Gedung Angsuran Ke 1");
        const auto n = [](qint64 v) { return QString::number(v); };
        const QList<QStringList> expected{
            {"1", "1", n(f.infaq), n(f.masjid), "1", "25000", "0", "0", "0", "Pembayaran Infaq Masjid",
             "Pembayaran Infaq Uraian Infaq Masjid", "Pembayaran Infaq Masjid Oleh Ahmad Fauzi",
             "Pembayaran Infaq Uraian Infaq Masjid Oleh Ahmad Fauzi", "Pembayaran 1"},
            {"2", "2", n(c.school.spp), n(c.school.makan), "1", "200000", "0", "0", "200000", spp,
             "Pembayaran SPP Uraian Makan Bulan Juli", spp + " Oleh Ahmad Fauzi",
             "Pembayaran SPP Uraian Makan Bulan Juli Oleh Ahmad Fauzi", "Angsuran Ke 1"},
            {"3", "2", n(c.school.spp), n(c.school.asrama), "1", "100000", "0", "0", "100000", spp,
             "Pembayaran SPP Uraian Asrama Bulan Juli", spp + " Oleh Ahmad Fauzi",
             "Pembayaran SPP Uraian Asrama Bulan Juli Oleh Ahmad Fauzi", "Angsuran Ke 1"},
            {"4", "2", n(c.school.spp), n(c.school.kitab), "1", "50000", "0", "0", "50000", spp,
             "Pembayaran SPP Uraian Kitab Bulan Juli", spp + " Oleh Ahmad Fauzi",
             "Pembayaran SPP Uraian Kitab Bulan Juli Oleh Ahmad Fauzi", "Angsuran Ke 1"},
            // 100 000 shared 2:1, the odd rupiah to the larger remainder.
            {"5", "3", n(f.gedung), n(f.bangunan), "1", "66667", "0", "0", "200000", gedung1,
             "Pembayaran Uang Gedung Uraian Bangunan Angsuran Ke 1", gedung1 + " Oleh Ahmad Fauzi",
             "Pembayaran Uang Gedung Uraian Bangunan Angsuran Ke 1 Oleh Ahmad Fauzi", "Angsuran Ke 1"},
            {"6", "3", n(f.gedung), n(f.sarana), "1", "33333", "0", "0", "100000", gedung1,
             "Pembayaran Uang Gedung Uraian Sarana Angsuran Ke 1", gedung1 + " Oleh Ahmad Fauzi",
             "Pembayaran Uang Gedung Uraian Sarana Angsuran Ke 1 Oleh Ahmad Fauzi", "Angsuran Ke 1"},
            {"9", "5", n(f.seragam), n(f.baju), "1", "100000", "0", "0", "150000", "Pembayaran Baju Angsuran Ke 1",
             "Pembayaran Seragam Uraian Baju Angsuran Ke 1", "Pembayaran Baju Angsuran Ke 1 Oleh Ahmad Fauzi",
             "Pembayaran Seragam Uraian Baju Angsuran Ke 1 Oleh Ahmad Fauzi", "Angsuran Ke 1"},
            {"10", "6", n(f.seragam), n(f.sepatu), "1", "90000", "0", "0", "90000", "Pembayaran Sepatu",
             "Pembayaran Seragam Uraian Sepatu", "Pembayaran Sepatu Oleh Ahmad Fauzi",
             "Pembayaran Seragam Uraian Sepatu Oleh Ahmad Fauzi", "Angsuran Ke 1"},
            {"11", "7", n(f.seragam), n(f.baju), "1", "50000", "0", "0", "150000", "Pembayaran Baju Angsuran Ke 2",
             "Pembayaran Seragam Uraian Baju Angsuran Ke 2", "Pembayaran Baju Angsuran Ke 2 Oleh Ahmad Fauzi",
             "Pembayaran Seragam Uraian Baju Angsuran Ke 2 Oleh Ahmad Fauzi", "Angsuran Ke 2"},
        };
        const auto lines = db::queryRows(
            c.db(), QStringLiteral("select kode, kodepembatalan, kodejenispembayaran, kodeuraianpembayaran, kodebulan, "
                                   "debet::bigint, kredit::bigint, potongan::bigint, besarpembayaran::bigint, "
                                   "ket1, ket2, ket3, ket4, ket5, kodemtransaksi, koderoot3, ispembayaran, ismasuk, "
                                   "ispost from tdtransaksi order by kode"));
        QCOMPARE(lines.size(), expected.size());
        for (int i = 0; i < lines.size(); ++i) {
            QStringList got;
            for (int col = 0; col < 14; ++col)
                got << lines[i].value(col).toString();
            QCOMPARE(got, expected[i]);
            QCOMPARE(lines[i].value(14).toLongLong(), 1);
            QCOMPARE(lines[i].value(15).toLongLong(), c.school.account);
            QVERIFY(lines[i].value(16).toBool() && lines[i].value(17).toBool() && !lines[i].value(18).toBool());
        }
    }
};

KALVORO_TEST_CLASS(DeskPaymentsTest)
#include "tst_desk_payments.moc"
