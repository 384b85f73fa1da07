/*
 * Tests login, logout, user rights, the ribbon's page and tool bar visibility, the SMS relay
 * switch and the program's command-line account tools against a test database. Most slots build a
 * Desk with only the two windows registered by twoWindows. They seed users through useraccounts or
 * plain SQL, drive the main window through its commands, and then read back pages, tool bars,
 * session fields and table rows. FakeDialogs records every message box instead of showing it, and
 * ModalScript fills in a modal dialog when it opens. The command-line tests copy the built program
 * into a temporary folder next to a written config and run it as separate processes without
 * display variables.
 */
#include "admin/core/menulayout.h"
#include "admin/core/password.h"
#include "admin/core/rights.h"
#include "admin/core/tflogin.h"
#include "admin/core/tfmain.h"
#include "admin/core/tfmodul.h"
#include "admin/core/useraccounts.h"
#include "admin/core/windowregistry.h"
#include "common/lookupbox.h"
#include "common/ribbon.h"
#include "database/keys.h"
#include "database/queries.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <atomic>

using namespace testsupport;

namespace logintest {

// The core tests only need two windows to exist behind their commands.
void twoWindows(WindowRegistry& registry) {
    // Only these two window names get a factory, so every other command in the ribbon has no
    // window behind it and is shown disabled, as commandsWithoutAWindowAreShownDisabled checks.
    registry.add(QStringLiteral("Tfotoritasuser"), [](const WindowContext&) { return new QDialog; });
    registry.add(QStringLiteral("Tfsetserversms"), [](const WindowContext&) { return new QDialog; });
}

// Inserts a tuser row directly and writes no tmenu rows, so the user can log in but holds no
// rights. pwd is stored exactly as passed, which lets a test store either clear text or a value
// made with password::hash.
qint64 addUserWithoutRights(db::Database& d, const QString& usr, const QString& pwd, bool deleted = false) {
    return db::insertRow(d, QStringLiteral("tuser"),
                         {{QStringLiteral("usr"), usr},
                          {QStringLiteral("nama"), QStringLiteral("Petugas ") + usr},
                          {QStringLiteral("pwd"), pwd},
                          {QStringLiteral("isdelete"), deleted}});
}

} // namespace logintest

using namespace logintest;

namespace {
// A server console reached over SSH: no display and no platform chosen for the program.
QProcessEnvironment serverConsole() {
    // Starts from the full environment so the other settings carry over, then drops only the
    // display and platform variables listed below.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        env.remove(QString::fromLatin1(name));
    return env;
}
} // namespace

class LoginTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The user is stored as ADMIN with RAHASIA, then typed in lower case with blanks around both
    // fields. Name and password must still match, and the session must take the year Desk chose.
    void loginIgnoresCaseAndBlanks() {
        FakeDialogs dialogs;
        Desk desk(twoWindows);
        useraccounts::createUser(desk.t.db(), QStringLiteral("ADMIN"), QStringLiteral("Bapak Admin"),
                                 QStringLiteral("RAHASIA"));
        // Before any login only AdvPage1 and the Info page AdvPage16 are visible.
        QCOMPARE(desk.visiblePages(), (QStringList{QStringLiteral("AdvPage1"), QStringLiteral("AdvPage16")}));
        desk.login(QStringLiteral("  admin "), QStringLiteral(" rahasia  "));
        QCOMPARE(desk.w->windowTitle(), QStringLiteral("Kalvoro - [2026/2027]"));
        QCOMPARE(desk.w->statusUser->text(), QStringLiteral("Nama Pengguna : Bapak Admin"));
        QCOMPARE(desk.w->loginCommand->text(), QStringLiteral("Logout"));
        // Administrator rights open 16 pages, against the 2 shown before login.
        QCOMPARE(desk.visiblePages().size(), 16);
        QCOMPARE(desk.w->session.kodethnpelajaranlogin, desk.year);
        QVERIFY(dialogs.messages.isEmpty());
        // The stored password is a hash, never the text.
        const QString stored =
            db::queryValue(desk.t.db(), QStringLiteral("select pwd from tuser where usr='ADMIN'")).toString();
        QVERIFY(password::isHash(stored));
        QVERIFY(!stored.contains(QLatin1String("RAHASIA")));
    }

    // Each row is one refused pair. BUDI's real password is BENAR, so the budi/benar row fails
    // only through the deleted flag. The last row puts quotes and a comparison into both fields,
    // and it must be refused like any other wrong pair.
    void refusedLoginsChangeNothing_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("wrong password") << QStringLiteral("budi") << QStringLiteral("salah") << false;
        QTest::newRow("unknown user") << QStringLiteral("siapa") << QStringLiteral("benar") << false;
        QTest::newRow("deleted user") << QStringLiteral("budi") << QStringLiteral("benar") << true;
        QTest::newRow("quote in the name")
            << QStringLiteral("budi' or '1'='1") << QStringLiteral("x' or '1'='1") << false;
    }

    void refusedLoginsChangeNothing() {
        QFETCH(QString, user);
        QFETCH(QString, pass);
        QFETCH(bool, deleted);
        FakeDialogs dialogs;
        Desk desk(twoWindows);
        const qint64 key = useraccounts::createUser(desk.t.db(), QStringLiteral("BUDI"), QStringLiteral("Budi"),
                                                    QStringLiteral("BENAR"));
        // Soft delete: the row stays in tuser with isdelete set, so the lookup has to skip it even
        // though the name and password match.
        if (deleted)
            db::RunCommand(desk.t.db(), QStringLiteral("update tuser set isdelete=true where kode=:k"),
                           {{QStringLiteral("k"), key}});
        desk.login(user, pass);
        // One line, the same whichever was wrong: it tells nobody which user names exist.
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Pengguna atau password salah")});
        // Nothing has moved: only the two open pages show, the command still reads Login and the
        // title is the one shown before any login.
        QCOMPARE(desk.visiblePages(), (QStringList{QStringLiteral("AdvPage1"), QStringLiteral("AdvPage16")}));
        QCOMPARE(desk.w->loginCommand->text(), QStringLiteral("Login"));
        QCOMPARE(desk.w->windowTitle(), QStringLiteral("Marendal"));
        QVERIFY(!desk.w->session.loggedIn);
    }

    void missingYearOrFieldsStopTheLogin() {
        FakeDialogs dialogs;
        Desk desk(twoWindows);
        useraccounts::createUser(desk.t.db(), QStringLiteral("ADMIN"), QStringLiteral("A"), QStringLiteral("X"));
        // Passing false as the third argument must end in exactly that one message and leave the
        // session logged out.
        desk.login(QStringLiteral("admin"), QStringLiteral("x"), false);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Silahkan Pilih Thn Pelajaran")});
        QVERIFY(!desk.w->session.loggedIn);

        // An empty password says so and moves the cursor there.
        dialogs.clear();
        // Runs when the login dialog opens. It sets a year and a name but no password, then
        // presses Return in the name box. The dialog must stay open with focus on the password
        // box, and Batal closes it so that trigger() returns.
        ModalScript script([&](QDialog& d) {
            auto& dialog = dynamic_cast<Tflogin&>(d);
            dialog.yearBox->setKey(desk.year);
            typeInto(dialog.userBox, QStringLiteral("admin"));
            QTest::keyClick(dialog.userBox, Qt::Key_Return);
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.focusWidget(), dialog.passwordBox);
            click(&dialog, QStringLiteral("Batal"));
        });
        desk.w->loginCommand->trigger();
        // Exactly one message is recorded, the dialog's own kMissingPassword text from the Return
        // press; cancelling adds none.
        QCOMPARE(dialogs.texts(), QStringList{Tflogin::kMissingPassword});
    }

    void userWithoutRightsSeesOnlySystemAndInfo() {
        FakeDialogs dialogs;
        Desk desk(twoWindows);
        // The password is hashed here because addUserWithoutRights stores pwd exactly as given.
        addUserWithoutRights(desk.t.db(), QStringLiteral("TAMU"), password::hash(QStringLiteral("tamu")));
        desk.login(QStringLiteral("tamu"), QStringLiteral("tamu"));
        QVERIFY(desk.w->session.loggedIn);
        // The user is logged in but has no tmenu rows, so only the two pages open without rights
        // are shown.
        QCOMPARE(desk.visiblePages(), (QStringList{QStringLiteral("AdvPage1"), QStringLiteral("AdvPage16")}));
    }

    void hiddenAdminPageKeepsTheRightsWindowOutOfReach() {
        FakeDialogs dialogs;
        Desk desk(twoWindows);
        const qint64 key = useraccounts::createUser(desk.t.db(), QStringLiteral("KASIR"), QStringLiteral("Kasir"),
                                                    QStringLiteral("k"));
        // Turns off two of KASIR's tmenu rows, one page and one tool bar. Every other row that
        // createUser wrote stays on.
        db::RunCommand(desk.t.db(),
                       QStringLiteral("update tmenu set isstatus=false where kodeuser=:k and namamenu in "
                                      "('AdvPage15','AdvToolBar13')"),
                       {{QStringLiteral("k"), key}});
        desk.login(QStringLiteral("kasir"), QStringLiteral("k"));
        // AdvPage15 is hidden while AdvPage2 stays, and AdvToolBar13 is hidden while AdvToolBar5
        // stays, so each right affects only its own page or bar.
        QVERIFY(!desk.w->ribbon->isPageVisible(QStringLiteral("AdvPage15")));
        QVERIFY(desk.w->ribbon->isPageVisible(QStringLiteral("AdvPage2")));
        QVERIFY(desk.w->ribbon->toolBar(QStringLiteral("AdvToolBar13"))->isHidden());
        QVERIFY(!desk.w->ribbon->toolBar(QStringLiteral("AdvToolBar5"))->isHidden());
        // The quick command to the same window follows the page's right.
        QVERIFY(!desk.w->quickAccess->button(QStringLiteral("btnqserversms"))->isEnabled());
        QVERIFY(desk.visiblePages().contains(QStringLiteral("AdvPage16")));
    }

    void logoutAsksAndClosesThePages() {
        FakeDialogs dialogs;
        Desk desk(twoWindows);
        desk.loginAsAdministrator();
        // Answers are used in order. The first confirm is refused and the 16 pages stay; the
        // second is accepted and logs out.
        dialogs.answers = {false, true};
        desk.w->loginCommand->trigger();
        QCOMPARE(desk.visiblePages().size(), 16);
        desk.w->loginCommand->trigger();
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")),
                 QStringList(2, QStringLiteral("Anda Ingin Ganti Pengguna?")));
        QCOMPARE(desk.visiblePages(), (QStringList{QStringLiteral("AdvPage1"), QStringLiteral("AdvPage16")}));
        QCOMPARE(desk.w->loginCommand->text(), QStringLiteral("Login"));
        // The login values stay until the next login.
        QCOMPARE(desk.w->session.kodethnpelajaranlogin, desk.year);
    }

    void hiddenPagesCannotBeReachedFromTheKeyboard() {
        FakeDialogs dialogs;
        Desk desk(twoWindows);
        Ribbon& ribbon = *desk.w->ribbon;
        // Runs before any login, so only two pages are visible. Each round presses Ctrl+Tab on the
        // ribbon and Right on its tab bar, and after every key the current tab must be a visible
        // one.
        ribbon.setFocus();
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(&ribbon, Qt::Key_Tab, Qt::ControlModifier);
            QTest::keyClick(ribbon.tabBar(), Qt::Key_Right);
            // On failure the message names the page that was reached.
            QVERIFY2(ribbon.isTabVisible(ribbon.currentIndex()), qPrintable(ribbon.currentWidget()->objectName()));
        }
        // Even when asked for directly, a hidden page's commands cannot be used.
        ribbon.setCurrentIndex(ribbon.indexOf(ribbon.page(QStringLiteral("AdvPage15"))));
        // The request is ignored, so index 0 stays current.
        QCOMPARE(ribbon.currentIndex(), 0);
        QVERIFY(!ribbon.page(QStringLiteral("AdvPage15"))->isEnabled());
    }

    void newUserDoesNotInheritADeletedUsersRights() {
        FakeDialogs dialogs;
        Desk desk(twoWindows);
        // All of the first user's rights are turned off and the user row is hard-deleted, which
        // leaves tmenu rows keyed to its kode behind.
        const qint64 first =
            useraccounts::createUser(desk.t.db(), QStringLiteral("ALPHA"), QStringLiteral("A"), QStringLiteral("a"));
        db::RunCommand(desk.t.db(), QStringLiteral("update tmenu set isstatus=false where kodeuser=:k"),
                       {{QStringLiteral("k"), first}});
        db::RunCommand(desk.t.db(), QStringLiteral("delete from public.tuser where kode=:k"),
                       {{QStringLiteral("k"), first}});
        const qint64 second =
            useraccounts::createUser(desk.t.db(), QStringLiteral("BETA"), QStringLiteral("B"), QStringLiteral("b"));
        QVERIFY(second > first); // a deleted user's key is never handed out again
        // If BETA reused ALPHA's kode, the count would also include ALPHA's leftover rows and
        // exceed what a new user gets. Equality shows that only BETA's own rows are keyed to it.
        QCOMPARE(db::queryValue(desk.t.db(), QStringLiteral("select count(*) from tmenu where kodeuser=:k"),
                                {{QStringLiteral("k"), second}})
                     .toInt(),
                 rights::rowsForNewUser().size());
    }

    void lostConnectionOffersConnectDbAgain() {
        FakeDialogs dialogs;
        Desk desk(twoWindows);
        desk.loginAsAdministrator();
        QVERIFY(desk.w->session.loggedIn);
        // Ends every session on the test database except the one running this query, which
        // includes the program's own connection.
        db::exec(desk.t.db(),
                 QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where datname=:d and "
                                "pid<>pg_backend_pid()"),
                 {{QStringLiteral("d"), desk.t.name()}});
        // The next window action notices it; the main window goes back to "Connect DB".
        QVERIFY(!desk.modul.IsConnected());
        QCOMPARE(desk.visiblePages(), (QStringList{QStringLiteral("AdvPage1"), QStringLiteral("AdvPage16")}));
        // AdvToolBar2 is offered again and AdvToolBar3 is hidden, the same pair the startup tests
        // use to tell disconnected from connected.
        QVERIFY(!desk.w->ribbon->toolBar(QStringLiteral("AdvToolBar2"))->isHidden());
        QVERIFY(desk.w->ribbon->toolBar(QStringLiteral("AdvToolBar3"))->isHidden());
        QCOMPARE(desk.w->loginCommand->text(), QStringLiteral("Login"));

        // The Connect DB dialog is accepted with whatever it already holds; afterwards the
        // connection and AdvToolBar3 return.
        ModalScript script([](QDialog& d) { click(&d, QStringLiteral("Connect")); });
        desk.w->connectDbCommand->trigger();
        QVERIFY(desk.modul.IsConnected());
        QVERIFY(!desk.w->ribbon->toolBar(QStringLiteral("AdvToolBar3"))->isHidden());
    }

    void commandsWithoutAWindowAreShownDisabled() {
        FakeDialogs dialogs;
        Desk desk(twoWindows);
        Ribbon& ribbon = *desk.w->ribbon;
        // Tfotoritasuser has a factory in twoWindows; Tftransaksipembayaran has none.
        QVERIFY(ribbon.command(QStringLiteral("Tfotoritasuser"))->isEnabled());
        QVERIFY(!ribbon.command(QStringLiteral("Tftransaksipembayaran"))->isEnabled());
        // A drop-down whose windows all come later is disabled too; its entries are there.
        QVERIFY(!ribbon.command(QStringLiteral("cmdAdvToolBar37"))->isEnabled());
        // Only checks that the entry exists; its drop-down was checked disabled just above.
        QVERIFY(ribbon.command(QStringLiteral("Tfimportdatasiswa")));
        // Every tool bar of the ribbon table is present under its component name.
        for (const menu::Page& page : menu::mainRibbon())
            for (const menu::ToolBar& bar : page.toolBars)
                QVERIFY2(ribbon.toolBar(bar.name), qPrintable(bar.name));
    }

    void passwordKeptInClearIsReplacedByItsHash() {
        FakeDialogs dialogs;
        Desk desk(twoWindows);
        // Stores Sandi as clear text, so the first lookup has to accept it and then replace it.
        const qint64 key = addUserWithoutRights(desk.t.db(), QStringLiteral("LAMA"), QStringLiteral("Sandi"));
        // A lower-case name and an upper-case password with a trailing blank still find the row.
        // value_or(-1) turns a failed lookup into -1, which shows as a mismatch against key.
        QCOMPARE(findLoginUser(desk.t.db(), QStringLiteral("lama"), QStringLiteral("SANDI ")).value_or(-1), key);
        const QString stored = db::queryValue(desk.t.db(), QStringLiteral("select pwd from tuser where kode=:k"),
                                              {{QStringLiteral("k"), key}})
                                   .toString();
        // After the successful lookup the stored value is a hash, and it verifies against the
        // lower-case password.
        QVERIFY(password::isHash(stored));
        QVERIFY(password::verify(stored, QStringLiteral("sandi")));
        // A wrong password gives no value, even after the rewrite.
        QVERIFY(!findLoginUser(desk.t.db(), QStringLiteral("lama"), QStringLiteral("Sandi2")).has_value());
    }

    void newUserRightsFollowTheRibbon() {
        // Uses no Desk and no database; rowsForNewUser takes no arguments.
        const QList<rights::Row> rows = rights::rowsForNewUser();
        // The list starts at AdvPage2 because AdvPage1 never gets a row (checked in the loop
        // below). Each page's commands follow at lvl 1, with captions indented by five spaces.
        QCOMPARE(rows.first().namamenu, QStringLiteral("AdvPage2"));
        QCOMPARE(rows.first().captionmenu, QStringLiteral("MASTER"));
        QCOMPARE(rows.at(1).captionmenu, QStringLiteral("     Thn Pelajaran"));
        QCOMPARE(rows.at(1).lvl, 1);
        // The Info page is open to everyone; only its command with a right of its own is listed.
        QCOMPARE(rows.at(rows.size() - 2).namamenu, QStringLiteral("AdvPage16"));
        QCOMPARE(rows.last().namamenu, QStringLiteral("AdvToolBar132"));
        for (const rights::Row& row : rows) {
            // Every row for a new user starts switched on.
            QVERIFY(row.isstatus);
            QVERIFY(row.namamenu != QLatin1String("AdvPage1") && row.namamenu != QLatin1String("AdvToolBar17"));
        }
    }

    void toggleKeepsPagesAndToolBarsConsistent_data() {
        QTest::addColumn<QString>("before"); // P/p page on/off, T/t tool bar on/off
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QString>("after");
        // Each row gives the rows before, the index clicked and the rows after. Example: PtTPT
        // clicked at 2 turns off the last bar still on under the first page, so that page closes
        // too and the result is pttPT. The second group at indexes 3 and 4 is untouched.
        QTest::newRow("page off takes its bars") << "PTTPT" << 0 << "pttPT";
        QTest::newRow("page on takes its bars") << "pttPT" << 0 << "PTTPT";
        QTest::newRow("one bar off keeps the page") << "PTTPT" << 1 << "PtTPT";
        QTest::newRow("last bar off closes the page") << "PtTPT" << 2 << "pttPT";
        QTest::newRow("one bar on opens the page") << "pttPT" << 2 << "PtTPT";
        QTest::newRow("second group only") << "PTTPT" << 4 << "PTTpt";
    }

    void toggleKeepsPagesAndToolBarsConsistent() {
        QFETCH(QString, before);
        QFETCH(int, clicked);
        QFETCH(QString, after);
        QList<rights::Row> rows;
        for (QChar c : before)
            rows.append({QString(), QString(), c.toUpper() == QLatin1Char('P') ? 0 : 1, c.isUpper()});
        // toggle returns index and status pairs instead of changing the rows, so the test applies
        // them itself before reading the result back.
        for (const auto& [index, status] : rights::toggle(rows, clicked))
            rows[index].isstatus = status;
        QString result;
        for (const rights::Row& r : rows) {
            // Turns the rows back into the same letter code so they can be compared as one string.
            const QChar c = r.lvl == 0 ? QLatin1Char('P') : QLatin1Char('T');
            result += r.isstatus ? c : c.toLower();
        }
        QCOMPARE(result, after);
    }

    void smsBoxOpensAndClosesTheRelayConnection() {
        FakeDialogs dialogs;
        Desk desk(twoWindows);
        // A local QTcpServer receives the relay connection. Its port is written into tsethardware
        // so the switch connects here.
        QTcpServer gateway;
        QVERIFY(gateway.listen(QHostAddress::LocalHost));
        db::RunCommand(desk.t.db(), QStringLiteral("update tsethardware set ipserversms='127.0.0.1', portserversms=:p"),
                       {{QStringLiteral("p"), gateway.serverPort()}});
        auto issms = [&] {
            return db::queryValue(desk.t.db(), QStringLiteral("select issms from tsethardware")).toBool();
        };

        QVERIFY(!desk.w->smsBox->isChecked());
        desk.w->smsBox->click();
        // Checking the box shows one message, stores issms as true and opens a connection that the
        // server must accept within 5 seconds.
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("SMS Aktif")});
        QVERIFY(issms());
        QVERIFY(gateway.waitForNewConnection(5000));
        QTcpSocket* accepted = gateway.nextPendingConnection();
        // The client socket reaches ConnectedState through the event loop, so the state is polled.
        QTRY_COMPARE(desk.w->relaySocket.state(), QAbstractSocket::ConnectedState);

        // Unchecking stores false and drops the client socket at once. The server side sees the
        // close only after events run, hence the QTRY below.
        desk.w->smsBox->click();
        QVERIFY(!issms());
        QCOMPARE(desk.w->relaySocket.state(), QAbstractSocket::UnconnectedState);
        QTRY_COMPARE(accepted->state(), QAbstractSocket::UnconnectedState);
    }

    void uncheckingWithoutAGatewayStoresFalse() {
        FakeDialogs dialogs;
        Desk desk(twoWindows);
        quint16 closedPort = 0;
        {
            // The server is destroyed at the end of this block, so the port it got was free a
            // moment ago and is no longer listening. A connection to it is expected to be refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        db::RunCommand(desk.t.db(), QStringLiteral("update tsethardware set ipserversms='127.0.0.1', portserversms=:p"),
                       {{QStringLiteral("p"), closedPort}});
        desk.w->smsBox->click();
        // The refused connection is reported once the attempt fails.
        QTRY_COMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
        // Even after the failed attempt, unchecking must store false and leave the socket
        // unconnected.
        desk.w->smsBox->click();
        QVERIFY(!db::queryValue(desk.t.db(), QStringLiteral("select issms from tsethardware")).toBool());
        QCOMPARE(desk.w->relaySocket.state(), QAbstractSocket::UnconnectedState);
    }

    void createAdminPrintsAPasswordThatLogsIn() {
        TestDatabase t;
        QTemporaryDir folder;
        // The program runs from a temporary copy of KALVORO_BINARY, so writeProgramConfig can put
        // its config in the same folder.
        const QString program = folder.filePath(QStringLiteral("kalvoro"));
        QVERIFY(QFile::copy(QStringLiteral(KALVORO_BINARY), program));
        writeProgramConfig(folder.path(), &t.name());
        QProcess run;
        run.setProcessEnvironment(serverConsole());
        // --check must exit 0 and print only connected, which shows it reached the test database
        // without a display. On failure, stderr becomes the failure message.
        run.start(program, {QStringLiteral("--check")});
        QVERIFY(run.waitForFinished(60000));
        QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
        QCOMPARE(run.readAllStandardOutput().trimmed(), QByteArray("connected"));
        run.start(program, {QStringLiteral("--create-admin"), QStringLiteral("admin")});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        // The secret is everything after the Password label, and it must be 12 characters long.
        const QString secret = out.section(QStringLiteral("Password : "), 1).trimmed();
        QCOMPARE(secret.size(), 12);
        // An upper-case name and a lower-case secret still log in.
        QVERIFY(findLoginUser(t.db(), QStringLiteral("ADMIN"), secret.toLower()).has_value());
        // Only the new administrator has tmenu rows, all switched on, one for each rowsForNewUser
        // entry.
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select count(*) from tmenu where isstatus")).toInt(),
                 rights::rowsForNewUser().size());

        // A second administrator of the same name is refused.
        run.start(program, {QStringLiteral("--create-admin"), QStringLiteral(" Admin ")});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 1);
        // kode 0 is left out of the count, so 1 means the refused run added no user.
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select count(*) from tuser where kode<>0")).toInt(), 1);

        // Two administrators of one name started at the same moment: one is made, the other refused.
        QProcess first;
        QProcess second;
        // Both processes start before either is waited on, so their work can overlap. The names
        // differ only in case, so exactly one exit code 0 and one 1 are allowed, in either order.
        first.start(program, {QStringLiteral("--create-admin"), QStringLiteral("kepala")});
        second.start(program, {QStringLiteral("--create-admin"), QStringLiteral("KEPALA")});
        QVERIFY(first.waitForFinished(60000) && second.waitForFinished(60000));
        QCOMPARE(QSet<int>({first.exitCode(), second.exitCode()}), QSet<int>({0, 1}));
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select count(*) from tuser where upper(usr)='KEPALA'")).toInt(),
                 1);
    }

    // Two desks saving users of the same names at the same moment: every name is made once.
    void concurrentCreationOfOneNameMakesOneUser() {
        TestDatabase t;
        const int names = 10;
        // Atomic because both desks run the lambda at once and count into the same variables.
        std::atomic<int> made{0};
        std::atomic<int> unexpected{0};
        auto desk = [&](int number) {
            // Each desk gets its own named connection to the same database.
            auto d = t.connectAgain(QStringLiteral("desk%1").arg(number));
            for (int i = 0; i < names; ++i) {
                try {
                    useraccounts::createUser(*d, QStringLiteral("kasir%1").arg(i), QStringLiteral("Kasir"),
                                             QStringLiteral("rahasia"));
                    ++made;
                } catch (const db::Error& e) {
                    // A name already taken must fail with an error carrying this text; any other
                    // error counts as unexpected.
                    if (!e.message().contains(QLatin1String("sudah ada")))
                        ++unexpected;
                }
            }
        };
        // onTwoDesks runs the lambda for both desks and must report success.
        QVERIFY(testsupport::onTwoDesks(desk));
        QCOMPARE(unexpected.load(), 0);
        // Two desks try 10 names each, 20 attempts in all. made must be 10, so each name succeeded
        // exactly once and the other 10 attempts failed with the expected text.
        QCOMPARE(made.load(), names);
        // Distinct upper-case names and total rows must both be 10, so no name exists twice in any
        // mix of case.
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select count(distinct upper(usr)) from tuser where kode<>0"))
                     .toInt(),
                 names);
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select count(*) from tuser where kode<>0")).toInt(), names);
    }

    // For a school whose administrator cannot log in any more: a new password, printed once, stored as a
    // hash; an unknown or deleted user is refused and nothing changes.
    void resetPasswordPrintsANewPasswordOnce_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("exitCode");
        // Blanks and lower case around ADMIN must still find the stored user.
        QTest::newRow("known user, typed loosely") << " admin " << 0;
        QTest::newRow("unknown user") << "tamu" << 1;
        QTest::newRow("deleted user") << "lama" << 1;
    }
    void resetPasswordPrintsANewPasswordOnce() {
        QFETCH(QString, name);
        QFETCH(int, exitCode);
        TestDatabase t;
        QTemporaryDir folder;
        const QString program = folder.filePath(QStringLiteral("kalvoro"));
        QVERIFY(QFile::copy(QStringLiteral(KALVORO_BINARY), program));
        writeProgramConfig(folder.path(), &t.name());
        // ADMIN is created before LAMA and keys grow, so its password is the first field of the
        // joined list below.
        useraccounts::createUser(t.db(), QStringLiteral("ADMIN"), QStringLiteral("A"), QStringLiteral("lupa"));
        addUserWithoutRights(t.db(), QStringLiteral("LAMA"), password::hash(QStringLiteral("lama")), true);
        // Joins every user's pwd in kode order with '|', so one string captures all passwords
        // before and after the run.
        const QString passwords = QStringLiteral("select string_agg(pwd, '|' order by kode) from tuser where kode<>0");
        const QString before = db::queryValue(t.db(), passwords).toString();

        QProcess run;
        run.setProcessEnvironment(serverConsole());
        run.start(program, {QStringLiteral("--reset-password"), name});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), exitCode);
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        const QString after = db::queryValue(t.db(), passwords).toString();
        // A refused run prints nothing on stdout, reports on stderr and leaves every password
        // unchanged.
        if (exitCode != 0) {
            QVERIFY(out.isEmpty());
            QVERIFY(QString::fromUtf8(run.readAllStandardError()).contains(QLatin1String("tidak ditemukan")));
            QCOMPARE(after, before);
            return;
        }
        const QString secret = out.section(QStringLiteral("Password : "), 1).trimmed();
        QCOMPARE(secret.size(), 12);
        // The stored values must not contain the new secret in any case.
        QVERIFY(!after.contains(secret, Qt::CaseInsensitive));
        QVERIFY(findLoginUser(t.db(), QStringLiteral("admin"), secret).has_value());
        // The old password stops working.
        QVERIFY(!findLoginUser(t.db(), QStringLiteral("admin"), QStringLiteral("lupa")).has_value());
        // Only that user's password changed.
        QCOMPARE(after.section(QLatin1Char('|'), 1), before.section(QLatin1Char('|'), 1));
    }
};

KALVORO_TEST_CLASS(LoginTest)
#include "tst_login.moc"
