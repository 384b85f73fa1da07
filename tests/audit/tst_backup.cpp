#include "admin/backup/backupwindows.h"
#include "admin/backup/tfbackupdatabase.h"
#include "common/ribbon.h"
#include "database/backup.h"
#include "tests/fees/paymentschool.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

struct Run {
    int code = -1;
    QString out;
};

Run kestrum(const QStringList& arguments) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTRUM_PASSWORD"), QString());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(KESTRUM_BINARY), arguments);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

QStringList server() {
    const db::ConnectionSettings s = serverSettings();
    return {QStringLiteral("--host"), s.host, QStringLiteral("--port"), QString::number(s.port),
            QStringLiteral("--user"), s.user};
}

// Per table of the public schema: its row count and a checksum of all its rows.
QStringList fingerprint(db::Database& d) {
    QStringList out;
    const auto tables = db::queryRows(
        d, QStringLiteral("select tablename from pg_tables where schemaname='public' order by tablename"));
    for (const QSqlRecord& t : tables) {
        // Table names come from the catalogue of our own schema, quoted as identifiers.
        const QString name = t.value(0).toString();
        const QSqlRecord r = db::queryRows(d, QStringLiteral("select count(*), md5(coalesce(string_agg(x::text, '|' "
                                                             "order by x::text), '')) from public.\"%1\" x")
                                                  .arg(name))
                                 .first();
        out << QStringLiteral("%1 %2 %3").arg(name, r.value(0).toString(), r.value(1).toString());
    }
    return out;
}

} // namespace

class BackupTest : public QObject {
    Q_OBJECT
private slots:
    // kestrum --backup, then --restore into a new database: the same rows in every table. A restore onto
    // the live database's name, or any existing one, is refused and leaves it as it was.
    void backupThenRestoreHeadless() {
        TestDatabase live(TestDatabase::Role::Owner);
        const qint64 year = db::insertRow(live.db(), QStringLiteral("tmthnpelajaran"),
                                          {{QStringLiteral("thnpelajaran"), QStringLiteral("2026/2027")}});
        paymenttest::FeeSchool school{live.db(), year};
        school.enrol(QStringLiteral("S001"), QStringLiteral("2026001"), QStringLiteral("Ahmad Fauzi"));
        school.enrol(QStringLiteral("S002"), QStringLiteral("2026002"), QStringLiteral("Siti Aisyah"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sekolah.backup"));

        Run r =
            kestrum(QStringList{QStringLiteral("--backup"), file, QStringLiteral("--dbname"), live.name()} + server());
        QVERIFY2(r.code == 0, qPrintable(r.out));
        QVERIFY(r.out.contains(QStringLiteral("Backup Sukses")));
        QVERIFY(QFile::exists(file));
        QVERIFY(!QFile::exists(file + QStringLiteral(".part")));

        const QString copy = live.name() + QStringLiteral("_pulih");
        r = kestrum(QStringList{QStringLiteral("--restore"), file, QStringLiteral("--dbname"), copy} + server());
        QVERIFY2(r.code == 0, qPrintable(r.out));
        QVERIFY(r.out.contains(copy));
        {
            db::ConnectionSettings s = live.settings();
            s.database = copy;
            db::Database restored(QStringLiteral("restored_") + copy);
            restored.open(s);
            const QStringList expected = fingerprint(live.db());
            QVERIFY(expected.size() > 40);
            QCOMPARE(fingerprint(restored), expected);
        }
        adminExec(QStringLiteral("drop database ") + copy + QStringLiteral(" with (force)"));

        const QStringList before = fingerprint(live.db());
        for (const QString& target :
             {live.name(), live.name().toUpper(), QStringLiteral("x; drop database postgres")}) {
            r = kestrum(QStringList{QStringLiteral("--restore"), file, QStringLiteral("--dbname"), target} + server());
            QVERIFY2(r.code != 0, qPrintable(target));
        }
        QCOMPARE(fingerprint(live.db()), before);
        r = kestrum(QStringList{QStringLiteral("--restore"), file} + server());
        QCOMPARE(r.code, 2);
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
            files.paths = {file};
            click(&w, QStringLiteral("Backup"));
            QCOMPARE(w.progress->value(), 100);
            if (const QString shots = qEnvironmentVariable("KALVORO_SHOTS"); !shots.isEmpty())
                w.grab().save(shots + QStringLiteral("/backup-database.png"));
            typeInto(w.newDatabaseBox, desk.t.name());
            files.paths = {file + QStringLiteral(".backup")};
            dialogs.answers = {true};
            click(&w, QStringLiteral("Restore"));
        });
        QVERIFY(QFile::exists(file + QStringLiteral(".backup")));
        const QStringList texts = dialogs.texts();
        QVERIFY2(texts.value(0).startsWith(QStringLiteral("Backup Sukses")), qPrintable(texts.join('\n')));
        QVERIFY2(texts.last().contains(QStringLiteral("tidak boleh menimpa")), qPrintable(texts.join('\n')));

        dialogs.answers = {true};
        desk.w->loginCommand->trigger(); // logs out
        dialogs.clear();
        desk.login(QStringLiteral("kasir"), QStringLiteral("k"));
        inWindow([&](Tfbackupdatabase& w) { click(&w, QStringLiteral("Backup")); });
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Backup Dan Restore Hanya Untuk Administrator")});
    }
};

KALVORO_TEST_CLASS(BackupTest)
#include "tst_backup.moc"
