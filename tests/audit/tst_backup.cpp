/*
 * Tests backup and restore against the test server in three ways: through the kestrum binary run
 * as a child process, through db::backupDatabase and db::restoreDatabase called directly, and
 * through the Tfbackupdatabase window opened from the ribbon. The helpers in the anonymous
 * namespace do the shared work. fingerprint reduces each public table to its row count and a
 * checksum, so two databases can be compared line by line. TableLockedAtADesk holds a blocking
 * lock from a second connection, and pgDumpWaitsForALock detects that pg_dump is stuck behind it.
 * Window tests set up FakeDialogs, FakeFiles and a ModalScript first, then trigger the ribbon
 * command that opens the dialog.
 */
#include "admin/backup/backupwindows.h"
#include "admin/backup/tfbackupdatabase.h"
#include "common/ribbon.h"
#include "database/backup.h"
#include "tests/fees/paymentschool.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <sys/stat.h>

using namespace testsupport;

namespace {

// Exit code and combined stdout/stderr of one kestrum run.
struct Run {
    int code = -1;
    QString out;
};

// Runs the binary at KESTRUM_BINARY with the given arguments and the inherited environment, waits
// up to 120 s for it to finish, and returns its exit code with everything it printed.
Run kestrum(const QStringList& arguments) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Sets KESTRUM_PASSWORD to an empty string, so a value in the outer environment never reaches
    // the child.
    env.insert(QStringLiteral("KESTRUM_PASSWORD"), QString());
    p.setProcessEnvironment(env);
    // Merged channels let callers search one text for messages the binary may print to either
    // stream.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(KESTRUM_BINARY), arguments);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// Truncates and writes the whole byte array. A failed open or a short write stops the entire test
// run with qFatal, not just the current test.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        qFatal("Cannot write %s", qPrintable(path));
}

// The connection flags every kestrum call shares, taken from the test server settings; each call
// adds --dbname itself. No password flag is passed.
QStringList server() {
    const db::ConnectionSettings s = serverSettings();
    return {QStringLiteral("--host"), s.host, QStringLiteral("--port"), QString::number(s.port),
            QStringLiteral("--user"), s.user};
}

// Per table of the public schema: its row count and a checksum of all its rows.
QStringList fingerprint(db::Database& d) {
    QStringList out;
    // Ordered by name so that the lists from two databases compare entry by entry.
    const auto tables = db::queryRows(
        d, QStringLiteral("select tablename from pg_tables where schemaname='public' order by tablename"));
    for (const QSqlRecord& t : tables) {
        // Table names come from the catalogue of our own schema, quoted as identifiers.
        const QString name = t.value(0).toString();
        // Aggregating in the order of each row's text makes the checksum independent of physical
        // row order. coalesce gives an empty table a non-null checksum that is the same in both
        // databases.
        const QSqlRecord r = db::queryRows(d, QStringLiteral("select count(*), md5(coalesce(string_agg(x::text, '|' "
                                                             "order by x::text), '')) from public.\"%1\" x")
                                                  .arg(name))
                                 .first();
        // Each entry is "name count checksum". backupWhileADeskWrites filters entries by their
        // first space-separated field.
        out << QStringLiteral("%1 %2 %3").arg(name, r.value(0).toString(), r.value(1).toString());
    }
    return out;
}

// Another workstation that holds a table with a lock every backup must wait for (a schema change at a
// desk, a long maintenance statement) until finish().
struct TableLockedAtADesk {
    // A separate connection, so its open transaction and lock belong to another session than the
    // test's own.
    std::unique_ptr<db::Database> desk;
    explicit TableLockedAtADesk(TestDatabase& t) : desk(t.connectAgain(QStringLiteral("locking_desk"))) {
        // The table lock lasts only while this transaction stays open, so the transaction must
        // begin before the lock is taken.
        db::exec(*desk, QStringLiteral("begin"));
        // Access exclusive mode conflicts with every other lock mode, including the access share
        // lock pg_dump takes on each table it reads, so a dump blocks here.
        db::exec(*desk, QStringLiteral("lock table public.tsiswa in access exclusive mode"));
    }
    // Rolling back ends the transaction and releases the lock. The tests call this only after the
    // backup under test has returned.
    void finish() { db::exec(*desk, QStringLiteral("rollback")); }
};

