#pragma once

#include <QString>

// config/config.ini beside the gateway, section `config`: where the database is (host, port, dbfile, user,
// pwd) and the gateway's own keys: `modem` (gammu or simulated), `simlog` (the simulated modem's log file)
// and `relayallow` (who may connect to the relay server).
struct GatewayConfig {
    QString host;
    QString port = QStringLiteral("5432");
    QString dbfile;
    QString pwd;
    QString user = QStringLiteral("postgres");
    QString modem = QStringLiteral("gammu");
    QString simlog;
    QString relayallow;

    static QString file(const QString& programFolder);

    // Reads the file; false when the folder or the file does not exist. Throws db::Error when it exists
    // but cannot be read.
    bool read(const QString& programFolder);
    // Writes the four connection keys, keeping every other line; the file is readable by its owner only.
    // Throws db::Error when it cannot be written.
    void write(const QString& programFolder) const;
};
