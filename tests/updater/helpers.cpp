/*
 * Shared machinery for the update tool's tests. It writes scripts and config files, gives
 * connection settings in ini and command-line form, runs the kestrum binary without a display,
 * makes and drops empty databases, and starts the tool's window in a temporary folder.
 * ConnectedWindow joins these: its members build a fresh owner-role database, then its constructor
 * writes that database's ini and starts the window. runScript then loads and runs a script through
 * the window's buttons.
 */
#include "tests/updater/helpers.h"
#include "database/queries.h"
#include "tests/support/testdb.h"
#include "tests/support/widgets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStackedWidget>
#include <QTest>

namespace updatertest {

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write fails just as a failed open does, and either one ends the run.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("Cannot write %s", qPrintable(path));
}

QByteArray connectionIni(const db::ConnectionSettings& settings) {
    // The two-string arg fills %3 and %4 in one pass, so a database name holding "%4" is not
    // substituted again. For example, database kup_1_1 and user u give "dbfile=kup_1_1" and
    // "user=u", with an empty pwd line between them.
    return QStringLiteral("[config]\r\nhost=%1\r\nport=%2\r\ndbfile=%3\r\npwd=\r\nuser=%4\r\n")
        .arg(settings.host)
        .arg(settings.port)
        .arg(settings.database, settings.user)
        .toUtf8();
}

QStringList connectionArgs(const db::ConnectionSettings& settings) {
    return {QStringLiteral("--host"),   settings.host,     QStringLiteral("--port"), QString::number(settings.port),
            QStringLiteral("--dbname"), settings.database, QStringLiteral("--user"), settings.user};
}

Run runKestrum(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The command line must work on a server without any display.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KESTRUM_BINARY), arguments);
    Run run;
    // After 60 seconds the child is killed and code stays -1, with only err set. A crash also
    // gives -1 below, since only a normal exit reports its code.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("kestrum did not finish");
        return run;
    }
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QStringList appliedLines(const QString& out) {
    // mid(12) drops the 12 characters of "Diterapkan: ", so "Diterapkan: 001.sql" gives "001.sql".
    // Empty lines are skipped.
    QStringList lines;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.startsWith(QLatin1String("Diterapkan: ")))
            lines << line.mid(12);
    return lines;
}

EmptyDatabase::EmptyDatabase() {
    static int counter = 0;
    // The pid keeps names apart between test processes sharing the server, and the counter keeps
    // them apart within one process, e.g. kup_4711_1 and then kup_4711_2.
    m_name = QStringLiteral("kup_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    testsupport::adminExec(QStringLiteral("create database ") + m_name);
    m_db = std::make_unique<db::Database>(QStringLiteral("conn_") + m_name);
    m_db->open(settings());
}

EmptyDatabase::~EmptyDatabase() {
    // The own connection is closed first. "with (force)" then ends any other sessions still on the
    // database, so that they do not block the drop.
    m_db.reset();
    testsupport::adminExec(QStringLiteral("drop database if exists ") + m_name + QStringLiteral(" with (force)"));
}

db::ConnectionSettings EmptyDatabase::settings() const {
    db::ConnectionSettings s = testsupport::serverSettings();
    s.database = m_name;
    return s;
}

QStringList recordedFiles(db::Database& database) {
    QStringList names;
    for (const QSqlRecord& row :
         db::queryRows(database, QStringLiteral("select berkas from public.tschemaversion order by kode")))
        names << row.value(0).toString();
    return names;
}

bool relationExists(db::Database& database, const QString& name) {
    // to_regclass yields null rather than an error for an unknown name, so a missing relation
    // reads as false.
    return db::queryValue(database, QStringLiteral("select to_regclass(:n) is not null"), {{"n", name}}).toBool();
}

void WindowFixture::writeConfig(const QByteArray& ini) {
    writeFile(folder.filePath(QStringLiteral("config/connecttoserverdatabase.ini")), ini);
}

kestrum::Tfmain& WindowFixture::start() {
    window = std::make_unique<kestrum::Tfmain>(modul, folder.path() + QLatin1Char('/'));
    window->show();
    window->Start();
    return *window;
}

bool WindowFixture::onPage2() const {
    return window->PageControl1->currentWidget() == window->TabSheet2;
}

// Members are built in declaration order, so database already exists when this body writes its
// settings into the ini.
ConnectedWindow::ConnectedWindow() {
    fixture.writeConfig(connectionIni(database.settings()));
    fixture.start();
}

bool runScript(WindowFixture& f, testsupport::FakeFiles& files, const QByteArray& script) {
    const QString path = f.scriptPath(QStringLiteral("update.pgkestrum"));
    writeFile(path, script);
    files.paths << path;
    testsupport::click(f.window.get(), QStringLiteral("Open"));
    testsupport::click(f.window.get(), QStringLiteral("Run SQL Update"));
    // qWaitFor keeps processing events while it polls isRunning, and returns false after 10
    // seconds.
    return QTest::qWaitFor([&] { return !f.window->isRunning(); }, 10000);
}

} // namespace updatertest
