/*
 * Drives the discipline windows the way a desk user does, then checks the rows they leave in the
 * database. Each test builds a Pondok, opens a window through p.open with a callback that acts on
 * it, and compares the messages collected in p.dialogs. The scan and post helpers each stand for
 * one user action: type a student code and press Return, or set the punishment and press Post. The
 * later checks join tdpelanggaran to tmpelanggaran, tperiode and tsiswa to see which incident
 * number each stored line belongs to.
 */
#include "admin/core/tfmodul.h"
#include "admin/discipline/studentpanel.h"
#include "admin/discipline/tflaporanpelanggaran.h"
#include "admin/discipline/tfpelanggaranustadz.h"
#include "admin/discipline/violationeditors.h"
#include "admin/discipline/violations.h"
#include "common/datagrid.h"
#include "common/inputboxes.h"
#include "tests/discipline/pondok.h"
#include "tests/support/testmain.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace disciplinetest;
using testsupport::click;
using testsupport::typeInto;

namespace {
// Loads a student as the barcode panel would: the code is typed into its box and Return sends it.
// The window answers by offering an incident number in numberBox, which the tests read right
// after.
void scan(Tfpelanggaranustadz& w, const QString& code) {
    typeInto(w.student->barcodeBox, code);
    QTest::keyClick(w.student->barcodeBox, Qt::Key_Return);
}
// The punishment is set before Post is pressed, so the posted line carries it.
void post(Tfpelanggaranustadz& w, const QString& punishment) {
    w.punishmentBox->setPlainText(punishment);
    click(&w, QStringLiteral("Post"));
}
} // namespace

// QtTest runs each private slot as one test case, and each slot starts from a Pondok of its own.
class ViolationTest : public QObject {
    Q_OBJECT
private slots:
    // Each student loaded starts a new incident; "Ke" joins an existing one; a student is in an incident once;
    // "Batal" removes that student's line only, and the incident with its last line.
    void incidentsOfTheDay() {
        Pondok p;
        // The clock is pinned so every line posted below falls on the same day and the incident
        // numbers repeat from run to run.
        discipline::fixClock(QDateTime(QDate(2027, 2, 10), QTime(9, 0)));
        // A second type worth 25 points. Its key is later expected as the kodepoint of the third
        // student's line.
        const qint64 fight = p.insert("tpointpelanggaran", {{"pelanggaran", "Berkelahi"}, {"point", 25}});
        p.open<Tfpelanggaranustadz>("Tfpelanggaranustadz", [&](Tfpelanggaranustadz& w) {
            // Before any pick the window offers the type Pondok set up as p.lateType. The expected
            // rows below show lines posted without a pick carry that key.
            QCOMPARE(w.typeBox->text(), QStringLiteral("Terlambat Kembali"));
            // A lower-case code still finds the student, since S001 later loads the same student.
            scan(w, QStringLiteral("s001"));
            // No incident is stored yet, so the first student is offered number 1.
            QCOMPARE(w.numberBox->value(), 1);
            w.incidentBox->setPlainText(QStringLiteral("Bertengkar di asrama"));
            post(w, QStringLiteral("Menghafal surat Yasin"));
            QCOMPARE(w.grid->rowCount(), 1);
            // A second post for the same student under number 1 stores nothing and raises only the
            // alreadySaved message.
            post(w, QStringLiteral("Lagi")); // the same student twice under one number
            QCOMPARE(p.dialogs.texts(QStringLiteral("information")), QStringList{violations::alreadySaved});

            scan(w, QStringLiteral("S002"));
            // Number 1 is now taken, so the next student loaded is offered 2.
            QCOMPARE(w.numberBox->value(), 2);
            post(w, QStringLiteral("Membersihkan halaman"));
            scan(w, QStringLiteral("S003"));
            QCOMPARE(w.numberBox->value(), 3);
            // Choosing 1 by hand makes this student's line join the first incident instead of
            // opening a third.
            w.numberBox->setValue(1);
            // This handler runs when typeButton opens the PointPicker. Typing "kelahi" and
            // pressing Return filters the list to the one matching type, whose row is then picked
            // with Ok.
            p.on.insert(QStringLiteral("PointPicker"), [&](QDialog& d) {
                auto& picker = dynamic_cast<PointPicker&>(d);
                typeInto(picker.nameBox, QStringLiteral("kelahi"));
                QTest::keyClick(picker.nameBox, Qt::Key_Return);
                QCOMPARE(picker.grid->rowCount(), 1);
                picker.grid->setCurrentRow(0);
                click(&picker, QStringLiteral("Ok"));
            });
            w.typeButton->click();
            // The picked type's point value, 25, shows before the line is posted.
            QCOMPARE(w.pointBox->text(), QStringLiteral("25"));
            post(w, QStringLiteral("Menyapu masjid"));
            // Incident 1 now has two lines, yet the grid holds one row, so it does not list every
            // line of the incident.
            QCOMPARE(w.grid->rowCount(), 1);
        });
        // Lists every stored line as "ke name typekey", ordered by incident number and then line
        // key, so the posting order inside an incident also shows.
        const auto incidents = [&] {
            QStringList out;
            for (const QSqlRecord& r :
                 db::queryRows(p.db(), QStringLiteral(
                                           "select m.ke, s.nama, d.kodepoint from tdpelanggaran d join tmpelanggaran m "
                                           "on m.kode=d.kodempelanggaran join tperiode pe on pe.kode=d.kodeperiode "
                                           "join tsiswa s on s.kode=pe.kodesiswa order by m.ke, d.kode")))
                out << QStringLiteral("%1 %2 %3")
                           .arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString());
            return out;
        };
        const QString late = QString::number(p.lateType), fought = QString::number(fight);
        // Incident 1 holds the first and third students and incident 2 the second. The refused
        // repeat post left no line.
        QCOMPARE(incidents(),
                 (QStringList{QStringLiteral("1 Ahmad Fauzi ") + late, QStringLiteral("1 Citra Lestari ") + fought,
                              QStringLiteral("2 Budi Santoso ") + late}));

