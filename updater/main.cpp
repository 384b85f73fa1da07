/*
 * Chooses between the command-line mode and the window from the arguments, each under its own
 * application object named Kestrum.
 */
#include "updater/commandline.h"
#include "updater/tfmain.h"
#include "updater/tfmodul.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    if (kestrum::isCommandLine(argc, argv)) {
        // No window in this mode, so no display is needed either.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Kestrum"));
        return kestrum::runCommandLine(QCoreApplication::arguments(), QCoreApplication::applicationDirPath());
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrum"));
    kestrum::Tfmodul fmodul;
    // The window gets the program folder with a trailing slash.
    kestrum::Tfmain fmain(fmodul, QDir(QApplication::applicationDirPath()).absolutePath() + QLatin1Char('/'));
    fmain.show();
    fmain.Start();
    // Returns the event loop's exit code once the window closes.
    return app.exec();
}
