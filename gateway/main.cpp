/*
 * Starts the gateway in one of three modes: one received message handled from the command line, a
 * windowless service, or the main window. The mode is settled before the application object
 * exists. The options are then parsed, and the program folder is resolved for all three modes.
 */
#include "common/screenplace.h"
#include "common/taborder.h"
#include "gateway/headless.h"
#include "gateway/tfmain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>
#include <memory>

int main(int argc, char* argv[]) {
    // Without a window the gateway needs no display: a service on the modem computer.
    bool headless = false;
    // argv is scanned by hand because QCommandLineParser needs the application object, and the
    // choice of QCoreApplication over QApplication has to come first; --receive also runs without
    // a window.
    for (int i = 1; i < argc; ++i)
        headless = headless || QByteArray(argv[i]) == "--headless" || QByteArray(argv[i]) == "--receive";
    std::unique_ptr<QCoreApplication> app(headless ? new QCoreApplication(argc, argv) : new QApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("Lorvani"));

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Lorvani, the SMS gateway"));
    options.addHelpOption();
    options.addOption({QStringLiteral("headless"), QStringLiteral("Run as a service without a window.")});
    options.addOption(
        {QStringLiteral("folder"), QStringLiteral("Program folder holding config/config.ini."), QStringLiteral("dir")});
    options.addOption({QStringLiteral("receive"),
                       QStringLiteral("Handle one received SMS from NUMBER with the text given after it, send what it "
                                      "queues and exit."),
                       QStringLiteral("number")});
    options.addPositionalArgument(QStringLiteral("text"), QStringLiteral("With --receive: the message text."));
    options.process(*app);
    // An absolute path with a trailing slash, so callers can append file names directly.
    const QString folder = QDir(options.isSet(QStringLiteral("folder")) ? options.value(QStringLiteral("folder"))
                                                                        : QCoreApplication::applicationDirPath())
                               .absolutePath() +
                           QLatin1Char('/');
    if (options.isSet(QStringLiteral("receive")))
        return runReceive(folder, options.value(QStringLiteral("receive")),
                          options.positionalArguments().join(QLatin1Char(' ')));
    if (headless)
        return runHeadless(folder);

    GatewayService service(folder);
    lorvani::Tfmain window(service);
    placeOnScreen(window); // where it goes when restored
    installTabOrderByPosition();
    window.showMaximized();
    // Queued to run once the event loop starts, after the window is shown.
    QTimer::singleShot(0, &window, &lorvani::Tfmain::Reconnect);
    return QApplication::exec();
}
