/*
 * Drives the kestrum window through WindowFixture, with fake message and file dialogs. Without a
 * usable config the window stays on its first page. With a usable config it connects and shows the
 * second page, where Open loads a script into Memo1 and Run SQL Update runs it one statement at a
 * time. The tests check the dialog texts and kinds, what the database holds afterwards, and the
 * status label, progress bar and buttons while a statement runs. They also check that Batal stops
 * the running statement and leaves the connection usable.
 */
#include "database/queries.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"
#include "tests/updater/helpers.h"
#include "updater/tfmain.h"
#include "updater/tfmodul.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using testsupport::FakeDialogs;

using updatertest::relationExists;
using updatertest::runScript;
using updatertest::WindowFixture;

class TestKestrumWindow : public QObject {
    Q_OBJECT
private slots:
    void withoutConfigStaysOnPage1();
    void connectionFailures_data();
    void connectionFailures();
    void readConfigValues();
    void connectedShowsPage2AndOpensFiles();
    void blankScriptIsRefused();
    void failingStatementStopsTheScript();
    void bodiesQuotesAndCommentsRun();
    void repeatableScriptRunsTwice();
    void scriptTransactionIsNotLeftOpen();
    void batalStopsTheRunningStatement();
};

void TestKestrumWindow::withoutConfigStaysOnPage1() {
    FakeDialogs dialogs;
    WindowFixture f;
    // Starts with no config file written at all.
    f.start();
    QVERIFY(!f.onPage2());
    QVERIFY(testsupport::button(f.window.get(), QStringLiteral("Keluar")));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("SQL Update-Kalvoro"));

    // The config folder alone is no configuration either; neither case says anything.
    QDir(f.folder.path()).mkdir(QStringLiteral("config"));
    // A second start sees only the empty config folder.
    f.start();
    QVERIFY(!f.onPage2());
    QVERIFY(dialogs.messages.isEmpty());

    // Keluar must close the window, leaving it no longer visible.
    testsupport::click(f.window.get(), QStringLiteral("Keluar"));
    QVERIFY(!f.window->isVisible());
}

void TestKestrumWindow::connectionFailures_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("dbfile");
    QTest::addColumn<QString>("warning");

    const db::ConnectionSettings server = testsupport::serverSettings();
    // These rows expect one exact warning text.
    QTest::newRow("empty host") << QStringLiteral("  ") << QString::number(server.port) << QStringLiteral("postgres")
                                << QStringLiteral("Alamat IP Server kosong ! \nMohon cek kembali alamat ip server "
                                                  "postgresql di Menu KoneksiDB.");
    QTest::newRow("port no number") << server.host << QStringLiteral("54x") << QStringLiteral("postgres")
                                    << QStringLiteral("Peringatan !\n'54x' is not a valid integer value");
    // The expected text ends in a newline, so only that prefix is fixed; the server's own error
    // text follows and varies, and the test only requires it to name the database.
    QTest::newRow("unknown database") << server.host << QString::number(server.port)
                                      << QStringLiteral("no_such_database_k") << QStringLiteral("Peringatan !\n");
}

void TestKestrumWindow::connectionFailures() {
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, dbfile);
    QFETCH(QString, warning);

    FakeDialogs dialogs;
    WindowFixture f;
    // Each row writes a [config] section built from its three values into the fixture's folder.
    f.writeConfig(QStringLiteral("[config]\nhost=%1\nport=%2\ndbfile=%3\n").arg(host, port, dbfile).toUtf8());
    f.start();
    QVERIFY(!f.onPage2());
    // Each failure shows exactly one dialog, and it is a warning.
    QCOMPARE(dialogs.texts().size(), 1);
    QCOMPARE(dialogs.messages.first().kind, QStringLiteral("warning"));
    if (warning.endsWith(QLatin1Char('\n'))) {
        QVERIFY(dialogs.texts().first().startsWith(warning));
        QVERIFY2(dialogs.texts().first().contains(dbfile), qPrintable(dialogs.texts().first()));
    } else {
        QCOMPARE(dialogs.texts().first(), warning);
    }
}

