/*
 * Drives the discipline permit windows from start to finish against a fresh Pondok fixture
 * database. A board posts a request, a teacher approves it, a guard lets the student out and
 * prints the pass, a return check marks lateness, and a punishment dialog records the incident.
 * Each test fixes the clock with discipline::fixClock before acting, because deadlines, waiting
 * periods and stamps are all taken from it. Windows are opened through p.open with a callback that
 * runs while they are shown. Results are checked through the fixture's recorded dialogs, the grid
 * contents and direct SQL counts. Other tests cover refusals, concurrent desks, stale rows,
 * failing inserts and the daily lists.
 */
#include "admin/discipline/permits.h"
#include "admin/discipline/studentpanel.h"
#include "admin/discipline/tfchecksantrikembali.h"
#include "admin/discipline/tfdaftarsantri.h"
#include "admin/discipline/tfhukuman.h"
#include "admin/discipline/tfizinsatpam.h"
#include "admin/discipline/tfizinustadz.h"
#include "admin/discipline/tfizinzempa.h"
#include "common/datagrid.h"
#include "common/inputboxes.h"
#include "tests/discipline/pondok.h"
#include "tests/support/testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace disciplinetest;
using testsupport::click;

namespace {
// Builds a date-time with seconds defaulting to zero, so data rows can state exact boundaries such
// as one second past a deadline.
QDateTime at(int y, int m, int d, int h, int min, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}
// Picks the family's table set: home leave when home is true, otherwise leave-out. The tests then
// query f.pending and f.exits instead of naming the tables, so one test body serves both families.
const permits::Family& family(bool home) {
    return home ? permits::Family::homeLeaveFamily() : permits::Family::leaveOut();
}
// Chooses which registered window name to open, so each data row drives the leave-out or the
// home-leave variant of the same desk.
const char* windowOf(bool home, const char* leaveOut, const char* homeLeave) {
    return home ? homeLeave : leaveOut;
}
} // namespace