// True while a session of this database with application name pg_dump is waiting on a lock. Tests
// use this as the sign that a backup is stuck behind TableLockedAtADesk.
bool pgDumpWaitsForALock(TestDatabase& t) {
    return db::queryValue(t.db(), QStringLiteral("select count(*) from pg_stat_activity where application_name = "
                                                 "'pg_dump' and datname = current_database() and wait_event_type = "
                                                 "'Lock'"))
               .toInt() > 0;
}

// Owner read and write. The user bits are included because Qt reports them together with the owner
// bits when the file belongs to the running user, so a comparison with permissions() needs both.
QFileDevice::Permissions ownerOnly() {
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
}

// A database on the test server by name, for counting what a restore made.
bool databaseExists(const QString& name) {
    // The connection name carries the database name, so each check opens its own named connection.
    // The connection uses the server settings as given, not the target database, which may not
    // exist.
    db::Database admin(QStringLiteral("count_") + name);
    admin.open(serverSettings());
    // The name is passed as a bound parameter, not spliced into the SQL.
    return db::queryValue(admin, QStringLiteral("select count(*) from pg_database where datname = :n"),
                          {{QStringLiteral("n"), name}})
               .toInt() > 0;
}

} // namespace

// Each slot builds its own TestDatabase or Desk and its own temporary directory, so tests share no
// state. Databases made by a restore are dropped at the end of the test that made them.
class BackupTest : public QObject {
    Q_OBJECT
private slots:
    // Defined after the class, each with its own description.
    void backupFilesAreOwnerOnly();
    void backupWaitingBehindALock_data();
    void backupWaitingBehindALock();
    void failedRestoreLeavesNoDatabase();
    void restoreUnderTheProgramsLoginExplains();
    void backupCancelledInTheWindow();
    void backupWhileADeskWrites();

    // kestrum --backup, then --restore into a new database: the same rows in every table. A restore onto
    // the live database's name, or any existing one, is refused and leaves it as it was.
    void backupThenRestoreHeadless() {
        // Owner role: this test's database user owns the schema it backs up.
        TestDatabase live(TestDatabase::Role::Owner);
        // A school year row is required before FeeSchool can enrol students. Its key is passed to
        // the school.
        const qint64 year = db::insertRow(live.db(), QStringLiteral("tmthnpelajaran"),
                                          {{QStringLiteral("thnpelajaran"), QStringLiteral("2026/2027")}});
        paymenttest::FeeSchool school{live.db(), year};
        school.enrol(QStringLiteral("S001"), QStringLiteral("2026001"), QStringLiteral("Ahmad Fauzi"));
        school.enrol(QStringLiteral("S002"), QStringLiteral("2026002"), QStringLiteral("Siti Aisyah"));
        QTemporaryDir dir;
        // The QTemporaryDir removes the backup file when the test ends.
        const QString file = dir.filePath(QStringLiteral("sekolah.backup"));

        // Backup through the binary with only --backup, --dbname and the server flags.
        Run r =
            kestrum(QStringList{QStringLiteral("--backup"), file, QStringLiteral("--dbname"), live.name()} + server());
        QVERIFY2(r.code == 0, qPrintable(r.out));
        QVERIFY(r.out.contains(QStringLiteral("Backup Sukses")));
        QVERIFY(QFile::exists(file));
        // No .part file may remain next to the finished backup.
        QVERIFY(!QFile::exists(file + QStringLiteral(".part")));

        // A fresh name, so the restore creates a new database instead of touching the live one.
        const QString copy = live.name() + QStringLiteral("_pulih");
        r = kestrum(QStringList{QStringLiteral("--restore"), file, QStringLiteral("--dbname"), copy} + server());
        QVERIFY2(r.code == 0, qPrintable(r.out));
        // The binary's output names the database it restored into.
        QVERIFY(r.out.contains(copy));
        {
            db::ConnectionSettings s = live.settings();
            s.database = copy;
            db::Database restored(QStringLiteral("restored_") + copy);
            restored.open(s);
            const QStringList expected = fingerprint(live.db());
            // More than 40 tables guards against two empty or nearly empty fingerprints comparing
            // equal by accident.
            QVERIFY(expected.size() > 40);
            QCOMPARE(fingerprint(restored), expected);
        }
        // The block above closes the restored connection first. "with (force)" then drops the copy
        // even if other sessions remain on it.
        adminExec(QStringLiteral("drop database ") + copy + QStringLiteral(" with (force)"));

        const QStringList before = fingerprint(live.db());
        // Targets that must all be refused: the live name, its upper-case form and a name carrying
        // a second SQL statement. Each must give a nonzero exit code.
        for (const QString& target :
             {live.name(), live.name().toUpper(), QStringLiteral("x; drop database postgres")}) {
            r = kestrum(QStringList{QStringLiteral("--restore"), file, QStringLiteral("--dbname"), target} + server());
            QVERIFY2(r.code != 0, qPrintable(target));
        }
        // The refused restores left every table of the live database unchanged.
        QCOMPARE(fingerprint(live.db()), before);
        // A restore without --dbname exits with code 2.
        r = kestrum(QStringList{QStringLiteral("--restore"), file} + server());
        QCOMPARE(r.code, 2);
        // A backup of a database that does not exist also exits with code 2.
        r = kestrum(QStringList{QStringLiteral("--backup"), dir.filePath(QStringLiteral("x.backup")),
                                QStringLiteral("--dbname"), QStringLiteral("tidak_ada")} +
                    server());
        QCOMPARE(r.code, 2);
    }

