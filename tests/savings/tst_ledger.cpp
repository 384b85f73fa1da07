#include "admin/savings/tfdebettabungan.h"
#include "admin/savings/tfkredittabungan.h"
#include "admin/savings/tfresetpasswordtabungan.h"
#include "common/datagrid.h"
#include "common/inputboxes.h"
#include "common/studentpicker.h"
#include "database/dberror.h"
#include "tests/savings/savingsschool.h"
#include "tests/support/testmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTest>
#include <atomic>

using namespace savingstest;

namespace {

const QString kNotFound = QStringLiteral("Barcode Siswa Tidak Ditemukan.\nCoba Periksa Kembali Inputan Anda");

void scan(SavingsLedgerWindow& w, const QString& code) {
    typeInto(w.barcodeBox, code);
    QTest::keyClick(w.barcodeBox, Qt::Key_Return);
}

// Types the amount and presses Enter in it, as at the desk.
void postAmount(SavingsLedgerWindow& w, qint64 amount) {
    typeInto(w.amountBox, QString::number(amount));
    QTest::keyClick(w.amountBox, Qt::Key_Return);
}

QStringList column(DataGrid* grid, const QString& field) {
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row)
        out << grid->value(row, field).toString();
    return out;
}

} // namespace

class SavingsLedgerTest : public QObject {
    Q_OBJECT
private slots:
    // Three deposits without "Baru" make one receipt group: grid, footer, balance and the printed receipt
    // show all three; "Batal" takes back one line; "Baru" and the same card start group 2.
    void depositsMakeOneReceiptGroup() {
        SavingsSchool s;
        const QString day = s.today.toString(QStringLiteral("dd/MM/yyyy"));
        QString receipt;
        int opened = 0;
        s.inWindow = [&](QDialog& d) {
            if (auto* p = qobject_cast<ReportPreview*>(&d)) {
                QCOMPARE(p->pageCount(), 1);
                receipt = s.exportedText(*p, QStringLiteral("debet.pdf"));
                return;
            }
            auto& w = dynamic_cast<Tfdebettabungan&>(d);
            ++opened;
            QCOMPARE(w.windowTitle(), QStringLiteral("Debet Tabungan"));
            QCOMPARE(w.dateBox->value(), s.today);
            // Letter case and blanks of the scanned code do not matter.
            scan(w, QStringLiteral("  s001 "));
            QCOMPARE(w.nameBox->text(), QStringLiteral("Ahmad Fauzi"));
            QCOMPARE(w.classBox->text(), QStringLiteral("VII A"));
            QCOMPARE(w.groupBox->value(), 1);
            for (qint64 amount : {50000, 25000, 10000})
                postAmount(w, amount);
            QCOMPARE(w.lineGrid->rowCount(), 3);
            QCOMPARE(column(w.lineGrid, QStringLiteral("ket")), QStringList(3, QStringLiteral("Debet Tgl ") + day));
            QCOMPARE(w.lineGrid->footerText(QStringLiteral("debet")), QStringLiteral("Rp85.000"));
            QCOMPARE(w.balanceBox->text(), QStringLiteral("85.000"));
            QVERIFY(w.amountBox->text().isEmpty());

            click(&w, QStringLiteral("Print"));
            for (const QString& expected :
                 {QStringLiteral("Pondok Pesantren Darul Ilmi"), QStringLiteral("Bukti Debet Tabungan"),
                  QStringLiteral("No. Induk"), QStringLiteral("2026001"), QStringLiteral("Ahmad Fauzi"),
                  QStringLiteral("VII A"), QStringLiteral("Debet Tgl ") + day, QStringLiteral("50.000"),
                  QStringLiteral("25.000"), QStringLiteral("10.000"), QStringLiteral("Total :"),
                  QStringLiteral("85.000"), QStringLiteral("Petugas"), QStringLiteral("Siti Kasir"),
                  QStringLiteral("Saldo Tabungan : 85.000")})
                QVERIFY2(receipt.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + receipt));

            // "Batal" of the second line, after "Yes"; "No" keeps it.
            w.lineGrid->setCurrentRow(1);
            s.dialogs.answers = {false, true};
            click(&w, QStringLiteral("Batal"));
            QCOMPARE(w.lineGrid->rowCount(), 3);
            click(&w, QStringLiteral("Batal"));
            QCOMPARE(s.dialogs.texts(QStringLiteral("confirm")).last(), QStringLiteral("Anda Ingin Membatalkan?"));
            QCOMPARE(column(w.lineGrid, QStringLiteral("debet")),
                     (QStringList{QStringLiteral("50000"), QStringLiteral("10000")}));
            QCOMPARE(w.balanceBox->text(), QStringLiteral("60.000"));

            click(&w, QStringLiteral("Baru"));
            QVERIFY(w.nameBox->text().isEmpty());
            QCOMPARE(w.lineGrid->rowCount(), 0);
            scan(w, QStringLiteral("S001"));
            QCOMPARE(w.groupBox->value(), 2);
            QCOMPARE(w.lineGrid->rowCount(), 0);
            postAmount(w, 5000);
            QCOMPARE(w.lineGrid->rowCount(), 1);
            // Back to the first group by its number.
            w.groupBox->setValue(1);
            QCOMPARE(w.lineGrid->rowCount(), 2);
            click(&w, QStringLiteral("Keluar"));
        };
        s.open("Tfdebettabungan");
        QCOMPARE(opened, 1);
        const auto rows = db::queryRows(s.d, QStringLiteral("select kodeperiode, tgl, ke, ket, debet, kredit, isdebet, "
                                                            "kodeuser from ttabungan order by kode"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[2].value("ke").toLongLong(), 2);
        for (const QSqlRecord& r : rows) {
            QCOMPARE(r.value("kodeperiode").toLongLong(), s.ahmadNow);
            QCOMPARE(r.value("tgl").toDate(), s.today);
            QCOMPARE(r.value("kredit").toDouble(), 0.0);
            QVERIFY(r.value("isdebet").toBool());
            QCOMPARE(r.value("kodeuser").toLongLong(), s.cashier);
        }
        QCOMPARE(s.balance(s.ahmad), 65000);
    }

