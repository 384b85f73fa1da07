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

namespace {

// An empty database (not made from the schema template), dropped again at the end.
class EmptyDatabase {
public:
    EmptyDatabase() {
        static int counter = 0;
        m_name = QStringLiteral("kup_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        testsupport::adminExec(QStringLiteral("create database ") + m_name);
        m_db = std::make_unique<db::Database>(QStringLiteral("conn_") + m_name);
        m_db->open(settings());
    }
    ~EmptyDatabase() {
        m_db.reset();
        testsupport::adminExec(QStringLiteral("drop database if exists ") + m_name + QStringLiteral(" with (force)"));
    }
    db::ConnectionSettings settings() const {
        db::ConnectionSettings s = testsupport::serverSettings();
        s.database = m_name;
        return s;
    }
    db::Database& db() { return *m_db; }

private:
    QString m_name;
    std::unique_ptr<db::Database> m_db;
};

QStringList appliedLines(const QString& out) {
    QStringList lines;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.startsWith(QLatin1String("Diterapkan: ")))
            lines << line.mid(12);
    return lines;
}

QStringList recorded(db::Database& database) {
    QStringList names;
    for (const QSqlRecord& row :
         db::queryRows(database, QStringLiteral("select berkas from public.tschemaversion order by kode")))
        names << row.value(0).toString();
    return names;
}

bool exists(db::Database& database, const QString& table) {
    return db::queryValue(database, QStringLiteral("select to_regclass(:t) is not null"), {{"t", table}}).toBool();
}

} // namespace

class TestKestrumCli : public QObject {
    Q_OBJECT
private slots:
    void usageErrors_data();
    void usageErrors();
    void runReportsTheFailingStatement();
    void runWithConfigFile();
    void upgradeAppliesOnlyMissingFiles();
    void upgradeFileIsAllOrNothing();
    void upgradeOfTemplateFindsNothingMissing();
};

void TestKestrumCli::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");

    const QStringList conn = updatertest::connectionArgs(testsupport::serverSettings());
    QTest::newRow("help") << QStringList{"--help"} << 0 << QStringLiteral("--upgrade");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QStringLiteral("bogus");
    QTest::newRow("run without file") << QStringList{"--run"} << 2 << QStringLiteral("run");
    QTest::newRow("run and upgrade") << QStringList{"--run", "a", "--upgrade", "b"} << 2 << QStringLiteral("--run");
    QTest::newRow("no database name") << QStringList{"--run", "a", "--host", testsupport::serverSettings().host} << 2
                                      << QStringLiteral("--dbname");
    QTest::newRow("port no number") << (QStringList{"--run", "a"} + conn.mid(0, 2) + QStringList{"--port", "x1"} +
                                        QStringList{"--dbname", "postgres"})
                                    << 2 << QStringLiteral("'x1'");
    QTest::newRow("missing config file") << QStringList{"--run", "a", "--config", "/nonexistent/k.ini"} << 2
                                         << QStringLiteral("/nonexistent/k.ini");
    QTest::newRow("unreadable script") << (QStringList{"--run", "/nonexistent/u.pgkestrum"} + conn) << 2
                                       << QStringLiteral("/nonexistent/u.pgkestrum");
    QTest::newRow("missing schema folder")
        << (QStringList{"--upgrade", "/nonexistent/schema"} + conn) << 2 << QStringLiteral("/nonexistent/schema");
    QStringList wrongDb = conn;
    wrongDb[5] = QStringLiteral("no_such_database_k");
    QTest::newRow("connection fails") << (QStringList{"--run", "/nonexistent/u.pgkestrum"} + wrongDb) << 2
                                      << QStringLiteral("no_such_database_k");
}

void TestKestrumCli::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, says);
    const updatertest::Run run = runKestrum(arguments);
    QVERIFY2(run.code == code, qPrintable(QStringLiteral("exit %1: %2%3").arg(run.code).arg(run.out, run.err)));
    QVERIFY2((run.out + run.err).contains(says), qPrintable(run.out + run.err));
}

void TestKestrumCli::runReportsTheFailingStatement() {
    TestDatabase database;
    QTemporaryDir folder;
    const QStringList conn = updatertest::connectionArgs(database.settings());

    const QString good = folder.filePath(QStringLiteral("good.pgkestrum"));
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

    // COPY from the client would leave the connection waiting forever: such a script is refused whole.
    const QString copy = folder.filePath(QStringLiteral("copy.pgkestrum"));
    updatertest::writeFile(copy, "insert into public.ka values ('5');\nCOPY public.ka FROM stdin;\n");
    run = runKestrum(QStringList{"--run", copy} + conn);
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("ke-2 (baris 2)")), qPrintable(run.err));
    QCOMPARE(db::queryValue(database.db(), QStringLiteral("select count(*) from public.ka")).toInt(), 3);

    // A blank script is refused like in the window.
    const QString blank = folder.filePath(QStringLiteral("blank.pgkestrum"));
    updatertest::writeFile(blank, "  \n\n");
    QCOMPARE(runKestrum(QStringList{"--run", blank} + conn).code, 2);
}

void TestKestrumCli::runWithConfigFile() {
    TestDatabase database;
    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("k.ini"));
    updatertest::writeFile(ini, updatertest::connectionIni(database.settings()));
    const QString script = folder.filePath(QStringLiteral("s.pgkestrum"));
    // Written on Windows in its code page, not in UTF-8: the text must arrive as written.
    updatertest::writeFile(script,
                           "create table public.kc (a text);\ninsert into public.kc values ('caf\xe9 \x93x\x94')");
    const updatertest::Run run = runKestrum({"--run", script, "--config", ini});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(db::queryValue(database.db(), QStringLiteral("select a from public.kc")).toString(),
             QStringLiteral("caf\u00e9 \u201cx\u201d"));
}

