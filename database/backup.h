#pragma once

#include "database/connectionsettings.h"

#include <QString>
#include <functional>

namespace db {

// A backup is a pg_dump custom-format file; a restore always goes into a new database, never over
// the one the school works in. Both run PostgreSQL's own tools with the password in their
// environment, never on their command line.
struct BackupResult {
    bool ok = false;
    QString message; // the text for the user: what was written, or why not
};

// Progress: the share done so far (0..100) and the object the tool is at.
using BackupProgress = std::function<void(int percent, const QString& step)>;

// Writes the database of the settings to the file (replaced only when the new backup is complete).
BackupResult backupDatabase(const ConnectionSettings& settings, const QString& file,
                            const BackupProgress& progress = {});

// Whether the name may be given to a new database: letters, digits and '_', starting with a letter or
// '_', at most 63 characters (it becomes part of a "create database" statement).
bool isPlainDatabaseName(const QString& name);

// Creates the database `newName` on the settings' server and loads the backup into it. Refused when the
// name is the settings' own database or already exists, or is not a plain name.
BackupResult restoreDatabase(const ConnectionSettings& settings, const QString& file, const QString& newName,
                             const BackupProgress& progress = {});

} // namespace db
