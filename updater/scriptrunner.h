#pragma once

#include "updater/scriptsplitter.h"

#include <QList>
#include <QString>
#include <functional>

namespace db {
class Database;
}

namespace kestrum {

// How a script run ended. `number` and `line` name the statement that failed (1-based); number 0
// means the script as a whole was refused.
struct ScriptResult {
    bool ok = true;
    int number = 0;
    int line = 0;
    QString message;
    // Set when the script had opened a transaction of its own that had to be rolled back.
    bool rolledBack = false;

    // The text for the error box or the console, naming the statement.
    QString describe() const;
};

// Called before each statement runs, with its 0-based index and the statement count.
using Progress = std::function<void(int index, int total)>;

// Runs the statements one by one, each committed on its own, and stops at the first that fails.
// A script holding a statement that checkSupported refuses is not started at all.
// A transaction that the script opened itself is never left behind on the connection: it is rolled
// back after a failure, and also when the script ends without closing it (then reported as a failure,
// since nothing of it would be kept).
ScriptResult runScript(db::Database& database, const QList<SqlStatement>& statements, const Progress& progress = {});

// The first statement the tool cannot run over its connection, as a failed result naming it; an ok
// result when there is none. COPY from the client (FROM STDIN) or to it (TO STDOUT) would leave the
// connection waiting for data that never comes.
ScriptResult checkSupported(const QList<SqlStatement>& statements);

// Runs one statement as it stands (no placeholders are read in it); throws db::Error.
void execStatement(db::Database& database, const QString& text);

enum class TransactionState { Idle, Open, Failed };
// Whether a transaction block is open on the connection, judged by the server.
TransactionState transactionState(db::Database& database);

} // namespace kestrum
