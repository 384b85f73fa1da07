#include "admin/fees/journal.h"
#include "admin/fees/tfkoreksipembayaransiswa.h"
#include "admin/fees/tftransaksipembayaran.h"
#include "common/inputboxes.h"
#include "database/dberror.h"
#include "tests/payments/payschool.h"
#include "tests/support/testmain.h"

#include <QLineEdit>

using namespace paytest;
using payment::FeeKind;

namespace {

struct Kind {
    const char* window; // objectName
    const char* button; // at the desk or in the correction visit
    bool correction;
};

const QHash<QString, Kind>& kinds() {
    static const QHash<QString, Kind> all{
        {QStringLiteral("angsuran"), {"ftransaksiangsuran", "Transaksi Angsuran", false}},
        {QStringLiteral("peritem"), {"ftransaksiperitem", "Transaksi Per Item", false}},
        {QStringLiteral("sukarela"), {"ftransaksisukarela", "Transaksi Sukarela", false}},
        {QStringLiteral("koreksi bulanan"), {"fkoreksitransaksibulanan", "Koreksi Pembayaran Bulanan", true}},
        {QStringLiteral("koreksi angsuran"), {"fkoreksitransaksiangsuran", "Koreksi Pembayaran Angsuran", true}},
        {QStringLiteral("koreksi peritem"), {"fkoreksitransaksiperitem", "Koreksi Pembayaran Per Item", true}},
        {QStringLiteral("koreksi sukarela"), {"fkoreksitransaksisukarela", "Koreksi Pembayaran Sukarela", true}},
    };
    return all;
}

// Opens the window of the kind for Ahmad, through the desk or the correction visit, and runs `inside`.
void inWindow(Cashier& c, const Kind& kind, const std::function<void(FeeEntryWindow&)>& inside) {
    c.in[QLatin1String(kind.window)] = [&](QDialog& d) { inside(dynamic_cast<FeeEntryWindow&>(d)); };
    if (kind.correction) {
        // The student is found and chosen as at the office: the whole list highlights nobody.
        c.in[QStringLiteral("fkoreksipembayaransiswa")] = [&](QDialog& d) {
            auto* search = d.findChild<QLineEdit*>(QStringLiteral("cari"));
            typeInto(search, QStringLiteral("2026001"));
            QTest::keyClick(search, Qt::Key_Return);
            click(&d, QStringLiteral("Koreksi"));
        };
        c.in[QStringLiteral("fkoreksipembayaransiswa2")] = [&](QDialog& d) { click(&d, QLatin1String(kind.button)); };
        c.open("Tfkoreksipembayaransiswa");
    } else {
        c.in[QStringLiteral("ftransaksipembayaran")] = [&](QDialog& d) {
            auto& w = dynamic_cast<Tftransaksipembayaran&>(d);
            typeInto(w.barcodeBox, QStringLiteral("S001"));
            QTest::keyClick(w.barcodeBox, Qt::Key_Return);
            click(&w, QLatin1String(kind.button));
        };
        c.open("Tftransaksipembayaran");
    }
}

} // namespace

class RefusalsTest : public QObject {
    Q_OBJECT
private slots:
    // Every refusal of the payment and correction windows: its exact message and kind, and not one row
    // written, no visit header either.
    void refusedEntriesWriteNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("type");   // fee type chosen ("" none)
        QTest::addColumn<QString>("bill");   // month or item chosen ("-" the choice cleared)
        QTest::addColumn<QString>("amount"); // typed ("" as offered)
        QTest::addColumn<bool>("twice");     // the same entry first made once
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("warning");