void TestKestrumWindow::readConfigValues() {
    FakeDialogs dialogs;
    WindowFixture f;
    QString host, port, dbfile, pwd;

    // Without a port the default one; the password is taken literally, commas and semicolons included.
    f.writeConfig("; written by hand\r\n[other]\r\nhost=wrong\r\n[config]\r\nhost = 10.0.0.5 \r\ndbfile=sekolah\r\n"
                  "pwd=a,b; c\\d\r\n");
    // Read from config/connecttoserverdatabase.ini in the folder. The file has CRLF line ends, a
    // comment line and a host key in another section, which must be ignored. The spaces around the
    // host value are trimmed.
    QVERIFY(f.modul.ReadConfig(f.folder.path(), host, port, dbfile, pwd));
    QCOMPARE(QStringList({host, port, dbfile, pwd}), QStringList({"10.0.0.5", "5432", "sekolah", "a,b; c\\d"}));
    // With no user key, the user read is postgres.
    QCOMPARE(f.modul.user, QStringLiteral("postgres"));

    // The quotes around the pwd value are removed, and an explicit user key is taken.
    f.writeConfig("[config]\nhost=h\nport=6543\ndbfile=d\npwd=\"x y\"\nuser=kestrum_admin\n");
    QVERIFY(f.modul.ReadConfig(f.folder.path(), host, port, dbfile, pwd));
    QCOMPARE(QStringList({host, port, dbfile, pwd}), QStringList({"h", "6543", "d", "x y"}));
    QCOMPARE(f.modul.user, QStringLiteral("kestrum_admin"));

    // Without a host this computer over TCP, not a local socket.
    f.writeConfig("[config]\ndbfile=d\n");
    QVERIFY(f.modul.ReadConfig(f.folder.path(), host, port, dbfile, pwd));
    QCOMPARE(QStringList({host, port, dbfile, pwd}), QStringList({"localhost", "5432", "d", ""}));

    // A missing file empties the values.
    QFile::remove(f.folder.filePath(QStringLiteral("config/connecttoserverdatabase.ini")));
    // ReadConfig returns false and clears all four values, as the next line checks.
    QVERIFY(!f.modul.ReadConfig(f.folder.path(), host, port, dbfile, pwd));
    QCOMPARE(QStringList({host, port, dbfile, pwd}), QStringList({"", "", "", ""}));
    // None of the reads so far showed any dialog, the missing file included.
    QVERIFY(dialogs.messages.isEmpty());

    // Keys without the section heading are no configuration, and the warning says why.
    f.writeConfig("host=10.0.0.5\ndbfile=sekolah\n");
    QVERIFY(!f.modul.ReadConfig(f.folder.path(), host, port, dbfile, pwd));
    // Only this case raises a warning from ReadConfig itself.
    QCOMPARE(dialogs.texts(QStringLiteral("warning")).size(), 1);
    QVERIFY2(dialogs.texts().first().startsWith(QStringLiteral("Peringatan !\n")) &&
                 dialogs.texts().first().contains(QStringLiteral("tidak berisi bagian [config]")),
             qPrintable(dialogs.texts().first()));
}

void TestKestrumWindow::connectedShowsPage2AndOpensFiles() {
    updatertest::ConnectedWindow window;
    // ConnectedWindow holds four members, bound here by reference in this order.
    auto& [dialogs, files, database, f] = window;
    QVERIFY(f.onPage2());
    QVERIFY(dialogs.messages.isEmpty());
    // The text area only shows the script; the user cannot edit it.
    QVERIFY(f.window->Memo1->isReadOnly());

    const QByteArray text = "-- update\r\ncreate or replace view public.vk as select 'ä' as a;\r\n";
    // The file is written with CRLF line ends and a non-ASCII character.
    updatertest::writeFile(f.scriptPath(QStringLiteral("a.pgkestrum")), text);
    files.paths << f.scriptPath(QStringLiteral("a.pgkestrum"));
    testsupport::click(f.window.get(), QStringLiteral("Open"));
    // Open passes exactly one filter, in the Description|pattern form.
    QCOMPARE(files.filters, QStringList{QStringLiteral("Pg SQL Update (*.pgkestrum)|*.pgkestrum")});
    // The loaded text equals the file decoded as UTF-8 with the carriage returns removed.
    QCOMPARE(f.window->Memo1->toPlainText(), QString::fromUtf8(text).remove(QLatin1Char('\r')));

    // Cancelling the file dialog keeps what is loaded.
    testsupport::click(f.window.get(), QStringLiteral("Open"));
    QCOMPARE(f.window->Memo1->toPlainText(), QString::fromUtf8(text).remove(QLatin1Char('\r')));
    QVERIFY(dialogs.messages.isEmpty());
}

