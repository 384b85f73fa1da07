#pragma once

#include "database/connectionsettings.h"

#include <QString>

namespace kestrum {

// The values of config/connecttoserverdatabase.ini (section `config`), as text the way they stand in
// the file. The file is written by hand outside the tool, so it is read like a plain Windows INI file:
// `key=value` with the value taken literally (surrounding blanks and one pair of quotes removed), so
// that a password may hold commas, semicolons or backslashes.
struct ConnectionFile {
    QString host;
    QString port = QStringLiteral("5432");
    QString dbfile;
    QString pwd;
    // Not in older files; the tool then connects as "postgres".
    QString user = QStringLiteral("postgres");
};

QString connectionFolder(const QString& programFolder);
QString connectionFilePath(const QString& programFolder);

// False when the file does not exist; throws db::Error when it cannot be read.
bool readConnectionFile(const QString& path, ConnectionFile& out);

} // namespace kestrum
