#pragma once

#include "database/connectionsettings.h"
#include "database/database.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "updater/tfmain.h"
#include "updater/tfmodul.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class QObject;

namespace updatertest {

// Writes a file, creating its folder; fails the test run when it cannot.
void writeFile(const QString& path, const QByteArray& content);

// A connecttoserverdatabase.ini pointing at the given database.
QByteArray connectionIni(const db::ConnectionSettings& settings);

// The connection options of the command line for the given database.
QStringList connectionArgs(const db::ConnectionSettings& settings);

struct Run {
    int code = -1;
    QString out;
    QString err;
};
// Runs the built kestrum program without any display.
Run runKestrum(const QStringList& arguments);

// The file names of the "Diterapkan: NAME" lines of an upgrade, in order.
QStringList appliedLines(const QString& out);

// An empty database (not made from the schema template), dropped again at the end.
class EmptyDatabase {
public:
    EmptyDatabase();
    ~EmptyDatabase();
    EmptyDatabase(const EmptyDatabase&) = delete;
    EmptyDatabase& operator=(const EmptyDatabase&) = delete;
    db::ConnectionSettings settings() const;
    db::Database& db() { return *m_db; }

private:
    QString m_name;
    std::unique_ptr<db::Database> m_db;
};

// The files recorded in tschemaversion, in the order they were first applied.
QStringList recordedFiles(db::Database& database);
bool relationExists(db::Database& database, const QString& name);

// The tool's folder in a temporary place, its window and data module.
struct WindowFixture {
    QTemporaryDir folder;
    kestrum::Tfmodul modul{QStringLiteral("kestrum_test")};
    std::unique_ptr<kestrum::Tfmain> window;

    void writeConfig(const QByteArray& ini);
    kestrum::Tfmain& start();
    QString scriptPath(const QString& name) const { return folder.filePath(name); }
    bool onPage2() const;
};

// The window connected to a fresh database, with fake message boxes and file dialogs.
struct ConnectedWindow {
    testsupport::FakeDialogs dialogs;
    testsupport::FakeFiles files;
    // kestrum runs update scripts as the owner (connecttoserverdatabase.ini), not as the programs' role.
    testsupport::TestDatabase database{testsupport::TestDatabase::Role::Owner};
    WindowFixture fixture;
    ConnectedWindow();
};

// Loads a script through "Open" and runs it; false when it did not end within seconds.
[[nodiscard]] bool runScript(WindowFixture& f, testsupport::FakeFiles& files, const QByteArray& script);

} // namespace updatertest
