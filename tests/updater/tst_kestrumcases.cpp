/*
 * Table-driven tests of how the update tool treats malformed or hostile scripts. Each row gives a
 * script, an optional --timeout, the expected exit code and message, an SQL condition that must
 * hold afterwards, and whether to repeat the case in the window. scripts() first runs kestrum
 * --run against a fresh owner-role database. Where the row allows, it then loads the same bytes
 * through a ConnectedWindow and checks the dialogs and the page shown.
 */
#include "database/queries.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/updater/helpers.h"

#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using testsupport::TestDatabase;

namespace {

// Splits each UTF-16 code unit into two bytes in the chosen order and adds no byte-order mark. For
// example, 'c' (0x0063) gives 63 00 little-endian and 00 63 big-endian.
QByteArray utf16(const QString& text, bool bigEndian) {
    QByteArray bytes;
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xff);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

bool holds(TestDatabase& database, const QString& condition) {
    // The condition becomes a one-column select, and its value is read as a boolean.
    return db::queryValue(database.db(), QStringLiteral("select ") + condition).toBool();
}

const QByteArray createTable = "create table public.kt (a text);\n";
// Holds only when the script's create table never took effect, i.e. the script was refused before
// any statement ran.
const QString nothingRan = QStringLiteral("to_regclass('public.kt') is null");
const QString copyRefusal = QStringLiteral("COPY ... FROM STDIN / TO STDOUT tidak dapat dijalankan di sini");

} // namespace

// Hostile and awkward scripts, each run by `kestrum --run` and, where the window can do it, through the
// window. Every case must end within seconds.
class TestKestrumCases : public QObject {
    Q_OBJECT
private slots:
    void scripts_data();
    void scripts();
};

void TestKestrumCases::scripts_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");
    // Holds on the database afterwards.
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("window");
    // The window still offers its script page afterwards (page 1 once the connection is gone).
    QTest::addColumn<bool>("stillConnected");

    // The server would read only up to the NUL: an update of every row.
    QTest::newRow("NUL byte") << createTable + "insert into public.kt values ('1');\n" +
                                     QByteArray("update public.kt set a = '2' \0where a = '3';\n", 45)
                              << 0 << 2 << QStringLiteral("karakter NUL (byte 0) di baris 3") << nothingRan << true
                              << true;
    QTest::newRow("invalid UTF-8") << createTable + "insert into public.kt values ('caf\xe9');\n"
                                   << 0 << 2 << QStringLiteral("bukan teks UTF-8 yang sah (baris 2)") << nothingRan
                                   << true << true;
    QTest::newRow("UTF-16 with byte-order mark")
        << QByteArray("\xff\xfe") + utf16(QString::fromUtf8(createTable), false) << 0 << 2
        << QStringLiteral("tersimpan sebagai UTF-16") << nothingRan << true << true;
    QTest::newRow("UTF-16 without byte-order mark")
        << utf16(QString::fromUtf8(createTable), true) << 0 << 2 << QStringLiteral("tersimpan sebagai UTF-16")
        << nothingRan << true << true;
    QTest::newRow("UTF-8 byte-order mark skipped")
        << "\xef\xbb\xbf" + createTable + "insert into public.kt values ('caf\xc3\xa9');\n"
        << 0 << 0 << QString() << QStringLiteral("(select a from public.kt) = 'caf\u00e9'") << true << true;

    const QList<QByteArray> copies = {
        "copy public.kt from stdin",
        "COPY public.kt FROM STDIN WITH (FORMAT csv)",
        "copy public.kt from /* a comment */ stdin",
        "copy public.kt\nfrom\n-- a comment\n  stdin",
        "Copy public.kt (a) FROM\tStdIn",
        "copy (select 1) to stdout",
        "copy public.kt to/**/stdout with csv header",
    };
    // Every spelling must be refused with exit 2 before the create table runs. Each row is named
    // by its COPY text with whitespace runs collapsed.
    for (const QByteArray& copy : copies)
        QTest::newRow(copy.simplified().constData()) << createTable + copy + ";\n"
                                                     << 0 << 2 << copyRefusal << nothingRan << true << true;
    // A COPY to a file on the server is not refused. The script runs on, and the insert leaves one
    // row.
    QTest::newRow("COPY to a server file is no client copy")
        << createTable + "copy (select 1) to '/dev/null';\ninsert into public.kt values ('1');\n"
        << 0 << 0 << QString() << QStringLiteral("(select count(*) from public.kt) = 1") << true << true;

    // Only comments and empty statements count as an empty script, giving exit 2. The after-check
    // is the literal true, since nothing is to change.
    QTest::newRow("comments only") << QByteArray("-- nothing to do;\n/* not; this */\n;\n") << 0 << 2
                                   << QStringLiteral("Update SQl Masih Kosong") << QStringLiteral("true") << true
                                   << true;
    // A 1-second --timeout cancels pg_sleep(30) with exit 1. The check reads kt, so kt must exist
    // with no rows; window is false, so only the command line is tried.
    QTest::newRow("statement past --timeout")
        << createTable + "select pg_sleep(30);\ninsert into public.kt values ('1');\n"
        << 1 << 1 << QStringLiteral("canceling statement due to statement timeout")
        << QStringLiteral("(select count(*) from public.kt) = 0") << false << true;
    // The server goes away mid-script: its message, without an empty SQL state after it.
    QTest::newRow("connection lost") << createTable + "select pg_terminate_backend(pg_backend_pid());\n"
                                                      "insert into public.kt values ('1');\n"
                                     << 0 << 1 << QStringLiteral("terminating connection")
                                     << QStringLiteral("(select count(*) from public.kt) = 0") << true << false;
}

