#pragma once

#include "database/connectionsettings.h"

namespace db {
class Database;
}

#include <QString>

namespace kestrum {

// The values of config/connecttoserverdatabase.ini (section `config`), as text the way they stand in
// the file. The file is written by hand outside the tool, so it is read like a plain Windows INI file:
// `key=value` with the value taken literally (surrounding blanks and one pair of quotes removed), so
// that a password may hold commas, semicolons or backslashes.
struct ConnectionFile {
    // A file without the key means this computer, over TCP like every other host.
    QString host = QStringLiteral("localhost");
    QString port = QStringLiteral("5432");
    QString dbfile;
    QString pwd;
    // Not in older files; the tool then connects as "postgres".
    QString user = QStringLiteral("postgres");
    // Seconds the upgrade's views step and a backup wait for a lock a desk holds; empty for the default.
    QString locktimeout;
};

QString connectionFolder(const QString& programFolder);
QString connectionFilePath(const QString& programFolder);

// False when the file does not exist; throws db::Error when it cannot be read or has no [config] section.
bool readConnectionFile(const QString& path, ConnectionFile& out);

// Opens the tool's connection, named "kestrum" on the server (pg_stat_activity); throws db::Error.
void openConnection(db::Database& database, const db::ConnectionSettings& settings);

} // namespace kestrum
