/*
 * Support for tests against a live PostgreSQL server whose host, port, users and template database
 * are read from the ini file named by KALVORO_TEST_ENV. TestDatabase creates a uniquely named
 * database from the template, connects to it and drops it with force when destroyed, while
 * adminExec and asOwner open short-lived connections for server-level or owner-level SQL.
 * OtherDesk runs a second connection on its own thread so a test can hold a transaction there
 * while the main thread blocks on its locks, then commit once enough sessions wait.
 * ClockOffByHours moves both the database's and the process's time zone far from the school's so
 * date handling can be tested across midnight.
 */
#include "tests/support/testdb.h"
#include "database/dberror.h"
#include "database/queries.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

#ifndef KALVORO_TEST_ENV
#error "KALVORO_TEST_ENV must name the file written by the test server script"
#endif

namespace testsupport {

namespace {
// Opened once and kept for the process; the existence check runs on every call and stops the
// program with qFatal when the file is absent.
QSettings& envFile() {
    static QSettings env(QStringLiteral(KALVORO_TEST_ENV), QSettings::IniFormat);
    if (!QFile::exists(QStringLiteral(KALVORO_TEST_ENV)))
        qFatal("No test database server: %s is missing (run the tests through ctest)", KALVORO_TEST_ENV);
    return env;
}

// Shared by every helper that needs a fresh connection or database name, so each name is unique
// within the process even across threads.
std::atomic<int> g_counter{0};
} // namespace

// Always points at the postgres maintenance database; the user falls back to "postgres" when the
// file names none.
db::ConnectionSettings serverSettings() {
    db::ConnectionSettings s;
    s.host = envFile().value(QStringLiteral("host")).toString();
    s.port = envFile().value(QStringLiteral("port")).toInt();
    s.user = envFile().value(QStringLiteral("user"), QStringLiteral("postgres")).toString();
    s.database = QStringLiteral("postgres");
    return s;
}

QString programUser() {
    return envFile().value(QStringLiteral("programuser"), QStringLiteral("postgres")).toString();
}

QString templateName() {
    return envFile().value(QStringLiteral("template")).toString();
}

// Each call opens its own connection under a new name, so calls from different threads never share
// one.
void adminExec(const QString& sql, const db::Params& params) {
    const QString connection = QStringLiteral("test_admin_%1").arg(++g_counter);
    db::Database admin(connection);
    admin.open(serverSettings());
    db::exec(admin, sql, params);
}

// Runs work(1) and work(2) at the same time on two threads and waits up to 120 s for each; true
// only if both finished in time.
bool onTwoDesks(const std::function<void(int desk)>& work) {
    std::unique_ptr<QThread> first(QThread::create(work, 1));
    std::unique_ptr<QThread> second(QThread::create(work, 2));
    first->start();
    second->start();
    const bool firstDone = first->wait(120000);
    const bool secondDone = second->wait(120000);
    return firstDone && secondDone;
}

// Counts other sessions in the same database that are currently waiting on a lock; the observer's
// own session is excluded by its pid.
int lockWaiters(db::Database& observer) {
    return db::queryValue(observer,
                          QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                                         "and pid <> pg_backend_pid() and wait_event_type = 'Lock'"))
        .toInt();
}

// The desk's thread runs its jobs in order; the connection is made and used on that thread only.
struct OtherDesk::Worker {
    // Guards jobs, stopping and busy; changed is signalled on every change to them so both the
    // loop and waitIdle can wake.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    bool busy = false;
    QString failure;
    std::unique_ptr<db::Database> connection;
    std::unique_ptr<db::Transaction> transaction;
    std::thread thread;
    db::ConnectionSettings settings;

    Worker(const TestDatabase& database, const QString& name) : settings(database.settings()) {
        thread = std::thread([this, name] { loop(name); });
    }