    // From the System page an administrator writes a backup; another user is told it is not for them,
    // and a restore onto the database in use is refused before anything runs.
    void backupFromTheProgram() {
        FakeDialogs dialogs;
        FakeFiles files;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("harian"));
        Desk desk{registerBackupWindows};
        useraccounts::createUser(desk.t.db(), QStringLiteral("KASIR"), QStringLiteral("Siti Kasir"),
                                 QStringLiteral("k"));
        db::RunCommand(desk.t.db(), QStringLiteral("update tmenu set isstatus=false where namamenu='AdvToolBar81'"));
        desk.loginAsAdministrator();
        // Runs steps inside the modal backup window. The script first checks that the window shows
        // the current database's name, and it closes the window with "Keluar" afterwards.
        const auto inWindow = [&](const std::function<void(Tfbackupdatabase&)>& steps) {
            ModalScript script([&](QDialog& d) {
                auto& w = dynamic_cast<Tfbackupdatabase&>(d);
                QCOMPARE(w.databaseBox->text(), desk.t.name());
                steps(w);
                click(&w, QStringLiteral("Keluar"));
            });
            desk.w->ribbon->command(QStringLiteral("Tfbackupdatabase"))->trigger();
        };
        inWindow([&](Tfbackupdatabase& w) {
            // The file dialog, faked by FakeFiles, answers with this path.
            files.paths = {file};
            click(&w, QStringLiteral("Backup"));
            // The progress bar reaches 100 only after a finished backup.
            QCOMPARE(w.progress->value(), 100);
            // Saves a screenshot of the window only when KALVORO_SHOTS names a folder.
            if (const QString shots = qEnvironmentVariable("KALVORO_SHOTS"); !shots.isEmpty())
                w.grab().save(shots + QStringLiteral("/backup-database.png"));
            // A restore onto the name of the database in use. The confirmation is answered yes,
            // yet the last message must still be the refusal checked below.
            typeInto(w.newDatabaseBox, desk.t.name());
            files.paths = {file + QStringLiteral(".backup")};
            dialogs.answers = {true};
            click(&w, QStringLiteral("Restore"));
        });
        QVERIFY(QFile::exists(file + QStringLiteral(".backup")));
        const QStringList texts = dialogs.texts();
        QVERIFY2(texts.value(0).startsWith(QStringLiteral("Backup Sukses")), qPrintable(texts.join('\n')));
        QVERIFY2(texts.last().contains(QStringLiteral("tidak boleh menimpa")), qPrintable(texts.join('\n')));

