#pragma once

#include "updater/scriptrunner.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Database;
}

namespace kestrum {

// One file of the schema folder. Numbered files (NNN_*.sql) create and change tables and seed rows:
// each is applied once and never edited afterwards. Re-applied files (views/NNN_*.sql) re-create views
// and functions in full and run again whenever any of them changed.
struct SchemaFile {
    // As recorded in tschemaversion: "020_fees.sql" or "views/020_fees.sql".
    QString name;
    QString path;
    bool reapplied = false;
};

constexpr int defaultViewsLockTimeout = 60;

struct UpgradeResult {
    // Refused: a numbered file changed since it was applied, or a re-applied file changes tables;
    // nothing was applied.
    enum Status { Ok, Failed, Unreadable, Refused };
    Status status = Ok;
    // The file that failed or could not be read, and why.
    QString file;
    ScriptResult failure;
    QString message;
    QStringList applied;
};

// The numbered files of a folder in name order, then those of its views/ folder in name order.
QList<SchemaFile> schemaFiles(const QString& folder);

// The md5 recorded for a file: of its text with CRLF line ends read as LF and a leading UTF-8
// byte-order mark left out, so that a Windows checkout counts as the same text. For a plain LF file
// it is the md5 of its bytes, as recorded by earlier versions of the tool.
QString schemaChecksum(QByteArray bytes);

// Brings the database up to date. Every file is read and checked before anything runs; a numbered file
// whose text differs from the one recorded refuses the whole upgrade. Then each numbered file not yet
// recorded in public.tschemaversion runs in one transaction together with its record, so that it is
// either wholly applied or not at all; after that, when a re-applied file is new or changed or any
// numbered file ran, all re-applied files run again in order in one transaction. `applied` is told each
// file name once it is committed. Throws db::Error when the bookkeeping itself fails (no table, no lock).
// The views step waits at most viewsLockTimeoutSeconds for a lock (a desk reading a view), then stops
// with nothing of it applied and names the session holding the lock. Every numbered file that runs marks
// the views as due in its own transaction, and a view or function of views/ that is missing makes them
// due as well, so a run stopped between the two steps is finished by the next one; after the views step
// each of them must exist, else the run fails naming them.
UpgradeResult upgradeSchema(db::Database& database, const QList<SchemaFile>& files,
                            const std::function<void(const QString&)>& applied = {},
                            int viewsLockTimeoutSeconds = defaultViewsLockTimeout);

// Rows whose reference names a row that is gone (left by deletes made before deletes were guarded),
// one line per referring table and column: "ttabungan.kodeperiode -> tperiode: 3 baris". Only read,
// never changed; empty when there are none or the schema cannot count them.
QStringList orphanReport(db::Database& database);

} // namespace kestrum
