/*
 * Drives the three savings report windows, and the balance view behind them, against a seeded
 * school. RecapSchool builds on SavingsSchool. It adds three students, six booked lines over three
 * days and a user who is removed after booking one of them. Most tests open a window by class name
 * and pass a handler for the dialogs it shows. The print preview is exported to text, the class
 * filter picks a class, and any other dialog is scripted as the report window. The last test
 * queries qrsaldotabungan directly to follow a student's class through enrolment changes.
 */
#include "admin/savings/tfrekapitulasitabungan.h"
#include "admin/savings/tfrekapsaldotabungan.h"
#include "admin/savings/tfrekaptabunganpersiswa.h"
#include "common/classfilter.h"
#include "common/datagrid.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "tests/savings/savingsschool.h"
#include "tests/support/testmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace savingstest;

namespace {

// Collects one field of every grid row as text, in the grid's row order, so a whole column can be
// checked, order included, with one QCOMPARE.
QStringList column(DataGrid* grid, const QString& field) {
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row)
        out << grid->value(row, field).toString();
    return out;
}

// The recap school: Ahmad (VII A) and Zainab (VIII A) save over three days; Umar's only line was booked
// by a user who has been removed since; Hasan has no line at all.
struct RecapSchool : SavingsSchool {
    // d0 is two days ago and d1 yesterday, so the lines fall on three days ending today.
    QDate d0 = today.addDays(-2), d1 = today.addDays(-1);
    qint64 zainab = student(QStringLiteral("S002"), QStringLiteral("2026002"), QStringLiteral("Zainab Amelia"));
    qint64 zainabNow = enrol(zainab, desk.year, viii);
    qint64 umar = student(QStringLiteral("S003"), QStringLiteral("2026003"), QStringLiteral("Umar Said"));
    qint64 umarNow = enrol(umar, desk.year, vii);
    qint64 hasan = student(QStringLiteral("S004"), QStringLiteral("2026004"), QStringLiteral("Hasan Basri"));
    qint64 hasanNow = enrol(hasan, desk.year, vii);
    // A user made only to book Umar's line; the constructor removes it once that line exists.
    qint64 formerStaff =
        useraccounts::createUser(d, QStringLiteral("LAMA"), QStringLiteral("Petugas Lama"), QStringLiteral("l"));

    // A true flag books a debet and false a kredit, as the footers show. From d1 to today the
    // debets are 250000 + 15000 + 40000 = 305000 and the kredits 30000 + 50000 = 80000. The
    // balances are Ahmad 100000 - 30000 + 15000 = 85000, Zainab 250000 - 50000 = 200000 and Umar
    // 40000.
    RecapSchool() {
        book(ahmadNow, ahmad, 100000, true, d0);
        book(ahmadNow, ahmad, 30000, false, d1);
        book(zainabNow, zainab, 250000, true, d1);
        book(ahmadNow, ahmad, 15000, true, today);
        book(zainabNow, zainab, 50000, false, today);
        book(umarNow, umar, 40000, true, d1, formerStaff);
        // Removing the booker after its line is written leaves a line whose user is gone; the
        // reports must still list that line.
        desk.t.deleteUnguarded(QStringLiteral("tuser"), formerStaff);
    }

    // Chooses the class in the filter dialog and presses "Ok".
    static void chooseClass(QDialog& d, const QString& name) {
        // Only the class filter dialog may be passed here.
        auto& filter = dynamic_cast<ClassFilterDialog&>(d);
        filter.classBox->setText(name);
        // Checks that the box kept the typed name, so Ok really selects that class.
        QCOMPARE(filter.classBox->text(), name);
        click(&filter, QStringLiteral("Ok"));
    }
};

} // namespace