        // Answers yes to the logout question asked by the login command.
        dialogs.answers = {true};
        desk.w->loginCommand->trigger(); // logs out
        dialogs.clear();
        desk.login(QStringLiteral("kasir"), QStringLiteral("k"));
        // A non-administrator clicking Backup gets exactly one message and no backup runs.
        inWindow([&](Tfbackupdatabase& w) { click(&w, QStringLiteral("Backup")); });
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Backup Dan Restore Hanya Untuk Administrator")});
    }
};

// The backup and its temporary part are readable by their owner only, whatever the umask, and an
// older file of that name with wider rights is replaced by one without them.
void BackupTest::backupFilesAreOwnerOnly() {
    TestDatabase t(TestDatabase::Role::Owner);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("malam.backup"));
    // A file already at the target path, later given group and other read rights, so the test
    // shows the backup replaces it with narrower rights.
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    QVERIFY(QFile::setPermissions(file, ownerOnly() | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // With umask 022 a newly created file would be readable by group and others, so an owner-only
    // result must come from the backup code itself. The old umask is restored right after the
    // call.
    const mode_t before = ::umask(022);
    QSet<int> partModes;
    // The progress callback samples the .part file's permissions each time it fires while that
    // file exists.
    const db::BackupResult result = db::backupDatabase(t.settings(), file, [&](int, const QString&) {
        if (QFile::exists(file + QStringLiteral(".part")))
            partModes << int(QFileInfo(file + QStringLiteral(".part")).permissions());
    });
    ::umask(before);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(QFileInfo(file).permissions(), ownerOnly());
    // At least one sample was taken, which proves the .part file existed during the backup.
    QVERIFY(!partModes.isEmpty());
    QCOMPARE(partModes, QSet<int>{int(ownerOnly())});
}

// How the blocked backup ends: by its own lock-wait limit, or by the server cutting its
// connection.
enum LockEnd { TimeLimit, ConnectionCut };

void BackupTest::backupWaitingBehindALock_data() {
    QTest::addColumn<int>("end");
    QTest::newRow("lock-wait limit") << int(TimeLimit);
    QTest::newRow("connection cut while waiting") << int(ConnectionCut);
}

// pg_dump behind a desk's lock gives up after the set time; when its connection is cut instead, the
// backup fails as well. Either way the older backup stays as it was and no part is left behind.
void BackupTest::backupWaitingBehindALock() {
    QFETCH(int, end);
    TestDatabase t(TestDatabase::Role::Owner);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("malam.backup"));
    // Stands in as yesterday's backup. It must be byte-for-byte unchanged after the failed run.
    writeBytes(file, "backup kemarin");
    TableLockedAtADesk desk(t);
    db::BackupOptions options;
    // 1 s lets the lock-wait limit end the TimeLimit case quickly. 60 s keeps that limit out of
    // the way, so in the ConnectionCut case only the terminated connection ends the backup.
    options.lockTimeoutSeconds = end == TimeLimit ? 1 : 60;
    bool cut = false;
    // The backup polls this callback while it runs. Here it only serves as a hook that terminates
    // pg_dump's backend once pg_dump is seen waiting. cut makes that happen at most once, and
    // returning false means cancellation never ends the backup.
    options.cancelled = [&] {
        if (end == ConnectionCut && !cut && pgDumpWaitsForALock(t)) {
            // The second argument makes pg_terminate_backend wait up to 5000 ms for the backend to
            // exit.
            adminExec(QStringLiteral("select pg_terminate_backend(pid, 5000) from pg_stat_activity "
                                     "where application_name = 'pg_dump' and datname = :d"),
                      {{QStringLiteral("d"), t.name()}});
            cut = true;
        }
        return false;
    };
    QElapsedTimer clock;
    clock.start();
    const db::BackupResult result = db::backupDatabase(t.settings(), file, {}, options);
    // Either ending must come well before the 60 s limit.
    QVERIFY(clock.elapsed() < 30000);
    // The lock is released only after the backup has returned, so the dump could never have got
    // past it.
    desk.finish();
    QVERIFY(!result.ok);
    QVERIFY2(result.message.startsWith(QStringLiteral("Backup Gagal")), qPrintable(result.message));
    if (end == TimeLimit)
        QVERIFY2(result.message.contains(QStringLiteral("menunggu kunci tabel lebih dari 1 detik")),
                 qPrintable(result.message));
    else
        QVERIFY(cut);
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("backup kemarin"));
    QVERIFY(!QFile::exists(file + QStringLiteral(".part")));
}