    // "Post" books only for the student the window has loaded: not for a card nobody has, nor for a code
    // typed over the loaded one without Enter. Nothing is written, whatever the amount.
    void postNeedsTheLoadedStudent_data() {
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<QString>("typedAfter");
        QTest::newRow("unknown card") << QStringLiteral("S999") << QString();
        QTest::newRow("other code typed") << QStringLiteral("S001") << QStringLiteral("S002");
    }
    void postNeedsTheLoadedStudent() {
        QFETCH(QString, scanned);
        QFETCH(QString, typedAfter);
        SavingsSchool s;
        s.student(QStringLiteral("S002"), QStringLiteral("2026002"), QStringLiteral("Zainab"));
        s.inWindow = [&](QDialog& d) {
            auto& w = dynamic_cast<SavingsLedgerWindow&>(d);
            scan(w, scanned);
            if (!typedAfter.isEmpty())
                typeInto(w.barcodeBox, typedAfter);
            s.dialogs.clear();
            typeInto(w.amountBox, QStringLiteral("20000"));
            click(&w, QStringLiteral("Post"));
            QCOMPARE(s.dialogs.texts(QStringLiteral("warning")), QStringList{kNotFound});
            click(&w, QStringLiteral("Keluar"));
        };
        s.open("Tfdebettabungan");
        QCOMPARE(s.count(QStringLiteral("select count(*) from ttabungan")), 0);
    }