class SavingsReportsTest : public QObject {
    Q_OBJECT
private slots:
    // Opening shows today's lines; a period counts both end dates; the class filter keeps the period;
    // a line of a removed user is still there. The print has the lines, both totals and the balance.
    void recapitulationOfAPeriod() {
        RecapSchool s;
        QString printed;
        // Each dialog that opens is handed here: the preview and the class filter are answered
        // first, and any other dialog is taken to be the recap window.
        s.inWindow = [&](QDialog& d) {
            if (auto* p = qobject_cast<ReportPreview*>(&d)) {
                printed = s.exportedText(*p, QStringLiteral("rekap.pdf"));
                return;
            }
            if (qobject_cast<ClassFilterDialog*>(&d)) {
                RecapSchool::chooseClass(d, QStringLiteral("VII A"));
                return;
            }
            auto& w = dynamic_cast<Tfrekapitulasitabungan&>(d);
            // On opening only today's lines show: Ahmad's 15000 debet and Zainab's 50000 kredit.
            QCOMPARE(column(w.lineGrid, QStringLiteral("nama")),
                     (QStringList{QStringLiteral("Ahmad Fauzi"), QStringLiteral("Zainab Amelia")}));

            w.fromBox->setValue(s.d1);
            w.toBox->setValue(s.today);
            click(&w, QStringLiteral("Tampilkan"));
            // Both end dates count, so five of the six lines fall from d1 to today; only Ahmad's
            // 100000 of d0 is left out.
            QCOMPARE(w.lineGrid->rowCount(), 5);
            QCOMPARE(w.lineGrid->footerText(QStringLiteral("debet")), QStringLiteral("Rp305.000"));
            QCOMPARE(w.lineGrid->footerText(QStringLiteral("kredit")), QStringLiteral("Rp80.000"));
            // Umar's line stays although its booker was removed.
            QVERIFY(column(w.lineGrid, QStringLiteral("nama")).contains(QStringLiteral("Umar Said")));

            click(&w, QStringLiteral("Filter"));
            // The filter keeps the chosen period and narrows it to VII A. That leaves Ahmad's
            // kredit and Umar's debet of d1, then Ahmad's debet of today.
            QCOMPARE(w.fromBox->value(), s.d1);
            QCOMPARE(column(w.lineGrid, QStringLiteral("nama")),
                     (QStringList{QStringLiteral("Ahmad Fauzi"), QStringLiteral("Umar Said"),
                                  QStringLiteral("Ahmad Fauzi")}));
            // Umar's line shows an empty petugas because its user no longer exists.
            QCOMPARE(column(w.lineGrid, QStringLiteral("petugas")),
                     (QStringList{QStringLiteral("Siti Kasir"), QString(), QStringLiteral("Siti Kasir")}));

            click(&w, QStringLiteral("Print"));
            // In VII A the debets are 40000 + 15000 = 55000 and the kredit is 30000, so the
            // printed balance is 55000 - 30000 = 25000.
            for (const QString& expected :
                 {QStringLiteral("REKAPITULASI TABUNGAN"), QStringLiteral("Pondok Pesantren Darul Ilmi"),
                  QStringLiteral("Umar Said"), QStringLiteral("VII A"), QStringLiteral("Kredit Tgl "),
                  QStringLiteral("Total :"), QStringLiteral("30.000"), QStringLiteral("55.000"),
                  QStringLiteral("Saldo :"), QStringLiteral("25.000"), QStringLiteral("Halaman 1")})
                QVERIFY2(printed.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + printed));
            // Debet before kredit as on the screen; the heading names the period and the class.
            const QString f = QStringLiteral("dd/MM/yyyy");
            // Regular expressions check order as well as presence: Debet before Kredit in the
            // heading, and 55.000 before 30.000 in the totals.
            for (const QString& pattern :
                 {QStringLiteral("Keterangan\\s+Debet\\s+Kredit\\s+Petugas"),
                  QStringLiteral("Total :\\s+55\\.000\\s+30\\.000"),
                  QStringLiteral("Tanggal : %1 S/D %2\\s+Kelas : VII A").arg(s.d1.toString(f), s.today.toString(f))})
                QVERIFY2(QRegularExpression(pattern).match(printed).hasMatch(), qPrintable(pattern + "\n" + printed));
            click(&w, QStringLiteral("Keluar"));
        };
        // Opening the window by class name leads into the handler above.
        s.open("Tfrekapitulasitabungan");
    }

    // One student: every line on loading, the period's on "View"; "Saldo :" stays the all-time balance
    // while the printed "Saldo : " is that of the lines listed. The all-years picker finds the student.
    void recapitulationOfOneStudent() {
        RecapSchool s;
        QString printed;
        s.inWindow = [&](QDialog& d) {
            if (auto* p = qobject_cast<ReportPreview*>(&d)) {
                printed = s.exportedText(*p, QStringLiteral("persiswa.pdf"));
                return;
            }
            auto& w = dynamic_cast<Tfrekaptabunganpersiswa&>(d);
            // The window opens empty until a student is looked up.
            QCOMPARE(w.lineGrid->rowCount(), 0);
            // The code is typed in lower case and must still find Ahmad, with all three of his
            // lines and the balance 100000 - 30000 + 15000 = 85000.
            typeInto(w.barcodeBox, QStringLiteral("s001"));
            QTest::keyClick(w.barcodeBox, Qt::Key_Return);
            QCOMPARE(w.nameBox->text(), QStringLiteral("Ahmad Fauzi"));
            QCOMPARE(w.lineGrid->rowCount(), 3);
            QCOMPARE(w.balanceBox->text(), QStringLiteral("85.000"));

            // A one-day period on d1 keeps only Ahmad's 30000 kredit.
            w.fromBox->setValue(s.d1);
            w.toBox->setValue(s.d1);
            click(&w, QStringLiteral("View"));
            QCOMPARE(column(w.lineGrid, QStringLiteral("kredit")), QStringList{QStringLiteral("30000")});
            // The balance box keeps the all-time 85.000 after the period narrows.
            QCOMPARE(w.balanceBox->text(), QStringLiteral("85.000"));
            click(&w, QStringLiteral("Print"));
            for (const QString& expected :
                 {QStringLiteral("REKAPITULASI TABUNGAN"), QStringLiteral("2026001"), QStringLiteral("Ahmad Fauzi"),
                  QStringLiteral("VII A"), s.d1.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("Total :"),
                  QStringLiteral("Saldo :"), QStringLiteral("-30.000")})
                QVERIFY2(printed.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + printed));
            // The printed balance covers only the listed lines, 0 - 30000 = -30000, so the
            // all-time 85.000 must appear nowhere.
            QVERIFY(!printed.contains(QStringLiteral("85.000")));
            // Both ends of the period are d1, so the same date fills %1 twice.
            const QString period =
                QStringLiteral("Tanggal : %1 S/D %1").arg(s.d1.toString(QStringLiteral("dd/MM/yyyy")));
            QVERIFY2(printed.contains(period), qPrintable(printed));
            QVERIFY2(QRegularExpression(QStringLiteral("Keterangan\\s+Debet\\s+Kredit")).match(printed).hasMatch(),
                     qPrintable(printed));

            // Clearing first leaves only the message for the unknown code to compare.
            s.dialogs.clear();
            typeInto(w.barcodeBox, QStringLiteral("X9"));
            QTest::keyClick(w.barcodeBox, Qt::Key_Return);
            QCOMPARE(s.dialogs.texts(),
                     QStringList{QStringLiteral("Barcode Siswa Tidak Ditemukan.\nCoba Periksa Kembali Inputan Anda")});
            // An unknown code empties the grid and resets the balance to 0.
            QCOMPARE(w.lineGrid->rowCount(), 0);
            QCOMPARE(w.balanceBox->text(), QStringLiteral("0"));
            click(&w, QStringLiteral("Keluar"));
        };
        s.open("Tfrekaptabunganpersiswa");
    }

    // The balances: empty on opening, only students with lines on "Tampilkan", one class on "Filter".
    void balancesOfStudentsWithLines() {
        RecapSchool s;
        QString printed;
        s.inWindow = [&](QDialog& d) {
            if (auto* p = qobject_cast<ReportPreview*>(&d)) {
                printed = s.exportedText(*p, QStringLiteral("saldo.pdf"));
                return;
            }
            if (qobject_cast<ClassFilterDialog*>(&d)) {
                RecapSchool::chooseClass(d, QStringLiteral("VIII A"));
                return;
            }
            auto& w = dynamic_cast<Tfrekapsaldotabungan&>(d);
            // The balance grid stays empty until "Tampilkan".
            QCOMPARE(w.balanceGrid->rowCount(), 0);
            click(&w, QStringLiteral("Tampilkan"));
            // Only students with lines get a row, so Hasan is missing; Umar is listed though his
            // booker was removed.
            QCOMPARE(column(w.balanceGrid, QStringLiteral("nama")),
                     (QStringList{QStringLiteral("Ahmad Fauzi"), QStringLiteral("Umar Said"),
                                  QStringLiteral("Zainab Amelia")}));
            QCOMPARE(column(w.balanceGrid, QStringLiteral("skelas")),
                     (QStringList{QStringLiteral("VII A"), QStringLiteral("VII A"), QStringLiteral("VIII A")}));
            // 85000 + 40000 + 200000 = 325000.
            QCOMPARE(w.balanceGrid->footerText(QStringLiteral("saldo")), QStringLiteral("Rp325.000"));
            click(&w, QStringLiteral("Print"));
            for (const QString& expected :
                 {QStringLiteral("REKAPITULASI SALDO TABUNGAN"), QStringLiteral("2026003"), QStringLiteral("Umar Said"),
                  QStringLiteral("200.000"), QStringLiteral("Total :"), QStringLiteral("325.000"),
                  QStringLiteral("Halaman 1")})
                QVERIFY2(printed.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + printed));
            QVERIFY(!printed.contains(QStringLiteral("Hasan Basri")));

            // The filter dialog picks VIII A, which leaves only Zainab.
            click(&w, QStringLiteral("Filter"));
            QCOMPARE(column(w.balanceGrid, QStringLiteral("nama")), QStringList{QStringLiteral("Zainab Amelia")});
            click(&w, QStringLiteral("Keluar"));
        };
        s.open("Tfrekapsaldotabungan");
    }

    // The class beside a balance is the student's class today, kept with the balance row: it follows a
    // class change, a promotion and its undoing, the student leaving and coming back; a student's first
    // line brings the class along.
    void balanceClassFollowsTheEnrolments() {
        SavingsSchool s;
        // Reads, as text, the class stored with the student's balance row.
        const auto classOf = [&](qint64 kodesiswa) {
            return db::queryValue(s.d, QStringLiteral("select skelas from qrsaldotabungan where kodesiswa=:s"),
                                  {{QStringLiteral("s"), kodesiswa}})
                .toString();
        };
        // Runs a statement with the given key bound to :k.
        const auto run = [&](const char* sql, qint64 key) {
            db::RunCommand(s.d, QString::fromLatin1(sql), {{QStringLiteral("k"), key}});
        };
        // Ahmad's first line gives him a balance row carrying his current class.
        s.book(s.ahmadNow, s.ahmad, 50000, true, s.today);
        QCOMPARE(classOf(s.ahmad), QStringLiteral("VII A"));

        // Changing the class of his current enrolment moves the balance row to VIII A.
        db::updateRow(s.d, QStringLiteral("tperiode"), s.ahmadNow, {{QStringLiteral("kodeskelas"), s.viii}});
        QCOMPARE(classOf(s.ahmad), QStringLiteral("VIII A"));

        const qint64 ix = s.classSetting(QStringLiteral("IX"));
        // An enrolment in a later year makes IX A his class today.
        const qint64 promoted = s.enrol(s.ahmad, s.year(QStringLiteral("2027/2028")), ix);
        QCOMPARE(classOf(s.ahmad), QStringLiteral("IX A"));
        // Ticking an enrolment for the next promotion concerns no balance.
        run("update tperiode set ispilih=true where kode=:k", promoted);
        QCOMPARE(classOf(s.ahmad), QStringLiteral("IX A"));
        // Removing the later enrolment brings back VIII A.
        s.desk.t.deleteUnguarded(QStringLiteral("tperiode"), promoted);
        QCOMPARE(classOf(s.ahmad), QStringLiteral("VIII A"));

        // Once marked inactive and moved out, he has no class beside his balance.
        run("update tperiode set isaktif=false, ismutasikeluar=true where kodesiswa=:k", s.ahmad);
        QCOMPARE(classOf(s.ahmad), QString());
        // Coming back restores VIII A.
        run("update tperiode set isaktif=true, ismutasikeluar=false where kodesiswa=:k", s.ahmad);
        QCOMPARE(classOf(s.ahmad), QStringLiteral("VIII A"));

        const qint64 umar = s.student(QStringLiteral("S003"), QStringLiteral("2026003"), QStringLiteral("Umar Said"));
        // Umar's first line adds his row with VII A and leaves Ahmad's untouched.
        s.book(s.enrol(umar, s.desk.year, s.vii), umar, 10000, true, s.today);
        QCOMPARE(classOf(umar), QStringLiteral("VII A"));
        QCOMPARE(classOf(s.ahmad), QStringLiteral("VIII A"));
    }
};

KALVORO_TEST_CLASS(SavingsReportsTest)
#include "tst_reports.moc"