void TestKestrumCli::upgradeAppliesOnlyMissingFiles() {
    EmptyDatabase database;
    QTemporaryDir schema;
    updatertest::writeFile(schema.filePath(QStringLiteral("001_a.sql")),
                           "create table if not exists public.ua (a int);\n");
    updatertest::writeFile(schema.filePath(QStringLiteral("002_b.sql")),
                           "create or replace function public.ub() returns int as $$ begin return 1; end; $$ "
                           "language plpgsql;\ninsert into public.ua values (public.ub());\n");
    updatertest::writeFile(schema.filePath(QStringLiteral("readme.txt")), "not a schema file");
    updatertest::writeFile(schema.filePath(QStringLiteral("notes.sql")), "not numbered");
    const QStringList args = QStringList{"--upgrade", schema.path()} + updatertest::connectionArgs(database.settings());

    updatertest::Run run = runKestrum(args);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(appliedLines(run.out), QStringList({"001_a.sql", "002_b.sql"}));

    updatertest::writeFile(schema.filePath(QStringLiteral("003_c.sql")), "insert into public.ua values (3);\n");
    run = runKestrum(args);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(appliedLines(run.out), QStringList{"003_c.sql"});

    run = runKestrum(args);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(appliedLines(run.out), QStringList{});
    QCOMPARE(recorded(database.db()), QStringList({"001_a.sql", "002_b.sql", "003_c.sql"}));
    QCOMPARE(db::queryValue(database.db(), QStringLiteral("select max(kode) from public.tschemaversion")).toInt(), 3);
    QCOMPARE(db::queryValue(database.db(), QStringLiteral("select sum(a) from public.ua")).toInt(), 4);

    // A file whose text grew since it was applied runs again (schema files are re-runnable); once only.
    updatertest::writeFile(schema.filePath(QStringLiteral("001_a.sql")),
                           "create table if not exists public.ua (a int);\n"
                           "create table if not exists public.ua2 (a int);\n");
    run = runKestrum(args);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(appliedLines(run.out), QStringList{"001_a.sql"});
    QVERIFY(exists(database.db(), QStringLiteral("public.ua2")));
    run = runKestrum(args);
    QCOMPARE(appliedLines(run.out), QStringList{});
    QCOMPARE(recorded(database.db()), QStringList({"001_a.sql", "002_b.sql", "003_c.sql"}));
}

void TestKestrumCli::upgradeFileIsAllOrNothing() {
    EmptyDatabase database;
    QTemporaryDir schema;
    const QStringList args = QStringList{"--upgrade", schema.path()} + updatertest::connectionArgs(database.settings());
    updatertest::writeFile(schema.filePath(QStringLiteral("001_a.sql")), "create table public.ua (a int);\n");
    updatertest::writeFile(schema.filePath(QStringLiteral("002_b.sql")),
                           "create table public.ub (a int);\ninsert into public.ua values (1);\n"
                           "insert into public.nosuch values (1);\n");
    updatertest::writeFile(schema.filePath(QStringLiteral("003_c.sql")), "create table public.uc (a int);\n");

    updatertest::Run run = runKestrum(args);
    QCOMPARE(run.code, 1);
    QCOMPARE(appliedLines(run.out), QStringList{"001_a.sql"});
    QVERIFY2(run.err.contains(QStringLiteral("002_b.sql")) && run.err.contains(QStringLiteral("ke-3 (baris 3)")),
             qPrintable(run.err));
    QCOMPARE(recorded(database.db()), QStringList{"001_a.sql"});
    QVERIFY(!exists(database.db(), QStringLiteral("public.ub")));
    QVERIFY(!exists(database.db(), QStringLiteral("public.uc")));
    QCOMPARE(db::queryValue(database.db(), QStringLiteral("select count(*) from public.ua")).toInt(), 0);

    // A file that manages its own transaction would break that promise and is refused before it runs.
    updatertest::writeFile(schema.filePath(QStringLiteral("002_b.sql")),
                           "create table public.ub (a int);\ncommit;\ninsert into public.ua values (1);\n");
    run = runKestrum(args);
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("ke-2 (baris 2)")), qPrintable(run.err));
    QVERIFY(!exists(database.db(), QStringLiteral("public.ub")));

    updatertest::writeFile(schema.filePath(QStringLiteral("002_b.sql")), "create table public.ub (a int);\n");
    run = runKestrum(args);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(appliedLines(run.out), QStringList({"002_b.sql", "003_c.sql"}));
}

void TestKestrumCli::upgradeOfTemplateFindsNothingMissing() {
    // Every test database is built from the schema folder by this same program.
    TestDatabase database;
    const QStringList recordedBefore = recorded(database.db());
    QVERIFY(recordedBefore.contains(QStringLiteral("001_core.sql")));
    const updatertest::Run run = runKestrum(QStringList{"--upgrade", QStringLiteral(KALVORO_SCHEMA_DIR)} +
                                            updatertest::connectionArgs(database.settings()));
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(appliedLines(run.out), QStringList{});
    QCOMPARE(recorded(database.db()), recordedBefore);
}

KALVORO_TEST_CLASS(TestKestrumCli)

#include "tst_kestrumcli.moc"
