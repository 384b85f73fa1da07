#include "tests/support/testdb.h"
#include "database/dberror.h"
#include "database/queries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <atomic>

#ifndef KALVORO_TEST_ENV
#error "KALVORO_TEST_ENV must name the file written by the test server script"
#endif

namespace testsupport {

namespace {
QSettings& envFile() {
    static QSettings env(QStringLiteral(KALVORO_TEST_ENV), QSettings::IniFormat);
    if (!QFile::exists(QStringLiteral(KALVORO_TEST_ENV)))
        qFatal("No test database server: %s is missing (run the tests through ctest)", KALVORO_TEST_ENV);
    return env;
}

std::atomic<int> g_counter{0};
} // namespace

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

void adminExec(const QString& sql, const db::Params& params) {
    const QString connection = QStringLiteral("test_admin_%1").arg(++g_counter);
    db::Database admin(connection);
    admin.open(serverSettings());
    db::exec(admin, sql, params);
}

bool onTwoDesks(const std::function<void(int desk)>& work) {
    std::unique_ptr<QThread> first(QThread::create(work, 1));
    std::unique_ptr<QThread> second(QThread::create(work, 2));
    first->start();
    second->start();
    const bool firstDone = first->wait(120000);
    const bool secondDone = second->wait(120000);
    return firstDone && secondDone;
}

void endSession(db::Database& victim) {
    const qint64 pid = db::queryValue(victim, QStringLiteral("select pg_backend_pid()")).toLongLong();
    adminExec(QStringLiteral("select pg_terminate_backend(:p, 5000)"), {{QStringLiteral("p"), pid}});
}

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
    m_name = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_counter);
    adminExec(QStringLiteral("create database ") + m_name + QStringLiteral(" template ") + templateName());
    m_db = connectAgain(QStringLiteral("conn_") + m_name);
}

TestDatabase::~TestDatabase() {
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
    if (m_role == Role::Program)
        s.user = programUser();
    return s;
}

std::unique_ptr<db::Database> TestDatabase::connectAgain(const QString& connectionName) const {
    auto database = std::make_unique<db::Database>(connectionName);
    database->open(settings());
    return database;
}

void TestDatabase::asOwner(const QString& sql) const {
    db::ConnectionSettings s = serverSettings();
    s.database = m_name;
    db::Database owner(QStringLiteral("owner_%1").arg(++g_counter));
    owner.open(s);
    db::RunCommand(owner, sql);
}

void TestDatabase::deleteUnguarded(const QString& table, qint64 key) const {
    asOwner(QStringLiteral("alter table %1 disable trigger tolakhapus; delete from %1 where kode=%2;"
                           " alter table %1 enable trigger tolakhapus")
                .arg(table)
                .arg(key));
}

} // namespace testsupport
