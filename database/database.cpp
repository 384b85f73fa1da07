#include "database/database.h"
#include "database/dberror.h"
#include "database/keptstatements.h"

#include <QSqlError>
#include <QSqlQuery>

namespace db {

const QString lostMessage = QStringLiteral("Koneksi ke server Terputus!");
const QString lockTimeoutMessage = QStringLiteral("Data sedang dipakai komputer lain, silakan coba lagi.");
const QString statementTimeoutMessage =
    QStringLiteral("Server terlalu lama menjawab, perintah dihentikan.\nData sedang dipakai komputer lain atau server "
                   "sedang sibuk, silakan coba lagi.");

QString errorText(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

ErrorKind errorKind(const QString& sqlState) {
    if (sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01") ||
        sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03"))
        return ErrorKind::ConnectionLost;
    if (sqlState == QLatin1String("55P03") || sqlState == QLatin1String("57014") || sqlState == QLatin1String("40P01"))
        return ErrorKind::Busy;
    return ErrorKind::Other;
}

Database::Database(const QString& connectionName) : m_name(connectionName) {
    setObjectName(connectionName);
    if (!QSqlDatabase::contains(m_name))
        QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
}

Database::~Database() {
    forgetKeptStatements(m_name);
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
    m_live = true;
    QSqlQuery setup(handle);
    setup.exec(QStringLiteral("set client_min_messages to warning"));
    // The programs run short desk queries; compiling one with JIT costs more than running it, and the planner
    // turns JIT on for any query it misjudges as large.
    setup.exec(QStringLiteral("set jit to off"));
    // A desk waiting on a row another workstation holds gives up after a while instead of freezing.
    const std::pair<const char*, int> limits[] = {{"lock_timeout", settings.lockTimeout},
                                                  {"statement_timeout", settings.statementTimeout}};
    for (const auto& [name, seconds] : limits) {
        if (seconds < 0)
            continue;
        setup.prepare(QStringLiteral("select set_config(:n, :v, false)"));
        setup.bindValue(QStringLiteral(":n"), QLatin1String(name));
        setup.bindValue(QStringLiteral(":v"), QString::number(qint64(seconds) * 1000));
        if (!setup.exec()) {
            const QString text = errorText(setup.lastError());
            close();
            throw Error(text);
        }
    }
    applySchoolTimeZone();
}

void Database::applySchoolTimeZone() {
    // Every date and time the programs stamp or compare is the server's now in the school's zone, whatever
    // the server's own zone or the workstation's clock. One statement on every connect: the stored zone, or
    // the default where the row holds none.
    QSqlQuery setup(handle());
    if (setup.exec(QStringLiteral("select set_config('TimeZone', coalesce((select nullif(trim(zonawaktu), '') "
                                  "from public.tidentitas where kode=1), 'Asia/Jakarta'), false)")))
        return;
    // A database without the setting yet (before its upgrade, or the server's maintenance database: no such
    // table or column) uses the default zone quietly; a zone the server does not know is worth a warning.
    const QString state = setup.lastError().nativeErrorCode();
    if (state != QLatin1String("42P01") && state != QLatin1String("42703"))
        qWarning("The school's time zone cannot be applied (%s); Asia/Jakarta is used.",
                 qPrintable(setup.lastError().databaseText()));
    setup.exec(QStringLiteral("select set_config('TimeZone', 'Asia/Jakarta', false)"));
}

void Database::close() {
    forgetKeptStatements(m_name);
    QSqlDatabase handle = QSqlDatabase::database(m_name, false);
    if (handle.isOpen())
        handle.close();
    m_live = false;
    m_depth = 0;
    m_rollbackOnly = false;
}

bool Database::isOpen() const {
    return QSqlDatabase::database(m_name, false).isOpen();
}

bool Database::isConnected() {
    QSqlDatabase handle = QSqlDatabase::database(m_name, false);
    if (handle.isOpen()) {
        QSqlQuery ping(handle);
        if (ping.exec(QStringLiteral("select 1")))
            return true;
    }
    if (m_live)
        lost();
    return false;
}

Error Database::failure(const QSqlError& error) {
    const QString state = error.nativeErrorCode();
    ErrorKind kind = errorKind(state);
    // The driver may report a connection closed under it without any SQLSTATE (and close its handle);
    // a failure of our own making (a value that cannot be bound) has none either, so ask the server.
    if (kind == ErrorKind::Other && state.isEmpty()) {
        QSqlQuery ping(handle());
        if (!isOpen() || (!ping.exec(QStringLiteral("select 1")) && ping.lastError().nativeErrorCode().isEmpty()))
            kind = ErrorKind::ConnectionLost;
    }
    switch (kind) {
    case ErrorKind::ConnectionLost:
        return lost();
    case ErrorKind::Busy:
        return Error(state == QLatin1String("57014") ? statementTimeoutMessage : lockTimeoutMessage, kind);
    case ErrorKind::Other:
        break;
    }
    return Error(errorText(error));
}

Error Database::lost() {
    // The driver may already have closed its handle; what counts is that we had it open.
    const bool wasLive = m_live;
    close();
    if (wasLive)
        Q_EMIT connectionLost();
    return Error(lostMessage, ErrorKind::ConnectionLost);
}

QSqlDatabase Database::handle() const {
    return QSqlDatabase::database(m_name, false);
}

void Database::beginTransaction() {
    if (m_depth == 0) {
        QSqlDatabase h = handle();
        if (!h.transaction())
            throw failure(h.lastError());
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
        const Error error = failure(h.lastError());
        if (isOpen())
            h.rollback();
        throw error;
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
