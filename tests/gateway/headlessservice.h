#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

namespace gatewaytest {

// lorvani --headless over a program folder; its log lines are collected as they come.
struct Service {
    QProcess process;
    QString log;

    explicit Service(const QString& folder) {
        process.setProgram(QStringLiteral(LORVANI_PATH));
        process.setArguments({QStringLiteral("--headless"), QStringLiteral("--folder"), folder});
        QObject::connect(&process, &QProcess::readyReadStandardOutput,
                         [this] { log += QString::fromUtf8(process.readAllStandardOutput()); });
        process.start();
    }
    ~Service() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

} // namespace gatewaytest