// A truncated file is refused before any database is made; a whole file that fails to load (a grant to
// a role this server does not have) leaves no half-made database behind.
void BackupTest::failedRestoreLeavesNoDatabase() {
    TestDatabase t(TestDatabase::Role::Owner);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sekolah.backup"));
    QVERIFY(db::backupDatabase(t.settings(), file).ok);
    QFile whole(file);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QString truncated = dir.filePath(QStringLiteral("potong.backup"));
    // Keeps the first two thirds of the bytes, e.g. 9000 bytes become 6000, which cuts the archive
    // mid-way.
    writeBytes(truncated, bytes.left(bytes.size() * 2 / 3));

    const QString target = t.name() + QStringLiteral("_pulih");
    db::BackupResult result = db::restoreDatabase(t.settings(), truncated, target);
    QVERIFY(!result.ok);
    QVERIFY2(result.message.contains(QStringLiteral("rusak atau tidak lengkap")), qPrintable(result.message));
    // The truncated file is rejected before any database with the target name is created.
    QVERIFY(!databaseExists(target));

    // A role that exists only while the backup is taken. The backup records a grant to it, and
    // once the role is dropped that grant cannot load on restore.
    const QString role = QStringLiteral("r_") + t.name();
    adminExec(QStringLiteral("create role ") + role);
    t.asOwner(QStringLiteral("create table public.tsementara (a int)"));
    t.asOwner(QStringLiteral("grant select on public.tsementara to ") + role);
    const QString withGrant = dir.filePath(QStringLiteral("hak.backup"));
    QVERIFY(db::backupDatabase(t.settings(), withGrant).ok);
    t.asOwner(QStringLiteral("drop table public.tsementara"));
    adminExec(QStringLiteral("drop role ") + role);
    result = db::restoreDatabase(t.settings(), withGrant, target);
    QVERIFY(!result.ok);
    // The message says the half-made database was removed again, and the check below confirms it.
    QVERIFY2(result.message.contains(QStringLiteral("sudah dihapus lagi")), qPrintable(result.message));
    QVERIFY(!databaseExists(target));
}

// Under the programs' own login the window explains that a restore is for the owner account and gives
// the line to run; nothing is asked and nothing is made.
void BackupTest::restoreUnderTheProgramsLoginExplains() {
    FakeDialogs dialogs;
    FakeFiles files;
    QTemporaryDir dir;
    // The space in the path checks that the suggested command line quotes the file name.
    const QString file = dir.filePath(QStringLiteral("arsip lama.backup"));
    writeBytes(file, "whatever");
    Desk desk{registerBackupWindows};
    desk.loginAsAdministrator();
    const QString target = desk.t.name() + QStringLiteral("_kopi");
    ModalScript script([&](QDialog& d) {
        auto& w = dynamic_cast<Tfbackupdatabase&>(d);
        typeInto(w.newDatabaseBox, target);
        files.paths = {file};
        click(&w, QStringLiteral("Restore"));
        click(&w, QStringLiteral("Keluar"));
    });
    desk.w->ribbon->command(QStringLiteral("Tfbackupdatabase"))->trigger();
    const QStringList texts = dialogs.texts();
    // Exactly one message: no confirmation was asked before the explanation.
    QCOMPARE(texts.size(), 1);
    // The explanation names the owner account and carries the exact kestrum command with the
    // quoted path and target, and no raw server error.
    QVERIFY2(texts.first().contains(QStringLiteral("akun pemilik database")) &&
                 texts.first().contains(QStringLiteral("kestrum --restore '%1' --dbname %2").arg(file, target)) &&
                 !texts.first().contains(QStringLiteral("permission denied")),
             qPrintable(texts.join('\n')));
    QVERIFY(!databaseExists(target));
}

