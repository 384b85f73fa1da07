/*
 * Tests how Tfmain and Tfmodul start from config/config.ini under a folder: with no file, a valid
 * or wrong database name, a config without dbfile, a bad port, the Connect DB dialog and a file
 * that holds a password. Each slot builds its own folder and modul and passes Tfmain the folder
 * path with a trailing slash plus an empty WindowRegistry. Reconnect reads the config and
 * connects. The outcome shows through which tool bar is offered and what FakeDialogs recorded.
 * Further slots call ReadDBFile, WriteDBFile and ConnectDB directly to check the shared lookup
 * queries and that a dropped connection is noticed.
 */
#include "admin/core/tfconnection.h"
#include "admin/core/tfmain.h"
#include "admin/core/tfmodul.h"
#include "admin/core/windowregistry.h"
#include "common/ribbon.h"
#include "database/dberror.h"
#include "database/queries.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace testsupport;

namespace {
// Holds no windows, because these tests check only connection state and tool bars.
const WindowRegistry registry;
}

namespace {

// Reads the dbfile key back from the config that the program writes under the folder.
QString storedDbfile(const QString& folder) {
    QSettings ini(folder + QStringLiteral("/config/config.ini"), QSettings::IniFormat);
    return ini.value(QStringLiteral("config/dbfile")).toString();
}

// True while the named tool bar is shown. These tests expect AdvToolBar2 while disconnected and
// AdvToolBar3 while connected.
bool offered(Tfmain& w, const char* bar) {
    return !w.ribbon->toolBar(QLatin1String(bar))->isHidden();
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An empty folder has no config at all, and that must end disconnected with no message.
    void noConfigurationOffersConnectDbSilently() {
        FakeDialogs dialogs;
        QTemporaryDir folder;
        Tfmodul modul;
        Tfmain w(modul, folder.path() + QLatin1Char('/'), registry);
        w.show();
        w.Reconnect();
        QVERIFY(offered(w, "AdvToolBar2"));
        QVERIFY(!offered(w, "AdvToolBar3"));
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(!modul.IsConnected());
        QCOMPARE(w.windowTitle(), QStringLiteral("Marendal"));
    }

    void validConfigurationConnectsWithoutDialogs() {
        FakeDialogs dialogs;
        TestDatabase t;
        // Changes the identity row, so the check below shows that the window loaded it from this
        // database.
        db::RunCommand(t.db(), QStringLiteral("update tidentitas set nama=:n where kode=1"),
                       {{QStringLiteral("n"), QStringLiteral("PP Al-Hikmah")}});
        QTemporaryDir folder;
        writeProgramConfig(folder.path(), &t.name());
        Tfmodul modul;
        Tfmain w(modul, folder.path() + QLatin1Char('/'), registry);
        w.show();
        w.Reconnect();
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(offered(w, "AdvToolBar3"));
        QVERIFY(!offered(w, "AdvToolBar2"));
        QCOMPARE(w.identity.rowCount(), 1);
        QCOMPARE(w.identity.record(0).value(QStringLiteral("nama")).toString(), QStringLiteral("PP Al-Hikmah"));
        QVERIFY(modul.IsConnected());
    }

    void connectDbStoresTheTrimmedNameAndReconnects() {
        FakeDialogs dialogs;
        TestDatabase t;
        QTemporaryDir folder;
        // nullptr writes a config with no dbfile key.
        writeProgramConfig(folder.path(), nullptr);
        Tfmodul modul;
        Tfmain w(modul, folder.path() + QLatin1Char('/'), registry);
        w.show();
        w.Reconnect();
        // A config.ini without dbfile is an empty name: a warning, and Connect DB stays offered.
        QCOMPARE(dialogs.texts(QStringLiteral("warning")).size(), 1);
        QVERIFY(dialogs.texts().first().startsWith(QLatin1String("Peringatan !\n")));
        QVERIFY(offered(w, "AdvToolBar2"));
        dialogs.clear();

        ModalScript script([&](QDialog& d) {
            auto& dialog = dynamic_cast<Tfconnection&>(d);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Connect DB"));
            QCOMPARE(dialog.focusWidget(), dialog.databaseBox);
            // The name is typed with blanks around it, which must be trimmed before it is stored
            // and used.
            typeInto(dialog.databaseBox, QStringLiteral("   ") + t.name() + QStringLiteral("  "));
            click(&dialog, QStringLiteral("Connect"));
        });
        w.connectDbCommand->trigger();
        // The stored name carries no blanks, and the reconnect started by the dialog succeeds
        // without messages.
        QCOMPARE(storedDbfile(folder.path()), t.name());
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(offered(w, "AdvToolBar3"));
        QVERIFY(modul.IsConnected());
    }

    void keluarInConnectDbWritesNothing() {
        FakeDialogs dialogs;
        QTemporaryDir folder;
        Tfmodul modul;
        Tfmain w(modul, folder.path() + QLatin1Char('/'), registry);
        w.show();
        w.Reconnect();
        ModalScript script([](QDialog& d) {
            auto& dialog = dynamic_cast<Tfconnection&>(d);
            typeInto(dialog.databaseBox, QStringLiteral("sekolah"));
            click(&dialog, QStringLiteral("Keluar"));
        });
        w.connectDbCommand->trigger();
        // Leaving with Keluar must not even create the config folder.
        QVERIFY(!QFile::exists(folder.path() + QStringLiteral("/config")));
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(offered(w, "AdvToolBar2"));
    }

    void wrongDatabaseNameShowsTheServerText() {
        FakeDialogs dialogs;
        QTemporaryDir folder;
        const QString name = QStringLiteral("tidak_ada_db");
        writeProgramConfig(folder.path(), &name);
        Tfmodul modul;
        Tfmain w(modul, folder.path() + QLatin1Char('/'), registry);
        w.show();
        w.Reconnect();
        const QStringList warnings = dialogs.texts(QStringLiteral("warning"));
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().startsWith(QLatin1String("Peringatan !\n")));
        // The warning carries the server's own text, which names the missing database.
        QVERIFY2(warnings.first().contains(QLatin1String("tidak_ada_db")), qPrintable(warnings.first()));
        QVERIFY(offered(w, "AdvToolBar2"));
        QVERIFY(!offered(w, "AdvToolBar3"));
    }

