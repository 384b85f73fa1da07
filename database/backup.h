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
    bool cancelled = false;
    // The login may not create databases (the programs' least-privilege role): the restore is for the
    // owner account, and the message gives the kestrum line to run as the owner.
    bool needsOwner = false;
};

// Progress: the share done so far (0..100) and the object the tool is at.
using BackupProgress = std::function<void(int percent, const QString& step)>;

struct BackupOptions {
    // How long pg_dump waits for a table lock a desk holds (a schema change, a long lock) before it fails.
    int lockTimeoutSeconds = 60;
    // Asked while a tool runs (about ten times a second); true stops it and undoes what it made.
    std::function<bool()> cancelled;
};

// Writes the database of the settings to the file, readable by its owner only (the temporary part
// too), and reads the finished file back whole before it replaces the file: an older backup is replaced
// only by a complete one.
BackupResult backupDatabase(const ConnectionSettings& settings, const QString& file,
                            const BackupProgress& progress = {}, const BackupOptions& options = {});

// Whether the name may be given to a new database: letters, digits and '_', starting with a letter or
// '_', at most 63 characters (it becomes part of a "create database" statement).
bool isPlainDatabaseName(const QString& name);

// Creates the database `newName` on the settings' server and loads the backup into it. Refused when the
// name is the settings' own database or already exists, or is not a plain name, when the login may not
// create databases, and when the file cannot be read back whole; the database is created only after that
// check, and dropped again when the load fails or is cancelled.
BackupResult restoreDatabase(const ConnectionSettings& settings, const QString& file, const QString& newName,
                             const BackupProgress& progress = {}, const BackupOptions& options = {});

} // namespace db