    // Empty card on Enter, empty card or no amount on "Post": a word or the focus, nothing written.
    void emptyInputsWriteNothing() {
        SavingsSchool s;
        s.inWindow = [&](QDialog& d) {
            auto& w = dynamic_cast<SavingsLedgerWindow&>(d);
            QTest::keyClick(w.barcodeBox, Qt::Key_Return);
            QCOMPARE(s.dialogs.texts(), QStringList{QStringLiteral("Silahkan Isi Barcode Siswa")});
            typeInto(w.amountBox, QStringLiteral("1000"));
            click(&w, QStringLiteral("Post"));
            scan(w, QStringLiteral("S001"));
            typeInto(w.amountBox, QStringLiteral("0"));
            click(&w, QStringLiteral("Post"));
            // "Batal" on an empty group does nothing; "Print" says there is nothing to print.
            click(&w, QStringLiteral("Batal"));
            click(&w, QStringLiteral("Print"));
            QCOMPARE(s.dialogs.texts().size(), 2);
            QCOMPARE(s.dialogs.texts().last(), QStringLiteral("Tidak Ada Data Untuk Dicetak"));
            click(&w, QStringLiteral("Keluar"));
        };
        s.open("Tfdebettabungan");
        QCOMPARE(s.count(QStringLiteral("select count(*) from ttabungan")), 0);
    }

    // A card loads the enrolment of the login year, else the student's latest; the balance counts every
    // enrolment, a left one too.
    void cardFindsTheRightEnrolment() {
        SavingsSchool s;
        const qint64 older = s.year(QStringLiteral("2025/2026"));
        const qint64 later = s.year(QStringLiteral("2027/2028"));
        const qint64 ahmadBefore = s.enrol(s.ahmad, older, s.vii);
        const qint64 umar = s.student(QStringLiteral("S003"), QStringLiteral("2025003"), QStringLiteral("Umar Said"));
        const qint64 umarLeft = s.enrol(umar, older, s.viii, false);
        const qint64 umarLater = s.enrol(umar, later, s.viii);
        s.book(ahmadBefore, s.ahmad, 70000, true, s.today.addYears(-1));
        s.book(s.ahmadNow, s.ahmad, 30000, true, s.today);
        s.book(s.ahmadNow, s.ahmad, 10000, false, s.today);
        s.book(umarLeft, umar, 45000, true, s.today.addYears(-1));

        QCOMPARE(savings::findStudent(s.d, QStringLiteral(" s001"), s.desk.year).value("kodeperiode").toLongLong(),
                 s.ahmadNow);
        QCOMPARE(savings::findStudent(s.d, QStringLiteral("S001"), older).value("kodeperiode").toLongLong(),
                 ahmadBefore);
        // No enrolment in the login year: the latest current one.
        QCOMPARE(savings::findStudent(s.d, QStringLiteral("S003"), s.desk.year).value("kodeperiode").toLongLong(),
                 umarLater);
        QVERIFY(savings::findStudent(s.d, QStringLiteral("S999"), s.desk.year).isEmpty());
        QCOMPARE(s.balance(s.ahmad), 90000);
        QCOMPARE(s.balance(umar), 45000);
        QCOMPARE(s.balance(s.student(QStringLiteral("S004"), QStringLiteral("4"), QStringLiteral("Tanpa Tabungan"))),
                 0);
        QCOMPARE(s.count(QStringLiteral("select count(*) from qrsaldotabungan")), 2);
    }

