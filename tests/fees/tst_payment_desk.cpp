#include "admin/core/useraccounts.h"
#include "admin/fees/feewindows.h"
#include "admin/fees/journal.h"
#include "admin/fees/tftransaksibulanan.h"
#include "admin/fees/tftransaksipembayaran.h"
#include "common/datagrid.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "common/report/reportpreview.h"
#include "common/ribbon.h"
#include "common/studentpicker.h"
#include "tests/fees/paymentschool.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;
using paymenttest::FeeSchool;

namespace desktest {

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The logged-in main window of a school with the fee "SPP" and the student Ahmad Fauzi (code S001).
struct Cashier {
    FakeDialogs dialogs;
    Desk desk{registerFeeWindows};
    FeeSchool school{desk.t.db(), desk.year};
    qint64 ahmad = school.enrol(QStringLiteral("S001"), QStringLiteral("2026001"), QStringLiteral("Ahmad Fauzi"));
    QDate today = QDate::currentDate();

    // What happens in each window as it opens; the desk's and the monthly window's steps are set per test.
    std::function<void(Tftransaksipembayaran&)> atDesk;
    std::function<void(Tftransaksibulanan&)> inMonthly;
    std::function<void(ReportPreview&)> inPreview;
    std::function<void(StudentPicker&)> inPicker;
    std::unique_ptr<ModalScript> script;

    Cashier() {
        useraccounts::createUser(desk.t.db(), QStringLiteral("KASIR"), QStringLiteral("Siti Kasir"),
                                 QStringLiteral("k"));
        db::RunCommand(desk.t.db(), QStringLiteral("update tidentitas set nama='Pondok Pesantren Darul Ilmi', "
                                                   "alamat='Jl. Pesantren No. 12', notelp='0341-555123' where kode=1"));
        desk.login(QStringLiteral("kasir"), QStringLiteral("k"));
        // After the login, which drives its own dialog.
        script = std::make_unique<ModalScript>([this](QDialog& d) {
            if (auto* w = qobject_cast<Tftransaksipembayaran*>(&d); w && atDesk)
                atDesk(*w);
            else if (auto* m = qobject_cast<Tftransaksibulanan*>(&d); m && inMonthly)
                inMonthly(*m);
            else if (auto* p = qobject_cast<ReportPreview*>(&d); p && inPreview)
                inPreview(*p);
            else if (auto* s = qobject_cast<StudentPicker*>(&d); s && inPicker)
                inPicker(*s);
        });
    }
    // The ribbon's "Transaksi Pembayaran".
    void openDesk() { desk.w->ribbon->command(QStringLiteral("Tftransaksipembayaran"))->trigger(); }
    db::Database& db() { return desk.t.db(); }
    QString receiptOf(int visit) const { return payment::receiptNumber(QStringLiteral("2026001"), today, visit); }
};

void scan(Tftransaksipembayaran& w, const QString& code) {
    typeInto(w.barcodeBox, code);
    QTest::keyClick(w.barcodeBox, Qt::Key_Return);
}

void choose(LookupBox* box, const QString& text) {
    box->setText(text);
    QCOMPARE(box->text(), text);
}

void payIn(Tftransaksibulanan& m, qint64 amount, qint64 discount) {
    typeInto(m.amountBox, QString::number(amount));
    typeInto(m.discountBox, QString::number(discount));
    click(&m, QStringLiteral("Bayar"));
}

// The statements the server received from one session, as its log shows them (log_statement 'all' on
// the database), from the moment the object is made.
class ServerLog {
public:
    explicit ServerLog(db::Database& session)
        : m_pid(db::queryValue(session, QStringLiteral("select pg_backend_pid()")).toLongLong()) {
        QFile env(QStringLiteral(KALVORO_TEST_ENV));
        if (env.open(QIODevice::ReadOnly))
            for (const QByteArray& line : env.readAll().split('\n'))
                if (line.startsWith("datadir="))
                    m_path = QString::fromUtf8(line.mid(8)) + QStringLiteral("/server.log");
        m_start = QFileInfo(m_path).size();
    }
    QStringList received() const {
        QFile file(m_path);
        QStringList statements;
        if (!file.open(QIODevice::ReadOnly) || !file.seek(m_start))
            return statements;
        const QByteArray marker = QStringLiteral("[%1] LOG:  statement: ").arg(m_pid).toUtf8();
        for (const QByteArray& line : file.readAll().split('\n'))
            if (const qsizetype at = line.indexOf(marker); at >= 0)
                statements << QString::fromUtf8(line.mid(at + marker.size()));
        return statements;
    }

private:
    qint64 m_pid;
    QString m_path;
    qint64 m_start = 0;
};

QStringList columnValues(DataGrid* grid, const QString& field) {
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row)
        out << grid->value(row, field).toString();
    return out;
}

} // namespace desktest