// "Batal" stops a backup that waits behind a desk's lock: the window says so, writes no file and is
// usable again.
void BackupTest::backupCancelledInTheWindow() {
    FakeDialogs dialogs;
    FakeFiles files;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("harian.backup"));
    Desk desk{registerBackupWindows};
    desk.loginAsAdministrator();
    // The lock keeps the window's backup waiting, so Batal has something to cancel.
    TableLockedAtADesk lock(desk.t);
    ModalScript script([&](QDialog& d) {
        auto& w = dynamic_cast<Tfbackupdatabase&>(d);
        files.paths = {file};
        // Runs in the dialog's event loop while the Backup click is in progress. It presses Batal
        // once pg_dump is waiting and the button is enabled, then stops polling.
        QTimer poll;
        poll.setInterval(100);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (pgDumpWaitsForALock(desk.t) && w.cancelButton->isEnabled()) {
                poll.stop();
                w.cancelButton->click();
            }
        });
        poll.start();
        click(&w, QStringLiteral("Backup"));
        // After the cancel, Backup is usable again and Batal is disabled.
        QVERIFY(w.backupButton->isEnabled());
        QVERIFY(!w.cancelButton->isEnabled());
        click(&w, QStringLiteral("Keluar"));
    });
    desk.w->ribbon->command(QStringLiteral("Tfbackupdatabase"))->trigger();
    // Released only after the window closes, so the backup could not have finished on its own.
    lock.finish();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Backup dibatalkan; tidak ada berkas yang ditulis.")});
    QVERIFY(!QFile::exists(file));
    QVERIFY(!QFile::exists(file + QStringLiteral(".part")));
}

