/*
 * Runs the kestrum program from the command line and checks its exit code and output. A table of
 * bad command lines must each exit with 2 and a message that names the problem. Scripts run with
 * --run against a test database, taking the connection first from arguments and then from a config
 * file. A script that fails partway must exit with 1, keep the statements before the failing one
 * and name that statement by number and line.
 */
#include "database/database.h"
#include "database/queries.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/updater/helpers.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

using testsupport::TestDatabase;
using updatertest::runKestrum;

class TestKestrumCli : public QObject {
    Q_OBJECT
private slots:
    void usageErrors_data();
    void usageErrors();
    void runReportsTheFailingStatement();
    void runWithConfigFile();

private:
    // Holds the config file that usageErrors_data writes. It lives as long as the test object, so
    // the file still exists when each data row runs later.
    QTemporaryDir m_files;
};

void TestKestrumCli::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");

    // Connection arguments for the test server; the rows below cut these arguments or replace
    // single entries in them.
    const QStringList conn = updatertest::connectionArgs(testsupport::serverSettings());
    QTest::newRow("help") << QStringList{"--help"} << 0 << QStringLiteral("--upgrade");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QStringLiteral("bogus");
    QTest::newRow("run without file") << QStringList{"--run"} << 2 << QStringLiteral("run");
    QTest::newRow("run and upgrade") << QStringList{"--run", "a", "--upgrade", "b"} << 2 << QStringLiteral("--run");
    QTest::newRow("no database name") << QStringList{"--run", "a", "--host", testsupport::serverSettings().host} << 2
                                      << QStringLiteral("--dbname");
    // Only the first two connection arguments are kept, followed by a port that is not a number,
    // so the port check is what fails.
    QTest::newRow("port no number") << (QStringList{"--run", "a"} + conn.mid(0, 2) + QStringList{"--port", "x1"} +
                                        QStringList{"--dbname", "postgres"})
                                    << 2 << QStringLiteral("'x1'");
    QTest::newRow("missing config file") << QStringList{"--run", "a", "--config", "/nonexistent/k.ini"} << 2
                                         << QStringLiteral("/nonexistent/k.ini");
    QTest::newRow("unreadable script") << (QStringList{"--run", "/nonexistent/u.pgkestrum"} + conn) << 2
                                       << QStringLiteral("/nonexistent/u.pgkestrum");
    QTest::newRow("missing schema folder")
        << (QStringList{"--upgrade", "/nonexistent/schema"} + conn) << 2 << QStringLiteral("/nonexistent/schema");
    // Index 5 of the connection arguments must hold the database name value; the row expects the
    // message to name the database that could not be opened.
    QStringList wrongDb = conn;
    wrongDb[5] = QStringLiteral("no_such_database_k");
    QTest::newRow("connection fails") << (QStringList{"--run", "/nonexistent/u.pgkestrum"} + wrongDb) << 2
                                      << QStringLiteral("no_such_database_k");
    // No host is this computer over TCP (nothing listens on port 1), not the local socket.
    QTest::newRow("no host means localhost")
        << QStringList{"--run", "/nonexistent/u.pgkestrum", "--port", "1", "--dbname", "postgres"} << 2
        << QStringLiteral("\"localhost\"");
    // A host made only of a space counts as empty and gets the empty-host message, not the
    // localhost default.
    QTest::newRow("empty host") << QStringList{"--run", "a", "--host", " ", "--dbname", "postgres"} << 2
                                << QStringLiteral("Alamat IP Server kosong");
    const QString noSection = m_files.filePath(QStringLiteral("nosection.ini"));
    // The keys are there but the [config] heading is not, so the file is refused rather than read.
    updatertest::writeFile(noSection, "host=localhost\ndbfile=postgres\n");
    QTest::newRow("config file without [config]")
        << QStringList{"--run", "a", "--config", noSection} << 2 << QStringLiteral("tidak berisi bagian [config]");
    QTest::newRow("timeout no number") << (QStringList{"--run", "a", "--timeout", "1x"} + conn) << 2
                                       << QStringLiteral("--timeout: '1x'");
}

void TestKestrumCli::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, says);
    const updatertest::Run run = runKestrum(arguments);
    // On failure the exit code and both output streams go into the message, since the expected
    // text may be on either stream.
    QVERIFY2(run.code == code, qPrintable(QStringLiteral("exit %1: %2%3").arg(run.code).arg(run.out, run.err)));
    QVERIFY2((run.out + run.err).contains(says), qPrintable(run.out + run.err));
}

void TestKestrumCli::runReportsTheFailingStatement() {
    TestDatabase database(TestDatabase::Role::Owner);
    QTemporaryDir folder;
    const QStringList conn = updatertest::connectionArgs(database.settings());

    const QString good = folder.filePath(QStringLiteral("good.pgkestrum"));
    // The quoted 'x;y' checks that a semicolon inside a string literal does not split the
    // statement.
    updatertest::writeFile(good, "create table public.ka (a text);\ninsert into public.ka values ('x;y');\n");
    updatertest::Run run = runKestrum(QStringList{"--run", good} + conn);
    QVERIFY2(run.code == 0, qPrintable(run.err));

    const QString bad = folder.filePath(QStringLiteral("bad.pgkestrum"));
    updatertest::writeFile(bad, "insert into public.ka values ('1');\n"
                                "insert into public.ka values ('2');\n"
                                "-- the next one fails\n"
                                "insert into public.kb values ('3');\n"
                                "insert into public.ka values ('4');\n");
    run = runKestrum(QStringList{"--run", bad} + conn);
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("ke-3 (baris 4)")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("relation \"public.kb\" does not exist")), qPrintable(run.err));
    QCOMPARE(
        db::queryValue(database.db(), QStringLiteral("select string_agg(a, ',' order by a) from public.ka")).toString(),
        QStringLiteral("1,2,x;y"));

    // A blank script is refused like in the window.
    const QString blank = folder.filePath(QStringLiteral("blank.pgkestrum"));
    updatertest::writeFile(blank, "  \n\n");
    // A script made only of whitespace is refused with 2, the same code as a usage error, and
    // nothing runs.
    QCOMPARE(runKestrum(QStringList{"--run", blank} + conn).code, 2);
}

void TestKestrumCli::runWithConfigFile() {
    TestDatabase database(TestDatabase::Role::Owner);
    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("k.ini"));
    // The connection comes only from the ini file; the command line has no host or database
    // arguments.
    updatertest::writeFile(ini, updatertest::connectionIni(database.settings()));
    const QString script = folder.filePath(QStringLiteral("s.pgkestrum"));
    // The text must arrive as written.
    updatertest::writeFile(script, "create table public.kc (a text);\ninsert into public.kc values "
                                   "('caf\xc3\xa9 \xe2\x80\x9cx\xe2\x80\x9d')");
    const updatertest::Run run = runKestrum({"--run", script, "--config", ini});
    // The text is compared after it comes back from the database, so the UTF-8 bytes in the script
    // must reach the server unchanged.
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(db::queryValue(database.db(), QStringLiteral("select a from public.kc")).toString(),
             QStringLiteral("caf\u00e9 \u201cx\u201d"));
}

KALVORO_TEST_CLASS(TestKestrumCli)

#include "tst_kestrumcli.moc"