using namespace desktest;

class PaymentDeskTest : public QObject {
    Q_OBJECT
private slots:
    // The whole way of a payment: the desk finds the student by code, the monthly window pays July in
    // two parts with a discount and August at once, the desk lists the three payments, prints the
    // receipt, and "Batal" takes back one payment; the journal holds exactly the rows of the others.
    void paymentFromDeskToReceipt() {
        Cashier c;
        QTemporaryDir out;
        QString pdf;
        int monthlyOpened = 0;
        c.inMonthly = [&](Tftransaksibulanan& m) {
            ++monthlyOpened;
            QCOMPARE(m.typeBox->count(), 2); // the empty choice and SPP
            choose(m.typeBox, QStringLiteral("SPP"));
            QCOMPARE(m.feeLineGrid->rowCount(), 3);
            QCOMPARE(m.feeLineGrid->footerText(QStringLiteral("besarpersiswa")), QStringLiteral("Rp350.000"));
            // No month chosen yet: the amounts are July's (the first month), "Bayar" asks for a month.
            QCOMPARE(m.amountBox->value(), 350000.0);
            click(&m, QStringLiteral("Bayar"));
            QCOMPARE(c.dialogs.texts().last(), QStringLiteral("Pilih Bulan"));

            choose(m.monthBox, QStringLiteral("Juli"));
            payIn(m, 200000, 20000);
            QCOMPARE(m.amountBox->value(), 150000.0); // what is left, the discount counted
            // The discount given stands beside the box; the box is for the next payment's own discount.
            QCOMPARE(m.discountBox->value(), 0.0);
            QCOMPARE(m.givenDiscountLabel->text(), QStringLiteral("Potongan sebelumnya : 20.000"));
            QCOMPARE(columnValues(m.paymentGrid, QStringLiteral("ket1")),
                     QStringList{QStringLiteral("Pembayaran SPP Bulan Juli Angsuran Ke 1")});
            payIn(m, 150000, 0);
            choose(m.monthBox, QStringLiteral("Agustus"));
            choose(m.monthBox, QStringLiteral("Juli"));
            QCOMPARE(m.amountBox->value(), 0.0);
            QCOMPARE(m.discountBox->value(), 0.0);
            QCOMPARE(m.givenDiscountLabel->text(), QStringLiteral("Potongan sebelumnya : 20.000"));
            c.dialogs.clear();
            click(&m, QStringLiteral("Bayar"));
            QCOMPARE(c.dialogs.texts(QStringLiteral("warning")),
                     QStringList{QStringLiteral("Ahmad Fauzi\ntelah membayar SPP\nbulan Juli")});

            choose(m.monthBox, QStringLiteral("Agustus"));
            QCOMPARE(m.amountBox->value(), 350000.0);
            payIn(m, 350001, 0);
            QCOMPARE(c.dialogs.texts().last(), QStringLiteral("Pembayaran Melebihi Tagihan"));
            payIn(m, 350000, 0);
            QCOMPARE(m.paymentGrid->footerText(QStringLiteral("total")), QStringLiteral("Rp680.000"));
            click(&m, QStringLiteral("Keluar"));
        };
        c.inPreview = [&](ReportPreview& p) {
            QCOMPARE(p.pageCount(), 1);
            pdf = out.filePath(QStringLiteral("kwitansi.pdf"));
            FakeFiles files;
            files.paths = {pdf};
            p.exportPdf();
        };
        c.atDesk = [&](Tftransaksipembayaran& w) {
            QCOMPARE(w.yearBox->text(), QStringLiteral("2026/2027"));
            QCOMPARE(w.dateBox->value(), c.today);
            scan(w, QStringLiteral(" s001 "));
            QCOMPARE(w.nameBox->text(), QStringLiteral("Ahmad Fauzi"));
            QCOMPARE(w.classBox->text(), QStringLiteral("VII Reguler A"));
            QCOMPARE(w.visitBox->value(), 1);
            QCOMPARE(w.receiptBox->text(), c.receiptOf(1));
            click(&w, QStringLiteral("Transaksi Bulanan"));
            QCOMPARE(monthlyOpened, 1);

            QCOMPARE(columnValues(w.paymentGrid, QStringLiteral("ket1")),
                     (QStringList{QStringLiteral("Pembayaran SPP Bulan Juli Angsuran Ke 1"),
                                  QStringLiteral("Pembayaran SPP Bulan Juli Angsuran Ke 2"),
                                  QStringLiteral("Pembayaran SPP Bulan Agustus")}));
            QCOMPARE(columnValues(w.paymentGrid, QStringLiteral("total")),
                     (QStringList{QStringLiteral("180000"), QStringLiteral("150000"), QStringLiteral("350000")}));
            QCOMPARE(w.paymentGrid->footerText(QStringLiteral("total")), QStringLiteral("Rp680.000"));

            click(&w, QStringLiteral("Print"));
            const QString text = pdfText(pdf);
            for (const QString& expected :
                 {QStringLiteral("Pondok Pesantren Darul Ilmi"), QStringLiteral("Bukti Pembayaran"),
                  QStringLiteral("No. Kwitansi : ") + c.receiptOf(1), QStringLiteral("Ahmad Fauzi"),
                  QStringLiteral("VII Reguler A"), c.today.toString(QStringLiteral("dd/MM/yyyy")),
                  QStringLiteral("Pembayaran SPP Bulan Juli Angsuran Ke 1"), QStringLiteral("180.000"),
                  QStringLiteral("Pembayaran SPP Bulan Agustus"), QStringLiteral("350.000"), QStringLiteral("Total"),
                  QStringLiteral("680.000"), QStringLiteral("Petugas"), QStringLiteral("Siti Kasir")})
                QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));

