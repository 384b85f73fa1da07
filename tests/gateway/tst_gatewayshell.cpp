/*
 * Drives the gateway's main window and its settings windows through real Qt widgets, over a Rig
 * that holds a test database, a temporary program folder, a relay port and a simulated modem.
 * FakeDialogs records every message box and answers confirmations from its answers list in order.
 * A ModalScript must exist before the command that opens a modal dialog is triggered, because it
 * fills in that dialog and closes it. The tests follow the window from no config through
 * connecting, logging in and out and closing. They also cover config warnings, hardware settings,
 * losing the database and how relayed notices are shown.
 */
#include "common/lookupbox.h"
#include "common/ribbon.h"
#include "database/keys.h"
#include "database/password.h"
#include "database/roles.h"
#include "gateway/gatewaydialogs.h"
#include "gateway/tfmain.h"
#include "tests/gateway/gatewayrig.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace testsupport;
using gatewaytest::Rig;

namespace {

// Returns the captions of the tabs that are shown, in ribbon order. Hidden tabs are skipped.
QStringList visiblePages(const Ribbon& ribbon) {
    QStringList captions;
    for (int i = 0; i < ribbon.count(); ++i)
        if (ribbon.isTabVisible(i))
            captions << ribbon.tabText(i);
    return captions;
}

// A tool bar counts as offered only while it is not hidden. The name must match a tool bar the
// ribbon knows.
bool offers(const lorvani::Tfmain& w, const char* toolBar) {
    return !w.ribbon->toolBar(QLatin1String(toolBar))->isHidden();
}

// Stores only the password's hash, with the user name also used as the display name. The deleted
// flag lets a test keep a user that must be refused.
qint64 addUser(db::Database& d, const QString& usr, const QString& pass, bool deleted = false) {
    return db::insertRow(d, QStringLiteral("tuser"),
                         {{QStringLiteral("usr"), usr},
                          {QStringLiteral("nama"), usr},
                          {QStringLiteral("pwd"), password::hash(pass)},
                          {QStringLiteral("isdelete"), deleted}});
}

// The script has to be in place before the trigger, because the login dialog is modal and runs
// inside it. A year of 0 leaves the year box at the dialog's own default.
void login(lorvani::Tfmain& w, const QString& user, const QString& pass, qint64 year = 0) {
    ModalScript script([&](QDialog& d) {
        auto& dialog = dynamic_cast<lorvani::Tflogin&>(d);
        d.show();
        if (year)
            dialog.yearBox->setKey(year);
        typeInto(dialog.userBox, user);
        typeInto(dialog.passwordBox, pass);
        dialog.loginButton->click();
    });
    w.loginCommand->trigger();
}

} // namespace