        // Ahmad's line goes; Citra keeps hers. Then Budi's incident goes with its only line, and the next
        // incident made lists only its own student.
        p.dialogs.clear();
        p.open<Tfpelanggaranustadz>("Tfpelanggaranustadz", [&](Tfpelanggaranustadz& w) {
            scan(w, QStringLiteral("S001"));
            // Incident 1 is chosen so the grid shows this student's line in it, ready to be
            // selected.
            w.numberBox->setValue(1);
            QCOMPARE(w.grid->rowCount(), 1);
            w.grid->setCurrentRow(0);
            click(&w, QStringLiteral("Batal"));
            QCOMPARE(w.grid->rowCount(), 0);
            scan(w, QStringLiteral("S002"));
            w.numberBox->setValue(2);
            w.grid->setCurrentRow(0);
            click(&w, QStringLiteral("Batal"));
            scan(w, QStringLiteral("S003"));
            // Incident 2 is gone, so its number is offered again rather than 3.
            QCOMPARE(w.numberBox->value(), 2);
            post(w, QStringLiteral("Membantu dapur"));
            QCOMPARE(w.grid->rowCount(), 1);
        });
        QCOMPARE(incidents(),
                 (QStringList{QStringLiteral("1 Citra Lestari ") + fought, QStringLiteral("2 Citra Lestari ") + late}));
        // No line may point at an incident that no longer exists. A removed master row must take
        // its detail rows with it.
        QCOMPARE(p.count(QStringLiteral("select count(*) from tdpelanggaran d where not exists "
                                        "(select 1 from tmpelanggaran m where m.kode=d.kodempelanggaran)")),
                 0);
    }

    // Two desks load a student at the same moment and both offer incident 1: the first to post takes it; the
    // other's student gets incident 2, shown in its box and said, and the two incidents stay apart.
    void twoDesksLoadingAtOnceKeepTheirIncidentsApart() {
        Pondok p;
        // A second Tfmodul reads the database file in the desk folder and connects with it. Window
        // b thus posts through a module of its own while a uses the desk's.
        Tfmodul otherModule(nullptr, QStringLiteral("desk2"));
        QString name;
        QVERIFY(otherModule.ReadDBFile(p.desk.folder.path(), name) && otherModule.ConnectDB(name));
        // Both windows share the desk's session, so only the module behind them differs.
        Tfpelanggaranustadz a(p.desk.modul, p.desk.w->session);
        Tfpelanggaranustadz b(otherModule, p.desk.w->session);
        a.show();
        b.show();
        scan(a, QStringLiteral("S001"));
        scan(b, QStringLiteral("S002"));
        // Neither desk has posted yet, so both are offered incident 1.
        QCOMPARE(a.numberBox->value(), 1);
        QCOMPARE(b.numberBox->value(), 1);
        post(a, QStringLiteral("Menyapu"));
        // a took 1 first. b's post finds it in use, stores the line under 2, updates numberBox and
        // says so in one information message.
        post(b, QStringLiteral("Mengepel"));
        QCOMPARE(b.numberBox->value(), 2);
        QCOMPARE(
            p.dialogs.texts(QStringLiteral("information")),
            QStringList{QStringLiteral("Nomor Ke 1 sudah dipakai di komputer lain, pelanggaran dicatat dengan Ke 2")});
        QCOMPARE(a.grid->rowCount(), 1);
        QCOMPARE(b.grid->rowCount(), 1);
        // B's student's further line joins B's incident.
        post(b, QStringLiteral("Lagi"));
        // The repeat is refused with alreadySaved, so b's student already counts as part of
        // incident 2.
        QCOMPARE(p.dialogs.texts(QStringLiteral("information")).last(), violations::alreadySaved);
        QStringList stored;
        for (const QSqlRecord& r : db::queryRows(
                 p.db(),
                 QStringLiteral("select m.ke, s.nama from tdpelanggaran d join tmpelanggaran m on "
                                "m.kode=d.kodempelanggaran join tperiode pe on pe.kode=d.kodeperiode join tsiswa "
                                "s on s.kode=pe.kodesiswa order by m.ke, d.kode")))
            stored << r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString();
        // Exactly one line per incident: the refused repeat added nothing and the two students
        // were not merged.
        QCOMPARE(stored, (QStringList{QStringLiteral("1 Ahmad Fauzi"), QStringLiteral("2 Budi Santoso")}));
    }

    // A failing line leaves no incident behind; with no type at all nothing is posted.
    void postingIsAllOrNothing() {
        Pondok p;
        // A function raising an exception, run as the database owner, is hooked before every
        // insert into tdpelanggaran. No detail line of a post can then be written.
        p.desk.t.asOwner(QStringLiteral("create function refuse() returns trigger language plpgsql as "
                                        "$$ begin raise exception 'disk penuh'; end $$"));
        p.desk.t.asOwner(QStringLiteral("create trigger refuse before insert on tdpelanggaran "
                                        "for each row execute function refuse()"));
        p.open<Tfpelanggaranustadz>("Tfpelanggaranustadz", [&](Tfpelanggaranustadz& w) {
            scan(w, QStringLiteral("S001"));
            post(w, QStringLiteral("Menyapu"));
            // The failed post surfaces as exactly one error message.
            QCOMPARE(p.dialogs.texts(QStringLiteral("error")).size(), 1);
        });
        // Not even the incident row remains. The master row and its line are stored together or
        // not at all.
        QCOMPARE(p.count(QStringLiteral("select count(*) from tmpelanggaran")), 0);

        // Every type is flagged deleted, so the window has no type to offer when it opens.
        db::RunCommand(p.db(), QStringLiteral("update tpointpelanggaran set isdelete=true"));
        p.open<Tfpelanggaranustadz>("Tfpelanggaranustadz", [&](Tfpelanggaranustadz& w) {
            QVERIFY(w.typeBox->text().isEmpty());
            scan(w, QStringLiteral("S001"));
            post(w, QStringLiteral("Menyapu"));
            // Post without a type stores nothing and moves the focus to the type button for the
            // user to pick one.
            QCOMPARE(w.focusWidget(), w.typeButton);
        });
        QCOMPARE(p.count(QStringLiteral("select count(*) from tdpelanggaran")), 0);
    }

    // A flagged type leaves the master list and the window's first type, but stays in "Daftar Point".
    void flaggedType() {
        Pondok p;
        p.open<Tfmpointpelanggaran>("Tfmpointpelanggaran", [&](Tfmpointpelanggaran& w) {
            // Pondok starts with one violation type in the list.
            QCOMPARE(w.grid->rowCount(), 1);
            w.grid->setCurrentRow(0);
            // Hapus raises the confirm message checked after the window closes, and the row leaves
            // the grid.
            click(&w, QStringLiteral("Hapus"));
            QCOMPARE(w.grid->rowCount(), 0);
        });
        QCOMPARE(p.dialogs.texts(QStringLiteral("confirm")), QStringList{QStringLiteral("Anda Ingin Hapus Data?")});
        p.open<Tfpelanggaranustadz>("Tfpelanggaranustadz", [&](Tfpelanggaranustadz& w) {
            // The flagged type is no longer the window's first type, so the box starts empty.
            QVERIFY(w.typeBox->text().isEmpty());
            p.on.insert(QStringLiteral("PointPicker"), [&](QDialog& d) {
                auto& picker = dynamic_cast<PointPicker&>(d);
                // The picker still lists the flagged type, and picking it fills the type box.
                QCOMPARE(picker.grid->rowCount(), 1);
                picker.grid->setCurrentRow(0);
                click(&picker, QStringLiteral("Ok"));
            });
            w.typeButton->click();
            QCOMPARE(w.typeBox->text(), QStringLiteral("Terlambat Kembali"));
        });
    }

    // The reports: the date range includes both ends; the per-student report lists one student.
    void reports() {
        Pondok p;
        // Records a line straight through violations::record, numbered with nextNumber for its own
        // day, so the reports have data without going through a window.
        const auto add = [&](qint64 period, QDate day, const char* punishment) {
            violations::Violation v;
            v.date = day;
            v.number = violations::nextNumber(p.db(), day);
            v.period = period;
            v.type = p.lateType;
            v.punishment = QString::fromLatin1(punishment);
            v.user = p.user;
            QCOMPARE(violations::record(p.db(), v), violations::Outcome::Saved);
        };
        add(p.ahmad, QDate(2027, 2, 1), "Menyapu aula");
        add(p.budi, QDate(2027, 2, 3), "Menghafal doa");
        add(p.citra, QDate(2027, 2, 4), "Membersihkan kamar mandi");
        // One day before the range: it must be missing from the date report but present in the
        // student's report.
        add(p.ahmad, QDate(2027, 1, 31), "Mencuci piring");
        QString printed;
        // printed is handed to p.readPreview so the Print clicks below leave their text in it for
        // the checks after each window.
        p.readPreview(printed);
        p.open<Tflaporanpelanggaran>("Tflaporanpelanggaran", [&](Tflaporanpelanggaran& w) {
            // The report is empty until Tampilkan is pressed.
            QCOMPARE(w.grid->rowCount(), 0);
            w.fromBox->setValue(QDate(2027, 2, 1));
            w.toBox->setValue(QDate(2027, 2, 3));
            click(&w, QStringLiteral("Tampilkan"));
            // Both ends count: the lines of 1 and 3 February fall inside the range, while those of
            // 31 January and 4 February do not, giving 2 rows.
            QCOMPARE(w.grid->rowCount(), 2);
            click(&w, QStringLiteral("Print"));
        });
        // Title, institution name, both punishments in range, the user's name and the page number
        // must all be on the printed page.
        for (const char* text : {"LAPORAN PELANGGARAN SISWA", "Pondok Pesantren Darul Ilmi", "Menyapu aula",
                                 "Menghafal doa", "Pak Joko", "Halaman 1"})
            QVERIFY2(printed.contains(QLatin1String(text)), text);
        QVERIFY(!printed.contains(QStringLiteral("Mencuci piring")));
        p.open<Tflaporanpelanggaransiswa>("Tflaporanpelanggaransiswa", [&](Tflaporanpelanggaransiswa& w) {
            typeInto(w.student->barcodeBox, QStringLiteral("S001"));
            QTest::keyClick(w.student->barcodeBox, Qt::Key_Return);
            // The student's two lines are listed, one of them outside the earlier date range.
            QCOMPARE(w.grid->rowCount(), 2);
            click(&w, QStringLiteral("Print"));
        });
        for (const char* text : {"LAPORAN PELANGGARAN PER SISWA", "Ahmad Fauzi", "Menyapu aula", "Mencuci piring"})
            QVERIFY2(printed.contains(QLatin1String(text)), text);
        // Another student's line must not reach the per-student report.
        QVERIFY(!printed.contains(QStringLiteral("Menghafal doa")));
    }
};

KALVORO_TEST_CLASS(ViolationTest)
#include "tst_violations.moc"