    // The whole password journey at the withdrawal window: the default password must be changed first
    // (the change page shows it), the new one is checked, then withdrawals up to the balance; after a
    // reset the student is sent to the change page again. The password is only ever stored hashed.
    void passwordJourney() {
        SavingsSchool s;
        s.book(s.ahmadNow, s.ahmad, 100000, true, s.today);
        QString receipt;
        const auto page = [](Tfkredittabungan& w) { return w.passwordPanel->currentWidget(); };
        s.inWindow = [&](QDialog& d) {
            if (auto* p = qobject_cast<ReportPreview*>(&d)) {
                receipt = s.exportedText(*p, QStringLiteral("kredit.pdf"));
                return;
            }
            auto& w = dynamic_cast<Tfkredittabungan&>(d);
            QVERIFY(w.passwordPanel->isHidden());
            scan(w, QStringLiteral("S001"));
            QVERIFY(!w.passwordPanel->isHidden());
            QCOMPARE(page(w), w.changePage);
            QCOMPARE(w.oldPasswordBox->text(), QStringLiteral("2026001123"));
            QCOMPARE(w.balanceBox->text(), QStringLiteral("100.000"));

            // The default password cannot withdraw.
            typeInto(w.amountBox, QStringLiteral("1000"));
            click(&w, QStringLiteral("Post"));
            QCOMPARE(s.dialogs.texts().last(), QStringLiteral("Silahkan Isikan Password\nTerlebih Dahulu"));

            for (const auto& [typed, refusal] :
                 {std::pair{QStringLiteral("   "), QStringLiteral("Password Baru Tidak Boleh Kosong")},
                  std::pair{QStringLiteral(" 2026001123 "),
                            QStringLiteral("Password Baru Tidak Boleh Sama Dengan Password Lama")}}) {
                typeInto(w.newPasswordBox, typed);
                click(&w, QStringLiteral("Update"));
                QCOMPARE(s.dialogs.texts().last(), refusal);
                QCOMPARE(page(w), w.changePage);
            }
            typeInto(w.newPasswordBox, QStringLiteral("Melati7"));
            QTest::keyClick(w.newPasswordBox, Qt::Key_Return);
            QCOMPARE(page(w), w.entryPage);
            const QString stored = s.storedPassword(s.ahmad);
            QVERIFY(!stored.contains(QLatin1String("Melati7")));
            QVERIFY(savingspassword::verify(stored, QStringLiteral("Melati7")));

            // Letter case counts.
            s.dialogs.clear();
            typeInto(w.passwordBox, QStringLiteral("melati7"));
            click(&w, QStringLiteral("Check Password"));
            QCOMPARE(s.dialogs.texts(),
                     QStringList{QStringLiteral("Password Tidak Terdaftar,\nSilahkan Periksa Kembali Inputan Anda")});
            QCOMPARE(page(w), w.entryPage);
            typeInto(w.passwordBox, QStringLiteral(" Melati7"));
            QTest::keyClick(w.passwordBox, Qt::Key_Return);
            QCOMPARE(page(w), w.verifiedPage);

            QCOMPARE(w.groupBox->value(), 1); // withdrawals count apart from the day's deposit
            postAmount(w, 40000);
            QCOMPARE(w.balanceBox->text(), QStringLiteral("60.000"));
            QCOMPARE(w.amountBox->value(), 0.0);
            // Exactly the balance is accepted; then nothing is left to take.
            postAmount(w, 60000);
            QCOMPARE(w.balanceBox->text(), QStringLiteral("0"));
            s.dialogs.clear();
            postAmount(w, 1);
            QCOMPARE(s.dialogs.texts(), QStringList{QStringLiteral("Kredit Melebihi Saldo")});
            QCOMPARE(w.lineGrid->footerText(QStringLiteral("kredit")), QStringLiteral("Rp100.000"));

            click(&w, QStringLiteral("Print"));
            for (const QString& expected :
                 {QStringLiteral("Bukti Kredit Tabungan"), QStringLiteral("Kredit Tgl "), QStringLiteral("40.000"),
                  QStringLiteral("60.000"), QStringLiteral("Total :"), QStringLiteral("100.000"),
                  QStringLiteral("Petugas"), QStringLiteral("Saldo Tabungan : 0")})
                QVERIFY2(receipt.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + receipt));
            click(&w, QStringLiteral("Keluar"));
        };
        s.open("Tfkredittabungan");
        QCOMPARE(s.balance(s.ahmad), 0);
        QCOMPARE(s.count(QStringLiteral("select count(*) from ttabungan where not isdebet")), 2);

