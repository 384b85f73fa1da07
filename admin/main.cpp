#include "admin/accounting/accountingwindows.h"
#include "admin/core/corewindows.h"
#include "admin/core/password.h"
#include "admin/core/tfmain.h"
#include "admin/core/tfmodul.h"
#include "admin/core/useraccounts.h"
#include "admin/core/windowregistry.h"
#include "admin/fees/feewindows.h"
#include "admin/students/studentwindows.h"
#include "common/dialogs.h"
#include "database/dberror.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>

namespace {
// In --check mode nobody is at the screen: messages go to standard error instead of boxes.
class ConsoleDialogs : public Dialogs {
public:
    void warning(QWidget*, const QString& text) override { print(text); }
    void information(QWidget*, const QString& text) override { print(text); }
    bool confirm(QWidget*, const QString& text) override {
        print(text);
        return false;
    }
    void error(QWidget*, const QString& text) override { print(text); }
    void plain(QWidget*, const QString& text) override { print(text); }

private:
    static void print(const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvoro"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));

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
    parser.process(app);
    ConsoleDialogs console;
    if (parser.isSet(check) || parser.isSet(createAdmin))
        Dialogs::install(&console);

    const QString folder = QDir(QApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
    Tfmodul fmodul;
    if (parser.isSet(createAdmin)) {
        QString name;
        if (!fmodul.ReadDBFile(folder, name) || !fmodul.ConnectDB(name)) {
            std::fprintf(stderr, "No database connection (config/config.ini beside the program).\n");
            return 2;
        }
        try {
            const QString usr = parser.value(createAdmin).trimmed();
            const QString secret = password::generate();
            useraccounts::createUser(fmodul.Connection, usr, QStringLiteral("Administrator"), secret);
            std::fprintf(stdout, "Pengguna : %s\nPassword : %s\n", qPrintable(usr), qPrintable(secret));
            return 0;
        } catch (const db::Error& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
    }

    WindowRegistry registry;
    registerCoreWindows(registry);
    registerStudentWindows(registry);
    registerAccountingWindows(registry);
    registerFeeWindows(registry);
    Tfmain fmain(fmodul, folder, registry);
    fmain.showMaximized();
    fmain.Reconnect();
    if (parser.isSet(check)) {
        const bool connected = fmodul.IsConnected();
        std::fprintf(stdout, "%s\n", connected ? "connected" : "not connected");
        return connected ? 0 : 1;
    }
    return app.exec();
}
