/*
 * Drives the arrears window Tftunggakan in its monthly, installment, per-item and voluntary modes,
 * each opened by its form name through the Office fixture's in<>. The school is seeded with
 * students and payments. Each test sets the type, month or item box, clicks buttons by caption,
 * and reads the grid's columns and footer and the text captured from Print. A Filter click works
 * with the class held in the fixture's filterClass. The last test renames a view and then a table,
 * as the database owner, so that a read and then a print fail.
 */
#include "admin/arrears/tftunggakan.h"
#include "common/datagrid.h"
#include "tests/arrears/office.h"
#include "tests/support/testmain.h"

#include <QTest>

using namespace testsupport;
using namespace arrearstest;

namespace {

// Ahmad and Budi in VII Reguler A, Citra in VII Reguler B, Eko in VII Reguler A a year earlier.
struct Arrears : Office {
    // Each student call returns the enrolment key that pay() takes as its period; without a room
    // argument the student is placed in VII Reguler A of the login year.
    qint64 ahmad = school.student(QStringLiteral("2026001"), QStringLiteral("Ahmad Fauzi"));
    qint64 budi = school.student(QStringLiteral("2026002"), QStringLiteral("Budi Santoso"));
    qint64 citra = school.student(QStringLiteral("2026003"), QStringLiteral("Citra Dewi"), school.roomB);
    // Eko is enrolled in last year's class of the same name, so the lists must leave him out even
    // though he owes.
    qint64 eko = school.student(QStringLiteral("2025009"), QStringLiteral("Eko Prasetyo"), -1, school.lastYear);
};

} // namespace

class ArrearsWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // A part payment leaves the remainder, a full payment or a correction removes the month; "Filter"
    // keeps one class; the printed list has the fee type, the month, the amounts and their total.
    void monthlyList() {
        Arrears a;
        // Worked numbers for SPP month 1, a 350000 fee: Ahmad pays 100000 and still owes 250000.
        // Budi's 200000 plus the 150000 correction make 350000, so he drops out. Citra pays
        // nothing and owes 350000.
        a.school.pay({.period = a.ahmad, .type = a.school.spp, .item = a.school.makan, .debet = 100000});
        a.school.pay({.period = a.budi, .type = a.school.spp, .item = a.school.makan, .debet = 200000});
        a.school.pay(
            {.period = a.budi, .type = a.school.spp, .item = a.school.makan, .debet = 150000, .correction = true});
        // The 1 rupiah payment gives last year's enrolment a row; the expected names show it never
        // reaches this year's list.
        a.school.pay({.period = a.eko, .type = a.school.spp, .item = a.school.makan, .debet = 1});
        a.in<Tftunggakan>("Tftunggakanbulanan", [&](Tftunggakan& w) {
            QCOMPARE(w.objectName(), QStringLiteral("ftunggakanbulanan"));
            // With neither fee type nor month chosen, Tampilkan must leave the grid empty rather
            // than read every row.
            click(&w, QStringLiteral("Tampilkan")); // no choice yet: nothing read
            QCOMPARE(w.grid->rowCount(), 0);
            w.typeBox->setKey(a.school.spp);
            w.monthBox->setKey(1);
            click(&w, QStringLiteral("Tampilkan"));
            QCOMPARE(column(w.grid, QStringLiteral("nama")), (QStringList{"Ahmad Fauzi", "Citra Dewi"}));
            // Grid amounts are plain integer strings, while the footer is formatted as rupiah:
            // 250000 + 350000 = Rp600.000.
            QCOMPARE(column(w.grid, QStringLiteral("besartunggakan")), (QStringList{"250000", "350000"}));
            QCOMPARE(w.grid->footerText(QStringLiteral("besartunggakan")), QStringLiteral("Rp600.000"));

            // filterClass must be set before each Filter click. The expected rows show Filter
            // keeping only that class.
            a.filterClass = QStringLiteral("VII Reguler B");
            click(&w, QStringLiteral("Filter"));
            QCOMPARE(column(w.grid, QStringLiteral("nama")), QStringList{"Citra Dewi"});

            a.filterClass = QStringLiteral("VII Reguler A");
            click(&w, QStringLiteral("Filter"));
            QCOMPARE(column(w.grid, QStringLiteral("nama")), QStringList{"Ahmad Fauzi"});
            // Print follows the filtered grid: Ahmad alone is numbered 1, the total is his
            // 250.000, and month key 1 is printed as Juli.
            const QString text = a.print(&w, QStringLiteral("Print"));
            for (const char* expected : {"Pondok Pesantren Darul Ilmi", "TUNGGAKAN PEMBAYARAN SPP",
                                         "Tunggakan Bulan Juli", "No No. Induk Nama Kelas Besar Tunggakan",
                                         "1 2026001 Ahmad Fauzi VII Reguler A 250.000", "Total : 250.000"})
                QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(text));
        });
        // No message box may appear in the whole run, so the empty first Tampilkan must stay
        // silent.
        QVERIFY(a.dialogs.messages.isEmpty());
    }

    // The installment and per-item lists owe the rest of the fee or of the chosen item.
    void installmentAndPerItemLists() {
        Arrears a;
        // Gedung is a one-off 300000 fee. Ahmad's full payment removes him, Budi owes 300000 −
        // 120000 = 180000 and Citra owes all 300000, for a printed total of 480.000.
        a.school.pay({.period = a.ahmad, .type = a.school.gedung, .item = a.school.bangunan, .debet = 300000});
        a.school.pay({.period = a.budi, .type = a.school.gedung, .item = a.school.bangunan, .debet = 120000});
        // Seragam costs 150000, so Budi's 50000 leaves 100000, and Ahmad and Citra owe 150000
        // each: 400000 in all.
        a.school.pay({.period = a.budi, .type = a.school.perlengkapan, .item = a.school.seragam, .debet = 50000});
        a.in<Tftunggakan>("Tftunggakanangsuran", [&](Tftunggakan& w) {
            w.typeBox->setKey(a.school.gedung);
            click(&w, QStringLiteral("Tampilkan"));
            QCOMPARE(column(w.grid, QStringLiteral("nama")), (QStringList{"Budi Santoso", "Citra Dewi"}));
            QCOMPARE(column(w.grid, QStringLiteral("besartunggakan")), (QStringList{"180000", "300000"}));
            const QString text = a.print(&w, QStringLiteral("Print"));
            QVERIFY2(text.contains(QLatin1String("TUNGGAKAN PEMBAYARAN GEDUNG")), qPrintable(text));
            QVERIFY2(text.contains(QLatin1String("Total : 480.000")), qPrintable(text));
        });
        a.in<Tftunggakan>("Tftunggakanperitem", [&](Tftunggakan& w) {
            w.typeBox->setKey(a.school.perlengkapan);
            // The per-item mode needs an item as well as a type; with only the type set, the grid
            // stays empty.
            click(&w, QStringLiteral("Tampilkan")); // no item yet
            QCOMPARE(w.grid->rowCount(), 0);
            w.itemBox->setKey(a.school.seragam);
            click(&w, QStringLiteral("Tampilkan"));
            QCOMPARE(column(w.grid, QStringLiteral("besartunggakan")), (QStringList{"150000", "100000", "150000"}));
            const QString text = a.print(&w, QStringLiteral("Print"));
            QVERIFY2(text.contains(QLatin1String("TUNGGAKAN PEMBAYARAN PERLENGKAPAN Seragam")), qPrintable(text));
            QVERIFY2(text.contains(QLatin1String("Total : 400.000")), qPrintable(text));
        });
        QVERIFY(a.dialogs.messages.isEmpty());
    }

    // The voluntary list: the students of the login year (each once, not last year's enrolments) without
    // a payment of the item; one payment of any amount removes the student. Printed without amounts.
    void voluntaryList() {
        Arrears a;
        // For a voluntary item any amount, here 1000, counts as paid, which is why Ahmad
        // disappears.
        a.school.pay({.period = a.ahmad,
                      .type = a.school.infaq,
                      .item = a.school.infaqMasjid,
                      .debet = 1000,
                      .ket5 = QStringLiteral("Pembayaran 1")});
        a.in<Tftunggakan>("Tftunggakansukarela", [&](Tftunggakan& w) {
            // The voluntary grid has no amount column at all, and its printout has no Total line.
            QVERIFY(w.grid->columnOf(QStringLiteral("besartunggakan")) < 0);
            w.typeBox->setKey(a.school.infaq);
            w.itemBox->setKey(a.school.infaqMasjid);
            click(&w, QStringLiteral("Tampilkan"));
            QCOMPARE(column(w.grid, QStringLiteral("nama")), (QStringList{"Budi Santoso", "Citra Dewi"}));
            a.filterClass = QStringLiteral("VII Reguler A");
            click(&w, QStringLiteral("Filter"));
            QCOMPARE(column(w.grid, QStringLiteral("nama")), QStringList{"Budi Santoso"});
            const QString text = a.print(&w, QStringLiteral("Print"));
            QVERIFY2(text.contains(QLatin1String("TUNGGAKAN PEMBAYARAN INFAQ Infaq Masjid")), qPrintable(text));
            QVERIFY2(text.contains(QLatin1String("1 2026002 Budi Santoso VII Reguler A")), qPrintable(text));
            QVERIFY2(!text.contains(QLatin1String("Total")), qPrintable(text));
        });
    }

    // An empty list prints nothing; a database error while reading is shown, never swallowed.
    void emptyListPrintsNothingAndErrorsAreShown() {
        Arrears a;
        a.in<Tftunggakan>("Tftunggakanangsuran", [&](Tftunggakan& w) {
            // Printing before anything has been shown gives an empty capture, so no preview is
            // made.
            QVERIFY(a.print(&w, QStringLiteral("Print")).isEmpty());
            w.typeBox->setKey(a.school.gedung);
            // Renaming the view makes the next read fail, and exactly one error dialog must
            // follow. Renaming it back lets the same window read the three students who each still
            // owe Gedung.
            a.desk.t.asOwner(QStringLiteral("alter view qrtunggakanangsuran rename to qrtunggakanangsuran_x"));
            click(&w, QStringLiteral("Tampilkan"));
            QCOMPARE(a.dialogs.texts(QStringLiteral("error")).size(), 1);
            a.desk.t.asOwner(QStringLiteral("alter view qrtunggakanangsuran_x rename to qrtunggakanangsuran"));
            click(&w, QStringLiteral("Tampilkan"));
            QCOMPARE(w.grid->rowCount(), 3);
            // The report cannot be prepared (the school's identity is unreadable): told, nothing previewed.
            a.desk.t.asOwner(QStringLiteral("alter table tidentitas rename to tidentitas_x"));
            // With tidentitas renamed, Print must capture nothing and add a second error. The
            // rename is undone at once.
            QVERIFY(a.print(&w, QStringLiteral("Print")).isEmpty());
            QCOMPARE(a.dialogs.texts(QStringLiteral("error")).size(), 2);
            a.desk.t.asOwner(QStringLiteral("alter table tidentitas_x rename to tidentitas"));
        });
    }
};

KALVORO_TEST_CLASS(ArrearsWindowsTest)
#include "tst_arrears_windows.moc"
