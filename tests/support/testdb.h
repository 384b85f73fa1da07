#pragma once

#include "database/connectionsettings.h"
#include "database/database.h"
#include "database/queries.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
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

// Another workstation caught in the middle of its action, for the worst interleavings of two desks. It
// has a connection of its own and works on a thread of its own, so the window under test (on the test's
// thread) can run into its locks and wait, as a second desk would:
//     OtherDesk other(t, "desk2");
//     other.begin([&](db::Database& d) { permits::letOut(d, ...); }); // done, not committed
//     other.commitWhenWaitedOn();                                    // commits once this desk waits
//     window.saveButton->click();                                    // blocks on the other's lock
//     QCOMPARE(other.finish(), QString());
class OtherDesk {
public:
    OtherDesk(const TestDatabase& database, const QString& connectionName);
    ~OtherDesk();
    OtherDesk(const OtherDesk&) = delete;
    OtherDesk& operator=(const OtherDesk&) = delete;

    // Opens a transaction on the desk's thread, runs the step inside it and returns once it is done; the
    // transaction stays open with its locks held.
    void begin(const std::function<void(db::Database&)>& step);
    // The same without waiting for the step: for a step that itself waits for a lock.
    void start(const std::function<void(db::Database&)>& step);
    // Returns at once; on the desk's thread, waits until `waiters` other sessions of the database wait for a
    // lock (the desk under test has reached it), runs `then` (when given) and commits.
    void commitWhenWaitedOn(int waiters = 1, const std::function<void(db::Database&)>& then = {});
    // Waits for the desk's work to end; the first failure's text, empty when everything went as planned.
    QString finish();

private:
    struct Worker;
    std::unique_ptr<Worker> m_worker;
};

// The database server on UTC and this workstation's clock set to a zone whose date is not the school's
// today (Asia/Jakarta), as long as the object lives: a desk stamping from its own clock or from the
// server's zone would be off by hours and a day. Connections made afterwards see the server on UTC.
class ClockOffByHours {
public:
    explicit ClockOffByHours(const TestDatabase& database);
    ~ClockOffByHours();
    ClockOffByHours(const ClockOffByHours&) = delete;
    ClockOffByHours& operator=(const ClockOffByHours&) = delete;
    // The school's date and time now, asked of the server (not through the programs' connection set-up).
    QDate schoolToday() const;
    QDateTime schoolNow() const;

private:
    const TestDatabase& m_database;
    QByteArray m_savedZone;
    bool m_hadZone = false;
};

// Sessions of the test database (other than the asking one) that wait for a lock now.
int lockWaiters(db::Database& observer);

// Ends the server side of a connection from another one, as a restarted server or a lost network would,
// and waits until that session is gone. The shared test server itself keeps running.
void endSession(db::Database& victim);

} // namespace testsupport