// Each slot builds its own Pondok fixture, so no state carries between tests; a slot ending in
// _data feeds rows to the slot of the same name without the suffix.
class PermitTest : public QObject {
    Q_OBJECT
private slots:
    // The way of a permit through the four desks and the punishment of the late return.
    void permitFromRequestToPunishment_data() {
        QTest::addColumn<bool>("home");
        QTest::addColumn<QDateTime>("leaving");
        QTest::addColumn<int>("length");
        QTest::addColumn<QDateTime>("back");
        QTest::addColumn<QString>("due");   // tgl_sampai of the exit as the pass prints it
        QTest::addColumn<QString>("title"); // of the pass
        // Leave-out due is the exit time plus the length in hours: 14:00 plus 2 gives 16:00:00, so
        // a return at 16:00:01 is late.
        QTest::newRow("leave-out, back one second late")
            << false << at(2027, 1, 31, 14, 0) << 2 << at(2027, 1, 31, 16, 0, 1)
            << QStringLiteral("31/01/2027 16:00:00") << QStringLiteral("BUKTI IZIN KELUAR");
        // Home-leave due is the start date plus the length in days: 5 March plus 2 gives 7 March.
        // As the rules test shows, a return on the due day itself already counts as late.
        QTest::newRow("home leave, back on the due day")
            << true << at(2027, 3, 5, 8, 0) << 2 << at(2027, 3, 7, 7, 0) << QStringLiteral("07/03/2027")
            << QStringLiteral("BUKTI IZIN PULANG");
    }
    void permitFromRequestToPunishment() {
        QFETCH(bool, home);
        QFETCH(QDateTime, leaving);
        QFETCH(int, length);
        QFETCH(QDateTime, back);
        QFETCH(QString, due);
        QFETCH(QString, title);
        const permits::Family& f = family(home);
        Pondok p;
        // Starts half an hour before leaving, so the request is posted before the exit while the
        // board's date box still shows the leaving date.
        discipline::fixClock(leaving.addSecs(-1800));

        // The board records the request for the student chosen in the picker.
        p.pickStudent(QStringLiteral("Ahmad"));
        p.open<PermitBoard>(windowOf(home, "Tfizinkeluarzempa", "Tfiziinpulangzempa"), [&](PermitBoard& w) {
            QCOMPARE(w.dateBox->value(), leaving.date());
            // A post before any student is picked must store nothing; the count of exactly one
            // pending row below depends on it.
            click(&w, QStringLiteral("Post")); // nobody yet: nothing saved
            w.student->pickerButton->click();
            QCOMPARE(w.student->nameBox->text(), QStringLiteral("Ahmad Fauzi"));
            w.lengthBox->setValue(length);
            // Padded on both sides so the later query, which matches the bare text, proves the
            // reason is trimmed when saved.
            w.reasonBox->setPlainText(QStringLiteral("  Membeli kitab  "));
            click(&w, QStringLiteral("Post"));
            QCOMPARE(w.grid->rowCount(), 1);
            // A successful post adds the request to the board's grid and resets the length box to
            // zero.
            QCOMPARE(w.lengthBox->value(), 0);
        });
        // Only a board request is stored: isguru is false and the posting user is kept as
        // kodeuserzempa.
        QCOMPARE(p.count(QStringLiteral("select count(*) from ") + f.pending +
                             QStringLiteral(" where not isguru and ket='Membeli kitab' and kodeuserzempa=:u"),
                         {{QStringLiteral("u"), p.user}}),
                 1);

        // The teacher approves it, takes the approval back, and approves it again.
        p.open<PermitTeacher>(windowOf(home, "Tfizinkeluarustadz", "Tfizinpulangustadz"), [&](PermitTeacher& w) {
            // The board's request reaches the teacher's list; posting the selected row moves it
            // into the approved grid.
            QCOMPARE(w.requestGrid->rowCount(), 1);
            w.requestGrid->setCurrentRow(0);
            click(&w, QStringLiteral("Post"));
            QCOMPARE(w.requestGrid->rowCount(), 0);
            QCOMPARE(w.approvedGrid->rowCount(), 1);
            w.approvedGrid->setCurrentRow(0);
            // Cancelling an approval asks for confirmation first and returns the request to the
            // request grid; the confirmation text is checked once the window closes.
            click(&w, QStringLiteral("Batal"));
            QCOMPARE(w.requestGrid->rowCount(), 1);
            QCOMPARE(w.approvedGrid->rowCount(), 0);
            w.requestGrid->setCurrentRow(0);
            click(&w, QStringLiteral("Post"));
            QCOMPARE(w.approvedGrid->rowCount(), 1);
        });
        QVERIFY(p.dialogs.texts(QStringLiteral("confirm")).contains(QStringLiteral("Anda Ingin Membatalkan?")));

        // The guard lets the student out and prints the pass.
        discipline::fixClock(leaving);
        QString pass;
        // pass receives the text of the preview printed later by the guard window, so it can be
        // searched after the window has closed.
        p.readPreview(pass);
        p.open<PermitGuard>(windowOf(home, "Tfizinkeluarsatpam", "Tfizinpulangsatpam"), [&](PermitGuard& w) {
            QCOMPARE(w.permitGrid->rowCount(), 1);
            w.permitGrid->setCurrentRow(0);
            click(&w, QStringLiteral("Post"));
            QCOMPARE(w.permitGrid->rowCount(), 0);
            QCOMPARE(w.exitGrid->rowCount(), 1);
            // jamsampai shows the due moment in the family's format: date and time for leave-out,
            // date only for home leave.
            QCOMPARE(w.exitGrid->value(0, QStringLiteral("jamsampai")).toString(), due);
            w.exitGrid->setCurrentRow(0);
            click(&w, QStringLiteral("Print"));
        });
        // Letting the student out consumes the pending permit, so the pending table is empty
        // again.
        QCOMPARE(p.count(QStringLiteral("select count(*) from ") + f.pending), 0);
        for (const QString& text :
             {QStringLiteral("Pondok Pesantren Darul Ilmi"), title, QStringLiteral("2026001"),
              QStringLiteral("Ahmad Fauzi"), QStringLiteral("VIII Reguler"), due, QStringLiteral("Membeli kitab"),
              QStringLiteral("Petugas,"), QStringLiteral("Pak Joko")})
            QVERIFY2(pass.contains(text), qPrintable(text + QStringLiteral(" missing in:\n") + pass));
        // The start is printed in the same format as the due value: with the time for leave-out,
        // the date alone for home leave.
        QVERIFY(pass.contains(
            leaving.toString(home ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM/yyyy HH:mm:ss"))));

        // Back after the deadline: late, and the waiting period runs from the return.
        discipline::fixClock(back);
        p.open<ReturnCheck>(windowOf(home, "Tfchecksantrikembalikeluar", "Tfchecksantrikembalipulang"),
                            [&](ReturnCheck& w) {
                                QCOMPARE(w.outGrid->rowCount(), 1);
                                w.outGrid->setCurrentRow(0);
                                // Checking the return moves the exit from the out grid to the
                                // return grid and labels it late, since back is after the due in
                                // both rows.
                                click(&w, QStringLiteral("Check"));
                                QCOMPARE(w.outGrid->rowCount(), 0);
                                QCOMPARE(w.returnGrid->rowCount(), 1);
                                QCOMPARE(w.returnGrid->value(0, QStringLiteral("ket_terlambat")).toString(),
                                         QStringLiteral("Terlambat"));
                            });
        const auto exit =
            db::queryRows(p.db(), QStringLiteral("select iskembali, tgl_tenggang, kodesatpam, jam from ") + f.exits);
        QCOMPARE(exit.size(), 1);
        QVERIFY(exit.first().value(0).toBool());
        // tgl_tenggang is the end of the waiting period, one month from the return date rather
        // than from the exit.
        QCOMPARE(exit.first().value(1).toDate(), back.date().addMonths(1));
        // kodesatpam records the user of the guard desk that let the student out, here the fixture
        // user.
        QCOMPARE(exit.first().value(2).toLongLong(), p.user);
        // jam keeps the requested permit length.
        QCOMPARE(exit.first().value(3).toInt(), length);

        // The late return is punished; it stays listed afterwards.
        p.on.insert(home ? QStringLiteral("Tfinputhukumanizinpulang") : QStringLiteral("Tfinputhukumanizinkeluar"),
                    [&](QDialog& d) {
                        auto& e = dynamic_cast<PunishmentEntry&>(d);
                        QCOMPARE(e.student->nameBox->text(), QStringLiteral("Ahmad Fauzi"));
                        // The number box starts at 1, since the student has no earlier incident.
                        QCOMPARE(e.numberBox->value(), 1);
                        e.punishmentBox->setPlainText(QStringLiteral("Membersihkan masjid"));
                        // Posting with a punishment but no type stores no detail row.
                        click(&e, QStringLiteral("Post")); // no type chosen: nothing saved
                        QCOMPARE(p.count(QStringLiteral("select count(*) from tdpelanggaran")), 0);
                        e.typeBox->setCurrentText(QStringLiteral("Terlambat Kembali"));
                        // Choosing the type fills in its points.
                        QCOMPARE(e.pointBox->text(), QStringLiteral("10"));
                        e.incidentBox->setPlainText(QStringLiteral("Kembali setelah batas waktu"));
                        e.adviceBox->setPlainText(QStringLiteral("Pulang lebih awal"));
                        click(&e, QStringLiteral("Post"));
                        // A successful post clears the punishment text.
                        QVERIFY(e.punishmentBox->toPlainText().isEmpty());
                        e.punishmentBox->setPlainText(QStringLiteral("Lagi"));
                        // A second post with new text: the checks below require exactly one stored
                        // incident and one information message, so this repeat must add neither.
                        click(&e, QStringLiteral("Post"));
                    });
        p.open<LateReturns>(windowOf(home, "Tfhukumanizinkeluar", "Tfhukumanizinpulang"), [&](LateReturns& w) {
            QCOMPARE(w.grid->rowCount(), 1);
            // Activating the row opens the punishment dialog; the row stays listed afterwards.
            emit w.grid->activated(0);
            QCOMPARE(w.grid->rowCount(), 1);
        });
        QCOMPARE(p.dialogs.texts(QStringLiteral("information")),
                 QStringList{QStringLiteral("Pelanggaran Siswa Sudah Disimpan")});
        // Joins the incident header (tmpelanggaran) to its detail rows (tdpelanggaran) through
        // kodempelanggaran.
        const auto incident = db::queryRows(
            p.db(), QStringLiteral("select m.tgl, m.ke, m.kodepoint, m.kodethnpelajaran, m.kodeuser, d.kodeperiode, "
                                   "d.kodepoint, d.hukuman, d.masalah, d.solusi from tmpelanggaran m "
                                   "join tdpelanggaran d on d.kodempelanggaran=m.kode"));
        QCOMPARE(incident.size(), 1);
        const QSqlRecord& r = incident.first();
        // The incident is dated on the day of the return, not the day of the exit.
        QCOMPARE(r.value(0).toDate(), back.date());
        QCOMPARE(r.value(1).toInt(), 1);
        // The type's key is stored in both the header and the detail.
        QCOMPARE(r.value(2).toLongLong(), p.lateType);
        // The school year is taken from the desk's settings.
        QCOMPARE(r.value(3).toLongLong(), p.desk.year);
        QCOMPARE(r.value(4).toLongLong(), p.user);
        // The detail's kodeperiode holds the same key the requests use for the student.
        QCOMPARE(r.value(5).toLongLong(), p.ahmad);
        QCOMPARE(r.value(6).toLongLong(), p.lateType);
        QCOMPARE(r.value(7).toString(), QStringLiteral("Membersihkan masjid"));
        QCOMPARE(r.value(8).toString(), QStringLiteral("Kembali setelah batas waktu"));
        QCOMPARE(r.value(9).toString(), QStringLiteral("Pulang lebih awal"));
    }

    // The board's refusals; the teacher's special permit is bound only by a permit already waiting.
    void boardAndSpecialRefusals_data() {
        QTest::addColumn<bool>("home");
        QTest::addColumn<QString>("state"); // what the student has when the request comes
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("board");   // the board's warning, empty: accepted
        QTest::addColumn<QString>("special"); // the teacher's warning, empty: accepted
        const QDate returned(2027, 1, 31);
        // In each row state sets what the student has: "out" means let out and not back,
        // "returned" means back on 31 January at 11:00, and "pending" means a permit still
        // waiting.
        QTest::newRow("still out") << false << "out" << returned << "Santri Belum Kembali"
                                   << "";
        // Back on 31 January 2027, so the waiting period ends 28 February: 27 February is still
        // inside it, while on 28 February the board accepts.
        QTest::newRow("waiting, day before the end")
            << false << "returned" << QDate(2027, 2, 27) << "Santri Dalam Masa Tenggang"
            << "";
        QTest::newRow("waiting ended") << false << "returned" << QDate(2027, 2, 28) << ""
                                       << "";
        QTest::newRow("permit waiting") << false << "pending" << returned << "Santri Sudah Dalam Daftar Izin"
                                        << "Tidak Diijinkan Untuk Keluar";
        // For home leave the board raises no refusal while the student is still away.
        QTest::newRow("home leave, still away") << true << "out" << returned << ""
                                                << "";
        // A waiting home-leave permit makes both the board and the teacher refuse, with the same
        // message.
        QTest::newRow("home leave, permit waiting") << true << "pending" << returned << "Tidak Diijinkan Untuk Pulang"
                                                    << "Tidak Diijinkan Untuk Pulang";
    }
    void boardAndSpecialRefusals() {
        QFETCH(bool, home);
        QFETCH(QString, state);
        QFETCH(QDate, day);
        QFETCH(QString, board);
        QFETCH(QString, special);
        const permits::Family& f = family(home);
        Pondok p;
        // The student's state, made through the rules the desks use.
        discipline::fixClock(at(2027, 1, 31, 10, 0));
        // The last field marks a teacher's special request, so setup stores a permit that needs no
        // approval before letOut.
        permits::Request r{p.ahmad, QDate(2027, 1, 31), 2, QStringLiteral("Keperluan keluarga"), p.user, true};
        QCOMPARE(permits::addPermit(p.db(), f, r, discipline::now(p.db())), permits::Refusal::None);
        // "pending" keeps the stored permit; any other state lets the student out, and "returned"
        // also checks him back in.
        if (state != QLatin1String("pending")) {
            const qint64 permit = db::queryValue(p.db(), QStringLiteral("select kode from ") + f.pending).toLongLong();
            const auto exit = permits::letOut(p.db(), f, {permit, p.ahmad}, p.user, discipline::now(p.db()));
            QVERIFY(exit);
            if (state == QLatin1String("returned"))
                QVERIFY(permits::checkReturn(p.db(), f, *exit, at(2027, 1, 31, 11, 0)));
        }
        // The baseline holds one pending row only in the "pending" state; the counts below compare
        // against it.
        const qint64 before = p.count(QStringLiteral("select count(*) from ") + f.pending);
        discipline::fixClock(QDateTime(day, QTime(9, 0)));

        // Shared by both windows: it picks the student, sets a one-day length and a reason, and
        // clears the recorded dialogs just before posting, so only that post's warnings are
        // compared.
        const auto request = [&](QWidget& w, StudentPanel* student, SpinBox* length, QPlainTextEdit* reason) {
            p.pickStudent(QStringLiteral("Ahmad"));
            student->pickerButton->click();
            length->setValue(1);
            reason->setPlainText(QStringLiteral("Ke dokter"));
            p.dialogs.clear();
            click(&w, QStringLiteral("Post"));
        };
        p.open<PermitBoard>(windowOf(home, "Tfizinkeluarzempa", "Tfiziinpulangzempa"),
                            [&](PermitBoard& w) { request(w, w.student, w.lengthBox, w.reasonBox); });
        QCOMPARE(p.dialogs.texts(QStringLiteral("warning")), board.isEmpty() ? QStringList() : QStringList{board});
        // An accepted board request is removed again, so the teacher's special request meets the
        // same state as the board did. The filter keeps setup's own special permit.
        if (board.isEmpty())
            db::RunCommand(p.db(), QStringLiteral("delete from ") + f.pending + QStringLiteral(" where not isguru"));
        QCOMPARE(p.count(QStringLiteral("select count(*) from ") + f.pending), before);

        p.open<PermitTeacher>(windowOf(home, "Tfizinkeluarustadz", "Tfizinpulangustadz"), [&](PermitTeacher& w) {
            // In special mode the teacher files the request directly, bypassing the board.
            w.specialBox->setChecked(true);
            request(w, w.student, w.lengthBox, w.reasonBox);
            if (special.isEmpty())
                QCOMPARE(w.approvedGrid->rowCount(), 1);
        });
        QCOMPARE(p.dialogs.texts(QStringLiteral("warning")), special.isEmpty() ? QStringList() : QStringList{special});
        // A teacher's special request is stored already approved: isguru is true, kodeuserzempa is
        // 0, and the teacher is kodeuserguru. It is stored only when no warning was given.
        QCOMPARE(p.count(QStringLiteral("select count(*) from ") + f.pending +
                             QStringLiteral(" where isguru and kodeuserzempa=0 and kodeuserguru=:u"),
                         {{QStringLiteral("u"), p.user}}),
                 before + (special.isEmpty() ? 1 : 0));
    }

    // The guard is letting Ahmad out when the board posts a new request for him, and the guard's exit is
    // committed between the board's check of open exits and its check of pending permits (a third session
    // asking for the permit table holds the board's second read back until then). The board waits for the
    // guard and refuses: Ahmad is out; no request is stored.
    void boardPostingWhileTheGuardLetsOut() {
        Pondok p;
        const permits::Family& f = permits::Family::leaveOut();
        discipline::fixClock(at(2027, 1, 31, 14, 0));
        permits::Request special{p.ahmad, QDate(2027, 1, 31), 2, QStringLiteral("Membeli kitab"), p.user, true};
        QCOMPARE(permits::addPermit(p.db(), f, special, discipline::now(p.db())), permits::Refusal::None);
        // p.count returns the query's single value, here the key of the only pending permit.
        const qint64 permit = p.count(QStringLiteral("select kode from tijinkeluar1"));
        // Two more sessions on the same database: one for the guard and one that only requests a
        // lock.
        testsupport::OtherDesk guard(p.desk.t, QStringLiteral("gerbang"));
        testsupport::OtherDesk reader(p.desk.t, QStringLiteral("pembaca"));
        p.pickStudent(QStringLiteral("Ahmad"));
        p.open<PermitBoard>("Tfizinkeluarzempa", [&](PermitBoard& w) {
            w.student->pickerButton->click();
            w.lengthBox->setValue(1);
            w.reasonBox->setPlainText(QStringLiteral("Ke warnet"));
            // The guard's letOut runs in its own session, and its commit is held back until
            // commitWhenWaitedOn releases it.
            guard.begin([&](db::Database& d) {
                if (!permits::letOut(d, f, {permit, p.ahmad}, p.user, at(2027, 1, 31, 14, 0)))
                    throw db::Error(QStringLiteral("the guard could not let Ahmad out"));
            });
            // The reader asks for an access exclusive lock on the permit table, which the guard's
            // open work already holds. Its request queues, and later readers of that table queue
            // behind it.
            reader.start([&](db::Database& d) {
                db::RunCommand(d, QStringLiteral("lock table tijinkeluar1 in access exclusive mode"));
            });
            // Waits until exactly one session is blocked, so the reader is queued before the board
            // posts.
            QTRY_COMPARE(testsupport::lockWaiters(p.db()), 1);
            reader.commitWhenWaitedOn(0);
            guard.commitWhenWaitedOn(2);
            click(&w, QStringLiteral("Post"));
            QCOMPARE(guard.finish(), QString());
            QCOMPARE(reader.finish(), QString());
        });
        // The board saw the committed exit and refused: the student is out.
        QCOMPARE(p.dialogs.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Santri Belum Kembali")});
        // The permit was consumed by the guard and no new request was stored.
        QCOMPARE(p.count(QStringLiteral("select count(*) from tijinkeluar1")), 0);
        // Exactly one exit is open.
        QCOMPARE(p.count(QStringLiteral("select count(*) from tijinkeluar where not iskembali")), 1);
    }

    // The server on UTC and this workstation's clock hours off: the guard's exit is stamped in the school's
    // time.
    void exitStampedOnTheSchoolsClock() {
        Pondok p;
        // Sets up a clock skew of some hours between this workstation and the school; the desk
        // then reconnects to the database.
        testsupport::ClockOffByHours clock(p.desk.t);
        QVERIFY(p.desk.modul.ConnectDB(p.desk.t.name()));
        const permits::Family& f = permits::Family::leaveOut();
        const permits::Request special{p.ahmad, clock.schoolToday(), 2, QStringLiteral("Membeli kitab"), p.user, true};
        // Requests are dated by the school's day and time, not by this workstation's clock.
        QCOMPARE(permits::addPermit(p.db(), f, special, clock.schoolNow()), permits::Refusal::None);
        p.open<PermitGuard>("Tfizinkeluarsatpam", [&](PermitGuard& w) {
            QCOMPARE(w.permitGrid->rowCount(), 1);
            w.permitGrid->setCurrentRow(0);
            click(&w, QStringLiteral("Post"));
            QCOMPARE(w.exitGrid->rowCount(), 1);
        });
        const QDateTime stamped = QDateTime::fromString(
            db::queryValue(p.db(),
                           QStringLiteral("select to_char(tgl_mulai, 'YYYY-MM-DD HH24:MI:SS') from tijinkeluar"))
                .toString(),
            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The stamp must lie within two minutes of the school's clock; a skew of hours would fail
        // this.
        QVERIFY2(qAbs(stamped.secsTo(clock.schoolNow())) < 120, qPrintable(stamped.toString(Qt::ISODate)));
    }

    // The guard's "Post" writes the exit and consumes the permit together, or not at all.
    void guardPostIsAllOrNothing() {
        Pondok p;
        const permits::Family& f = permits::Family::leaveOut();
        discipline::fixClock(at(2027, 1, 31, 14, 0));
        permits::Request r{p.ahmad, QDate(2027, 1, 31), 2, QStringLiteral("Membeli kitab"), p.user, true};
        permits::addPermit(p.db(), f, r, discipline::now(p.db()));
        // A second permit for another student, so one row remains after the first is consumed.
        r.period = p.budi;
        permits::addPermit(p.db(), f, r, discipline::now(p.db()));
        // Created as owner: a trigger that raises on every insert into the exits table, so the
        // guard's post fails part way through.
        p.desk.t.asOwner(QStringLiteral("create function refuse() returns trigger language plpgsql as "
                                        "$$ begin raise exception 'disk penuh'; end $$"));
        p.desk.t.asOwner(QStringLiteral("create trigger refuse before insert on tijinkeluar "
                                        "for each row execute function refuse()"));
        // A separate connection that plays a second guard desk.
        const auto other = p.desk.t.connectAgain(QStringLiteral("gerbang2"));
        p.open<PermitGuard>("Tfizinkeluarsatpam", [&](PermitGuard& w) {
            QCOMPARE(w.permitGrid->rowCount(), 2);
            // A failing exit insert keeps the permit.
            w.permitGrid->setCurrentRow(0);
            click(&w, QStringLiteral("Post"));
            // One error message is shown and both permits remain: the failed insert took no permit
            // with it.
            QCOMPARE(p.dialogs.texts(QStringLiteral("error")).size(), 1);
            QCOMPARE(p.count(QStringLiteral("select count(*) from tijinkeluar1")), 2);
            p.desk.t.asOwner(QStringLiteral("drop trigger refuse on tijinkeluar"));
            // Another guard lets Ahmad out while this desk still lists his permit.
            const qint64 ahmadPermit = w.permitGrid->value(0, QStringLiteral("kode")).toLongLong();
            // The second guard consumes the permit that this window still shows in its first row.
            QVERIFY(permits::letOut(*other, f, {ahmadPermit, p.ahmad}, p.user, discipline::now(*other)));
            // Posting the stale row is refused; both grids reload, showing the other guard's exit
            // and the one permit left.
            click(&w, QStringLiteral("Post"));
            QCOMPARE(p.dialogs.texts(QStringLiteral("warning")),
                     QStringList{QStringLiteral("Izin Sudah Tidak Berlaku")});
            QCOMPARE(w.exitGrid->rowCount(), 1);
            QCOMPARE(w.permitGrid->rowCount(), 1);
            // No permit selected: nothing happens.
            w.permitGrid->setCurrentRow(-1);
            click(&w, QStringLiteral("Post"));
        });
        // The only exit is the second guard's, and the other student's permit is still waiting.
        QCOMPARE(p.count(QStringLiteral("select count(*) from tijinkeluar")), 1);
        QCOMPARE(p.count(QStringLiteral("select count(*) from tijinkeluar1")), 1);
    }

    // A desk's list may still show a permit whose key has since gone to another student's permit: the
    // teacher's approval and the guard's exit then act on nobody.
    void staleRowsActOnNobodyElse() {
        Pondok p;
        const permits::Family& f = permits::Family::leaveOut();
        discipline::fixClock(at(2027, 1, 31, 14, 0));
        // Adds a permit for the given student and requires that it is accepted.
        const auto request = [&](qint64 period, bool special) {
            permits::Request r{period, QDate(2027, 1, 31), 2, QStringLiteral("Membeli kitab"), p.user, special};
            QCOMPARE(permits::addPermit(p.db(), f, r, discipline::now(p.db())), permits::Refusal::None);
        };
        request(p.ahmad, false);
        p.open<PermitTeacher>("Tfizinkeluarustadz", [&](PermitTeacher& w) {
            QCOMPARE(w.requestGrid->value(0, QStringLiteral("nama")).toString(), QStringLiteral("Ahmad Fauzi"));
            // The board withdraws Ahmad's request and Budi asks: the window's row is no longer Ahmad's.
            permits::withdraw(p.db(), f, {1, p.ahmad});
            request(p.budi, false);
            w.requestGrid->setCurrentRow(0);
            // The teacher's post on the stale row approves nothing and is refused with
            // permits::noLongerValid; the other student's request stays unapproved.
            click(&w, QStringLiteral("Post"));
            QCOMPARE(w.requestGrid->rowCount(), 1);
            QCOMPARE(w.approvedGrid->rowCount(), 0);
        });
        QCOMPARE(p.dialogs.texts(QStringLiteral("warning")), QStringList{permits::noLongerValid});
        QCOMPARE(p.count(QStringLiteral("select count(*) from tijinkeluar1 where isguru")), 0);

        // Clears the pending permits so the guard part starts from a single special permit.
        db::RunCommand(p.db(), QStringLiteral("delete from tijinkeluar1"));
        request(p.ahmad, true);
        p.dialogs.clear();
        p.open<PermitGuard>("Tfizinkeluarsatpam", [&](PermitGuard& w) {
            // Keys are never handed out twice: Ahmad's request has the key after every earlier one.
            permits::withdraw(p.db(), f, {p.count(QStringLiteral("select max(kode) from tijinkeluar1")), p.ahmad});
            request(p.citra, true);
            w.permitGrid->setCurrentRow(0);
            click(&w, QStringLiteral("Post"));
            // After the refusal the grid reloads and shows the newly added student's permit
            // instead.
            QCOMPARE(w.permitGrid->value(0, QStringLiteral("nama")).toString(), QStringLiteral("Citra Lestari"));
        });
        QCOMPARE(p.dialogs.texts(QStringLiteral("warning")), QStringList{permits::noLongerValid});
        // No exit was written for anyone.
        QCOMPARE(p.count(QStringLiteral("select count(*) from tijinkeluar")), 0);
    }

    // "Check" completes an open exit only once, even when another desk checked it first.
    void returnCheckedElsewhereStaysAsItWas() {
        Pondok p;
        const permits::Family& f = permits::Family::leaveOut();
        discipline::fixClock(at(2027, 1, 31, 14, 0));
        permits::Request r{p.ahmad, QDate(2027, 1, 31), 2, QStringLiteral("Membeli kitab"), p.user, true};
        permits::addPermit(p.db(), f, r, discipline::now(p.db()));
        const auto exit = permits::letOut(p.db(), f, {1, p.ahmad}, p.user, discipline::now(p.db()));
        QVERIFY(exit);
        p.open<ReturnCheck>("Tfchecksantrikembalikeluar", [&](ReturnCheck& w) {
            QCOMPARE(w.outGrid->rowCount(), 1);
            // Another desk records the return at 15:00 while this window still lists the exit.
            QVERIFY(permits::checkReturn(p.db(), f, *exit, at(2027, 1, 31, 15, 0)));
            // Moves the clock to 18:00, so a second check would show up as a late return with a
            // different time.
            discipline::fixClock(at(2027, 1, 31, 18, 0));
            w.outGrid->setCurrentRow(0);
            click(&w, QStringLiteral("Check"));
            QCOMPARE(p.dialogs.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Santri Sudah Kembali")});
        });
        const auto row = db::queryRows(p.db(), QStringLiteral("select ket_terlambat, tgl_kembali from tijinkeluar"));
        // The first check's on-time label and its 15:00 return time are kept.
        QCOMPARE(row.first().value(0).toString(), QStringLiteral("Tepat Waktu"));
        QCOMPARE(row.first().value(1).toDateTime().time(), QTime(15, 0));
    }

    // "Daftar Santri Terlambat" lists the day's exits of students who were late: a late return, or a
    // student still out past the deadline; an on-time return and a student still within his time are not
    // in it. It reloads with the date and prints. The list of students out shows open exits only.
    void exitListsOfTheDay() {
        Pondok p;
        const permits::Family& f = permits::Family::leaveOut();
        discipline::fixClock(at(2027, 1, 30, 14, 0));
        permits::Request r{p.ahmad, QDate(2027, 1, 30), 2, QStringLiteral("Membeli kitab"), p.user, true};
        // Adds a permit and lets the student out on the permit with the largest key, which is the
        // one just added.
        const auto goOut = [&](const permits::Request& request) {
            permits::addPermit(p.db(), f, request, discipline::now(p.db()));
            return permits::letOut(p.db(), f,
                                   {p.count(QStringLiteral("select max(kode) from tijinkeluar1")), request.period},
                                   p.user, discipline::now(p.db()));
        };
        const auto ahmadOut = goOut(r);
        r.period = p.citra;
        r.reason = QStringLiteral("Ke pasar");
        const auto citraOut = goOut(r);
        permits::checkReturn(p.db(), f, *ahmadOut, at(2027, 1, 30, 17, 0)); // deadline 16:00: late
        permits::checkReturn(p.db(), f, *citraOut, at(2027, 1, 30, 15, 0)); // on time
        discipline::fixClock(at(2027, 1, 31, 9, 0));
        r.period = p.budi;
        r.reason = QStringLiteral("Ke dokter gigi");
        goOut(r); // back by 11:00

        QString printed;
        p.readPreview(printed);
        // At 10:00 the student let out at 9:00 for two hours is still within his time.
        discipline::fixClock(at(2027, 1, 31, 10, 0));
        p.open<ExitList>("Tfdaftarsantriterlambatizinkeluar", [&](ExitList& w) {
            QCOMPARE(w.grid->rowCount(), 0); // today: Budi is out, but not late yet
            // Changing the date reloads the grid: on 30 January only the late return qualifies.
            w.dateBox->setValue(QDate(2027, 1, 30));
            QCOMPARE(w.grid->rowCount(), 1);
            QCOMPARE(w.grid->value(0, QStringLiteral("nama")).toString(), QStringLiteral("Ahmad Fauzi"));
            click(&w, QStringLiteral("Print"));
        });
        QVERIFY(printed.contains(QStringLiteral("DAFTAR SANTRI TERLAMBAT IZIN KELUAR")));
        QVERIFY(printed.contains(QStringLiteral("Ahmad Fauzi")));
        // The printout lists the grid's rows only, so the on-time return is left out.
        QVERIFY2(!printed.contains(QStringLiteral("Citra Lestari")), qPrintable(printed));
        discipline::fixClock(at(2027, 1, 31, 12, 0));
        p.open<ExitList>("Tfdaftarsantriterlambatizinkeluar", [&](ExitList& w) {
            // At 12:00 the 11:00 deadline has passed and the student is still out, so he is listed
            // as late.
            QCOMPARE(w.grid->rowCount(), 1); // past 11:00 and still out
            QCOMPARE(w.grid->value(0, QStringLiteral("nama")).toString(), QStringLiteral("Budi Santoso"));
        });
        // The list of students out shows open exits only; the two returned exits are not in it.
        p.open<ExitList>("Tfdaftarsantriizinkeluar", [&](ExitList& w) {
            QCOMPARE(w.grid->rowCount(), 1);
            QCOMPARE(w.grid->value(0, QStringLiteral("nama")).toString(), QStringLiteral("Budi Santoso"));
            click(&w, QStringLiteral("Print"));
        });
        QVERIFY(printed.contains(QStringLiteral("DAFTAR SANTRI IZIN KELUAR")));
        QVERIFY(printed.contains(QStringLiteral("Ke dokter gigi")));
        QVERIFY(printed.contains(QStringLiteral("Petugas,")));
    }
};

KALVORO_TEST_CLASS(PermitTest)
#include "tst_permits.moc"
