#pragma once

#include <QStringList>

// config/config.ini beside the gateway, section `config`: where the database is (host, port, dbfile, user,
// pwd) and the gateway's own keys: `modem` (gammu or simulated), `simlog` (the simulated modem's log file)
// `relayallow` (who may connect to the relay server), the outbox's `sms_retries` and `sms_retry_seconds`,
// and `sim_fail_numbers`: numbers (comma-separated) the simulated modem fails to send to.
struct GatewayConfig {
    QString host;
    QString port = QStringLiteral("5432");
    QString dbfile;
    QString pwd;
    QString user = QStringLiteral("postgres");
    QString modem = QStringLiteral("gammu");
    QString simlog;
    QString relayallow;
    int smsRetries = 3;
    int smsRetrySeconds = 60;
    QStringList simFailNumbers;

    static QString file(const QString& programFolder);

    // Reads the file; false when the folder or the file does not exist. Throws db::Error when it exists
    // but cannot be read.
    bool read(const QString& programFolder);
    // Writes the four connection keys, keeping every other line; the file is readable by its owner only.
    // Throws db::Error when it cannot be written.
    void write(const QString& programFolder) const;
};