    void badPortIsAWarning() {
        FakeDialogs dialogs;
        QTemporaryDir folder;
        QDir(folder.path()).mkpath(QStringLiteral("config"));
        {
            QSettings ini(folder.path() + QStringLiteral("/config/config.ini"), QSettings::IniFormat);
            // The port is not a number. dbfile is also set, so the port alone causes the refusal.
            ini.setValue(QStringLiteral("config/port"), QStringLiteral("54x"));
            ini.setValue(QStringLiteral("config/dbfile"), QStringLiteral("x"));
        }
        Tfmodul modul;
        QString name;
        // ReadDBFile returns false and leaves the out-parameter empty.
        QVERIFY(!modul.ReadDBFile(folder.path(), name));
        QVERIFY(name.isEmpty());
        QCOMPARE(dialogs.texts(QStringLiteral("warning")).size(), 1);
        QVERIFY(dialogs.texts().first().contains(QLatin1String("54x")));
    }

    void configHoldingAPasswordIsOwnerOnly() {
        FakeDialogs dialogs;
        QTemporaryDir folder;
        QDir(folder.path()).mkpath(QStringLiteral("config"));
        const QString path = folder.path() + QStringLiteral("/config/config.ini");
        {
            QSettings ini(path, QSettings::IniFormat);
            ini.setValue(QStringLiteral("config/pwd"), QStringLiteral("rahasia"));
        }
        // Group and others can read the file before the write.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
        Tfmodul modul;
        // Writing the database name must keep the stored password and remove the group and other
        // read bits.
        QVERIFY(modul.WriteDBFile(folder.path(), QStringLiteral("sekolah")));
        QCOMPARE(QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        QString name;
        QVERIFY(modul.ReadDBFile(folder.path(), name));
        QCOMPARE(name, QStringLiteral("sekolah"));
        QCOMPARE(modul.server.password, QStringLiteral("rahasia"));
    }

    void sharedLookupsOpenOnTheSchema() {
        FakeDialogs dialogs;
        TestDatabase t;
        QTemporaryDir folder;
        writeProgramConfig(folder.path(), &t.name());
        Tfmodul modul;
        QString name;
        QVERIFY(modul.ReadDBFile(folder.path(), name));
        QVERIFY(modul.ConnectDB(name));
        // The default SQL of every shared lookup must run on a fresh schema. A failure names the
        // query and the server message.
        for (db::SharedQuery* q : modul.lookups()) {
            // The chart-of-accounts view comes with the accounting windows; the scratch query has no text.
            if (q->defaultSql().isEmpty() || q->name() == QLatin1String("adolevel"))
                continue;
            try {
                q->requery(modul.Connection);
            } catch (const db::Error& e) {
                QFAIL(qPrintable(q->name() + QStringLiteral(": ") + e.message()));
            }
        }
        // Ordered by kode, the first row reads Juli, and locate moves the current row to kode 6.
        modul.adobulan.requery(modul.Connection, QStringLiteral("select * from tmbulan order by kode"));
        QCOMPARE(modul.adobulan.value(QStringLiteral("bulan")).toString(), QStringLiteral("Juli"));
        QVERIFY(modul.adobulan.locate(QStringLiteral("kode"), 6));
        QCOMPARE(modul.adobulan.value(QStringLiteral("bulan")).toString(), QStringLiteral("Desember"));
    }

    void lostConnectionIsNoticed() {
        FakeDialogs dialogs;
        TestDatabase t;
        QTemporaryDir folder;
        writeProgramConfig(folder.path(), &t.name());
        Tfmodul modul;
        QString name;
        QVERIFY(modul.ReadDBFile(folder.path(), name));
        QVERIFY(modul.ConnectDB(name));
        // Ends every other session on the database, including modul's connection. IsConnected must
        // then report the loss.
        db::exec(t.db(),
                 QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where datname=:d and "
                                "pid<>pg_backend_pid()"),
                 {{QStringLiteral("d"), t.name()}});
        QVERIFY(!modul.IsConnected());
    }
};

KALVORO_TEST_CLASS(StartupTest)
#include "tst_startup.moc"
