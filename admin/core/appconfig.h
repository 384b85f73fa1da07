#pragma once

#include "database/connectionsettings.h"

#include <QString>

// config/config.ini beside the program: section `config`, key `dbfile` (the database to open) and,
// optionally, where the server is: `host`, `port`, `user`, `pwd` (defaults localhost, 5432, postgres).
namespace appconfig {

QString configFolder(const QString& programFolder);
QString configFile(const QString& programFolder);

// Writes one key of section `config`, keeping the others; the file is made owner-only when it holds a
// password. Throws db::Error when the folder or file cannot be written.
void writeValue(const QString& programFolder, const QString& key, const QString& value);

} // namespace appconfig