class GatewayShellTest : public QObject {
    Q_OBJECT
private slots:
    // Not configured, not connected, connected, logged in, and back.
    void states() {
        FakeDialogs dialogs;
        Rig rig;
        // Removing the config file makes the window start unconfigured, with nothing to connect
        // to.
        QFile::remove(GatewayConfig::file(rig.programFolder));
        lorvani::Tfmain w(rig.service);
        w.show();
        w.Reconnect();
        const QStringList systemAndInfo{QStringLiteral("System"), QStringLiteral("Info")};
        // Unconfigured, only the System and Info pages are shown.
        QCOMPARE(visiblePages(*w.ribbon), systemAndInfo);
        QVERIFY(offers(w, "AdvToolBar2") && offers(w, "AdvToolBar3"));
        // A missing config produces no message box.
        QVERIFY(dialogs.messages.isEmpty());
        // The database user is set by hand; "Connect DB" writes the four values beside it (owner-only: the
        // password is in it) and connects.
        rig.setKey(QStringLiteral("user"), serverSettings().user);
        ModalScript connectScript([&](QDialog& d) {
            auto& dialog = dynamic_cast<lorvani::Tfconnection&>(d);
            // The host box starts empty because the window has no config to fill it from.
            QVERIFY(dialog.hostBox->text().isEmpty());
            const db::ConnectionSettings server = serverSettings();
            typeInto(dialog.hostBox, server.host);
            typeInto(dialog.portBox, QString::number(server.port));
            typeInto(dialog.databaseBox, rig.t.name());
            typeInto(dialog.passwordBox, QStringLiteral("rahasia"));
            dialog.connectButton->click();
        });
        w.connectDbCommand->trigger();
        // Group and other read and write bits must all be clear on the config file.
        const QFileDevice::Permissions others =
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        QCOMPARE(QFile::permissions(GatewayConfig::file(rig.programFolder)) & others, QFileDevice::Permissions());
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join('|')));
        // Once connected, the tool bar with AdvToolBar2 is hidden and the one with AdvToolBar3
        // stays.
        QVERIFY(offers(w, "AdvToolBar3") && !offers(w, "AdvToolBar2"));
        // Modem and relay server come up together with the database connection.
        QCOMPARE(w.statusModem->text(), QStringLiteral("Modem Connect"));
        QCOMPARE(w.statusRelay->text(), QStringLiteral("Server SMS Aktif"));
        // Connected as the superuser the set-up was told to use: the status bar asks for the programs' role.
        QCOMPARE(w.statusNotice->text(), db::superuserNotice());

        // Logins: a wrong password and a deleted user are refused alike; the login offers the year the
        // office set as current, not the oldest, and refuses an empty year.
        db::insertRow(rig.t.db(), QStringLiteral("tmthnpelajaran"),
                      {{QStringLiteral("thnpelajaran"), QStringLiteral("2025/2026")}});
        // The middle of three years becomes the current one, so picking either the oldest or the
        // newest would fail the check below.
        const qint64 current = db::insertRow(rig.t.db(), QStringLiteral("tmthnpelajaran"),
                                             {{QStringLiteral("thnpelajaran"), QStringLiteral("2026/2027")}});
        db::insertRow(rig.t.db(), QStringLiteral("tmthnpelajaran"),
                      {{QStringLiteral("thnpelajaran"), QStringLiteral("2027/2028")}});
        db::RunCommand(rig.t.db(), QStringLiteral("update tsthnpelajaran set kodethnpelajaran=:k where kode=1"),
                       {{QStringLiteral("k"), current}});
        addUser(rig.t.db(), QStringLiteral("OPERATOR"), QStringLiteral("sandi"));
        // The deleted user has the right password, so only its deleted flag can refuse it.
        addUser(rig.t.db(), QStringLiteral("LAMA"), QStringLiteral("sandi"), true);
        // Both cases must give the same message, so the user cannot tell a deleted account from a
        // wrong password.
        for (const auto& [user, pass] : {std::pair{"operator", "salah"}, std::pair{"lama", "sandi"}}) {
            dialogs.clear();
            login(w, QLatin1String(user), QLatin1String(pass));
            QCOMPARE(dialogs.texts(QStringLiteral("information")),
                     QStringList{QStringLiteral("User dan Password Salah\nCoba Periksa Kembali Inputan Anda.")});
            QVERIFY(!w.loggedIn);
        }
        dialogs.clear();
        {
            // The block ends this script before the next login installs its own.
            ModalScript emptyYear([&](QDialog& d) {
                auto& dialog = dynamic_cast<lorvani::Tflogin&>(d);
                QCOMPARE(dialog.yearBox->text(), QStringLiteral("2026/2027"));
                // Clearing the year that the dialog chose leaves the login with no year.
                dialog.yearBox->clearChoice();
                typeInto(dialog.userBox, QStringLiteral("operator"));
                typeInto(dialog.passwordBox, QStringLiteral("sandi"));
                dialog.loginButton->click();
            });
            w.loginCommand->trigger();
        }
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Silahkan Pilih Thn Pelajaran")});
        QVERIFY(!w.loggedIn);
        // Surrounding spaces in the user name and the case of the password are accepted here.
        login(w, QStringLiteral(" operator "), QStringLiteral("SANDI"));
        QVERIFY(w.loggedIn);
        QCOMPARE(w.kodethnpelajaranlogin, current);
        // Once logged in, every ribbon page is shown.
        QCOMPARE(visiblePages(*w.ribbon).size(), w.ribbon->count());
        QCOMPARE(w.loginCommand->text(), QStringLiteral("Logout"));
        QVERIFY(w.ribbon->command(QStringLiteral("Tfinfosiswa"))->isEnabled());
        // Each command with a picture of its own.
        int commands = 0;
        // iconFaults counts the commands it checks, so the count below also catches a command that
        // was added or lost.
        const QStringList iconFaultsFound = iconFaults(w.ribbon, &commands);
        QVERIFY2(iconFaultsFound.isEmpty(), qPrintable(iconFaultsFound.join(QLatin1Char('\n'))));
        QCOMPARE(commands, 19);
        // Screenshots of each page are taken only when that variable names a folder.
        if (const QString folder = qEnvironmentVariable("KALVORO_SCREENS"); !folder.isEmpty()) {
            w.showMaximized();
            for (int i = 0; i < w.ribbon->count(); ++i) {
                w.ribbon->setCurrentIndex(i);
                QTest::qWait(30);
                QVERIFY(w.grab().save(QStringLiteral("%1/lorvani-%2.png").arg(folder).arg(i + 1)));
            }
            w.ribbon->setCurrentIndex(0);
        }
        QVERIFY(w.ribbon->command(QStringLiteral("Tfsetmodem"))->isEnabled());

        // "Logout": No keeps the user, Yes returns to System and Info and a new login is possible.
        dialogs.answers = {false, true};
        w.loginCommand->trigger();
        QVERIFY(w.loggedIn);
        w.loginCommand->trigger();
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")).last(), QStringLiteral("Anda Ingin Ganti User"));
        QCOMPARE(visiblePages(*w.ribbon), systemAndInfo);
        QCOMPARE(w.loginCommand->text(), QStringLiteral("Login"));
        login(w, QStringLiteral("operator"), QStringLiteral("sandi"));
        QVERIFY(w.loggedIn);

        // Closing asks first; No keeps the program running.
        dialogs.answers = {false};
        // close() returns false while the operator declines.
        QVERIFY(!w.close());
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")).last(), QStringLiteral("Anda Ingin Keluar?"));
        dialogs.answers = {true};
        QVERIFY(w.close());
    }

    // Missing port means 5432; a port that is no number fails with the conversion error.
    void configurationWarnings() {
        FakeDialogs dialogs;
        Rig rig;
        QMap<QString, QString> keys;
        // The existing host and user are reused, so only the port key goes missing.
        db::readIniSection(GatewayConfig::file(rig.programFolder), QStringLiteral("config"), keys);
        QFile ini(GatewayConfig::file(rig.programFolder));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is rewritten with CRLF lines and no port key, which makes ReadConfig fall back
        // to 5432.
        ini.write("[config]\r\nhost=" + keys.value(QStringLiteral("host")).toUtf8() + "\r\ndbfile=" +
                  rig.t.name().toUtf8() + "\r\nuser=" + keys.value(QStringLiteral("user")).toUtf8() + "\r\n");
        ini.close();
        QVERIFY(rig.service.ReadConfig());
        QCOMPARE(rig.service.config.port, QStringLiteral("5432"));
        // The test server listens elsewhere, so the default port is what was tried.
        lorvani::Tfmain w(rig.service);
        w.Reconnect();
        // The failed connection gives exactly one warning, and the window stays in its unconnected
        // tool-bar state.
        QCOMPARE(dialogs.texts(QStringLiteral("warning")).size(), 1);
        QVERIFY(dialogs.texts().first().startsWith(QStringLiteral("Peringatan !\n")));
        QVERIFY(offers(w, "AdvToolBar2") && !offers(w, "AdvToolBar3"));

        dialogs.clear();
        // The port's conversion error text reaches the warning unchanged after the "Peringatan !"
        // line.
        rig.setKey(QStringLiteral("port"), QStringLiteral("54x"));
        w.Reconnect();
        QCOMPARE(dialogs.texts(QStringLiteral("warning")),
                 QStringList{QStringLiteral("Peringatan !\n'54x' is not a valid integer value")});
        QVERIFY(offers(w, "AdvToolBar2") && !offers(w, "AdvToolBar3"));

        dialogs.clear();
        // A host of only spaces counts as empty and gets its own message, checked before any
        // connection is tried.
        rig.setKey(QStringLiteral("host"), QStringLiteral("  "));
        w.Reconnect();
        QCOMPARE(dialogs.texts(QStringLiteral("warning")),
                 QStringList{QStringLiteral("Alamat IP Server kosong ! \nMohon cek kembali alamat ip server "
                                            "postgresql di Menu KoneksiDB.")});
    }

    // The two hardware windows edit row 1: refused when empty, stored otherwise.
    void hardwareSettings() {
        FakeDialogs dialogs;
        Rig rig;
        // The editors need an open connection before they are built.
        QVERIFY(rig.service.ReadConfig() && rig.service.ConnectDB());
        struct Case {
            std::function<MasterEditor*()> make;
            QString column, empty, value;
        };
        // Each case names the editor, the tsethardware column it edits, the warning for blank
        // input and a value to store.
        const QList<Case> cases{
            {[&] { return new lorvani::Tfsetmodem(rig.service.Connection); }, QStringLiteral("commodem"),
             QStringLiteral("Pilih Dahulu Com Modem"), QStringLiteral("/dev/ttyUSB3")},
            {[&] { return new lorvani::Tfsetserversms(rig.service.Connection); }, QStringLiteral("portserversms"),
             QStringLiteral("Isikan Dahulu Port Server SMS"), QStringLiteral("5055")}};
        for (const Case& c : cases) {
            dialogs.clear();
            std::unique_ptr<MasterEditor> w(c.make());
            w->show();
            // The list holds only row 1.
            QCOMPARE(w->list.rowCount(), 1);
            // Add stays visible but leaves the editor browsing, so no second row can be created.
            w->addButton->click(); // shown, does nothing
            QCOMPARE(w->state(), MasterEditor::State::Browsing);
            w->editButton->click();
            auto* box = qobject_cast<QLineEdit*>(w->input(c.column));
            // Blank input counts as empty and is refused with the case's warning, and nothing is
            // saved.
            typeInto(box, QStringLiteral("  "));
            w->saveButton->click();
            QCOMPARE(dialogs.texts(QStringLiteral("warning")), QStringList{c.empty});
            typeInto(box, c.value);
            w->saveButton->click();
            // The column is read back as text, so a number and a path can be compared the same
            // way.
            QCOMPARE(db::queryValue(rig.t.db(), QStringLiteral("select ") + c.column +
                                                    QStringLiteral("::text from tsethardware where kode=1"))
                         .toString(),
                     c.value);
        }
    }

    // A lost database shows in the status bar and the log once, without a box, until the gateway has
    // connected again by itself.
    void databaseLossShown() {
        FakeDialogs dialogs;
        Rig rig;
        lorvani::Tfmain w(rig.service);
        w.Reconnect();
        // The server session ends behind the connection's back, so the gateway finds out only when
        // it next uses it.
        testsupport::endSession(rig.service.Connection);
        QVERIFY(!rig.service.IsConnected());
        QCOMPARE(w.statusNotice->text(), QStringLiteral("Koneksi Database Terputus - menyambung kembali..."));
        // Reconnecting on its own within 10 seconds puts back the normal title text.
        QTRY_COMPARE_WITH_TIMEOUT(w.statusNotice->text(), QStringLiteral("Lorvani - SMS Gateway Pondok Pesantren"),
                                  10000);
        // The loss and the reconnection are each logged once, not once per retry.
        QCOMPARE(w.relayLog->findItems(QStringLiteral("Koneksi Database Terputus"), Qt::MatchContains).size(), 1);
        QCOMPARE(w.relayLog->findItems(QStringLiteral("tersambung kembali"), Qt::MatchContains).size(), 1);
        QVERIFY(rig.service.Connection.isConnected());
        QVERIFY(dialogs.messages.isEmpty());
    }

    // The relayed notice as the operator sees it.
    void relayPanel() {
        FakeDialogs dialogs;
        Rig rig;
        // Without this active guardian, the notice below would be refused instead of queued.
        rig.guardian(QStringLiteral("Ahmad Fauzi"), QStringLiteral("081234567890"));
        lorvani::Tfmain w(rig.service);
        w.resize(1200, 760);
        w.show();
        w.Reconnect();
        // As the programs' role nothing is said about the connection.
        QCOMPARE(w.statusNotice->text(), QStringLiteral("Lorvani - SMS Gateway Pondok Pesantren"));
        auto desk = rig.client();
        desk->write(gatewaytest::notice(QStringLiteral("Ahmad Fauzi"), QStringLiteral("081234567890"),
                                        {QStringLiteral("SPP Juli Thn Pelajaran 2026/2027")}));
        QTRY_COMPARE(w.clientnama->text(), QStringLiteral("Ahmad Fauzi"));
        // The fields of a relayed notice fill the panel, and the SMS text ends with the school's
        // name from tidentitas in parentheses.
        QCOMPARE(w.clientnoinduk->text(), QStringLiteral(" Ananda "));
        QCOMPARE(w.clientkelas->text(), QStringLiteral("VII Reguler A"));
        QCOMPARE(w.clientnohp->text(), QStringLiteral("081234567890"));
        QVERIFY(w.clientmemosms->toPlainText().endsWith(QStringLiteral("(PP Darul Hikmah)")));
        // An unreadable message is logged but changes nothing in the panel.
        desk->write("bukan pesan");
        QTRY_COMPARE(w.relayLog->count(), 2);
        // A notice to a number that is no guardian's: shown, refused with the sender's address, not queued.
        desk->write(gatewaytest::notice(QStringLiteral("Promo gratis pulsa klik http://x.y"),
                                        QStringLiteral("+15555550100"), {}));
        QTRY_COMPARE(w.clientnama->text(), QStringLiteral("Promo gratis pulsa klik http://x.y"));
        QVERIFY(w.clientmemosms->toPlainText().isEmpty());
        const QString refusal = QStringLiteral("Pesan dari 127.0.0.1 ditolak: +15555550100 bukan nomor wali");
        QVERIFY(!w.relayLog->findItems(refusal, Qt::MatchContains).isEmpty());
        // Only the first notice reached tsmskeluar.
        QCOMPARE(db::queryValue(rig.t.db(), QStringLiteral("select count(*) from tsmskeluar")).toInt(), 1);
        QVERIFY(dialogs.messages.isEmpty());
        // Screenshots of the main window and the two settings windows are taken only when that
        // variable is set.
        const QString shots = qEnvironmentVariable("KALVORO_SHOTS");
        if (!shots.isEmpty()) {
            w.grab().save(shots + QStringLiteral("/lorvani-main.png"));
            lorvani::Tfsetmodem modem(rig.service.Connection);
            modem.show();
            modem.editButton->click();
            modem.grab().save(shots + QStringLiteral("/lorvani-setmodem.png"));
            lorvani::Tfsetserversms server(rig.service.Connection);
            server.show();
            server.grab().save(shots + QStringLiteral("/lorvani-setserversms.png"));
        }
    }
};

KALVORO_TEST_CLASS(GatewayShellTest)
#include "tst_gatewayshell.moc"
