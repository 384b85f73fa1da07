#pragma once

#include "updater/scriptrunner.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Database;
}

namespace kestrum {

struct UpgradeResult {
    enum Status { Ok, Failed, Unreadable };
    Status status = Ok;
    // The file that failed or could not be read, and why.
    QString file;
    ScriptResult failure;
    QString message;
    QStringList applied;
};

// The numbered schema files (NNN_*.sql) of a folder in name order, as full paths.
QStringList schemaFiles(const QString& folder);

// Brings the database up to date: every file not yet recorded in public.tschemaversion runs in one
// transaction together with its record, so that a file is either wholly applied or not at all.
// `applied` is told each file name once it is committed. Throws db::Error when the bookkeeping itself
// fails (no table, no lock).
UpgradeResult upgradeSchema(db::Database& database, const QStringList& files,
                            const std::function<void(const QString&)>& applied = {});

} // namespace kestrum
