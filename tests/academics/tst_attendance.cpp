/*
 * Drives the student attendance window, its two print windows and the attendance helpers against a
 * test school database, checking what each action writes to tabsensisiswa (one row per student and
 * day) and tabsensirekapsiswa (one row per student and month, one column per day). The helper
 * listed reads the grid's noinduk column in row order. recapDay reads one day column of a
 * student's recap row, and record double-clicks a row and scripts the modal dialog it opens. Each
 * test builds its own School and FakeDialogs, so collected dialog texts stay empty unless a
 * warning is expected. The window's date must be set before "Proses Siswa Masuk Semua", since it
 * decides tgl, the periode text and the recap column.
 */
#include "admin/academics/attendance.h"
#include "admin/academics/tfcetakabsensi.h"
#include "admin/academics/tfpresensisiswa.h"
#include "common/datagrid.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "tests/academics/school.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>

using namespace testsupport;
using namespace academicstest;

namespace attendancetest {

// The fixed day most tests set; its rows carry the periode 'Nopember-2026'.
const QDate kDay(2026, 11, 30);

// Rows come back in display order; record takes a student's index here as the row to edit, so a
// student not listed gives -1.
QStringList listed(const Tfpresensisiswa& w) {
    QStringList out;
    for (int row = 0; row < w.grid->rowCount(); ++row)
        out << w.grid->value(row, QStringLiteral("noinduk")).toString();
    return out;
}

// The recap day of a student in the month of kDay; null without a recap row or value.
QVariant recapDay(School& s, qint64 periode, const QDate& day = kDay) {
    // The day column is spliced into the SQL text because a column name cannot be a bound value;
    // only kodeperiode and the month text are bound.
    return s.value(QStringLiteral("select ") + attendance::dayColumn(day) +
                       QStringLiteral(" from tabsensirekapsiswa where kodeperiode=:p and periode=:m"),
                   {{"p", periode}, {"m", attendance::periodeOf(day)}});
}

// Double-clicks a student's row and records the choice in the dialog.
void record(Tfpresensisiswa& w, const QString& noinduk, const QString& choice) {
    // ModalScript answers the dialog that editRow opens; the cast is on a reference, so any other
    // dialog type throws std::bad_cast instead of giving null.
    ModalScript script([&](QDialog& d) {
        auto& dialog = dynamic_cast<Tfpresensisiswa2&>(d);
        QCOMPARE(dialog.noindukBox->text(), noinduk);
        // The dialog opens with the Sakit choice checked every time, whatever the student's
        // current mark.
        QVERIFY(dialog.sakitChoice->isChecked());
        // The choice is found by its visible text; a text matching no button leaves Sakit checked,
        // so a misspelt choice records Sakit.
        for (QRadioButton* b : dialog.findChildren<QRadioButton*>())
            if (b->text() == choice)
                b->setChecked(true);
        dialog.applyButton->click();
    });
    // indexOf returns qsizetype while editRow takes an int.
    w.editRow(int(listed(w).indexOf(noinduk)));
}

} // namespace attendancetest

using namespace attendancetest;

class AttendanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // First run: every current member present, recap 1; a sick student stays sick through a second
    // run; a student enrolled later gets a row on the next run; leavers and graduates none.
    void repeatedRunsKeepRecordedAbsences() {
        FakeDialogs dialogs;
        School s;
        Tfpresensisiswa w(s.modul, s.session);
        w.show();
        w.dateBox->setDate(kDay);
        click(&w, QStringLiteral("Proses Siswa Masuk Semua"));
        // The leaver and the graduate are not listed; only the four current members get a row.
        QCOMPARE(listed(w), (QStringList{"1001", "1002", "1003", "2001"}));
        // Every row of the run is marked present (m=1) with the default hours 07:00 and 13:00.
        QCOMPARE(s.count(QStringLiteral(
                             "select count(*) from tabsensisiswa where tgl=:d and m=1 and periode='Nopember-2026' "
                             "and jam_masuk='07:00' and jam_keluar='13:00'"),
                         {{"d", kDay}}),
                 4);
        for (qint64 p : {s.ahmad, s.budi, s.citra, s.dewi})
            QCOMPARE(recapDay(s, p).toInt(), 1);
        QVERIFY(recapDay(s, s.leaver).isNull());
        QVERIFY(recapDay(s, s.graduate).isNull());
        shot(w, QStringLiteral("presensi"));

        // Recording Sakit clears the present mark and the arrival time and sets the recap day to
        // 0; grid row 1 is 1002 in the listed order and is refreshed to show s=1.
        record(w, QStringLiteral("1002"), QStringLiteral("Sakit"));
        const QSqlRecord sick =
            s.row(QStringLiteral("select * from tabsensisiswa where kodeperiode=:p"), {{"p", s.budi}});
        QCOMPARE(sick.value("s").toInt(), 1);
        QCOMPARE(sick.value("m").toInt(), 0);
        QVERIFY(sick.value("jam_masuk").isNull());
        QCOMPARE(recapDay(s, s.budi).toInt(), 0);
        QCOMPARE(w.grid->value(1, QStringLiteral("s")).toInt(), 1);

        // After enrolling a new student, the second run adds only the missing row (5 in all) and
        // leaves Budi's recorded Sakit and his recap day untouched.
        const qint64 late = s.student("1006", "Gilang Baru", s.vii);
        click(&w, QStringLiteral("Proses Siswa Masuk Semua"));
        QCOMPARE(s.count(QStringLiteral("select count(*) from tabsensisiswa")), 5);
        QCOMPARE(s.row(QStringLiteral("select * from tabsensisiswa where kodeperiode=:p"), {{"p", s.budi}})
                     .value("s")
                     .toInt(),
                 1);
        QCOMPARE(recapDay(s, s.budi).toInt(), 0);
        QCOMPARE(recapDay(s, late).toInt(), 1);
        QCOMPARE(s.count(QStringLiteral("select count(*) from tabsensirekapsiswa")), 5);

        // Present again, then the counts of the month.
        record(w, QStringLiteral("1002"), QStringLiteral("Izin"));
        // Going from Alpha back to Masuk restores the recap day to 1.
        record(w, QStringLiteral("1003"), QStringLiteral("Alpha (Tanpa Keterangan)"));
        record(w, QStringLiteral("1003"), QStringLiteral("Masuk"));
        QCOMPARE(recapDay(s, s.citra).toInt(), 1);
        const QSqlRecord recap =
            s.row(QStringLiteral("select * from qrabsensirekapsiswa where kodeperiode=:p"), {{"p", s.budi}});
        QCOMPARE(recap.value("i").toDouble(), 1.0);
        QCOMPARE(recap.value("s").toDouble(), 0.0);
        QCOMPARE(recap.value("m").toDouble(), 0.0);
        // The qrabsensisiswa view carries the guardian's phone number given to Budi by School.
        QCOMPARE(s.value(QStringLiteral("select nohpwali from qrabsensisiswa where kodeperiode=:p"), {{"p", s.budi}})
                     .toString(),
                 QStringLiteral("081200000000"));
        // None of the runs or recordings showed a dialog.
        QVERIFY(dialogs.texts().isEmpty());
    }

    // The window's date gives the day column and the month; the 1st and the 31st.
    void theWindowsDateGivesDayAndMonth() {
        FakeDialogs dialogs;
        School s;
        Tfpresensisiswa w(s.modul, s.session);
        w.show();
        // The last day of one month and the first of the next: each run writes a separate recap
        // row per student under its own periode, t31 for January and t1 for February, 4 rows each.
        for (const QDate& day : {QDate(2026, 1, 31), QDate(2026, 2, 1)}) {
            w.dateBox->setDate(day);
            click(&w, QStringLiteral("Proses Siswa Masuk Semua"));
            QCOMPARE(recapDay(s, s.ahmad, day).toInt(), 1);
            QCOMPARE(s.value(QStringLiteral("select periode from tabsensisiswa where tgl=:d limit 1"), {{"d", day}})
                         .toString(),
                     attendance::periodeOf(day));
        }
        QCOMPARE(
            s.count(QStringLiteral("select count(*) from tabsensirekapsiswa where periode='Januari-2026' and t31=1")),
            4);
        QCOMPARE(
            s.count(QStringLiteral("select count(*) from tabsensirekapsiswa where periode='Februari-2026' and t1=1")),
            4);

        // The search lists the matching row of the chosen date only.
        typeInto(w.searchBox, QStringLiteral("1002"));
        // Return in the search box and the Cari button both search, and only rows of the window's
        // date (2026-02-01) are listed.
        QTest::keyClick(w.searchBox, Qt::Key_Return);
        QCOMPARE(listed(w), QStringList{"1002"});
        QCOMPARE(w.grid->value(0, QStringLiteral("tgl")).toDate(), QDate(2026, 2, 1));
        typeInto(w.searchBox, QStringLiteral("sar"));
        click(&w, QStringLiteral("Cari"));
        QCOMPARE(listed(w), QStringList{"2001"});

        // A student whose recap row is gone gets it back when recorded.
        db::RunCommand(s.t.db(), QStringLiteral("delete from tabsensirekapsiswa where kodeperiode=:p"),
                       {{"p", s.dewi}});
        record(w, QStringLiteral("2001"), QStringLiteral("Sakit"));
        QCOMPARE(recapDay(s, s.dewi, QDate(2026, 2, 1)).toInt(), 0);
        QVERIFY(dialogs.texts().isEmpty());
    }

    // The server on UTC and this workstation's clock hours off: the window offers the school's day and
    // the run records it.
    void runRecordsTheSchoolsDay() {
        FakeDialogs dialogs;
        School s;
        ClockOffByHours clock(s.t);
        s.connectDesk(s.modul);
        Tfpresensisiswa w(s.modul, s.session);
        w.show();
        // The date box starts on clock.schoolToday(), not on the workstation's own date.
        QCOMPARE(w.dateBox->date(), clock.schoolToday());
        click(&w, QStringLiteral("Proses Siswa Masuk Semua"));
        QCOMPARE(
            s.count(QStringLiteral("select count(*) from tabsensisiswa where tgl=:d"), {{"d", clock.schoolToday()}}),
            4);
        QVERIFY(dialogs.texts().isEmpty());
    }

    // Another desk is inside its "Sakit" for Ahmad's day when this desk records "Masuk": this desk waits,
    // and the day and the month recap end as one desk left them, never one desk's day with the other's recap.
    void twoDesksMarkingOneDay() {
        FakeDialogs dialogs;
        School s;
        Tfpresensisiswa w(s.modul, s.session);
        w.show();
        w.dateBox->setDate(kDay);
        click(&w, QStringLiteral("Proses Siswa Masuk Semua"));
        // count returns the query's single value, here the kode of Ahmad's day row.
        const qint64 day =
            s.count(QStringLiteral("select kode from tabsensisiswa where kodeperiode=:p"), {{"p", s.ahmad}});
        OtherDesk other(s.t, QStringLiteral("desk2"));
        // The other desk opens a transaction marking Sakit and commits only once one other session
        // waits on it, so record below blocks until then.
        other.begin([&](db::Database& d) { attendance::setMark(d, day, attendance::Mark::Sakit); });
        other.commitWhenWaitedOn(1);
        record(w, QStringLiteral("1001"), QStringLiteral("Masuk"));
        QCOMPARE(other.finish(), QString());
        // m * 10 + s = 10 means m=1 and s=0: this desk's Masuk, written after the other desk's
        // commit, is what stays, and the recap day 1 matches it.
        QCOMPARE(s.count(QStringLiteral("select m * 10 + s from tabsensisiswa where kode=:k"), {{"k", day}}), 10);
        QCOMPARE(recapDay(s, s.ahmad).toInt(), 1);
        QVERIFY(dialogs.texts().isEmpty());
    }

    void yearWithoutStudentsIsTold() {
        FakeDialogs dialogs;
        School s;
        // A new school year with no enrolments: the run warns with this exact text and writes no
        // rows.
        s.session.kodethnpelajaranlogin = s.add("tmthnpelajaran", {{"thnpelajaran", "2027/2028"}});
        Tfpresensisiswa w(s.modul, s.session);
        w.show();
        click(&w, QStringLiteral("Proses Siswa Masuk Semua"));
        QCOMPARE(dialogs.texts(QStringLiteral("warning")),
                 QStringList{QStringLiteral("Data Siswa Belum Dimasukkan,\r\nSilahkan Masukkan Terlebih Dahulu")});
        QCOMPARE(s.count(QStringLiteral("select count(*) from tabsensisiswa")), 0);
    }

    // The daily list and the month recap of a class, read back from the PDF; last December printed
    // after the year turned.
    void dailyAndRecapPrints() {
        FakeDialogs dialogs;
        School s;
        // markAllPresent fills two December 2025 days and kDay directly through the database,
        // without the window; Budi's 2 December row is then set Sakit.
        for (const QDate& day : {QDate(2025, 12, 1), QDate(2025, 12, 2), kDay})
            attendance::markAllPresent(s.t.db(), s.year, day);
        const qint64 sick = s.value(QStringLiteral("select kode from tabsensisiswa where kodeperiode=:p and tgl=:d"),
                                    {{"p", s.budi}, {"d", QDate(2025, 12, 2)}})
                                .toLongLong();
        attendance::setMark(s.t.db(), sick, attendance::Mark::Sakit);
        QTemporaryDir dir;
        {
            Tfcetakabsensihariansiswa w(s.modul);
            w.show();
            w.dateBox->setDate(kDay);
            // Print without a class shows no preview, only the one warning.
            QCOMPARE(print(w, QStringLiteral("Print"), dir).previews, 0);
            QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Pilih Dahulu Kelas")});
            w.classBox->setKey(s.vii);
            const Printed p = print(w, QStringLiteral("Print"), dir);
            QCOMPARE(p.previews, 1);
            const QString text = p.pages.join(QString());
            QVERIFY(text.contains(QLatin1String("LAPORAN ABSENSI HARIAN SISWA")));
            // Either spelling of the month is accepted in the printed date.
            QVERIFY(text.contains(QLatin1String("30 November 2026")) ||
                    text.contains(QLatin1String("30 Nopember 2026")));
            QVERIFY2(QRegularExpression(
                         QStringLiteral(R"(No\s+No\. Induk\s+Nama\s+Kelas\s+Jam Masuk\s+Jam Keluar\s+S\s+I\s+A)"))
                         .match(text)
                         .hasMatch(),
                     qPrintable(text));
            QVERIFY(QRegularExpression(
                        QStringLiteral(R"(1\s+1001\s+Ahmad Fauzan\s+VII Reguler A\s+07:00\s+13:00\s+0\s+0\s+0)"))
                        .match(text)
                        .hasMatch());
            // A student outside class VII is left out of the class list.
            QVERIFY(!text.contains(QLatin1String("Dewi")));
            keepPdf(p.pdf, QStringLiteral("harian"));
        }
        Tfcetakabsensirekapsiswa w(s.modul);
        w.show();
        // Index 10 of the twelve months is November, spelt Nopember, which periode() joins with
        // the year.
        QCOMPARE(w.monthBox->count(), 12);
        QCOMPARE(w.monthBox->itemText(10), QStringLiteral("Nopember"));
        w.classBox->setKey(s.vii);
        w.monthBox->setCurrentIndex(10);
        w.yearBox->setValue(2026);
        Printed p = print(w, QStringLiteral("Print"), dir);
        QCOMPARE(p.previews, 1);
        QVERIFY(p.pages.join(QString()).contains(QLatin1String("Nopember-2026")));
        // Every page of the recap is wider than tall.
        for (const QSizeF& size : p.sizes) // landscape A4
            QVERIFY(size.width() > size.height());
        keepPdf(p.pdf, QStringLiteral("rekap"));

        w.monthBox->setCurrentIndex(11);
        w.yearBox->setValue(2025);
        QCOMPARE(w.periode(), QStringLiteral("Desember-2025"));
        p = print(w, QStringLiteral("Print"), dir);
        QCOMPARE(p.previews, 1);
        const QString text = p.pages.join(QString());
        QVERIFY(text.contains(QLatin1String("LAPORAN ABSENSI REKAP SISWA")));
        QVERIFY(text.contains(QLatin1String("Desember-2025")));
        QVERIFY(QRegularExpression(QStringLiteral(R"(Total)")).match(text).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral(R"(S\s+I\s+A\s+Masuk)")).match(text).hasMatch());
        // Budi: present on the 1st, sick on the 2nd.
        QVERIFY2(QRegularExpression(QStringLiteral(R"(1002\s+Budi Santoso\s+VII Reguler A\s+1\s+0\s+1\s+0\s+0\s+1)"))
                     .match(text)
                     .hasMatch(),
                 qPrintable(text));
    }
};

KALVORO_TEST_CLASS(AttendanceTest)
#include "tst_attendance.moc"
