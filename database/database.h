#pragma once

#include "database/connectionsettings.h"
#include "database/dberror.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

class QSqlError;

namespace db {

// The server's own message of a failed action (the driver's text when the server gave none).
QString errorText(const QSqlError& error);

// What a failure with this SQLSTATE means: class 08 and the server shutting down or ending the session
// lose the connection; a lock wait, statement time-out or deadlock is "busy, try again".
ErrorKind errorKind(const QString& sqlState);

extern const QString lostMessage;
extern const QString lockTimeoutMessage;
extern const QString statementTimeoutMessage;

// One named connection to the school database. Each program holds one; tests may hold several.
class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(const QString& connectionName = QStringLiteral("kalvoro"));
    ~Database() override;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens with the given settings; throws db::Error with the server's message when it cannot.
    void open(const ConnectionSettings& settings);
    void close();
    bool isOpen() const;
    // Sets the connection's time zone to the school's (read from the database); open() does it.
    void applySchoolTimeZone();
    // Asks the server whether the connection still works; a dead connection is closed and reported as false.
    bool isConnected();
    // The error to throw for a failed statement. A lost connection is closed and announced (once); a
    // time-out gets the "try again" message.
    Error failure(const QSqlError& error);
    // The error to throw when the connection is found closed; announces the loss if it was open.
    Error lost();

    QSqlDatabase handle() const;
    const QString& connectionName() const { return m_name; }
    int transactionDepth() const { return m_depth; }

Q_SIGNALS:
    // The open connection turned out to be dead (server restarted, session ended, network gone). It is
    // closed now; only a new open() brings it back. Emitted once per loss.
    void connectionLost();

private:
    friend class Transaction;
    void beginTransaction();
    void endTransaction(bool commit);

    QString m_name;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    // Opened by us and not closed by us since: a closed handle then means a lost connection.
    bool m_live = false;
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
