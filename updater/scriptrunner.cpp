#include "updater/scriptrunner.h"
#include "database/database.h"
#include "database/dberror.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace kestrum {

namespace {

QString serverText(const QSqlError& error) {
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

// Leaves no transaction of the script's own open on the connection. True when one was rolled back.
bool rollbackOpenTransaction(db::Database& database) {
    if (transactionState(database) == TransactionState::Idle)
        return false;
    QSqlQuery rollback(database.handle());
    rollback.exec(QStringLiteral("rollback"));
    return true;
}

} // namespace

QString ScriptResult::describe() const {
    if (ok)
        return QString();
    QString text = number > 0
                       ? QStringLiteral("Perintah SQL ke-%1 (baris %2) gagal:\n%3").arg(number).arg(line).arg(message)
                       : message;
    if (rolledBack)
        text += QStringLiteral("\nTransaksi yang dibuka oleh script dibatalkan (rollback).");
    return text;
}

ScriptResult checkSupported(const QList<SqlStatement>& statements) {
    static const QRegularExpression clientCopy(QStringLiteral("\\b(from\\s+stdin|to\\s+stdout)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    ScriptResult result;
    for (int k = 0; k < statements.size(); ++k) {
        const SqlStatement& statement = statements.at(k);
        if (leadingKeyword(statement.text) == QLatin1String("copy") && clientCopy.match(statement.text).hasMatch()) {
            result.ok = false;
            result.number = k + 1;
            result.line = statement.line;
            result.message = QStringLiteral("COPY ... FROM STDIN / TO STDOUT tidak dapat dijalankan di sini; "
                                            "script tidak dijalankan. Gunakan INSERT untuk mengisi data.");
            return result;
        }
    }
    return result;
}

void execStatement(db::Database& database, const QString& text) {
    if (!database.isOpen())
        throw db::Error(QStringLiteral("Koneksi ke server Terputus!"));
    QSqlQuery query(database.handle());
    query.setForwardOnly(true);
    if (!query.exec(text))
        throw db::Error(serverText(query.lastError()));
}

TransactionState transactionState(db::Database& database) {
    // Inside a transaction block the transaction started before this statement did; in a failed block
    // the server refuses every statement with SQLSTATE 25P02.
    QSqlQuery query(database.handle());
    if (!query.exec(QStringLiteral("select transaction_timestamp() < statement_timestamp()")))
        return query.lastError().nativeErrorCode() == QLatin1String("25P02") ? TransactionState::Failed
                                                                             : TransactionState::Idle;
    return query.next() && query.value(0).toBool() ? TransactionState::Open : TransactionState::Idle;
}

ScriptResult runScript(db::Database& database, const QList<SqlStatement>& statements, const Progress& progress) {
    ScriptResult result = checkSupported(statements);
    if (!result.ok)
        return result;
    const int total = int(statements.size());
    for (int k = 0; k < total; ++k) {
        if (progress)
            progress(k, total);
        try {
            execStatement(database, statements.at(k).text);
        } catch (const db::Error& e) {
            result.ok = false;
            result.number = k + 1;
            result.line = statements.at(k).line;
            result.message = e.message();
            result.rolledBack = database.isOpen() && rollbackOpenTransaction(database);
            return result;
        }
    }
    if (total > 0 && rollbackOpenTransaction(database)) {
        result.ok = false;
        result.message = QStringLiteral("Script membuka transaksi (BEGIN) tanpa menutupnya dengan COMMIT; "
                                        "perubahannya tidak disimpan.");
    }
    return result;
}

} // namespace kestrum