void TestKestrumWindow::blankScriptIsRefused() {
    updatertest::ConnectedWindow window;
    auto& [dialogs, files, database, f] = window;

    const QString refusal = QStringLiteral("Update SQl Masih Kosong\nSilahkan Copykan Terlebih Dahulu");
    // Run is clicked while Memo1 is still empty.
    testsupport::click(f.window.get(), QStringLiteral("Run SQL Update"));
    QCOMPARE(dialogs.texts(), QStringList{refusal});

    dialogs.clear();
    // A script of only whitespace is refused.
    QVERIFY(runScript(f, files, " \r\n\n\t  \n"));
    // A script of only comments and a lone semicolon is refused as well, since there is no
    // statement left to run.
    QVERIFY(runScript(f, files, "-- nothing to do;\n/* not; this */ ;\n"));
    QCOMPARE(dialogs.texts(), QStringList({refusal, refusal}));
    QCOMPARE(dialogs.messages.first().kind, QStringLiteral("warning"));
}

void TestKestrumWindow::failingStatementStopsTheScript() {
    updatertest::ConnectedWindow window;
    auto& [dialogs, files, database, f] = window;

    QVERIFY(runScript(f, files,
                      "create table public.ka (a int);\n"
                      "insert into public.ka values (1);\n"
                      "\n"
                      "insert into public.nosuch\n"
                      "  values (2);\n"
                      "create table public.kd (a int);\n"));
    // A failed run must not also report success.
    QCOMPARE(dialogs.texts(QStringLiteral("information")), QStringList{});
    const QStringList errors = dialogs.texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("ke-3 (baris 4)")), qPrintable(errors.first()));
    QVERIFY2(errors.first().contains(QStringLiteral("relation \"public.nosuch\" does not exist")),
             qPrintable(errors.first()));

    // A count of 1 shows that the first insert was kept after the failure, and kd shows that the
    // statement after the failure never ran.
    QCOMPARE(db::queryValue(database.db(), QStringLiteral("select count(*) from public.ka")).toInt(), 1);
    QVERIFY(!relationExists(database.db(), QStringLiteral("public.kd")));
    // The failing statement is shown in the text area.
    QCOMPARE(f.window->Memo1->textCursor().blockNumber(), 3);
    // After a failure the run button is enabled again, so the script can be run once more.
    QVERIFY(f.window->btnrun->isEnabled());
}

void TestKestrumWindow::bodiesQuotesAndCommentsRun() {
    updatertest::ConnectedWindow window;
    auto& [dialogs, files, database, f] = window;

    // Semicolons inside nested block comments, line comments, a dollar-quoted function body, an
    // E-string with an escaped quote and a $q$-quoted literal must not split statements. Six
    // statements run.
    QVERIFY(runScript(f, files,
                      "/* update; with a comment\n   /* nested; */ */\n"
                      "create table public.kt (a text); -- trailing; comment\n"
                      "create or replace function public.kf(x int) returns text as $$\n"
                      "declare r text;\n"
                      "begin\n"
                      "  r := 'n=' || x || ';';\n"
                      "  return r;\n"
                      "end;\n"
                      "$$ language plpgsql;\n"
                      "do $do$ begin insert into public.kt values (public.kf(7)); end $do$;\n"
                      "insert into public.kt values ('a;b'), (E'c\\';d'), ($q$e;'f$q$);\n"
                      "-- the end; nothing follows\n"));
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Update Sukses")});
    QCOMPARE(dialogs.messages.first().kind, QStringLiteral("information"));
    QStringList stored;
    for (const QSqlRecord& row : db::queryRows(database.db(), QStringLiteral("select a from public.kt order by a")))
        stored << row.value(0).toString();
    // The values in sorted order: 'a;b' is plain, "c';d" comes from the E-string escape, "e;'f"
    // comes from the $q$ quote, and "n=7;" is what kf(7) returns.
    QCOMPARE(stored, QStringList({"a;b", "c';d", "e;'f", "n=7;"}));
}

void TestKestrumWindow::repeatableScriptRunsTwice() {
    updatertest::ConnectedWindow window;
    auto& [dialogs, files, database, f] = window;

    QVERIFY(runScript(f, files,
                      "create or replace view public.kv as select 1 as a;\n"
                      "create or replace function public.kg() returns int language sql as 'select 2';\n"));
    // The second click runs the same text in Memo1 again; create or replace lets it succeed twice.
    testsupport::click(f.window.get(), QStringLiteral("Run SQL Update"));
    QTRY_COMPARE(dialogs.texts(), QStringList({"Update Sukses", "Update Sukses"}));
    // The view gives 1 and the function gives 2, so the sum is 3.
    QCOMPARE(db::queryValue(database.db(), QStringLiteral("select a + public.kg() from public.kv")).toInt(), 3);
}