// A school of some size with a desk writing savings lines all through the backup: the restored copy is
// the school at one moment, every table equal, the savings lines exactly those written up to a point and
// their balances agreeing with them.
void BackupTest::backupWhileADeskWrites() {
    TestDatabase t(TestDatabase::Role::Owner);
    const db::ConnectionSettings s = t.settings();
    QProcess generate;
    generate.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    // psql runs the bench script with the cohort variable set to 20 to fill the database with a
    // school of some size.
    generate.start(QStringLiteral("psql"),
                   {QStringLiteral("--host"), s.host, QStringLiteral("--port"), QString::number(s.port),
                    QStringLiteral("--username"), s.user, QStringLiteral("--dbname"), s.database, QStringLiteral("-q"),
                    QStringLiteral("-v"), QStringLiteral("cohort=20"), QStringLiteral("-f"),
                    QStringLiteral(KALVORO_SOURCE_DIR "/bench/generate_school.sql")});
    QVERIFY(generate.waitForFinished(120000));
    QVERIFY2(generate.exitCode() == 0, generate.readAllStandardError().constData());
    // The smallest non-zero period key; every savings line the writer inserts belongs to it.
    const qint64 period =
        db::queryValue(t.db(), QStringLiteral("select min(kode) from tperiode where kode <> 0")).toLongLong();
    QVERIFY(period > 0);

    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    // The writer uses its own connection and commits each savings line in its own transaction.
    // debet is 1000 plus the running count, so the lines differ in amount.
    std::unique_ptr<QThread> writer(QThread::create([&] {
        auto desk = t.connectAgain(QStringLiteral("writing_desk"));
        while (!stop) {
            db::Transaction transaction(*desk);
            db::insertRow(*desk, QStringLiteral("ttabungan"),
                          {{QStringLiteral("kodeperiode"), period},
                           {QStringLiteral("tgl"), QDate(2026, 8, 1)},
                           {QStringLiteral("debet"), 1000 + written},
                           {QStringLiteral("isdebet"), true}});
            transaction.commit();
            ++written;
        }
    }));
    writer->start();
    // More than 20 committed lines before the backup starts ensures writing is already under way.
    QVERIFY(QTest::qWaitFor([&] { return written > 20; }, 20000));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sekolah.backup"));
    const db::BackupResult backup = db::backupDatabase(s, file);
    // Waiting for five more lines after the backup ensures the live database ends with lines the
    // copy lacks.
    const int duringBackup = written;
    QVERIFY(QTest::qWaitFor([&] { return written > duringBackup + 5; }, 20000));
    stop = true;
    QVERIFY(writer->wait(20000));
    QVERIFY2(backup.ok, qPrintable(backup.message));

    const QString copy = t.name() + QStringLiteral("_salin");
    const db::BackupResult restored = db::restoreDatabase(s, file, copy);
    QVERIFY2(restored.ok, qPrintable(restored.message));
    {
        db::ConnectionSettings c = s;
        c.database = copy;
        db::Database r(QStringLiteral("restored_") + copy);
        r.open(c);
        // Tables that keep changing while the writer runs are left out of the whole-table
        // comparison and checked separately below.
        const QStringList moving{QStringLiteral("ttabungan"), QStringLiteral("tsaldotabungan"),
                                 QStringLiteral("taudit")};
        // Drops every fingerprint line whose first field names one of the moving tables.
        const auto still = [&](QStringList lines) {
            lines.erase(std::remove_if(lines.begin(), lines.end(),
                                       [&](const QString& l) { return moving.contains(l.section(' ', 0, 0)); }),
                        lines.end());
            return lines;
        };
        const QStringList expected = still(fingerprint(t.db()));
        QVERIFY(expected.size() > 40);
        QCOMPARE(still(fingerprint(r)), expected);
        // More than 10000 transaction rows confirms the generated school is large enough to
        // matter.
        QVERIFY(db::queryValue(t.db(), QStringLiteral("select count(*) from tdtransaksi")).toInt() > 10000);

        // The copy's highest savings key. Up to that key, the count and sums in copy and live must
        // agree, which shows the copy holds a prefix of the lines.
        const QString lastKey = db::queryValue(r, QStringLiteral("select max(kode) from ttabungan")).toString();
        const QString lines = QStringLiteral("select count(*), sum(debet), sum(kredit) from ttabungan where kode <= ");
        const QSqlRecord live = db::queryRows(t.db(), lines + lastKey).first();
        const QSqlRecord copied = db::queryRows(r, lines + lastKey).first();
        for (int k = 0; k < 3; ++k)
            QCOMPARE(copied.value(k).toString(), live.value(k).toString());
        // The copy holds fewer lines than the live table, so writes after the snapshot are missing
        // from it.
        QVERIFY(copied.value(0).toInt() <
                db::queryValue(t.db(), QStringLiteral("select count(*) from ttabungan")).toInt());
        // Counts students whose stored balance differs from the sum of their savings lines. The
        // full join also catches balances without lines and lines without a balance, and "is
        // distinct from" treats nulls as values, so zero means every balance agrees.
        QCOMPARE(db::queryValue(r, QStringLiteral("select count(*) from (select p.kodesiswa, sum(t.debet) d, "
                                                  "sum(t.kredit) k from ttabungan t join tperiode p on p.kode = "
                                                  "t.kodeperiode group by 1) x full join tsaldotabungan b on "
                                                  "b.kodesiswa = x.kodesiswa where b.debet is distinct from x.d or "
                                                  "b.kredit is distinct from x.k"))
                     .toInt(),
                 0);
    }
    adminExec(QStringLiteral("drop database ") + copy + QStringLiteral(" with (force)"));
}

KALVORO_TEST_CLASS(BackupTest)
#include "tst_backup.moc"