        // The reset window puts the default back.
        s.inWindow = [&](QDialog& d) {
            auto& w = dynamic_cast<Tfresetpasswordtabungan&>(d);
            QCOMPARE(w.studentGrid->rowCount(), 1);
            typeInto(w.searchBox, QStringLiteral("fauzi"));
            QTest::keyClick(w.searchBox, Qt::Key_Return);
            QCOMPARE(w.studentGrid->rowCount(), 1);
            w.studentGrid->setCurrentRow(0);
            emit w.studentGrid->activated(0);
            QCOMPARE(w.pages->currentWidget(), w.detailPage);
            QCOMPARE(w.noindukBox->text(), QStringLiteral("2026001"));
            s.dialogs.clear();
            s.dialogs.answers = {false, true};
            click(&w, QStringLiteral("Reset Password Tabungan"));
            QVERIFY(savingspassword::verify(s.storedPassword(s.ahmad), QStringLiteral("Melati7")));
            click(&w, QStringLiteral("Reset Password Tabungan"));
            QCOMPARE(s.dialogs.texts(),
                     (QStringList{QStringLiteral("Anda Yakin Ingin Reset?"), QStringLiteral("Anda Yakin Ingin Reset?"),
                                  QStringLiteral("Password Tabungan Berhasil Direset")}));
            click(&w, QStringLiteral("Kembali"));
            QCOMPARE(w.pages->currentWidget(), w.listPage);
            click(&w, QStringLiteral("Keluar"));
        };
        s.open("Tfresetpasswordtabungan");
        QVERIFY(savingspassword::verify(s.storedPassword(s.ahmad), QStringLiteral("2026001123")));

