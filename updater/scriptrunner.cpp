/*
 * Runs a list of split SQL statements over a raw libpq connection, sending one query per
 * statement. runScript first refuses any client-side COPY through checkSupported. It then does
 * three things for each statement: checks the Canceller, reports progress and calls execStatement,
 * which sends the text and drains every result. When a statement fails, when the run is cancelled,
 * or when the script ends inside its own transaction, an open transaction is rolled back. A
 * ScriptResult records where the run stopped, and describe() turns it into the user's message.
 */
#include "updater/scriptrunner.h"
#include "database/database.h"
#include "database/dberror.h"

#include <QSqlDriver>
#include <QVariant>
#include <libpq-fe.h>

namespace kestrum {

namespace {

const QString connectionLost = QStringLiteral("Koneksi ke server Terputus!");

// The server's message (with the LINE and caret lines it adds) and, when it gave one, the SQL state.
QString resultError(PGconn* connection, const PGresult* result) {
    QString text = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    // When the result carries no message of its own, the connection's last message is used
    // instead.
    if (text.isEmpty())
        text = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    const QString state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    if (!state.isEmpty())
        text += QStringLiteral("\n(SQLSTATE %1)").arg(state);
    return text;
}

bool inTransaction(PGconn* connection) {
    const PGTransactionStatusType status = PQtransactionStatus(connection);
    // INERROR counts too: a failed statement inside BEGIN leaves the transaction open but aborted,
    // and it still needs a rollback.
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

// Leaves no transaction of the script's own open on the connection. True when one was rolled back.
bool rollbackOpenTransaction(PGconn* connection) {
    // This check comes before the loop, so the return value tells whether a transaction was open
    // at all, not whether the rollback succeeded.
    if (!inTransaction(connection))
        return false;
    // A late cancel request may hit the rollback itself; it is simply sent again.
    for (int attempt = 0; attempt < 3 && inTransaction(connection); ++attempt)
        PQclear(PQexec(connection, "rollback"));
    return true;
}

ScriptResult failedAt(const QList<SqlStatement>& statements, int k, const QString& message) {
    ScriptResult result;
    result.ok = false;
    // The number is 1-based for the user: index k = 0 is reported as statement 1, on the line the
    // splitter recorded for it.
    result.number = k + 1;
    result.line = statements.at(k).line;
    result.message = message;
    return result;
}

bool isClientCopy(const QStringList& tokens) {
    if (tokens.value(0) != QLatin1String("copy"))
        return false;
    // The bound k + 1 < size keeps each pair in range; for the tokens copy t from stdin, k = 2
    // finds from followed by stdin.
    for (int k = 1; k + 1 < tokens.size(); ++k) {
        if ((tokens.at(k) == QLatin1String("from") && tokens.at(k + 1) == QLatin1String("stdin")) ||
            (tokens.at(k) == QLatin1String("to") && tokens.at(k + 1) == QLatin1String("stdout")))
            return true;
    }
    return false;
}

} // namespace

QString ScriptResult::describe() const {
    if (ok)
        return QString();
    QString text;
    // A cancel takes precedence over everything else. With number 0 and no cancel, the whole
    // script failed and only the message is shown.
    if (cancelled)
        text = QStringLiteral("Script dibatalkan pada perintah ke-%1 (baris %2): perintah itu dihentikan dan "
                              "sesudahnya tidak dijalankan, perintah sebelumnya sudah tersimpan.")
                   .arg(number)
                   .arg(line);
    else if (number > 0)
        text =
            QStringLiteral("Perintah SQL ke-%1 (baris %2) %3:\n%4")
                .arg(number)
                .arg(line)
                .arg(refused ? QStringLiteral("ditolak, script tidak dijalankan") : QStringLiteral("gagal"), message);
    else
        text = message;
    // The rollback note is added to every kind of failure text.
    if (rolledBack)
        text += QStringLiteral("\nTransaksi yang dibuka oleh script dibatalkan (rollback).");
    return text;
}

PGconn* nativeConnection(db::Database& database) {
    const QSqlDatabase handle = database.handle();
    if (!handle.isOpen() || !handle.driver())
        return nullptr;
    const QVariant native = handle.driver()->handle();
    // The driver's own name for the type depends on how Qt was built.
    if (!native.isValid() ||
        (qstrcmp(native.typeName(), "PGconn*") != 0 && qstrcmp(native.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant holds the pointer itself, so its data is read as a PGconn* and dereferenced
    // once.
    return *static_cast<PGconn* const*>(native.constData());
}

// PQgetCancel runs here, on the connection's thread, so that cancel() can later send a request
// from another thread through this separate object.
Canceller::Canceller(PGconn* connection) : m_cancel(connection ? PQgetCancel(connection) : nullptr) {}

Canceller::~Canceller() {
    if (m_cancel)
        PQfreeCancel(m_cancel);
}

void Canceller::cancel() {
    // The flag is set before the request goes out, so runScript still stops at the next statement
    // when the request found nothing running on the server.
    m_requested = true;
    if (m_cancel) {
        char error[256];
        // Neither the return value nor the message is read; a lost request is covered by the job
        // sending it again.
        PQcancel(m_cancel, error, int(sizeof error));
    }
}

ScriptResult checkSupported(const QList<SqlStatement>& statements) {
    for (int k = 0; k < statements.size(); ++k) {
        if (isClientCopy(statementTokens(statements.at(k).text))) {
            ScriptResult result =
                failedAt(statements, k,
                         QStringLiteral("COPY ... FROM STDIN / TO STDOUT tidak dapat dijalankan di sini. Gunakan "
                                        "INSERT untuk mengisi data."));
            // The refused flag tells describe() that nothing ran, which it words differently from
            // a statement that failed on the server.
            result.refused = true;
            return result;
        }
    }
    return ScriptResult();
}

void execStatement(PGconn* connection, const QString& text) {
    // A missing or broken connection is reported as lost before anything is sent.
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        throw db::Error(connectionLost);
    // The server would read a NUL as the end of the statement and run only what stands before it.
    if (text.contains(QChar(0)))
        throw db::Error(QStringLiteral("Perintah SQL berisi karakter NUL (byte 0)."));
    if (!PQsendQuery(connection, text.toUtf8().constData()))
        throw db::Error(QString::fromUtf8(PQerrorMessage(connection)).trimmed());
    // Only the first error is kept, but every result is still read until PQgetResult returns null,
    // because the connection takes no new query before that.
    QString failure;
    while (PGresult* result = PQgetResult(connection)) {
        switch (PQresultStatus(result)) {
        case PGRES_COPY_IN:
            // Never reached through checkSupported; should a spelling slip past it, end the copy at once
            // instead of leaving the server waiting with the table locked.
            PQputCopyEnd(connection, "COPY FROM STDIN tidak didukung oleh kestrum");
            break;
        case PGRES_COPY_OUT: {
            char* row = nullptr;
            // The outgoing rows are read and freed until the copy ends, which lets the loop reach
            // the end of the results.
            while (PQgetCopyData(connection, &row, 0) > 0)
                PQfreemem(row);
            failure = QStringLiteral("COPY ... TO STDOUT tidak didukung oleh kestrum.");
            break;
        }
        case PGRES_BAD_RESPONSE:
        case PGRES_FATAL_ERROR:
            if (failure.isEmpty())
                failure = resultError(connection, result);
            break;
        default:
            break;
        }
        PQclear(result);
    }
    if (!failure.isEmpty())
        throw db::Error(failure);
    // A connection that broke while results were being read is reported even when no error result
    // came.
    if (PQstatus(connection) != CONNECTION_OK)
        throw db::Error(connectionLost);
}

void execStatement(db::Database& database, const QString& text) {
    execStatement(nativeConnection(database), text);
}

ScriptResult runScript(PGconn* connection, const QList<SqlStatement>& statements, const Progress& progress,
                       const Canceller* canceller) {
    // The refusal comes before any statement runs, so a refused script changes nothing on the
    // server.
    ScriptResult result = checkSupported(statements);
    if (!result.ok)
        return result;
    const int total = int(statements.size());
    for (int k = 0; k < total; ++k) {
        // This is checked between statements. Statements already run stay committed, unless the
        // script had opened its own transaction, which is rolled back here.
        if (canceller && canceller->requested()) {
            result = failedAt(statements, k, QString());
            result.cancelled = true;
            result.rolledBack = rollbackOpenTransaction(connection);
            return result;
        }
        if (progress)
            progress(k, total);
        try {
            execStatement(connection, statements.at(k).text);
        } catch (const db::Error& e) {
            result = failedAt(statements, k, e.message());
            // A cancelled statement fails with the server's error, so the flag is what tells a
            // cancel from an ordinary failure.
            result.cancelled = canceller && canceller->requested();
            result.rolledBack =
                connection && PQstatus(connection) == CONNECTION_OK && rollbackOpenTransaction(connection);
            return result;
        }
    }
    // This is reached only when every statement ran. For a script that issued BEGIN without
    // COMMIT, the rollback turns success into a failure with number 0, so describe() shows only
    // the message.
    if (total > 0 && connection && rollbackOpenTransaction(connection)) {
        result.ok = false;
        result.message = QStringLiteral("Script membuka transaksi (BEGIN) tanpa menutupnya dengan COMMIT; "
                                        "perubahannya tidak disimpan.");
    }
    return result;
}

} // namespace kestrum
