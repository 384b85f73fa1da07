/*
 * Tests how the main window and working windows behave when the database session ends, when
 * time-outs come from config.ini, and when another session holds a row lock. Desk builds the main
 * window over a test database. reconfigure writes keys into the `config` section and calls
 * Reconnect, so new keys take effect only after that call. FakeDialogs records each message, and
 * ModalScript runs a lambda inside the modal window that a command opens, before that command
 * returns.
 */
#include "admin/core/corewindows.h"
#include "admin/core/tfmain.h"
#include "admin/core/tfmodul.h"
#include "admin/core/tfmthnpelajaran.h"
#include "admin/core/useraccounts.h"
#include "common/datagrid.h"
#include "common/mastereditor.h"
#include "common/ribbon.h"
#include "database/queries.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <optional>

using namespace testsupport;

namespace connectiontest {

// Sets keys of config.ini's section `config` and connects again with them.
void reconfigure(Desk& desk, const QList<std::pair<QString, QString>>& keys) {
    {
        // The inner block destroys QSettings, which writes the file, before Reconnect reads it.
        QSettings ini(desk.folder.path() + QStringLiteral("/config/config.ini"), QSettings::IniFormat);
        for (const auto& [key, value] : keys)
            ini.setValue(QStringLiteral("config/") + key, value);
    }
    desk.w->Reconnect();
}

QLineEdit* yearBox(MasterEditor& w) {
    // The thnpelajaran input is taken to be a QLineEdit.
    return static_cast<QLineEdit*>(w.input(QStringLiteral("thnpelajaran")));
}

} // namespace connectiontest

using namespace connectiontest;

class ConnectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The session of the program ends while a working window has typed input: one warning, the main
    // window back at "Connect DB", the window closed with "Keluar"; then Connect DB and Login work again
    // without starting the program anew.
    void lostConnectionInAWindowReturnsToConnectDb() {
        FakeDialogs dialogs;
        Desk desk(registerCoreWindows);
        desk.loginAsAdministrator();
        QVERIFY(desk.w->session.loggedIn);
        QSignalSpy lost(&desk.modul, &Tfmodul::connectionLost);
        // QPointer turns null once the dialog is destroyed, which the check after the command
        // relies on.
        QPointer<QDialog> opened;
        {
            ModalScript script([&](QDialog& d) {
                opened = &d;
                auto& w = dynamic_cast<MasterEditor&>(d);
                click(&w, QStringLiteral("Tambah"));
                typeInto(yearBox(w), QStringLiteral("2027/2028"));
                // The session ends while typed input is still unsaved, so the following Simpan is
                // the first call to meet the loss.
                endSession(desk.modul.Connection);
                click(&w, QStringLiteral("Simpan"));
                QCOMPARE(dialogs.texts(QStringLiteral("warning")),
                         QStringList{
                             QStringLiteral("Koneksi ke server Terputus!\nData yang sedang diisi belum tersimpan.")});
                // Behind the window the main window already offers only "Connect DB" and "Keluar".
                QCOMPARE(desk.visiblePages(), (QStringList{QStringLiteral("AdvPage1"), QStringLiteral("AdvPage16")}));
                QVERIFY(desk.offers("AdvToolBar2"));
                QVERIFY(!desk.offers("AdvToolBar3"));
                QVERIFY(desk.offers("AdvToolBar4"));
                // The window is already Closed before Keluar, and Keluar still hides it.
                QCOMPARE(w.state(), MasterEditor::State::Closed);
                click(&w, QStringLiteral("Keluar"));
                QVERIFY(!w.isVisible());
            });
            desk.w->ribbon->command(QStringLiteral("Tfmthnpelajaran"))->trigger();
        }
        QVERIFY(opened.isNull()); // the command frees its window
        // Exactly one signal and one message, even though the loss happened inside a working
        // window.
        QCOMPARE(lost.count(), 1);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(desk.w->loginCommand->text(), QStringLiteral("Login"));
        QVERIFY(!desk.w->session.loggedIn);

        {
            ModalScript script([](QDialog& d) { click(&d, QStringLiteral("Connect")); });
            desk.w->connectDbCommand->trigger();
        }
        QVERIFY(desk.offers("AdvToolBar3"));
        QVERIFY(!desk.offers("AdvToolBar2"));
        desk.login(QStringLiteral("admin"), QStringLiteral("x"));
        QVERIFY(desk.w->session.loggedIn);
        QVERIFY(desk.visiblePages().contains(QStringLiteral("AdvPage2")));
        QCOMPARE(dialogs.messages.size(), 1);
        // The year row count stays at one, so the interrupted Simpan stored nothing.
        QCOMPARE(
            db::queryValue(desk.t.db(), QStringLiteral("select count(*) from tmthnpelajaran where kode<>0")).toInt(),
            1);
    }

    void timeoutsComeFromTheConfiguration_data() {
        QTest::addColumn<QString>("lockKey");
        QTest::addColumn<QString>("statementKey");
        QTest::addColumn<QString>("lockTimeout"); // empty: the configuration is refused
        QTest::addColumn<QString>("statementTimeout");
        // With neither key written, the defaults read back as 10s and 1min.
        QTest::newRow("defaults") << ""
                                  << ""
                                  << "10s"
                                  << "1min";
        // Keys are given in seconds, so 120 reads back as 2min.
        QTest::newRow("configured") << "3"
                                    << "120"
                                    << "3s"
                                    << "2min";
        QTest::newRow("no limit") << "0"
                                  << "0"
                                  << "0"
                                  << "0";
        // A value that is not a number, or a negative one, refuses the configuration; the expected
        // statement column is then unused.
        QTest::newRow("not a number") << "lama"
                                      << ""
                                      << ""
                                      << "";
        QTest::newRow("negative") << ""
                                  << "-5"
                                  << ""
                                  << "";
    }
    void timeoutsComeFromTheConfiguration() {
        QFETCH(QString, lockKey);
        QFETCH(QString, statementKey);
        QFETCH(QString, lockTimeout);
        QFETCH(QString, statementTimeout);
        FakeDialogs dialogs;
        Desk desk;
        QList<std::pair<QString, QString>> keys;
        // An empty key string means the key is not written at all, leaving its default.
        if (!lockKey.isEmpty())
            keys.append({QStringLiteral("locktimeout"), lockKey});
        if (!statementKey.isEmpty())
            keys.append({QStringLiteral("statementtimeout"), statementKey});
        reconfigure(desk, keys);
        if (lockTimeout.isEmpty()) {
            QCOMPARE(dialogs.texts(QStringLiteral("warning")).size(), 1);
            QVERIFY(dialogs.texts().first().startsWith(QLatin1String("Peringatan !\n")));
            // A refused configuration leaves the main window offering the AdvToolBar2 command
            // again.
            QVERIFY(desk.offers("AdvToolBar2"));
            return;
        }
        QVERIFY(dialogs.messages.isEmpty());
        // `show` reads the setting from the program's own connection, not from the test's.
        QCOMPARE(db::queryValue(desk.modul.Connection, QStringLiteral("show lock_timeout")).toString(), lockTimeout);
        QCOMPARE(db::queryValue(desk.modul.Connection, QStringLiteral("show statement_timeout")).toString(),
                 statementTimeout);
    }

    // Another workstation holds the row: "Simpan" gives up within the lock time-out, says why, and the
    // row stays as typed so that the next "Simpan" stores it.
    void rowHeldByAnotherDeskEndsWithinTheLockTimeout() {
        FakeDialogs dialogs;
        Desk desk;
        // A one-second lock time-out keeps the blocked Simpan short.
        reconfigure(desk, {{QStringLiteral("locktimeout"), QStringLiteral("1")}});
        auto otherDesk = desk.t.connectAgain(QStringLiteral("other_desk"));
        // The other connection holds the year row inside an open transaction with `for update`.
        // std::optional lets reset() end that transaction later without leaving scope.
        std::optional<db::Transaction> holding(std::in_place, *otherDesk);
        db::exec(*otherDesk, QStringLiteral("select * from tmthnpelajaran where kode=:k for update"),
                 {{QStringLiteral("k"), desk.year}});

        Tfmthnpelajaran w(desk.modul.Connection);
        w.show();
        click(&w, QStringLiteral("Edit"));
        typeInto(yearBox(w), QStringLiteral("2026/2027 Ganjil"));
        QElapsedTimer clock;
        clock.start();
        click(&w, QStringLiteral("Simpan"));
        // 5000 ms leaves a generous margin over the one-second time-out.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(dialogs.texts(QStringLiteral("warning")),
                 QStringList{QStringLiteral("Data sedang dipakai komputer lain, silakan coba lagi.")});
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(w.state(), MasterEditor::State::Editing);
        QCOMPARE(yearBox(w)->text(), QStringLiteral("2026/2027 Ganjil"));
        // Unlike a lost session, the connection is still live and AdvToolBar3 is still offered.
        QVERIFY(desk.offers("AdvToolBar3"));

        // Destroying the Transaction releases the row lock, so the retried Simpan goes through.
        holding.reset();
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(w.state(), MasterEditor::State::Browsing);
        QCOMPARE(w.grid->value(0, QStringLiteral("thnpelajaran")).toString(), QStringLiteral("2026/2027 Ganjil"));
        // The successful retry adds no message.
        QCOMPARE(dialogs.messages.size(), 1);
    }
};

KALVORO_TEST_CLASS(ConnectionTest)
#include "tst_connection.moc"