        const QString payFirst = QStringLiteral("Pilih Jenis Pembayaran");
        const QString noAmount = QStringLiteral("Isikan Besar Pembayaran");
        const QString noCorrection = QStringLiteral("Isikan Besar Koreksi Pembayaran");
        const QString above = QStringLiteral("Pembayaran Melebihi Tagihan");
        const QString aboveItem = QStringLiteral("Pembayaran Lebih Besar Dari Tagihan");
        const QString recorded = QStringLiteral("Pembayaran Ini Sudah Tercatat Pada Transaksi Ini");
        const QString gedung = QStringLiteral("Uang Gedung");
        const QString seragam = QStringLiteral("Seragam");
        const QString infaq = QStringLiteral("Infaq");
        const QString none;
        const QString cleared = QStringLiteral("-");
        const QString zero = QStringLiteral("0");
        // clang-format off
        QTest::newRow("angsuran: no type") << "angsuran" << none << none << "1000" << false << payFirst << false;
        QTest::newRow("angsuran: 0") << "angsuran" << gedung << none << zero << false << noAmount << false;
        QTest::newRow("angsuran: above") << "angsuran" << gedung << none << "300001" << false << above << true;
        QTest::newRow("peritem: no type") << "peritem" << none << none << "1000" << false << payFirst << false;
        QTest::newRow("peritem: no item") << "peritem" << seragam << cleared << "1000" << false
                                          << "Pilih Uraian Pembayaran" << false;
        QTest::newRow("peritem: 0") << "peritem" << seragam << none << zero << false << noAmount << false;
        QTest::newRow("peritem: above") << "peritem" << seragam << none << "150001" << false << aboveItem << true;
        QTest::newRow("sukarela: no type") << "sukarela" << none << none << "1000" << false << payFirst << false;
        QTest::newRow("sukarela: no item") << "sukarela" << infaq << cleared << "1000" << false
                                           << "Pilih Uraian Pembayaran" << false;
        QTest::newRow("sukarela: 0") << "sukarela" << infaq << none << zero << false << noAmount << false;
        QTest::newRow("sukarela: twice") << "sukarela" << infaq << none << "1000" << true << recorded << true;
        QTest::newRow("koreksi bulanan: no type") << "koreksi bulanan" << none << none << none << false
                                                  << payFirst << false;
        QTest::newRow("koreksi bulanan: no month") << "koreksi bulanan" << "SPP" << none << none << false
                                                   << "Pilih Bulan" << false;
        QTest::newRow("koreksi bulanan: settled") << "koreksi bulanan" << "SPP" << "Juli" << none << true
                                                  << "Ahmad Fauzi\ntelah membayar SPP\nbulan Juli" << true;
        QTest::newRow("koreksi angsuran: no type") << "koreksi angsuran" << none << none << "1000" << false
                                                   << payFirst << false;
        QTest::newRow("koreksi angsuran: 0") << "koreksi angsuran" << gedung << none << zero << false
                                             << noCorrection << false;
        QTest::newRow("koreksi angsuran: above") << "koreksi angsuran" << gedung << none << "300001" << false
                                                 << above << true;
        QTest::newRow("koreksi peritem: no item") << "koreksi peritem" << seragam << cleared << "1000" << false
                                                  << "Pilih Uraian Pembayaran" << false;
        QTest::newRow("koreksi peritem: 0") << "koreksi peritem" << seragam << none << zero << false
                                            << noCorrection << false;
        QTest::newRow("koreksi peritem: above") << "koreksi peritem" << seragam << none << "150001" << false
                                                << aboveItem << true;
        QTest::newRow("koreksi sukarela: no type") << "koreksi sukarela" << none << none << "1000" << false
                                                   << "Pilih Jenis Koreksi Pembayaran" << false;
        QTest::newRow("koreksi sukarela: no item") << "koreksi sukarela" << infaq << cleared << "1000" << false
                                                   << "Pilih Uraian Koreksi Pembayaran" << false;
        QTest::newRow("koreksi sukarela: 0") << "koreksi sukarela" << infaq << none << zero << false
                                             << noCorrection << false;
        QTest::newRow("koreksi sukarela: twice") << "koreksi sukarela" << infaq << none << "1000" << true
                                                 << recorded << true;
        // clang-format on
    }
    void refusedEntriesWriteNothing() {
        QFETCH(QString, kind);
        QFETCH(QString, type);
        QFETCH(QString, bill);
        QFETCH(QString, amount);
        QFETCH(bool, twice);
        QFETCH(QString, message);
        QFETCH(bool, warning);
        Cashier c;
        qint64 headers = 0, lines = 0;
        inWindow(c, kinds().value(kind), [&](FeeEntryWindow& w) {
            if (!type.isEmpty())
                choose(w.typeBox, type);
            LookupBox* billBox = w.monthBox ? w.monthBox : w.itemBox;
            if (bill == QStringLiteral("-"))
                billBox->clearChoice();
            else if (!bill.isEmpty())
                choose(billBox, bill);
            if (!amount.isEmpty())
                typeInto(w.amountBox, amount);
            if (twice)
                click(&w, QStringLiteral("Bayar"));
            headers = c.count(QStringLiteral("select count(*) from tmtransaksi"));
            lines = c.count(QStringLiteral("select count(*) from tdtransaksi"));
            QVERIFY(!twice || lines > 0);
            c.dialogs.clear();
            click(&w, QStringLiteral("Bayar"));
        });
        QCOMPARE(c.dialogs.texts(), QStringList{message});
        QCOMPARE(c.dialogs.messages.first().kind, warning ? QStringLiteral("warning") : QStringLiteral("information"));
        QCOMPARE(c.count(QStringLiteral("select count(*) from tmtransaksi")), headers);
        QCOMPARE(c.count(QStringLiteral("select count(*) from tdtransaksi")), lines);
    }

    // Amounts below 0 cannot be typed into a money box; the journal refuses them all the same.
    void negativeAmountsAreRefused_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("correction");
        QTest::addColumn<int>("refusal");
        QTest::newRow("installment") << int(FeeKind::Installment) << false << int(payment::Refusal::NoAmount);
        QTest::newRow("per item") << int(FeeKind::PerItem) << false << int(payment::Refusal::NoAmount);
        QTest::newRow("voluntary") << int(FeeKind::Voluntary) << false << int(payment::Refusal::NoAmount);
        QTest::newRow("monthly correction") << int(FeeKind::Monthly) << true << int(payment::Refusal::NothingToPay);
        QTest::newRow("installment correction") << int(FeeKind::Installment) << true << int(payment::Refusal::NoAmount);
        QTest::newRow("voluntary correction") << int(FeeKind::Voluntary) << true << int(payment::Refusal::NoAmount);
    }
    void negativeAmountsAreRefused() {
        QFETCH(int, kind);
        QFETCH(bool, correction);
        QFETCH(int, refusal);
        Cashier c;
        journal::FeeEntry e;
        e.visit = {c.ahmad, c.today, 1, QStringLiteral("KOR-2026001-XXXX"), c.desk.year, c.user()};
        e.kind = FeeKind(kind);
        e.correction = correction;
        e.feeType = e.kind == FeeKind::Installment ? c.fees.gedung
                    : e.kind == FeeKind::PerItem   ? c.fees.seragam
                    : e.kind == FeeKind::Voluntary ? c.fees.infaq
                                                   : c.school.spp;
        e.item = e.kind == FeeKind::PerItem ? c.fees.baju : c.fees.masjid;
        e.month = 1;
        e.amount = -5000;
        QCOMPARE(int(journal::writeFee(c.db(), e).refusal), refusal);
        QCOMPARE(c.count(QStringLiteral("select count(*) from tmtransaksi")), 0);
    }

    // A failure in the middle of a three-line payment (the second line refused by the database) leaves
    // neither header nor line, and the cashier sees the error.
    void failureMidwayLeavesNothing() {
        Cashier c;
        c.desk.t.asOwner(QStringLiteral("create function refuse_second_line() returns trigger language plpgsql as "
                                        "$$ begin if (select count(*) from tdtransaksi) = 1 then "
                                        "raise exception 'baris kedua ditolak'; end if; return new; end $$"));
        c.desk.t.asOwner(QStringLiteral("create trigger refuse_second_line before insert on tdtransaksi "
                                        "for each row execute function refuse_second_line()"));
        inWindow(c, kinds().value(QStringLiteral("koreksi bulanan")), [&](FeeEntryWindow& w) {
            choose(w.typeBox, QStringLiteral("SPP"));
            choose(w.monthBox, QStringLiteral("Juli"));
            click(&w, QStringLiteral("Bayar"));
            QCOMPARE(w.amountBox->value(), 350000.0); // still open
        });
        QCOMPARE(c.dialogs.texts(QStringLiteral("error")).size(), 1);
        QVERIFY(c.dialogs.texts(QStringLiteral("error")).first().contains(QStringLiteral("baris kedua ditolak")));
        QCOMPARE(c.count(QStringLiteral("select count(*) from tmtransaksi")), 0);
        QCOMPARE(c.count(QStringLiteral("select count(*) from tdtransaksi")), 0);
    }
};

KALVORO_TEST_CLASS(RefusalsTest)
#include "tst_refusals.moc"
