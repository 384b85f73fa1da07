/*
 * Starts the administration program. It picks the offscreen platform for console-only options,
 * builds the QApplication and parses the options. It then either runs a user command without a
 * window, or shows the main window maximized, reconnects and enters the event loop. In --check
 * mode the window is still built and connected, but the result is printed and the program exits
 * before the event loop. The three console modes swap the message boxes for ConsoleDialogs, so
 * messages go to standard error.
 */
#include "admin/core/password.h"
#include "admin/core/tfmain.h"
#include "admin/core/tfmodul.h"
#include "admin/core/useraccounts.h"
#include "admin/core/windowregistry.h"
#include "admin/everywindow.h"
#include "common/dialogs.h"
#include "common/screenplace.h"
#include "common/taborder.h"
#include "database/dberror.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>
#include <functional>

namespace {
// In --check mode nobody is at the screen: messages go to standard error instead of boxes.
class ConsoleDialogs : public Dialogs {
public:
    void warning(QWidget*, const QString& text) override { print(text); }
    void information(QWidget*, const QString& text) override { print(text); }
    // Prints the question and answers no, so every confirmation asked in console mode is declined.
    bool confirm(QWidget*, const QString& text) override {
        print(text);
        return false;
    }
    void error(QWidget*, const QString& text) override { print(text); }
    void plain(QWidget*, const QString& text) override { print(text); }

private:
    static void print(const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

// The user commands for the school's administrator, run without a window: connect with config.ini,
// do the step with a new generated password and print the password once (only its hash is stored).
// Exit codes: 0 done, 1 refused (name taken, no such user), 2 no database connection.
int runUserCommand(Tfmodul& fmodul, const QString& folder, const QString& usr,
                   const std::function<bool(const QString& secret)>& step) {
    QString name;
    // ReadDBFile fills name from the config under folder; ConnectDB runs only if that read
    // succeeds.
    if (!fmodul.ReadDBFile(folder, name) || !fmodul.ConnectDB(name)) {
        std::fprintf(stderr, "No database connection (config/config.ini beside the program).\n");
        return 2;
    }
    try {
        const QString secret = password::generate();
        // A step that returns false has refused; the generated password is then dropped unprinted.
        if (!step(secret))
            return 1;
        std::fprintf(stdout, "Pengguna : %s\nPassword : %s\n", qPrintable(usr), qPrintable(secret));
        return 0;
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return e.kind() == db::ErrorKind::ConnectionLost ? 2 : 1;
    }
}
// Modes that open no window: they run on a server console over SSH, where there is no display to
// connect to. The program still needs its widgets' platform underneath, so they get the offscreen one.
bool opensNoWindow(int argc, char* argv[]) {
    // Matched against raw argv because this runs before QApplication exists, while the platform
    // can still be chosen.
    static const QList<QByteArray> consoleOptions = {"--check", "--create-admin", "--reset-password", "--help", "-h",
                                                     "-?",      "--help-all",     "--version",        "-v"};
    for (int k = 1; k < argc; ++k) {
        const QByteArray arg(argv[k]);
        // Any =value is cut off, so both --create-admin=NAME and --create-admin NAME match.
        const QByteArray option = arg.left(arg.indexOf('=') < 0 ? arg.size() : arg.indexOf('='));
        if (consoleOptions.contains(option))
            return true;
    }
    return false;
}
} // namespace

int main(int argc, char* argv[]) {
    // A platform already set in QT_QPA_PLATFORM is left alone. Otherwise console modes get
    // offscreen, which must be set before QApplication is built.
    if (opensNoWindow(argc, argv) && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvoro"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));
    installTabOrderByPosition();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kalvoro - administrasi pondok pesantren"));
    parser.addHelpOption();
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Start, connect with config/config.ini, print the result and exit."));
    parser.addOption(check);
    const QCommandLineOption createAdmin(
        QStringLiteral("create-admin"),
        QStringLiteral("Create a user NAME with every right and a new password, printed once, and exit."),
        QStringLiteral("NAME"));
    parser.addOption(createAdmin);
    const QCommandLineOption resetPassword(
        QStringLiteral("reset-password"),
        QStringLiteral("Give the user NAME a new password, printed once, and exit (for a lost password)."),
        QStringLiteral("NAME"));
    parser.addOption(resetPassword);
    // process prints the help and exits for the help options, so only the three console options
    // are checked below.
    parser.process(app);
    ConsoleDialogs console;
    if (parser.isSet(check) || parser.isSet(createAdmin) || parser.isSet(resetPassword))
        Dialogs::install(&console);

    const QString folder = QDir(QApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
    Tfmodul fmodul;
    // Both user commands at once are refused with exit code 2 before any connection is made.
    if (parser.isSet(createAdmin) && parser.isSet(resetPassword)) {
        std::fprintf(stderr, "--create-admin and --reset-password cannot be used together.\n");
        return 2;
    }
    if (parser.isSet(createAdmin)) {
        const QString usr = parser.value(createAdmin).trimmed();
        // The step always reports success, so any other exit code here comes only from a db::Error
        // caught in runUserCommand.
        return runUserCommand(fmodul, folder, usr, [&](const QString& secret) {
            useraccounts::createUser(fmodul.Connection, usr, QStringLiteral("Administrator"), secret);
            return true;
        });
    }
    if (parser.isSet(resetPassword)) {
        const QString usr = parser.value(resetPassword).trimmed();
        return runUserCommand(fmodul, folder, usr, [&](const QString& secret) {
            // A count above zero means a user row was changed. Zero means no such user and becomes
            // a refusal, exit code 1.
            if (useraccounts::resetPassword(fmodul.Connection, usr, secret) > 0)
                return true;
            std::fprintf(stderr, "Pengguna %s tidak ditemukan (atau sudah dihapus); password tidak diubah.\n",
                         qPrintable(usr));
            return false;
        });
    }

    WindowRegistry registry;
    registerEveryWindow(registry);
    Tfmain fmain(fmodul, folder, registry);
    placeOnScreen(fmain); // where it goes when restored
    fmain.showMaximized();
    fmain.Reconnect();
    // The connection state is read just after Reconnect, and the exit code is 0 only when
    // connected.
    if (parser.isSet(check)) {
        const bool connected = fmodul.IsConnected();
        std::fprintf(stdout, "%s\n", connected ? "connected" : "not connected");
        return connected ? 0 : 1;
    }
    return app.exec();
}