void TestKestrumCases::scripts() {
    QFETCH(QByteArray, script);
    QFETCH(int, timeout);
    QFETCH(int, code);
    QFETCH(QString, says);
    QFETCH(QString, after);
    QFETCH(bool, window);
    QFETCH(bool, stillConnected);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("case.pgkestrum"));
    updatertest::writeFile(path, script);
    {
        // The command-line run gets its own database in this block, and it is dropped before the
        // window part makes another.
        TestDatabase database(TestDatabase::Role::Owner);
        QStringList args = QStringList{"--run", path} + updatertest::connectionArgs(database.settings());
        // A timeout of zero means the row passes no --timeout.
        if (timeout > 0)
            args << QStringLiteral("--timeout") << QString::number(timeout);
        QElapsedTimer clock;
        clock.start();
        const updatertest::Run run = updatertest::runKestrum(args);
        const QString output = run.out + run.err;
        // Every case must end within 10 seconds, well inside runKestrum's own 60-second limit.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(run.code == code, qPrintable(QStringLiteral("exit %1: %2").arg(run.code).arg(output)));
        QVERIFY2(output.contains(code == 0 ? QStringLiteral("Update Sukses") : says), qPrintable(output));
        // No empty parentheses may appear anywhere, such as an empty SQL state after a server
        // message.
        QVERIFY2(!output.contains(QStringLiteral("()")), qPrintable(output));
        QVERIFY(holds(database, after));
    }
    if (!window)
        return;

    updatertest::ConnectedWindow connected;
    // Structured binding over the aggregate's four members, in declaration order.
    auto& [dialogs, files, database, f] = connected;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(updatertest::runScript(f, files, script));
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    const QString shown = dialogs.texts().join(QLatin1Char('\n'));
    QVERIFY(!dialogs.messages.isEmpty());
    // A success must show exactly one message. A failure needs only its first message to contain
    // the expected text.
    if (code == 0)
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Update Sukses")});
    else
        QVERIFY2(dialogs.texts().first().contains(says), qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("()")), qPrintable(shown));
    QVERIFY(holds(database, after));
    // A lost connection is expected to leave the window off the script page.
    QCOMPARE(f.onPage2(), stillConnected);
}

KALVORO_TEST_CLASS(TestKestrumCases)

#include "tst_kestrumcases.moc"
