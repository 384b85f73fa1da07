#include "database/database.h"
#include "database/dberror.h"

#include <QSqlError>
#include <QSqlQuery>

namespace db {

QString errorText(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

Database::Database(const QString& connectionName) : m_name(connectionName) {
    if (!QSqlDatabase::contains(m_name))
        QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
}

Database::~Database() {
    {
        QSqlDatabase handle = QSqlDatabase::database(m_name, false);
        if (handle.isOpen())
            handle.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void Database::open(const ConnectionSettings& settings) {
    close();
    QSqlDatabase handle = QSqlDatabase::database(m_name, false);
    if (!handle.isValid())
        throw Error(QStringLiteral("Driver PostgreSQL (QPSQL) tidak tersedia."));
    handle.setHostName(settings.host);
    handle.setPort(settings.port);
    handle.setDatabaseName(settings.database);
    handle.setUserName(settings.user);
    handle.setPassword(settings.password);
    handle.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=kalvoro"));
    if (!handle.open()) {
        const QString text = errorText(handle.lastError());
        handle.setPassword(QString());
        throw Error(text);
    }
    // The password is not kept in memory longer than the connection needs it.
    handle.setPassword(QString());
    QSqlQuery setup(handle);
    setup.exec(QStringLiteral("set client_min_messages to warning"));
}

void Database::close() {
    QSqlDatabase handle = QSqlDatabase::database(m_name, false);
    if (handle.isOpen())
        handle.close();
    m_depth = 0;
    m_rollbackOnly = false;
}

bool Database::isOpen() const {
    return QSqlDatabase::database(m_name, false).isOpen();
}

bool Database::isConnected() {
    QSqlDatabase handle = QSqlDatabase::database(m_name, false);
    if (!handle.isOpen())
        return false;
    QSqlQuery ping(handle);
    if (ping.exec(QStringLiteral("select 1")))
        return true;
    close();
    return false;
}

QSqlDatabase Database::handle() const {
    return QSqlDatabase::database(m_name, false);
}

void Database::beginTransaction() {
    if (m_depth == 0) {
        QSqlDatabase h = handle();
        if (!h.transaction())
            throw Error(errorText(h.lastError()));
        m_rollbackOnly = false;
    }
    ++m_depth;
}

void Database::endTransaction(bool commit) {
    if (m_depth <= 0)
        return;
    --m_depth;
    if (!commit)
        m_rollbackOnly = true;
    if (m_depth > 0)
        return;
    QSqlDatabase h = handle();
    if (m_rollbackOnly) {
        h.rollback();
        m_rollbackOnly = false;
        if (commit)
            throw Error(QStringLiteral("Transaksi dibatalkan karena ada langkah yang gagal."));
        return;
    }
    if (!h.commit()) {
        const QString text = errorText(h.lastError());
        h.rollback();
        throw Error(text);
    }
}

Transaction::Transaction(Database& database) : m_db(database) {
    m_db.beginTransaction();
}

Transaction::~Transaction() {
    if (!m_done)
        m_db.endTransaction(false);
}

void Transaction::commit() {
    if (m_done)
        return;
    m_done = true;
    m_db.endTransaction(true);
}

} // namespace db
