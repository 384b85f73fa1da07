#include "admin/academics/markentry.h"
#include "common/lookupbox.h"
#include "tests/academics/school.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include <QProcess>
#include <QPushButton>

using namespace testsupport;
using namespace academicstest;

namespace markstest {

// Class VII, the given second choice and semester 1, then "&Tampilkan".
void choose(MarkEntry& w, qint64 kelas, const QString& second) {
    w.classBox->setKey(kelas);
    w.secondBox->setText(second);
    w.semesterBox->setKey(1);
    w.showButton->click();
}

QStringList numbers(MarkEntry& w) {
    QStringList out;
    for (int row = 0; row < w.grid->rowCount(); ++row)
        out << w.grid->value(row, QStringLiteral("noinduk")).toString();
    return out;
}

} // namespace markstest

using namespace markstest;

class MarksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // "&Tampilkan" makes one row per enrolment of the class, once; typed marks are stored with the
    // recomputed averages and report grade; a mark above 100 is refused.
    void marksTypedGiveStoredAveragesAndGrade() {
        FakeDialogs dialogs;
        School s;
        s.subject("Matematika", 1, 1);
        s.subject("Bahasa Indonesia", 1, 2);
        Tfinputnilai w(s.modul, s.session);
        w.show();
        QVERIFY(dialogs.texts().isEmpty());

        // Nothing happens until all three boxes are chosen; the cursor goes to the first empty one.
        w.classBox->setKey(s.vii);
        w.showButton->click();
        QCOMPARE(s.count(QStringLiteral("select count(*) from tnilai")), 0);
        QCOMPARE(w.focusWidget(), w.secondBox);
        // Only the subjects set for the class's level and major are offered.
        QCOMPARE(w.secondBox->count(), 3);

        choose(w, s.vii, QStringLiteral("Matematika"));
        choose(w, s.vii, QStringLiteral("Matematika"));
        QCOMPARE(s.count(QStringLiteral("select count(*) from tnilai")), 5); // VII's five enrolments
        QCOMPARE(numbers(w), (QStringList{"1001", "1002", "1003", "1004", "1005"}));
        shot(w, QStringLiteral("inputnilai"));

        for (const auto& [field, mark] : QList<std::pair<const char*, int>>{
                 {"kkd1", 80}, {"kkd2", 90}, {"kremkd", 70}, {"uts", 60}, {"remuts", 50}, {"uas", 80}, {"pkd1", 77}})
            QVERIFY2(typeMark(w.grid, 0, QLatin1String(field), mark), field);
        QVERIFY(!typeMark(w.grid, 0, QStringLiteral("kkd3"), 101));
        const QSqlRecord r = s.row(QStringLiteral("select * from tnilai where kodeperiode=:p"), {{"p", s.ahmad}});
        QCOMPARE(r.value("kkd3").toInt(), 0);
        QCOMPARE(r.value("krtkd").toInt(), 85);
        QCOMPARE(r.value("krtkd_hasil").toInt(), 80);
        QCOMPARE(r.value("uts_hasil").toInt(), 75);
        QCOMPARE(r.value("prtkd_hasil").toInt(), 77);
        QCOMPARE(r.value("nr").toInt(), 79); // (75 + 80) / 2 x 0.4 + 80 x 0.6 = 79
        // The grid shows what was stored.
        QCOMPARE(w.grid->value(0, QStringLiteral("krtkd_hasil")).toInt(), 80);
        QCOMPARE(w.grid->value(0, QStringLiteral("nr")).toInt(), 79);
        QCOMPARE(w.grid->value(0, QStringLiteral("kkd3")).toInt(), 0);

        // Clearing the group clears its averages and the grade.
        for (const char* field : {"kkd1", "kkd2"})
            QVERIFY(typeMark(w.grid, 0, QLatin1String(field), QString()));
        const QSqlRecord cleared = s.row(QStringLiteral("select * from tnilai where kodeperiode=:p"), {{"p", s.ahmad}});
        QCOMPARE(cleared.value("krtkd_hasil").toInt(), 0);
        QCOMPARE(cleared.value("nr").toInt(), 0);
        QVERIFY(dialogs.texts().isEmpty());

        // "&Baru" empties the boxes and the grid.
        w.clearButton->click();
        QVERIFY(w.classBox->text().isEmpty());
        QCOMPARE(w.grid->rowCount(), 0);
    }

    // Another desk is making the same rows when "&Tampilkan" is pressed: this desk waits for it and
    // makes only the rows still missing, without an error.
    void twoDesksShowingAtOnceMakeEachRowOnce() {
        FakeDialogs dialogs;
        School s;
        const qint64 subject = s.subject("Matematika", 1, 1);
        // The other desk: psql holding the key lock of tnilai with its row not yet committed.
        const db::ConnectionSettings& server = s.modul.server;
        QProcess otherDesk;
        otherDesk.start(QStringLiteral("psql"),
                        {QStringLiteral("-h"), server.host, QStringLiteral("-p"), QString::number(server.port),
                         QStringLiteral("-U"), server.user, QStringLiteral("-d"), s.t.name(), QStringLiteral("-q"),
                         QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1")});
        otherDesk.write(QStringLiteral("begin;\n"
                                       "select pg_advisory_xact_lock(hashtext('tnilai'));\n"
                                       "insert into tnilai (kode, kodeperiode, kodesemester, kodepelajaran) "
                                       "values ((select coalesce(max(kode), 0) + 1 from tnilai), %1, 1, %2);\n"
                                       "select pg_sleep(0.5);\n"
                                       "commit;\n")
                            .arg(s.ahmad)
                            .arg(subject)
                            .toUtf8());
        otherDesk.closeWriteChannel();
        // pg_locks is the whole server's: other test programs running at the same time hold advisory
        // locks of their own, so only this database's lock on the key counts.
        QTRY_VERIFY_WITH_TIMEOUT(
            s.count(QStringLiteral("select count(*) from pg_locks l join pg_database d on d.oid = l.database "
                                   "where l.locktype = 'advisory' and l.granted and d.datname = current_database() "
                                   "and l.objid::bigint = (hashtext('tnilai')::bigint & 4294967295)")) == 1,
            10000);
        Tfinputnilai w(s.modul, s.session);
        w.show();
        choose(w, s.vii, QStringLiteral("Matematika"));
        QVERIFY(otherDesk.waitForFinished(10000));
        QVERIFY2(otherDesk.exitCode() == 0, otherDesk.readAllStandardError().constData());
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
        QCOMPARE(s.count(QStringLiteral("select count(*) from tnilai")), 5);
        QCOMPARE(w.grid->rowCount(), 5);
    }

    // Two desks list the same subject. Desk A saves KD1, then desk B, still showing what it read, saves UTS
    // of the same student: both marks stay and the averages count A's mark. B then types over the KD1 that
    // A changed: B is told, its grid shows A's mark, nothing is overwritten; typed again, it is saved.
    void twoDesksKeepEachOthersMarks() {
        FakeDialogs dialogs;
        School s;
        s.subject("Matematika", 1, 1);
        Tfmodul otherDesk(nullptr, QStringLiteral("desk2"));
        s.connectDesk(otherDesk);
        Tfinputnilai a(s.modul, s.session);
        Tfinputnilai b(otherDesk, s.session);
        a.show();
        b.show();
        choose(a, s.vii, QStringLiteral("Matematika"));
        choose(b, s.vii, QStringLiteral("Matematika"));

        QVERIFY(typeMark(a.grid, 0, QStringLiteral("kkd1"), 11));
        QVERIFY(typeMark(b.grid, 0, QStringLiteral("uts"), 22));
        const auto stored = [&] {
            return s.row(QStringLiteral("select * from tnilai where kodeperiode=:p"), {{"p", s.ahmad}});
        };
        QCOMPARE(stored().value("kkd1").toInt(), 11);
        QCOMPARE(stored().value("uts").toInt(), 22);
        QCOMPARE(stored().value("krtkd_hasil").toInt(), 11);
        // B's grid now shows the row as stored, A's mark included.
        QCOMPARE(b.grid->value(0, QStringLiteral("kkd1")).toInt(), 11);
        QVERIFY(dialogs.texts().isEmpty());

        QVERIFY(typeMark(a.grid, 0, QStringLiteral("kkd2"), 40));
        QVERIFY(!typeMark(b.grid, 0, QStringLiteral("kkd2"), 90));
        QCOMPARE(dialogs.texts(),
                 QStringList{QStringLiteral("Nilai sudah diubah di komputer lain: Ahmad Fauzan, Kognitif KD2 = 40")});
        QCOMPARE(stored().value("kkd2").toInt(), 40);
        QCOMPARE(b.grid->value(0, QStringLiteral("kkd2")).toInt(), 40);
        QCOMPARE(b.grid->value(0, QStringLiteral("krtkd_hasil")).toInt(), 26); // (11 + 40) / 2, to even
        shot(b, QStringLiteral("inputnilai-changed-elsewhere"));

        QVERIFY(typeMark(b.grid, 0, QStringLiteral("kkd2"), 90));
        QCOMPARE(stored().value("kkd2").toInt(), 90);
        QCOMPARE(stored().value("uts").toInt(), 22);
        QCOMPARE(dialogs.texts().size(), 1);
    }

    // The absence and personality grids: a cell typed at another desk since this one listed it is not
    // overwritten; the user is told and the grid shows the stored value.
    void twoDesksTypingOneCell_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("kehadiran") << 0 << "Sakit"
                                   << "3"
                                   << "5";
        QTest::newRow("kepribadian") << 1 << "Kerajinan"
                                     << "A"
                                     << "C";
    }
    void twoDesksTypingOneCell() {
        QFETCH(int, kind);
        QFETCH(QString, choice);
        QFETCH(QString, first);
        QFETCH(QString, second);
        FakeDialogs dialogs;
        School s;
        Tfmodul otherDesk(nullptr, QStringLiteral("desk2"));
        s.connectDesk(otherDesk);
        const auto make = [&](Tfmodul& m) -> std::unique_ptr<MarkEntry> {
            if (kind == 0)
                return std::make_unique<Tfnilaikehadiran>(m, s.session);
            return std::make_unique<Tfnilaikepribadian>(m, s.session);
        };
        const auto a = make(s.modul);
        const auto b = make(otherDesk);
        a->show();
        b->show();
        choose(*a, s.vii, choice);
        choose(*b, s.vii, choice);
        QVERIFY(typeMark(a->grid, 0, QStringLiteral("nilai"), first));
        QVERIFY(!typeMark(b->grid, 0, QStringLiteral("nilai"), second));
        QCOMPARE(dialogs.texts().size(), 1);
        QVERIFY2(
            dialogs.texts().first().startsWith(QStringLiteral("Nilai sudah diubah di komputer lain: Ahmad Fauzan")),
            qPrintable(dialogs.texts().first()));
        QCOMPARE(b->grid->value(0, QStringLiteral("nilai")).toString(), first);
        const QString table = kind == 0 ? QStringLiteral("tnilaikehadiran") : QStringLiteral("tnilaikepribadian");
        QCOMPARE(s.value(QStringLiteral("select nilai from ") + table + QStringLiteral(" where kodeperiode=:p"),
                         {{"p", s.ahmad}})
                     .toString(),
                 first);
    }

    // Without KKM or usable weights the window says so when it opens, and marks are still kept.
    void incompleteSettingsWarnOnShow() {
        FakeDialogs dialogs;
        School s;
        s.subject("Matematika", 1, 1);
        db::RunCommand(s.t.db(), QStringLiteral("update tbobotnilai set bobotkd=0, bobotakhir=0"));
        Tfinputnilai w(s.modul, s.session);
        w.show();
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Setting KKM Dan Bobot Belum Lengkap")});
        choose(w, s.vii, QStringLiteral("Matematika"));
        for (const char* field : {"kkd1", "uts", "uas"})
            QVERIFY(typeMark(w.grid, 1, QLatin1String(field), 80));
        const QSqlRecord r = s.row(QStringLiteral("select * from tnilai where kodeperiode=:p"), {{"p", s.budi}});
        QCOMPARE(r.value("krtkd_hasil").toInt(), 80);
        QCOMPARE(r.value("nr").toInt(), 0);
        QCOMPARE(dialogs.texts().size(), 1);
    }

    // Absence days and personality marks: rows made once, personality starting at "B".
    void absenceAndPersonalityGrids() {
        FakeDialogs dialogs;
        School s;
        {
            Tfnilaikehadiran w(s.modul, s.session);
            w.show();
            choose(w, s.vii, QStringLiteral("Sakit"));
            choose(w, s.vii, QStringLiteral("Sakit"));
            QCOMPARE(s.count(QStringLiteral("select count(*) from tnilaikehadiran")), 5);
            QVERIFY(typeMark(w.grid, 2, QStringLiteral("nilai"), QStringLiteral("3")));
            QVERIFY(!typeMark(w.grid, 2, QStringLiteral("nilai"), QStringLiteral("abc")));
            QCOMPARE(s.value(QStringLiteral("select nilai from tnilaikehadiran where kodeperiode=:p"), {{"p", s.citra}})
                         .toString(),
                     QStringLiteral("3"));
        }
        Tfnilaikepribadian w(s.modul, s.session);
        w.show();
        choose(w, s.vii, QStringLiteral("Kerajinan"));
        QCOMPARE(s.count(QStringLiteral("select count(*) from tnilaikepribadian where nilai='B'")), 5);
        QVERIFY(typeMark(w.grid, 0, QStringLiteral("nilai"), QStringLiteral("a")));
        QVERIFY(!typeMark(w.grid, 0, QStringLiteral("nilai"), QStringLiteral("X")));
        QCOMPARE(s.value(QStringLiteral("select nilai from tnilaikepribadian where kodeperiode=:p"), {{"p", s.ahmad}})
                     .toString(),
                 QStringLiteral("A"));
        QVERIFY(dialogs.texts().isEmpty());
    }
};

KALVORO_TEST_CLASS(MarksTest)
#include "tst_marks.moc"
