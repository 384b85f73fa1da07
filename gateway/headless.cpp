/*
 * Runs the gateway without a window, and handles one message from a shell. runHeadless installs
 * SIGTERM and SIGINT handlers that only write a byte to a socket pair; a QSocketNotifier reads it
 * in the event loop, logs it and exits. It then routes the service's events and warnings to
 * timestamped stdout lines, starts with Reconnect and maps the outcome to an exit code. runReceive
 * starts a service with the relay off, handles one message and tries its queued reply once.
 */
#include "gateway/headless.h"
#include "database/queries.h"
#include "gateway/gatewayservice.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

// Only write() runs inside the handler; the byte carries the signal number cast to char.
void onSignal(int number) {
    const char byte = char(number);
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// Each line is prefixed with the ISO date-time, written as UTF-8 and flushed at once, so it shows
// even when stdout is a pipe.
void logLine(const QString& line) {
    const QByteArray text =
        (QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int runHeadless(const QString& programFolder) {
    // The signal only writes a byte; the event loop reads it and ends the program in order.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        logLine(QStringLiteral("Sinyal tidak dapat dipasang"));
        return 1;
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls the signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
        logLine(QStringLiteral("Sinyal %1 diterima, Lorvani berhenti").arg(int(byte)));
        QCoreApplication::exit(0);
    });

    GatewayService service(programFolder);
    QObject::connect(&service, &GatewayService::event, &logLine);
    QObject::connect(&service, &GatewayService::warning,
                     [](const QString& text) { logLine(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))); });
    logLine(QStringLiteral("Lorvani mulai (tanpa jendela), folder %1").arg(programFolder));
    // Exit codes: 2 without a readable configuration, 3 when the database cannot be opened, 4 when
    // the relay is not listening, and 0 when a signal ends exec().
    switch (service.Reconnect()) {
    case GatewayService::State::NotConfigured:
        logLine(QStringLiteral("Konfigurasi %1 tidak ada atau tidak terbaca").arg(GatewayConfig::file(programFolder)));
        return 2;
    case GatewayService::State::NotConnected:
        logLine(QStringLiteral("Database tidak dapat dibuka; periksa host, port, dbfile dan pwd di %1")
                    .arg(GatewayConfig::file(programFolder)));
        return 3;
    case GatewayService::State::Connected:
        break;
    }
    if (!service.relayServer.isListening())
        return 4;
    return QCoreApplication::exec();
}

int runReceive(const QString& programFolder, const QString& number, const QString& text) {
    GatewayService service(programFolder);
    // The gateway that runs as a service keeps the relay port; this one only answers.
    service.relayEnabled = false;
    QObject::connect(&service, &GatewayService::event, &logLine);
    QObject::connect(&service, &GatewayService::warning,
                     [](const QString& line) { logLine(QString(line).replace(QLatin1Char('\n'), QLatin1Char(' '))); });
    QObject::connect(&service.outboxSender, &OutboxSender::attempted,
                     [](qint64, const QString& to, const QString& sms, bool sent, const QString& error) {
                         logLine(sent ? QStringLiteral("TERKIRIM ke %1: %2").arg(to, sms)
                                      : QStringLiteral("GAGAL ke %1 (%2): %3").arg(to, error, sms));
                     });
    // Any state but Connected, NotConfigured included, gives 3 here.
    if (service.Reconnect() != GatewayService::State::Connected)
        return 3;
    // Its own work is the reply it queued: one attempt now; a retry due later is the running gateway's.
    if (!service.handleIncoming(number, text))
        return 1;
    // A zero key means nothing was queued (no keyword match, or not the guardian); otherwise that
    // row alone is tried once, and 0 is returned whether or not it was sent.
    if (service.lastReplyKey != 0)
        service.outboxSender.sendNext(service.lastReplyKey);
    return 0;
}