        // Back at the withdrawal window, through the picker this time: the change page again.
        s.inWindow = [&](QDialog& d) {
            if (auto* picker = qobject_cast<StudentPicker*>(&d)) {
                QCOMPARE(picker->objectName(), QStringLiteral("Tfdaftarsiswakredittabungan"));
                picker->grid->setCurrentRow(0);
                click(picker, QStringLiteral("Ok"));
                return;
            }
            auto& w = dynamic_cast<Tfkredittabungan&>(d);
            s.dialogs.clear();
            w.pickerButton->click();
            QCOMPARE(w.nameBox->text(), QStringLiteral("Ahmad Fauzi"));
            QCOMPARE(page(w), w.changePage);
            QVERIFY(s.dialogs.texts().isEmpty());
            click(&w, QStringLiteral("Keluar"));
        };
        s.open("Tfkredittabungan");
    }

    // A student registered without a password (an older row) counts as having the default one; a reset
    // of a student removed meanwhile is an error, not a success.
    void emptyStoredPasswordAndGoneStudent() {
        SavingsSchool s;
        db::RunCommand(s.d, QStringLiteral("update tsiswa set pass=null where kode=:k"),
                       {{QStringLiteral("k"), s.ahmad}});
        QVERIFY(savings::passwordOf(s.d, s.ahmad).isDefault);
        QVERIFY(!savings::checkPassword(s.d, s.ahmad, QString()));
        QVERIFY(savings::changePassword(s.d, s.ahmad, QStringLiteral("Baru1")) == savings::Change::Changed);
        QVERIFY(!savings::passwordOf(s.d, s.ahmad).isDefault);
        // Once chosen, a second "Update" from a stale window does not overwrite it.
        QVERIFY(savings::changePassword(s.d, s.ahmad, QStringLiteral("Lain2")) == savings::Change::NotDefault);
        QVERIFY(savings::checkPassword(s.d, s.ahmad, QStringLiteral("Baru1")));

        s.inWindow = [&](QDialog& d) {
            auto& w = dynamic_cast<Tfresetpasswordtabungan&>(d);
            w.studentGrid->setCurrentRow(0);
            emit w.studentGrid->activated(0);
            s.desk.t.deleteUnguarded(QStringLiteral("tsiswa"), s.ahmad);
            s.dialogs.clear();
            click(&w, QStringLiteral("Reset Password Tabungan"));
            QCOMPARE(s.dialogs.messages.last().kind, QStringLiteral("error"));
            QVERIFY(!s.dialogs.texts().contains(QStringLiteral("Password Tabungan Berhasil Direset")));
            click(&w, QStringLiteral("Keluar"));
        };
        s.open("Tfresetpasswordtabungan");
    }

    // Station A shows a balance of 100 000; station B withdraws 70 000 meanwhile. A's withdrawal of the
    // balance it shows is refused, nothing written, and A then shows the true balance.
    void staleWindowCannotOverdraw() {
        SavingsSchool s;
        s.book(s.ahmadNow, s.ahmad, 100000, true, s.today);
        QVERIFY(savings::changePassword(s.d, s.ahmad, QStringLiteral("Melati7")) == savings::Change::Changed);
        auto stationB = s.desk.t.connectAgain(QStringLiteral("stationB"));
        s.inWindow = [&](QDialog& d) {
            auto& w = dynamic_cast<Tfkredittabungan&>(d);
            scan(w, QStringLiteral("S001"));
            typeInto(w.passwordBox, QStringLiteral("Melati7"));
            click(&w, QStringLiteral("Check Password"));
            QCOMPARE(w.balanceBox->text(), QStringLiteral("100.000"));
            QVERIFY(savings::post(*stationB, {s.ahmadNow, s.ahmad, s.today, 1, 70000, false, s.cashier}) ==
                    savings::Outcome::Done);
            s.dialogs.clear();
            postAmount(w, 100000);
            QCOMPARE(s.dialogs.texts(), QStringList{QStringLiteral("Kredit Melebihi Saldo")});
            QCOMPARE(w.balanceBox->text(), QStringLiteral("30.000"));
            click(&w, QStringLiteral("Keluar"));
        };
        s.open("Tfkredittabungan");
        QCOMPARE(s.balance(s.ahmad), 30000);
    }

    // Two stations withdrawing at the same moment, each on a connection of its own: the balance never
    // goes below 0 however the race falls.
    void simultaneousWithdrawalsNeverOverdraw() {
        SavingsSchool s;
        s.book(s.ahmadNow, s.ahmad, 100000, true, s.today);
        std::atomic<int> done{0}, refused{0};
        for (int round = 0; round < 5; ++round) {
            QVERIFY(onTwoDesks([&](int desk) {
                auto own = s.desk.t.connectAgain(QStringLiteral("desk%1_%2").arg(desk).arg(round));
                const auto outcome = savings::post(*own, {s.ahmadNow, s.ahmad, s.today, 1, 30000, false, s.cashier});
                (outcome == savings::Outcome::Done ? done : refused)++;
            }));
        }
        QCOMPARE(done.load(), 3);
        QCOMPARE(refused.load(), 7);
        QCOMPARE(s.balance(s.ahmad), 10000);
    }

    // Two desks serving the student on one day, the worst way round: both found the student and offer
    // receipt group 1; the other desk posts first. This desk's line opens group 2 (taken at "Post", under
    // the student's lock), its grid and receipt hold only its own line, and later lines follow it there.
    void twoDesksNeverShareAReceipt() {
        SavingsSchool s;
        auto otherDesk = s.desk.t.connectAgain(QStringLiteral("otherDesk"));
        s.inWindow = [&](QDialog& d) {
            auto& w = dynamic_cast<Tfdebettabungan&>(d);
            scan(w, QStringLiteral("S001"));
            QCOMPARE(w.groupBox->value(), 1);
            qint64 taken = 0;
            QVERIFY(savings::post(*otherDesk, {s.ahmadNow, s.ahmad, s.today, 0, 20000, true, s.cashier}, &taken) ==
                    savings::Outcome::Done);
            QCOMPARE(taken, 1);
            postAmount(w, 50000);
            QCOMPARE(w.groupBox->value(), 2);
            postAmount(w, 5000);
            QCOMPARE(column(w.lineGrid, QStringLiteral("debet")), (QStringList{"50000", "5000"}));
            QVERIFY(savings::post(*otherDesk, {s.ahmadNow, s.ahmad, s.today, 1, 1000, true, s.cashier}) ==
                    savings::Outcome::Done);
            QCOMPARE(w.receipt().lines.size(), 2);
            click(&w, QStringLiteral("Keluar"));
        };
        s.open("Tfdebettabungan");
        QCOMPARE(db::queryValue(s.d, QStringLiteral("select string_agg(ke || ':' || debet::bigint, ',' order by kode) "
                                                    "from ttabungan"))
                     .toString(),
                 QStringLiteral("1:20000,2:50000,2:5000,1:1000"));
    }

    // The deposit box books exactly what it shows: "150.00" or "1e6" is refused with a message and books
    // nothing (never Rp 150 or Rp 16); "Rp 150.000" books 150 000.
    void depositBoxBooksWhatItShows() {
        SavingsSchool s;
        s.inWindow = [&](QDialog& d) {
            auto& w = dynamic_cast<Tfdebettabungan&>(d);
            scan(w, QStringLiteral("S001"));
            for (const QString& typed : {QStringLiteral("150.00"), QStringLiteral("1e6"), QStringLiteral("12,50")}) {
                s.dialogs.clear();
                typeInto(w.amountBox, typed);
                click(&w, QStringLiteral("Post"));
                QCOMPARE(s.dialogs.texts(QStringLiteral("warning")), QStringList{MoneyBox::unreadableText(typed)});
                QCOMPARE(w.amountBox->text(), typed);
            }
            QCOMPARE(w.lineGrid->rowCount(), 0);
            typeInto(w.amountBox, QStringLiteral("Rp 150.000"));
            click(&w, QStringLiteral("Post"));
            QCOMPARE(w.balanceBox->text(), QStringLiteral("150.000"));
            click(&w, QStringLiteral("Keluar"));
        };
        s.open("Tfdebettabungan");
        QCOMPARE(s.count(QStringLiteral("select sum(debet)::bigint from ttabungan")), 150000);
        QCOMPARE(s.count(QStringLiteral("select count(*) from ttabungan")), 1);
    }

    // The kept balances are written by the ledger's triggers only: the programs' role can neither change
    // them nor the posted sums. A balance row forged by the database owner still lets no withdrawal past
    // the ledger's own lines; a line changed in place moves the kept sum with it.
    void keptSumsCannotBeForged() {
        SavingsSchool s;
        s.book(s.ahmadNow, s.ahmad, 100000, true, s.today);
        QVERIFY(savings::changePassword(s.d, s.ahmad, QStringLiteral("Melati7")) == savings::Change::Changed);
        for (const char* forge :
             {"update tsaldotabungan set debet = debet + 900000",
              "insert into tsaldotabungan (kodesiswa, debet) values (999, 5)", "delete from tsaldotabungan",
              "insert into tbukubesar (tgl_post, koderoot3, debet) values (current_date, 1, 5)",
              "update tbukubesar set debet = 0"}) {
            QVERIFY_THROWS_EXCEPTION(db::Error, db::RunCommand(s.d, QString::fromLatin1(forge)));
        }
        QCOMPARE(s.count(QStringLiteral("select debet::bigint from tsaldotabungan")), 100000);

        s.desk.t.asOwner(QStringLiteral("update tsaldotabungan set debet = debet + 900000"));
        s.inWindow = [&](QDialog& d) {
            auto& w = dynamic_cast<Tfkredittabungan&>(d);
            scan(w, QStringLiteral("S001"));
            typeInto(w.passwordBox, QStringLiteral("Melati7"));
            click(&w, QStringLiteral("Check Password"));
            s.dialogs.clear();
            postAmount(w, 500000);
            QCOMPARE(s.dialogs.texts(), QStringList{QStringLiteral("Kredit Melebihi Saldo")});
            click(&w, QStringLiteral("Keluar"));
        };
        s.open("Tfkredittabungan");
        QCOMPARE(s.count(QStringLiteral("select count(*) from ttabungan where not isdebet")), 0);

        s.desk.t.asOwner(QStringLiteral("update tsaldotabungan set debet = 100000"));
        db::RunCommand(s.d, QStringLiteral("update ttabungan set debet = 80000"));
        QCOMPARE(s.balance(s.ahmad), 80000);
        QCOMPARE(savings::ledgerBalance(s.d, s.ahmad), 80000);
    }

    // A deposit whose money has been withdrawn since cannot be taken back; one still covered can.
    void spentDepositCannotBeCancelled() {
        SavingsSchool s;
        s.book(s.ahmadNow, s.ahmad, 50000, true, s.today);
        s.book(s.ahmadNow, s.ahmad, 20000, true, s.today);
        s.book(s.ahmadNow, s.ahmad, 40000, false, s.today.addDays(-1));
        s.inWindow = [&](QDialog& d) {
            auto& w = dynamic_cast<Tfdebettabungan&>(d);
            scan(w, QStringLiteral("S001"));
            QCOMPARE(w.groupBox->value(), 2);
            w.groupBox->setValue(1);
            QCOMPARE(w.lineGrid->rowCount(), 2);
            w.lineGrid->setCurrentRow(0);
            s.dialogs.clear();
            click(&w, QStringLiteral("Batal"));
            QCOMPARE(s.dialogs.texts(QStringLiteral("warning")),
                     QStringList{QStringLiteral("Saldo Tidak Mencukupi Untuk Pembatalan")});
            QCOMPARE(w.lineGrid->rowCount(), 2);
            w.lineGrid->setCurrentRow(1);
            click(&w, QStringLiteral("Batal"));
            QCOMPARE(w.lineGrid->rowCount(), 1);
            QCOMPARE(w.balanceBox->text(), QStringLiteral("10.000"));
            click(&w, QStringLiteral("Keluar"));
        };
        s.open("Tfdebettabungan");
        QCOMPARE(s.balance(s.ahmad), 10000);
    }

    void lineTextIsFixedWhateverTheLocale() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(savings::lineText(true, QDate(2026, 3, 5)), QStringLiteral("Debet Tgl 05/03/2026"));
        QCOMPARE(savings::lineText(false, QDate(2026, 12, 14)), QStringLiteral("Kredit Tgl 14/12/2026"));
        QLocale::setDefault(QLocale::system());
    }

    // A student who left keeps the savings: the picker and the card find her at the withdrawal desk,
    // marked "Keluar", and the whole balance is paid out.
    void leaverIsPaidOutAtTheWithdrawalDesk() {
        SavingsSchool s;
        const qint64 lina =
            s.student(QStringLiteral("S025"), QStringLiteral("2026025"), QStringLiteral("Lina Marlina"));
        const qint64 linaNow = s.enrol(lina, s.desk.year, s.vii, false);
        s.book(linaNow, lina, 480000, true, s.today.addDays(-30));
        QVERIFY(savings::changePassword(s.d, lina, QStringLiteral("Melati7")) == savings::Change::Changed);
        s.inWindow = [&](QDialog& d) {
            if (auto* picker = qobject_cast<StudentPicker*>(&d)) {
                typeInto(picker->searchBox, QStringLiteral("lina"));
                click(picker, QStringLiteral("Cari"));
                QCOMPARE(column(picker->grid, QStringLiteral("status")), QStringList{QStringLiteral("Keluar")});
                click(picker, QStringLiteral("Ok"));
                return;
            }
            auto& w = dynamic_cast<Tfkredittabungan&>(d);
            w.pickerButton->click();
            QCOMPARE(w.nameBox->text(), QStringLiteral("Lina Marlina"));
            QCOMPARE(w.classBox->text(), QStringLiteral("VII A (Keluar)"));
            scan(w, QStringLiteral("S025"));
            QCOMPARE(w.nameBox->text(), QStringLiteral("Lina Marlina"));
            typeInto(w.passwordBox, QStringLiteral("Melati7"));
            click(&w, QStringLiteral("Check Password"));
            QCOMPARE(w.balanceBox->text(), QStringLiteral("480.000"));
            postAmount(w, 480000);
            QCOMPARE(w.balanceBox->text(), QStringLiteral("0"));
            click(&w, QStringLiteral("Keluar"));
        };
        s.open("Tfkredittabungan");
        QCOMPARE(s.balance(lina), 0);
        QVERIFY(s.dialogs.texts(QStringLiteral("warning")).isEmpty());
    }
};

KALVORO_TEST_CLASS(SavingsLedgerTest)
#include "tst_ledger.moc"
