#include "admin/core/tfmain.h"
#include "admin/core/tfmodul.h"
#include "common/dialogs.h"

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
    bool confirm(QWidget*, const QString& text) override
    {
        print(text);
        return false;
    }
    void error(QWidget*, const QString& text) override { print(text); }
    void plain(QWidget*, const QString& text) override { print(text); }

private:
    static void print(const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvoro"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kalvoro - administrasi pondok pesantren"));
    parser.addHelpOption();
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Start, connect with config/config.ini, print the result and exit."));
    parser.addOption(check);
    parser.process(app);
    ConsoleDialogs console;
    if (parser.isSet(check))
        Dialogs::install(&console);

    Tfmodul fmodul;
    Tfmain fmain(fmodul, QDir(QApplication::applicationDirPath()).absolutePath() + QLatin1Char('/'));
    fmain.show();
    fmain.Reconnect();
    if (parser.isSet(check)) {
        const bool connected = fmodul.IsConnected();
        std::fprintf(stdout, "%s\n", connected ? "connected" : "not connected");
        return connected ? 0 : 1;
    }
    return app.exec();
}
