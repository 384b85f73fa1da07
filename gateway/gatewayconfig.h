#pragma once

#include <QStringList>

// config/config.ini beside the gateway, section `config`: where the database is (host, port, dbfile, user,
// pwd) and the gateway's own keys: `modem` (gammu or simulated), `simlog` (the simulated modem's log file)
// `relayallow` (who may connect to the relay server), the outbox's `sms_retries` and `sms_retry_seconds`,
// and `sim_fail_numbers`: numbers (comma-separated) the simulated modem fails to send to. Guarding the relay:
// `relay_per_minute` (notices one address may send in a minute), `relay_connections` (connections one
// address may hold), `relay_idle_seconds` (an idle connection is closed). `sms_part_seconds` bounds the
// modem's answer for one part of a message; `sms_hold_hours`: a waiting message older than this when the
// gateway connects is held for a person to release. `siminbox`: a folder the simulated modem reads
// incoming messages from (one JSON file each, removed once stored).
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
    QString siminbox;
    int relayPerMinute = 30;
    int relayConnections = 5;
    int relayIdleSeconds = 60;
    int smsPartSeconds = 60;
    int smsHoldHours = 24;

    static QString file(const QString& programFolder);

    // Reads the file; false when the folder or the file does not exist. Throws db::Error when it exists
    // but cannot be read.
    bool read(const QString& programFolder);
    // Writes the four connection keys, keeping every other line; the file is readable by its owner only.
    // Throws db::Error when it cannot be written.
    void write(const QString& programFolder) const;
};
