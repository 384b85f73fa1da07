#pragma once

#include "updater/scriptsplitter.h"

#include <QList>
#include <QString>
#include <atomic>
#include <functional>

typedef struct pg_conn PGconn;
typedef struct pg_cancel PGcancel;

namespace db {
class Database;
}

namespace kestrum {

// How a script run ended. `number` and `line` name the statement that failed (1-based); number 0
// means the script as a whole failed.
struct ScriptResult {
    bool ok = true;
    int number = 0;
    int line = 0;
    QString message;
    // Set when the script had opened a transaction of its own that had to be rolled back.
    bool rolledBack = false;
    // Turned down before any statement ran.
    bool refused = false;
    // Stopped at the user's request.
    bool cancelled = false;

    // The text for the error box or the console, naming the statement.
    QString describe() const;
};

// Called before each statement runs, with its 0-based index and the statement count.
using Progress = std::function<void(int index, int total)>;

// The libpq connection under an open database connection; null when there is none. Statements may run
// on it from another thread as long as nothing else uses the connection meanwhile.
PGconn* nativeConnection(db::Database& database);

// Stops a running script from any thread: the statement running is cancelled on the server and no
// further statement starts. Made on the connection's thread before the run.
class Canceller {
public:
    explicit Canceller(PGconn* connection);
    ~Canceller();
    Canceller(const Canceller&) = delete;
    Canceller& operator=(const Canceller&) = delete;

    // May be called again: a request that reached the server between two statements had nothing to stop.
    void cancel();
    bool requested() const { return m_requested; }

private:
    PGcancel* m_cancel = nullptr;
    std::atomic<bool> m_requested{false};
};

// Runs the statements one by one, each committed on its own, and stops at the first that fails or
// when cancelled. A script holding a statement that checkSupported refuses is not started at all.
// A transaction that the script opened itself is never left behind on the connection: it is rolled
// back after a failure, and also when the script ends without closing it (then reported as a failure,
// since nothing of it would be kept).
ScriptResult runScript(PGconn* connection, const QList<SqlStatement>& statements, const Progress& progress = {},
                       const Canceller* canceller = nullptr);

// The first statement the tool cannot run over its connection, as a refused result naming it; an ok
// result when there is none. COPY from the client (FROM STDIN) or to it (TO STDOUT), however spelt,
// would leave the connection waiting for data that never comes.
ScriptResult checkSupported(const QList<SqlStatement>& statements);

// Runs one statement as it stands (no placeholders are read in it); throws db::Error with the server's
// message and its SQL state.
void execStatement(PGconn* connection, const QString& text);
void execStatement(db::Database& database, const QString& text);

} // namespace kestrum