void TestKestrumWindow::scriptTransactionIsNotLeftOpen() {
    updatertest::ConnectedWindow window;
    auto& [dialogs, files, database, f] = window;
    // The table is made outside the script, so it survives every failure in the script.
    db::exec(database.db(), QStringLiteral("create table public.kx (a int)"));

    // A failure inside the script's own transaction undoes it, and the connection stays usable.
    QVERIFY(runScript(f, files,
                      "begin;\ninsert into public.kx values (1);\ninsert into public.nosuch values (1);\ncommit;\n"));
    // The failure inside begin ... commit is reported once, and insert 1 is undone with the
    // script's transaction.
    QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
    // A script that opens a transaction and never closes it is not reported as done.
    QVERIFY(runScript(f, files, "begin;\ninsert into public.kx values (2);\n"));
    QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 2);
    QVERIFY(dialogs.texts(QStringLiteral("information")).isEmpty());
    // A count of 0 shows that neither value 1 nor value 2 stayed stored.
    QCOMPARE(db::queryValue(database.db(), QStringLiteral("select count(*) from public.kx")).toInt(), 0);

    QVERIFY(
        runScript(f, files, "begin;\ninsert into public.kx values (3);\ncommit;\ninsert into public.kx values (4);\n"));
    QCOMPARE(dialogs.texts(QStringLiteral("information")), QStringList{QStringLiteral("Update Sukses")});
    // 3 + 4 = 7: the committed insert and the insert after the commit are both kept.
    QCOMPARE(db::queryValue(database.db(), QStringLiteral("select sum(a) from public.kx")).toInt(), 7);
}

void TestKestrumWindow::batalStopsTheRunningStatement() {
    updatertest::ConnectedWindow window;
    auto& [dialogs, files, database, f] = window;
    // True when exactly one kestrum session on this database is active on the pg_sleep statement.
    const auto sleeping = [&] {
        // Seen from another workstation: the tool's own connection, busy with the long statement.
        return db::queryValue(database.db(),
                              QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                                             "and application_name = 'kestrum' and state = 'active' "
                                             "and query like 'select pg_sleep%'"))
                   .toInt() == 1;
    };

    const QString path = f.scriptPath(QStringLiteral("long.pgkestrum"));
    updatertest::writeFile(path, "create table public.kc (a int);\n"
                                 "select pg_sleep(60);\n"
                                 "insert into public.kc values (1);\n");
    files.paths << path;
    testsupport::click(f.window.get(), QStringLiteral("Open"));
    // The run starts and control returns to the test while statement 2 is still sleeping on the
    // server.
    testsupport::click(f.window.get(), QStringLiteral("Run SQL Update"));
    // The window keeps working while the server is busy: it shows where the script stands.
    QTRY_VERIFY_WITH_TIMEOUT(sleeping(), 5000);
    QVERIFY(f.window->isRunning());
    QTRY_COMPARE(f.window->lblstatus->text(), QStringLiteral("Menjalankan perintah 2 dari 3 (baris 2) ..."));
    QCOMPARE(f.window->ProgressBar1->value(), 1);
    // While a statement runs, Run, Open and Keluar are disabled and Batal is the only way out.
    QVERIFY(!f.window->btnrun->isEnabled() && !f.window->btnopen->isEnabled() && !f.window->btnkeluar->isEnabled());
    QVERIFY(f.window->btnbatal->isVisible());

    QElapsedTimer clock;
    clock.start();
    testsupport::click(f.window.get(), QStringLiteral("Batal"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.window->isRunning(), 5000);
    // The run ends well within 5 seconds, although the statement would sleep for 60.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(dialogs.texts(QStringLiteral("warning")),
             QStringList{QStringLiteral("Script dibatalkan pada perintah ke-2 (baris 2): perintah itu dihentikan dan "
                                        "sesudahnya tidak dijalankan, perintah sebelumnya sudah tersimpan.")});
    QVERIFY(!sleeping());
    // Table kc exists because statement 1 was kept; it is empty because the insert after the
    // cancelled statement never ran.
    QVERIFY(relationExists(database.db(), QStringLiteral("public.kc")));
    QCOMPARE(db::queryValue(database.db(), QStringLiteral("select count(*) from public.kc")).toInt(), 0);
    QVERIFY(f.window->btnrun->isEnabled() && !f.window->btnbatal->isVisible());

    // The connection stays usable for the next script.
    dialogs.clear();
    // A new script runs on the same connection after the cancel and succeeds.
    QVERIFY(runScript(f, files, "insert into public.kc values (2);\n"));
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Update Sukses")});
}

KALVORO_TEST_CLASS(TestKestrumWindow)

#include "tst_kestrumwindow.moc"