    // The connection is opened on this thread and used only here; if opening fails, failure is set
    // and later jobs are dequeued but not run.
    void loop(const QString& name) {
        try {
            connection = std::make_unique<db::Database>(name);
            connection->open(settings);
        } catch (const db::Error& e) {
            failure = QStringLiteral("the other desk could not connect: ") + e.message();
        }
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [this] { return stopping || !jobs.empty(); });
                // The loop ends only when the queue is empty, so jobs posted before stopping still
                // run before the thread exits.
                if (jobs.empty())
                    break;
                job = std::move(jobs.front());
                jobs.pop_front();
                busy = true;
            }
            // After the first failure no further job runs, so finish reports the first error and
            // not a later one it caused.
            if (connection && failure.isEmpty()) {
                try {
                    job();
                } catch (const db::Error& e) {
                    failure = e.message();
                }
            }
            std::lock_guard<std::mutex> lock(mutex);
            busy = false;
            changed.notify_all();
        }
        // The transaction is destroyed before the connection it was opened on.
        transaction.reset();
        connection.reset();
    }

    void post(std::function<void()> job) {
        std::lock_guard<std::mutex> lock(mutex);
        jobs.push_back(std::move(job));
        changed.notify_all();
    }

    // Idle means nothing queued and no job running; waiting only for an empty queue would return
    // while the last job is still executing.
    void waitIdle() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return jobs.empty() && !busy; });
    }
};

OtherDesk::OtherDesk(const TestDatabase& database, const QString& connectionName)
    : m_worker(std::make_unique<Worker>(database, connectionName)) {}

OtherDesk::~OtherDesk() {
    {
        std::lock_guard<std::mutex> lock(m_worker->mutex);
        m_worker->stopping = true;
        m_worker->changed.notify_all();
    }
    m_worker->thread.join();
}

// Synchronous form of start: returns only after the step has run.
void OtherDesk::begin(const std::function<void(db::Database&)>& step) {
    start(step);
    m_worker->waitIdle();
}

// Opens the transaction and runs the step on the worker thread, returning at once so the caller
// can go on to block on the locks that step took.
void OtherDesk::start(const std::function<void(db::Database&)>& step) {
    Worker* w = m_worker.get();
    w->post([w, step] {
        w->transaction = std::make_unique<db::Transaction>(*w->connection);
        step(*w->connection);
    });
}

// Polls every 20 ms until at least `waiters` other sessions wait on locks, then runs `then` and
// commits; after 20 s it drops the transaction and records an error instead.
void OtherDesk::commitWhenWaitedOn(int waiters, const std::function<void(db::Database&)>& then) {
    Worker* w = m_worker.get();
    w->post([w, waiters, then] {
        if (!w->transaction)
            throw db::Error(QStringLiteral("the other desk has no open transaction"));
        // A second connection watches: this one is inside its transaction.
        const auto watcher = std::make_unique<db::Database>(w->connection->connectionName() + QStringLiteral("_w"));
        watcher->open(w->settings);
        QDeadlineTimer deadline(20000);
        while (lockWaiters(*watcher) < waiters) {
            if (deadline.hasExpired()) {
                w->transaction.reset();
                throw db::Error(QStringLiteral("nobody waited for the other desk's locks"));
            }
            QThread::msleep(20);
        }
        if (then)
            then(*w->connection);
        w->transaction->commit();
        w->transaction.reset();
    });
}

QString OtherDesk::finish() {
    m_worker->waitIdle();
    return m_worker->failure;
}

namespace {
// The school's time, read on a connection whose own zone is whatever the server's is.
QString schoolClock(const TestDatabase& database, const char* format) {
    // Asks the server, with the school's zone named in the query, so the result does not depend on
    // the connection's or the process's time zone.
    db::Database ask(QStringLiteral("clock_%1").arg(++g_counter));
    ask.open(database.settings());
    return db::queryValue(ask, QStringLiteral("select to_char(now() at time zone 'Asia/Jakarta', :f)"),
                          {{QStringLiteral("f"), QString::fromLatin1(format)}})
        .toString();
}
} // namespace

ClockOffByHours::ClockOffByHours(const TestDatabase& database) : m_database(database) {
    // New connections to this database now default to UTC, so server-side dates differ from the
    // school's unless converted.
    adminExec(QStringLiteral("alter database ") + database.name() + QStringLiteral(" set timezone to 'UTC'"));
    m_hadZone = qEnvironmentVariableIsSet("TZ");
    m_savedZone = qgetenv("TZ");
    // Jakarta before 18:00 is still yesterday at UTC-12; from 17:00 on it is already tomorrow at UTC+14.
    const int hour = schoolNow().time().hour();
    // POSIX zone names invert the sign: Etc/GMT+12 is UTC-12 and Etc/GMT-14 is UTC+14; tzset makes
    // the C library read the new TZ.
    qputenv("TZ", hour < 18 ? "Etc/GMT+12" : "Etc/GMT-14");
    tzset();
}

