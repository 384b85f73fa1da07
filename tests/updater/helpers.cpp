#include "tests/updater/helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace updatertest {

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("Cannot write %s", qPrintable(path));
}

QByteArray connectionIni(const db::ConnectionSettings& settings) {
    return QStringLiteral("[config]\r\nhost=%1\r\nport=%2\r\ndbfile=%3\r\npwd=\r\nuser=%4\r\n")
        .arg(settings.host)
        .arg(settings.port)
        .arg(settings.database, settings.user)
        .toUtf8();
}

QStringList connectionArgs(const db::ConnectionSettings& settings) {
    return {QStringLiteral("--host"),   settings.host,     QStringLiteral("--port"), QString::number(settings.port),
            QStringLiteral("--dbname"), settings.database, QStringLiteral("--user"), settings.user};
}

Run runKestrum(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The command line must work on a server without any display.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KESTRUM_BINARY), arguments);
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("kestrum did not finish");
        return run;
    }
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace updatertest