            // "Batal" of the second July part.
            w.paymentGrid->setCurrentRow(1);
            c.dialogs.answers = {true};
            click(&w, QStringLiteral("Batal"));
            QCOMPARE(c.dialogs.texts(QStringLiteral("confirm")).last(), QStringLiteral("Anda Ingin Membatalkan?"));
            QCOMPARE(w.paymentGrid->footerText(QStringLiteral("total")), QStringLiteral("Rp530.000"));
            click(&w, QStringLiteral("Keluar"));
        };
        c.openDesk();

        const auto headers = db::queryRows(c.db(), QStringLiteral("select kode, tgl, kodeperiode, ke, nokwitansi, "
                                                                  "kodeuser, kodethnpelajaran from tmtransaksi"));
        QCOMPARE(headers.size(), 1);
        const QSqlRecord h = headers.first();
        QCOMPARE(h.value(0).toLongLong(), 1);
        QCOMPARE(h.value(1).toDate(), c.today);
        QCOMPARE(h.value(2).toLongLong(), c.ahmad);
        QCOMPARE(h.value(3).toLongLong(), 1);
        QCOMPARE(h.value(4).toString(), c.receiptOf(1));
        QCOMPARE(h.value(5).toLongLong(), c.desk.w->session.kodeuserlogin);
        QCOMPARE(h.value(6).toLongLong(), c.desk.year);

        // One row per fee line and payment, in fee-line order; July's first part shares 180 000 paid and
        // 20 000 waived in proportion 4:2:1, the odd rupiah going to the largest remainders.
        const QString month1 = QStringLiteral("Pembayaran SPP Bulan Juli Angsuran Ke 1");
        const QString month2 = QStringLiteral("Pembayaran SPP Bulan Agustus");
        const QList<QStringList> expected{
            {"1", "1", "1", "1", "102857", "11429", "200000", month1, "Angsuran Ke 1"},
            {"2", "1", "2", "1", "51429", "5714", "100000", month1, "Angsuran Ke 1"},
            {"3", "1", "3", "1", "25714", "2857", "50000", month1, "Angsuran Ke 1"},
            {"7", "3", "1", "2", "200000", "0", "200000", month2, "Angsuran Ke 1"},
            {"8", "3", "2", "2", "100000", "0", "100000", month2, "Angsuran Ke 1"},
            {"9", "3", "3", "2", "50000", "0", "50000", month2, "Angsuran Ke 1"},
        };
        const auto lines = db::queryRows(
            c.db(), QStringLiteral("select kode, kodepembatalan, kodeuraianpembayaran, kodebulan, debet::bigint, "
                                   "potongan::bigint, besarpembayaran::bigint, ket1, ket5, kodemtransaksi, "
                                   "kodejenispembayaran, koderoot3, "
                                   "kredit, ispembayaran, ismasuk, ispost, tgl_post from tdtransaksi order by kode"));
        QCOMPARE(lines.size(), expected.size());
        for (int i = 0; i < lines.size(); ++i) {
            QStringList got;
            for (int col = 0; col < 9; ++col)
                got << lines[i].value(col).toString();
            QCOMPARE(got, expected[i]);
            QCOMPARE(lines[i].value(9).toLongLong(), 1);
            QCOMPARE(lines[i].value(10).toLongLong(), c.school.spp);
            QCOMPARE(lines[i].value(11).toLongLong(), c.school.account);
            QCOMPARE(lines[i].value(12).toDouble(), 0.0);
            QVERIFY(lines[i].value(13).toBool() && lines[i].value(14).toBool());
            QVERIFY(!lines[i].value(15).toBool() && lines[i].value(16).isNull());
        }
    }

    // A part payment with a discount, then "Bayar" on what the window offers: the later payment books no
    // discount that nobody typed for it, and the month ends settled with the one discount given. A money
    // box holding something other than whole rupiah is refused with a message and books nothing.
    void discountBookedOnlyWhereTyped() {
        Cashier c;
        c.inMonthly = [&](Tftransaksibulanan& m) {
            choose(m.typeBox, QStringLiteral("SPP"));
            choose(m.monthBox, QStringLiteral("Juli"));
            payIn(m, 100000, 10000);
            QCOMPARE(m.amountBox->value(), 250000.0);
            QCOMPARE(m.discountBox->text(), QStringLiteral("0"));
            QCOMPARE(m.givenDiscountLabel->text(), QStringLiteral("Potongan sebelumnya : 10.000"));
            click(&m, QStringLiteral("Bayar")); // what is offered, as it stands
            choose(m.monthBox, QStringLiteral("Agustus"));
            QVERIFY(m.givenDiscountLabel->text().isEmpty());
            choose(m.monthBox, QStringLiteral("Juli"));
            QCOMPARE(m.amountBox->value(), 0.0);

            choose(m.monthBox, QStringLiteral("Agustus"));
            c.dialogs.clear();
            for (const QString& typed : {QStringLiteral("150.00"), QStringLiteral("1e6")}) {
                typeInto(m.amountBox, typed);
                click(&m, QStringLiteral("Bayar"));
                QCOMPARE(c.dialogs.texts(QStringLiteral("warning")).last(), MoneyBox::unreadableText(typed));
                QCOMPARE(m.focusWidget(), m.amountBox);
            }
            typeInto(m.amountBox, QStringLiteral("Rp 150.000"));
            typeInto(m.discountBox, QStringLiteral("12,50"));
            click(&m, QStringLiteral("Bayar"));
            QCOMPARE(c.dialogs.texts(QStringLiteral("warning")).last(),
                     MoneyBox::unreadableText(QStringLiteral("12,50")));
            QCOMPARE(m.paymentGrid->rowCount(), 2); // July's two payments only
            typeInto(m.discountBox, QStringLiteral("0"));
            click(&m, QStringLiteral("Bayar"));
            QCOMPARE(m.paymentGrid->rowCount(), 3);
            click(&m, QStringLiteral("Keluar"));
        };
        c.atDesk = [&](Tftransaksipembayaran& w) {
            scan(w, QStringLiteral("S001"));
            click(&w, QStringLiteral("Transaksi Bulanan"));
            click(&w, QStringLiteral("Keluar"));
        };
        c.openDesk();
        const auto month = [&](const char* name, const char* column) {
            return c.school.count(QStringLiteral("select coalesce(sum(d.%1), 0) from tdtransaksi d join tmbulan b "
                                                 "on b.kode=d.kodebulan where b.bulan=:b")
                                      .arg(QLatin1String(column)),
                                  {{QStringLiteral("b"), QLatin1String(name)}});
        };
        QCOMPARE(month("Juli", "potongan"), 10000);
        QCOMPARE(month("Juli", "debet"), 340000);
        QCOMPARE(month("Agustus", "debet"), 150000);
        QCOMPARE(month("Agustus", "potongan"), 0);
    }

    // A scanner and the keyboard alone: code and Enter find the student, Enter opens the monthly
    // window, arrows choose the fee and month, the amount is typed, Enter walks on to "Bayar" and pays;
    // Esc goes back to the desk, ready for the next card.
    void scannerAndKeyboardOnly() {
        Cashier c;
        c.inMonthly = [&](Tftransaksibulanan& m) {
            QCOMPARE(m.focusWidget(), m.typeBox);
            QTest::keyClick(m.typeBox, Qt::Key_Down);
            QTest::keyClick(m.typeBox, Qt::Key_Down);
            QCOMPARE(m.typeBox->text(), QStringLiteral("SPP"));
            QTest::keyClick(m.focusWidget(), Qt::Key_Return);
            QCOMPARE(m.focusWidget(), m.monthBox);
            QTest::keyClick(m.monthBox, Qt::Key_Down);
            QCOMPARE(m.monthBox->text(), QStringLiteral("Juli"));
            QTest::keyClick(m.focusWidget(), Qt::Key_Return);
            QCOMPARE(m.focusWidget(), m.amountBox);
            QTest::keyClicks(m.focusWidget(), QStringLiteral("100000"));
            QTest::keyClick(m.focusWidget(), Qt::Key_Return);
            QCOMPARE(m.focusWidget(), m.discountBox);
            QTest::keyClick(m.focusWidget(), Qt::Key_Return);
            QCOMPARE(m.focusWidget(), m.payButton);
            QTest::keyClick(m.focusWidget(), Qt::Key_Return);
            QCOMPARE(m.paymentGrid->rowCount(), 1);
            QTest::keyClick(m.focusWidget(), Qt::Key_Escape);
        };
        c.atDesk = [&](Tftransaksipembayaran& w) {
            QCOMPARE(w.focusWidget(), w.barcodeBox);
            QTest::keyClicks(w.focusWidget(), QStringLiteral("S001"));
            QTest::keyClick(w.focusWidget(), Qt::Key_Return);
            QCOMPARE(w.nameBox->text(), QStringLiteral("Ahmad Fauzi"));
            QCOMPARE(w.focusWidget(), w.monthlyButton);
            QTest::keyClick(w.focusWidget(), Qt::Key_Return);
            QCOMPARE(w.paymentGrid->rowCount(), 1);
            QCOMPARE(w.focusWidget(), w.barcodeBox);
            QCOMPARE(w.barcodeBox->selectedText(), QStringLiteral("S001"));
        };
        c.openDesk();
        QCOMPARE(c.school.count(QStringLiteral("select sum(debet) from tdtransaksi")), 100000);
        QVERIFY(c.dialogs.messages.isEmpty());
    }

    // What the desk tells about codes: none typed, none found (no student, visit number 1, no payment
    // window), and the picker handing a code back.
    void findingTheStudent() {
        Cashier c;
        c.inPicker = [&](StudentPicker& p) {
            QCOMPARE(p.grid->rowCount(), 1);
            p.grid->setCurrentRow(0); // the cashier highlights the one student listed
            click(&p, QStringLiteral("Ok"));
        };
        c.atDesk = [&](Tftransaksipembayaran& w) {
            QTest::keyClick(w.barcodeBox, Qt::Key_Return);
            QCOMPARE(c.dialogs.texts(), QStringList{QStringLiteral("Silahkan Isi Barcode Siswa")});
            c.dialogs.clear();
            scan(w, QStringLiteral("S999"));
            QCOMPARE(c.dialogs.texts(),
                     QStringList{QStringLiteral("Barcode Siswa Tidak Ditemukan.\nCoba Periksa Kembali Inputan Anda")});
            QVERIFY(w.nameBox->text().isEmpty());
            QCOMPARE(w.visitBox->value(), 1);
            QCOMPARE(w.focusWidget(), w.barcodeBox);
            c.dialogs.clear();
            click(&w, QStringLiteral("Transaksi Bulanan"));
            QCOMPARE(c.dialogs.texts(), QStringList{QStringLiteral("Silahkan Isi Barcode Siswa")});

            w.pickerButton->click();
            QCOMPARE(w.barcodeBox->text(), QStringLiteral("S001"));
            QCOMPARE(w.nameBox->text(), QStringLiteral("Ahmad Fauzi"));
            QCOMPARE(c.dialogs.messages.size(), 1);
            // Nothing paid in this visit: neither the notice nor the receipt goes anywhere, and each button
            // says why.
            c.dialogs.clear();
            click(&w, QStringLiteral("SMS Ke Ortu"));
            click(&w, QStringLiteral("Print + SMS"));
            QCOMPARE(c.dialogs.messages.size(), 2);
        };
        c.openDesk();
    }

    // After a payment the next look-up that day is visit 2 with its own receipt number; setting the visit
    // back to 1 shows that visit's payments and its stored receipt number, which the receipt prints.
    void visitsOfOneDay() {
        Cashier c;
        journal::MonthlyPayment first;
        first.visit = {c.ahmad, c.today, 1, QStringLiteral("KW-LAMA"), c.desk.year, 1};
        first.feeType = c.school.spp;
        first.feeTypeName = QStringLiteral("SPP");
        first.month = 1;
        first.monthName = QStringLiteral("Juli");
        first.amount = 350000;
        QCOMPARE(journal::payMonthly(c.db(), first).refusal, payment::Refusal::None);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("ulang.pdf"));
        c.inPreview = [&](ReportPreview& p) {
            FakeFiles files;
            files.paths = {pdf};
            p.exportPdf();
        };
        c.atDesk = [&](Tftransaksipembayaran& w) {
            scan(w, QStringLiteral("S001"));
            QCOMPARE(w.visitBox->value(), 2);
            QCOMPARE(w.receiptBox->text(), c.receiptOf(2));
            QCOMPARE(w.paymentGrid->rowCount(), 0);
            // Nothing listed: "Batal" asks nothing, "Print" shows nothing and says so.
            click(&w, QStringLiteral("Batal"));
            QVERIFY(c.dialogs.messages.isEmpty());
            click(&w, QStringLiteral("Print"));
            QCOMPARE(c.dialogs.texts(), QStringList{QStringLiteral("Tidak Ada Data Untuk Dicetak")});
            c.dialogs.clear();
            QVERIFY(!QFile::exists(pdf));

            w.visitBox->setValue(1);
            QCOMPARE(columnValues(w.paymentGrid, QStringLiteral("ket1")),
                     QStringList{QStringLiteral("Pembayaran SPP Bulan Juli")});
            QCOMPARE(w.receiptBox->text(), QStringLiteral("KW-LAMA"));
            click(&w, QStringLiteral("Print"));
            QVERIFY(pdfText(pdf).contains(QStringLiteral("No. Kwitansi : KW-LAMA")));
            w.dateBox->setValue(c.today.addDays(-1));
            QCOMPARE(w.paymentGrid->rowCount(), 0);
            QCOMPARE(w.receiptBox->text(), payment::receiptNumber(QStringLiteral("2026001"), c.today.addDays(-1), 1));
            click(&w, QStringLiteral("Baru"));
            QVERIFY(w.nameBox->text().isEmpty() && w.barcodeBox->text().isEmpty() && w.receiptBox->text().isEmpty());
            QCOMPARE(w.dateBox->value(), c.today);
        };
        c.openDesk();
    }

    // A payment already posted to the cash book is not cancelled at the desk; declining the question
    // keeps a payment too.
    void cancellingPostedOrDeclined() {
        Cashier c;
        journal::MonthlyPayment p;
        p.visit = {c.ahmad, c.today, 1, c.receiptOf(1), c.desk.year, 1};
        p.feeType = c.school.spp;
        p.month = 1;
        p.amount = 350000;
        journal::payMonthly(c.db(), p);
        c.atDesk = [&](Tftransaksipembayaran& w) {
            scan(w, QStringLiteral("S001"));
            w.visitBox->setValue(1);
            QCOMPARE(w.paymentGrid->rowCount(), 1);
            c.dialogs.answers = {false};
            click(&w, QStringLiteral("Batal"));
            QCOMPARE(w.paymentGrid->rowCount(), 1);
            db::RunCommand(c.db(), QStringLiteral("update tdtransaksi set ispost=true, tgl_post=current_date"));
            c.dialogs.answers = {true};
            click(&w, QStringLiteral("Batal"));
            QCOMPARE(c.dialogs.texts(QStringLiteral("warning")),
                     QStringList{QStringLiteral("Pembayaran Ini Sudah Diposting Ke Buku Kas, Tidak Bisa Dibatalkan.\n"
                                                "Gunakan Koreksi Pembayaran Siswa")});
            QCOMPARE(w.paymentGrid->rowCount(), 1);
        };
        c.openDesk();
        QCOMPARE(c.school.count(QStringLiteral("select count(*) from tdtransaksi")), 3);
    }

    // A student whose class has no tariff: nothing due, "Bayar" with 0 says the month is paid, any amount
    // is above the bill; without a fee type "Bayar" asks for one.
    void monthlyWithoutFeeLines() {
        Cashier c;
        c.school.enrol(QStringLiteral("S009"), QStringLiteral("2026009"), QStringLiteral("Zaid"),
                       c.school.classWithoutFees());
        c.inMonthly = [&](Tftransaksibulanan& m) {
            click(&m, QStringLiteral("Bayar"));
            QCOMPARE(c.dialogs.texts(QStringLiteral("information")),
                     QStringList{QStringLiteral("Pilih Jenis Pembayaran")});
            choose(m.typeBox, QStringLiteral("SPP"));
            choose(m.monthBox, QStringLiteral("Maret"));
            QCOMPARE(m.feeLineGrid->rowCount(), 0);
            QCOMPARE(m.amountBox->value(), 0.0);
            c.dialogs.clear();
            click(&m, QStringLiteral("Bayar"));
            payIn(m, 5000, 0);
            QCOMPARE(c.dialogs.texts(QStringLiteral("warning")),
                     (QStringList{QStringLiteral("Zaid\ntelah membayar SPP\nbulan Maret"),
                                  QStringLiteral("Pembayaran Melebihi Tagihan")}));
        };
        c.atDesk = [&](Tftransaksipembayaran& w) {
            scan(w, QStringLiteral("S009"));
            click(&w, QStringLiteral("Transaksi Bulanan"));
        };
        c.openDesk();
        QCOMPARE(c.school.count(QStringLiteral("select count(*) from tmtransaksi")), 0);
    }
    // After its first use, a bound statement costs one message to the server: the kept statement is run
    // again with the new values, never prepared and dropped around each use. Counted in the server's log
    // for the desk's scan and a monthly payment.
    void deskStatementsCostOneRoundTrip() {
        Cashier c;
        adminExec(QStringLiteral("alter database \"%1\" set log_statement to 'all'").arg(c.desk.t.name()));
        c.script.reset();
        c.desk.w->Reconnect(); // a session of its own, which logs what it receives
        c.desk.login(QStringLiteral("kasir"), QStringLiteral("k"));
        QStringList scanned, paid;
        const auto onlyKept = [](const QStringList& received) {
            for (const QString& statement : received)
                if (statement.startsWith(QLatin1String("prepare"), Qt::CaseInsensitive) ||
                    statement.startsWith(QLatin1String("deallocate"), Qt::CaseInsensitive))
                    return false;
            return true;
        };
        ModalScript script([&](QDialog& d) {
            if (auto* w = qobject_cast<Tftransaksipembayaran*>(&d)) {
                scan(*w, QStringLiteral("S001")); // first use: each statement prepared once
                ServerLog log(c.desk.modul.Connection);
                scan(*w, QStringLiteral("S001"));
                scanned = log.received();
                QCOMPARE(w->nameBox->text(), QStringLiteral("Ahmad Fauzi"));
                click(w, QStringLiteral("Transaksi Bulanan"));
            } else if (auto* m = qobject_cast<Tftransaksibulanan*>(&d)) {
                choose(m->typeBox, QStringLiteral("SPP"));
                choose(m->monthBox, QStringLiteral("Juli"));
                payIn(*m, 350000, 0); // the visit's first payment
                choose(m->monthBox, QStringLiteral("Agustus"));
                payIn(*m, 350000, 0); // a further one of the same visit
                choose(m->monthBox, QStringLiteral("September"));
                ServerLog log(c.desk.modul.Connection);
                payIn(*m, 350000, 0);
                paid = log.received();
                click(m, QStringLiteral("Keluar"));
            }
        });
        c.openDesk();
        QVERIFY2(!scanned.isEmpty() && onlyKept(scanned), qPrintable(scanned.join(QLatin1Char('\n'))));
        QVERIFY2(scanned.filter(QStringLiteral("execute kept_")).size() > 0,
                 qPrintable(scanned.join(QLatin1Char('\n'))));
        QVERIFY2(!paid.isEmpty() && onlyKept(paid), qPrintable(paid.join(QLatin1Char('\n'))));
        QCOMPARE(c.school.count(QStringLiteral("select count(*) from tmtransaksi")), 1);
        QCOMPARE(c.school.count(QStringLiteral("select count(*) from tdtransaksi")), 9);
    }
};

KALVORO_TEST_CLASS(PaymentDeskTest)
#include "tst_payment_desk.moc"
