#pragma once

#include "database/connectionsettings.h"
#include "database/database.h"
#include "database/queries.h"

#include <QString>
#include <functional>
#include <memory>

namespace testsupport {

// The throwaway server started for this test run (socket folder, port, superuser, template name).
db::ConnectionSettings serverSettings();
QString templateName();

// A fresh database made from the schema template, dropped again when the object goes.
// `db` is a connection to it under a unique connection name.
class TestDatabase {
public:
    // The programs connect as the least-privileged role; tests of schema work (the update tool, scratch
    // tables) connect as the owner.
    enum class Role { Program, Owner };
    explicit TestDatabase(Role role = Role::Program);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& name() const { return m_name; }
    db::ConnectionSettings settings() const;
    db::Database& db() { return *m_db; }
    // A further connection of its own to the same database (another workstation).
    std::unique_ptr<db::Database> connectAgain(const QString& connectionName) const;
    // Runs schema statements on this database as its owner: a test's forced failure (a refusing trigger,
    // a renamed table) is DDL the programs' role may not run.
    void asOwner(const QString& sql) const;
    // Deletes row `key` of `table` past the database's guard, as rows were deleted before deletes were
    // guarded: for tests of how lists read the rows left naming it.
    void deleteUnguarded(const QString& table, qint64 key) const;

private:
    QString m_name;
    Role m_role;
    std::unique_ptr<db::Database> m_db;
};

// The login role the programs use on the test server (member of kalvoro_app).
QString programUser();

// Writes config/config.ini under a program folder pointing at the test server (host, port, program role)
// and, when given, the database name.
void writeProgramConfig(const QString& folder, const QString* dbfile);

// Runs one statement on the server's maintenance database (create or drop databases).
void adminExec(const QString& sql, const db::Params& params = {});

// Runs the work on two threads at once, as two workstations would (each with a connection of its own,
// numbered 1 and 2), and returns whether both finished within two minutes.
bool onTwoDesks(const std::function<void(int desk)>& work);

// Ends the server side of a connection from another one, as a restarted server or a lost network would,
// and waits until that session is gone. The shared test server itself keeps running.
void endSession(db::Database& victim);

} // namespace testsupport
