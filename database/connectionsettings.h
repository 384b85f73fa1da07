#pragma once

#include <QString>

namespace db {

// Where the PostgreSQL server is. Nothing here is compiled into the programs beyond the defaults.
struct ConnectionSettings {
    QString host = QStringLiteral("localhost");
    int port = 5432;
    QString database;
    QString user = QStringLiteral("postgres");
    QString password;
    // How long, in seconds, a statement may wait for a lock or run at all; 0 is no limit, -1 leaves the
    // server's own setting.
    int lockTimeout = -1;
    int statementTimeout = -1;
};

// Reads an INI file's section `config`: host, port, dbfile, user, pwd, locktimeout, statementtimeout. Keys
// that are absent keep the defaults. Returns false when the file does not exist. A port or time-out that is
// not a number is an error (db::Error).
bool readConnectionIni(const QString& path, ConnectionSettings& out);

// Writes a text file that only its owner may read or write (configuration holding a password).
void restrictToOwner(const QString& path);

} // namespace db