// Restores TZ exactly as found, unsetting it when it was not set before.
ClockOffByHours::~ClockOffByHours() {
    if (m_hadZone)
        qputenv("TZ", m_savedZone);
    else
        qunsetenv("TZ");
    tzset();
}

QDate ClockOffByHours::schoolToday() const {
    return QDate::fromString(schoolClock(m_database, "YYYY-MM-DD"), Qt::ISODate);
}

QDateTime ClockOffByHours::schoolNow() const {
    return QDateTime::fromString(schoolClock(m_database, "YYYY-MM-DD HH24:MI:SS"),
                                 QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Finds the victim's server process from its own connection, then ends it from an admin
// connection, waiting up to 5000 ms for it to go.
void endSession(db::Database& victim) {
    const qint64 pid = db::queryValue(victim, QStringLiteral("select pg_backend_pid()")).toLongLong();
    adminExec(QStringLiteral("select pg_terminate_backend(:p, 5000)"), {{QStringLiteral("p"), pid}});
}

// Writes config/config.ini under the folder with host, port and program user; dbfile is written
// only when a name is given.
void writeProgramConfig(const QString& folder, const QString* dbfile) {
    QDir(folder).mkpath(QStringLiteral("config"));
    QSettings ini(folder + QStringLiteral("/config/config.ini"), QSettings::IniFormat);
    const db::ConnectionSettings s = serverSettings();
    ini.setValue(QStringLiteral("config/host"), s.host);
    ini.setValue(QStringLiteral("config/port"), s.port);
    ini.setValue(QStringLiteral("config/user"), programUser());
    if (dbfile)
        ini.setValue(QStringLiteral("config/dbfile"), *dbfile);
}

TestDatabase::TestDatabase(Role role) : m_role(role) {
    // The process id and counter together keep names unique across test processes sharing one
    // server, e.g. t_4120_3.
    m_name = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_counter);
    adminExec(QStringLiteral("create database ") + m_name + QStringLiteral(" template ") + templateName());
    m_db = connectAgain(QStringLiteral("conn_") + m_name);
}

TestDatabase::~TestDatabase() {
    // The test's own connection is closed first so it does not keep the database in use; the drop
    // then forces out any others.
    m_db.reset();
    try {
        adminExec(QStringLiteral("drop database if exists ") + m_name + QStringLiteral(" with (force)"));
    } catch (const db::Error& e) {
        qWarning("Could not drop %s: %s", qPrintable(m_name), qPrintable(e.message()));
    }
}

db::ConnectionSettings TestDatabase::settings() const {
    db::ConnectionSettings s = serverSettings();
    s.database = m_name;
    // Program-role databases connect as the program user; otherwise the server's user from the ini
    // file is used.
    if (m_role == Role::Program)
        s.user = programUser();
    return s;
}

std::unique_ptr<db::Database> TestDatabase::connectAgain(const QString& connectionName) const {
    auto database = std::make_unique<db::Database>(connectionName);
    database->open(settings());
    return database;
}

// Always connects as the server user, whatever the database's role, on a connection closed when
// the call returns.
void TestDatabase::asOwner(const QString& sql) const {
    db::ConnectionSettings s = serverSettings();
    s.database = m_name;
    db::Database owner(QStringLiteral("owner_%1").arg(++g_counter));
    owner.open(s);
    db::RunCommand(owner, sql);
}

void TestDatabase::deleteUnguarded(const QString& table, qint64 key) const {
    // All three %1 become the table name and %2 the key, e.g. table x and key 5 delete where
    // kode=5 with trigger tolakhapus switched off only around that delete.
    asOwner(QStringLiteral("alter table %1 disable trigger tolakhapus; delete from %1 where kode=%2;"
                           " alter table %1 enable trigger tolakhapus")
                .arg(table)
                .arg(key));
}

} // namespace testsupport
