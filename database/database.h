#pragma once

#include "database/connectionsettings.h"

#include <QSqlDatabase>
#include <QString>

class QSqlError;

namespace db {

// The server's own message of a failed action (the driver's text when the server gave none).
QString errorText(const QSqlError& error);

// One named connection to the school database. Each program holds one; tests may hold several.
class Database {
public:
    explicit Database(const QString& connectionName = QStringLiteral("kalvoro"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens with the given settings; throws db::Error with the server's message when it cannot.
    void open(const ConnectionSettings& settings);
    void close();
    bool isOpen() const;
    // Asks the server whether the connection still works; a dead connection is closed and reported as false.
    bool isConnected();

    QSqlDatabase handle() const;
    const QString& connectionName() const { return m_name; }
    int transactionDepth() const { return m_depth; }

private:
    friend class Transaction;
    void beginTransaction();
    void endTransaction(bool commit);

    QString m_name;
    int m_depth = 0;
    bool m_rollbackOnly = false;
};

// Scope of one user action that writes: rolls back unless commit() was called.
// Nested scopes join the outermost one; a failed inner scope makes the outer commit fail.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& m_db;
    bool m_done = false;
};

} // namespace db
