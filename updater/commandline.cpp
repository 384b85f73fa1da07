/*
 * Implements the tool's non-interactive mode, which picks one of four jobs (run a script, upgrade
 * the schema, back up, or restore) from the arguments and turns the outcome into an exit code.
 * runCommandLine validates the flags and builds connection settings through connectionSettings,
 * which merges an INI file, flags and environment variables. It then opens one named database
 * connection and hands off to runFile, upgrade, backup or restore. Messages go through say, which
 * writes one line to stdout or stderr and flushes it at once. Every error path reports a message
 * before returning the matching Exit* code.
 */
#include "updater/commandline.h"
#include "database/backup.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/inifile.h"
#include "database/queries.h"
#include "updater/connectionfile.h"
#include "updater/schemaupgrade.h"
#include "updater/scriptrunner.h"
#include "updater/scriptsplitter.h"
#include "updater/scripttext.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <optional>

namespace kestrum {

namespace {

// Function-local static, so the stream is built on first use and then shared by every later say
// call for standard output.
QTextStream& outStream() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& errStream() {
    static QTextStream stream(stderr);
    return stream;
}

// Flushing after every line keeps stdout and stderr messages in the order they were written, even
// when both go to one terminal or log.
void say(QTextStream& stream, const QString& text) {
    stream << text << '\n';
    stream.flush();
}

const char* const helpIntro =
    "Kestrum menjalankan script update SQL pada database Kalvoro.\n"
    "\n"
    "  kestrum                          membuka jendela SQL Update\n"
    "  kestrum --run FILE [koneksi] [--timeout DETIK]\n"
    "                                   menjalankan script FILE, perintah demi perintah; dengan --timeout\n"
    "                                   perintah yang berjalan lebih lama dihentikan dan script berhenti\n"
    "  kestrum --upgrade DIR [koneksi]  menerapkan berkas skema NNN_*.sql dari DIR yang belum tercatat,\n"
    "                                   lalu berkas DIR/views/NNN_*.sql bila ada yang baru atau berubah\n"
    "                                   (menunggu kunci paling lama --lock-timeout DETIK, bawaan 60)\n"
    "  kestrum --backup FILE [koneksi]  menyimpan backup database (format custom pg_dump) ke FILE\n"
    "  kestrum --restore FILE --dbname BARU [koneksi]\n"
    "                                   memuat backup FILE ke database BARU yang dibuat saat itu; database\n"
    "                                   yang sudah ada (termasuk yang sedang dipakai) tidak pernah ditimpa"
    "\n"
    "Koneksi: --host, --port, --dbname, --user, atau --config FILE (INI seperti\n"
    "config/connecttoserverdatabase.ini); tanpa keduanya dibaca config/connecttoserverdatabase.ini\n"
    "di folder program. Password diambil dari variabel lingkungan KESTRUM_PASSWORD, lalu dari kunci pwd\n"
    "berkas INI, lalu dari PGPASSWORD; tidak pernah dari baris perintah. Host boleh berupa folder socket\n"
    "(diawali \"/\").\n"
    "\n"
    "Kode keluar: 0 berhasil, 1 ada perintah yang gagal, 2 salah pemakaian, berkas tidak terbaca,\n"
    "koneksi gagal, atau berkas ditolak sebelum dijalankan (mis. berkas skema yang sudah diterapkan\n"
    "ternyata berubah).";

// Each option takes a value, named by its third argument, and a fresh instance is built for each
// runCommandLine call so the parser and connectionSettings test the very same objects.
struct Options {
    QCommandLineOption run{QStringLiteral("run"), QStringLiteral("Script update yang dijalankan."),
                           QStringLiteral("FILE")};
    QCommandLineOption upgrade{QStringLiteral("upgrade"), QStringLiteral("Folder berkas skema NNN_*.sql."),
                               QStringLiteral("SCHEMA_DIR")};
    QCommandLineOption backup{QStringLiteral("backup"), QStringLiteral("Berkas backup yang ditulis."),
                              QStringLiteral("FILE")};
    QCommandLineOption restore{QStringLiteral("restore"), QStringLiteral("Berkas backup yang dimuat ke --dbname."),
                               QStringLiteral("FILE")};
    QCommandLineOption host{QStringLiteral("host"), QStringLiteral("Server database atau folder socket."),
                            QStringLiteral("H")};
    QCommandLineOption port{QStringLiteral("port"), QStringLiteral("Port server (5432)."), QStringLiteral("P")};
    QCommandLineOption dbname{QStringLiteral("dbname"), QStringLiteral("Nama database."), QStringLiteral("D")};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("User database (postgres)."), QStringLiteral("U")};
    QCommandLineOption config{QStringLiteral("config"), QStringLiteral("Berkas INI koneksi."), QStringLiteral("FILE")};
    QCommandLineOption lockTimeout{QStringLiteral("lock-timeout"),
                                   QStringLiteral("Batas menunggu kunci yang dipegang komputer lain, dalam detik "
                                                  "(langkah views/ dan backup; 60)."),
                                   QStringLiteral("DETIK")};
    QCommandLineOption timeout{QStringLiteral("timeout"),
                               QStringLiteral("Batas waktu setiap perintah SQL, dalam detik (statement_timeout)."),
                               QStringLiteral("DETIK")};
};

// Returns ExitUsage so callers can write `return usageError(...)`. connectionSettings ignores this
// value and returns an empty optional, which runCommandLine then maps to ExitUsage itself.
int usageError(const QString& text) {
    say(errStream(), QStringLiteral("kestrum: ") + text);
    say(errStream(), QStringLiteral("Lihat: kestrum --help"));
    return ExitUsage;
}

// Settings from the command line, the named INI file or the tool's own connection file, in that order
// of precedence. Empty optional (after a message) when they cannot be had.
std::optional<db::ConnectionSettings> connectionSettings(const QCommandLineParser& parser, const Options& o,
                                                         const QString& programFolder, int& lockTimeoutSeconds) {
    // Its fields stay as default-constructed when no file is read, so only flags fill them.
    ConnectionFile file;
    bool fromFile = false;
    QString path;
    // Any of --host, --port, --dbname or --user without --config skips the default INI entirely.
    // For example, `--host db1 --dbname x` reads no file, and the password can then come only from
    // the environment.
    if (parser.isSet(o.config))
        path = parser.value(o.config);
    else if (!parser.isSet(o.host) && !parser.isSet(o.port) && !parser.isSet(o.dbname) && !parser.isSet(o.user))
        path = connectionFilePath(programFolder);
    if (!path.isEmpty()) {
        try {
            if (!readConnectionFile(path, file)) {
                usageError(QStringLiteral("berkas koneksi %1 tidak ada (atau berikan --host/--dbname).").arg(path));
                return std::nullopt;
            }
        } catch (const db::Error& e) {
            usageError(e.message());
            return std::nullopt;
        }
        fromFile = true;
    }
    // Flags override whatever the file supplied, one field at a time.
    if (parser.isSet(o.host))
        file.host = parser.value(o.host);
    if (parser.isSet(o.port))
        file.port = parser.value(o.port);
    if (parser.isSet(o.dbname))
        file.dbfile = parser.value(o.dbname);
    if (parser.isSet(o.user))
        file.user = parser.value(o.user);
    // The flag beats the INI's locktimeout. If neither is given, lockTimeoutSeconds keeps the
    // caller's default.
    if (parser.isSet(o.lockTimeout))
        file.locktimeout = parser.value(o.lockTimeout);
    if (!file.locktimeout.isEmpty()) {
        bool ok = false;
        lockTimeoutSeconds = file.locktimeout.toInt(&ok);
        // Accepts 1 to 86400 seconds, up to one day. For example, "90" gives 90, while "0", "-5"
        // or "1m" fail toInt or the range check and are rejected.
        if (!ok || lockTimeoutSeconds <= 0 || lockTimeoutSeconds > 24 * 3600) {
            usageError(QStringLiteral("lock-timeout: '%1' bukan jumlah detik (1 sampai 86400).").arg(file.locktimeout));
            return std::nullopt;
        }
    }

    db::ConnectionSettings settings;
    settings.host = file.host.trimmed();
    // An empty host would mean the local socket, which is not what "localhost" in the README promises.
    if (settings.host.isEmpty()) {
        usageError(QStringLiteral("Alamat IP Server kosong (host); berikan --host atau host= di berkas INI."));
        return std::nullopt;
    }
    try {
        // portNumber throws db::Error on a value it cannot use, and that message is prefixed with
        // "port: ".
        settings.port = db::portNumber(file.port);
    } catch (const db::Error& e) {
        usageError(QStringLiteral("port: ") + e.message());
        return std::nullopt;
    }
    settings.database = file.dbfile.trimmed();
    if (settings.database.isEmpty()) {
        usageError(QStringLiteral("nama database belum diberikan (--dbname)."));
        return std::nullopt;
    }
    settings.user = file.user.trimmed().isEmpty() ? QStringLiteral("postgres") : file.user.trimmed();
    // The check is isSet, not non-empty, so KESTRUM_PASSWORD set to an empty string still wins.
    // The INI pwd counts only when a file was actually read. PGPASSWORD is the last resort and
    // yields an empty password when unset.
    if (qEnvironmentVariableIsSet("KESTRUM_PASSWORD"))
        settings.password = qEnvironmentVariable("KESTRUM_PASSWORD");
    else if (fromFile && !file.pwd.isEmpty())
        settings.password = file.pwd;
    else
        settings.password = qEnvironmentVariable("PGPASSWORD");
    return settings;
}

int runFile(db::Database& database, const QString& path) {
    QFile file(path);
    // Checking isFile first means a directory or missing path becomes a usage error instead of an
    // open attempt.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return usageError(QStringLiteral("berkas %1 tidak dapat dibaca.").arg(path));
    // decodeScript may refuse the bytes outright, and such a refusal is reported with ExitRefused,
    // not as a usage error.
    const ScriptText script = decodeScript(file.readAll());
    if (!script.ok()) {
        say(errStream(), QStringLiteral("kestrum: %1: %2").arg(path, script.refusal));
        return ExitRefused;
    }
    const QList<SqlStatement> statements = splitScript(script.text);
    // An empty statement list, for example from a file holding only comments or whitespace, counts
    // as a usage error and nothing is sent to the server.
    if (statements.isEmpty())
        return usageError(QStringLiteral("Update SQl Masih Kosong (%1).").arg(path));
    // runScript works on the driver's native handle of this connection, so it runs under the
    // session statement_timeout set in runCommandLine.
    const ScriptResult result = runScript(nativeConnection(database), statements);
    if (!result.ok) {
        say(errStream(), QStringLiteral("kestrum: %1: %2").arg(path, result.describe()));
        // A script the runner refuses (result.refused) is told apart from one whose statement
        // failed on the server.
        return result.refused ? ExitRefused : ExitStatementFailed;
    }
    say(outStream(), QStringLiteral("Update Sukses (%1 perintah).").arg(statements.size()));
    return ExitOk;
}

int upgrade(db::Database& database, const QString& folder, int lockTimeoutSeconds) {
    if (!QFileInfo(folder).isDir())
        return usageError(QStringLiteral("folder skema %1 tidak ada.").arg(folder));
    // A folder without any NNN_*.sql file is treated as a wrong path rather than an up-to-date
    // database.
    const QList<SchemaFile> files = schemaFiles(folder);
    if (files.isEmpty())
        return usageError(QStringLiteral("folder %1 tidak berisi berkas NNN_*.sql.").arg(folder));
    try {
        const UpgradeResult result = upgradeSchema(
            database, files, [](const QString& name) { say(outStream(), QStringLiteral("Diterapkan: ") + name); },
            lockTimeoutSeconds);
        switch (result.status) {
        case UpgradeResult::Unreadable:
            return usageError(QStringLiteral("berkas %1 tidak dapat dibaca: %2").arg(result.file, result.message));
        case UpgradeResult::Refused:
            // A Refused result uses its own message when it has one; otherwise the file name and
            // the failure description are combined.
            say(errStream(),
                QStringLiteral("kestrum: ") + (result.message.isEmpty()
                                                   ? QStringLiteral("%1 ditolak, tidak ada berkas yang diterapkan: %2")
                                                         .arg(result.file, result.failure.describe())
                                                   : result.message));
            return ExitRefused;
        case UpgradeResult::Failed:
            say(errStream(),
                QStringLiteral("kestrum: %1 tidak diterapkan: %2").arg(result.file, result.failure.describe()));
            return ExitStatementFailed;
        case UpgradeResult::Ok:
            break;
        }
        // The "already up to date" line is printed only when nothing was applied; the orphan
        // report below runs in both cases.
        if (result.applied.isEmpty())
            say(outStream(), QStringLiteral("Database sudah mutakhir."));
        // Reported for the office to sort out by hand; the upgrade deletes none of them.
        const QStringList orphans = orphanReport(database);
        if (!orphans.isEmpty()) {
            say(outStream(), QStringLiteral("Baris yang merujuk data yang sudah tidak ada (tidak diubah):"));
            for (const QString& line : orphans)
                say(outStream(), QStringLiteral("  ") + line);
        }
        return ExitOk;
    } catch (const db::Error& e) {
        say(errStream(), QStringLiteral("kestrum: ") + e.message());
        return ExitStatementFailed;
    }
}

int backup(const db::ConnectionSettings& settings, const QString& file, int lockTimeoutSeconds) {
    // The third argument is left empty and the fourth carries the lock timeout, so a backup waits
    // at most lockTimeoutSeconds for a lock.
    const db::BackupResult result = db::backupDatabase(settings, file, {}, {lockTimeoutSeconds, {}});
    // The result message goes to stdout on success and stderr on failure, and failure maps to
    // ExitStatementFailed, not ExitUsage.
    say(result.ok ? outStream() : errStream(), result.message);
    return result.ok ? ExitOk : ExitStatementFailed;
}

int restore(const db::ConnectionSettings& settings, const QString& file, const QString& newName) {
    // newName is the --dbname value, while settings.database has already been replaced with
    // "postgres" by runCommandLine.
    const db::BackupResult result = db::restoreDatabase(settings, file, newName);
    say(result.ok ? outStream() : errStream(), result.message);
    return result.ok ? ExitOk : ExitStatementFailed;
}

} // namespace

// Decides between the window and this mode from raw argv before any parser exists. `kestrum --run
// x.sql` returns true, whereas `kestrum x.sql` or `kestrum -v` returns false.
bool isCommandLine(int argc, char* argv[]) {
    for (int k = 1; k < argc; ++k) {
        const QByteArray arg(argv[k]);
        if (arg.startsWith("--") || arg == "-h" || arg == "-?")
            return true;
    }
    return false;
}

int runCommandLine(const QStringList& arguments, const QString& programFolder) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(helpIntro));
    // Registered by hand with three names so that -h, --help and -? all print the text below.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                                  QStringLiteral("Menampilkan petunjuk ini."));
    parser.addOption(help);
    const Options o;
    parser.addOptions(
        {o.run, o.upgrade, o.backup, o.restore, o.host, o.port, o.dbname, o.user, o.config, o.timeout, o.lockTimeout});
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // Help is checked before the other rules, so `--help --run a --backup b` still prints help and
    // exits 0.
    if (parser.isSet(help)) {
        outStream() << parser.helpText();
        outStream().flush();
        return ExitOk;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("argumen tidak dikenal: ") + parser.positionalArguments().join(u' '));
    // Counts the mode flags set. For example, `--run a.sql --backup b` sums to 2, and no flag sums
    // to 0; both are rejected.
    if (int(parser.isSet(o.run)) + int(parser.isSet(o.upgrade)) + int(parser.isSet(o.backup)) +
            int(parser.isSet(o.restore)) !=
        1)
        return usageError(QStringLiteral(
            "berikan tepat satu dari --run FILE, --upgrade SCHEMA_DIR, --backup FILE atau --restore FILE."));
    if (parser.isSet(o.restore) && !parser.isSet(o.dbname))
        return usageError(QStringLiteral("--restore memerlukan --dbname NAMA_DATABASE_BARU."));
    // QCommandLineParser accepts a repeated option and value() returns only the last one, so
    // repeats are rejected outright rather than silently choosing one.
    for (const QCommandLineOption* single : {&o.run, &o.upgrade, &o.backup, &o.restore, &o.host, &o.port, &o.dbname,
                                             &o.user, &o.config, &o.timeout, &o.lockTimeout})
        if (parser.values(*single).size() > 1)
            return usageError(QStringLiteral("--%1 diberikan lebih dari sekali.").arg(single->names().constFirst()));

    int timeoutSeconds = 0;
    if (parser.isSet(o.timeout)) {
        bool ok = false;
        // Same 1–86400 range as lock-timeout. 0 stays the "no timeout" marker because the flag
        // cannot produce it.
        timeoutSeconds = parser.value(o.timeout).toInt(&ok);
        if (!ok || timeoutSeconds <= 0 || timeoutSeconds > 24 * 3600)
            return usageError(
                QStringLiteral("--timeout: '%1' bukan jumlah detik (1 sampai 86400).").arg(parser.value(o.timeout)));
    }

    // Passed by reference so connectionSettings can replace it with the INI or flag value.
    int lockTimeoutSeconds = defaultViewsLockTimeout;
    const std::optional<db::ConnectionSettings> settings =
        connectionSettings(parser, o, programFolder, lockTimeoutSeconds);
    if (!settings)
        return ExitUsage;
    // For a restore --dbname names the new database; the server is reached through its maintenance database.
    db::ConnectionSettings target = *settings;
    // The new database does not exist yet, so opening it would fail.
    if (parser.isSet(o.restore))
        target.database = QStringLiteral("postgres");
    db::Database database(QStringLiteral("kestrum"));
    try {
        openConnection(database, target);
        // set_config with false makes the setting last for the whole session, not one transaction.
        // For example, --timeout 30 sends "30000" milliseconds. Only runFile and upgrade receive
        // this connection.
        if (timeoutSeconds > 0)
            db::exec(database, QStringLiteral("select set_config('statement_timeout', :ms, false)"),
                     {{QStringLiteral("ms"), QString::number(qint64(timeoutSeconds) * 1000)}});
    } catch (const db::Error& e) {
        say(errStream(), QStringLiteral("kestrum: koneksi ke database %1 gagal: %2").arg(target.database, e.message()));
        // A failed connection counts as a usage-level error, and it is also reported before backup
        // or restore start.
        return ExitUsage;
    }
    if (parser.isSet(o.backup))
        return backup(target, parser.value(o.backup), lockTimeoutSeconds);
    if (parser.isSet(o.restore))
        return restore(target, parser.value(o.restore), parser.value(o.dbname));
    // At this point exactly one of --run or --upgrade remains, since the mode count check passed
    // and backup and restore have already returned.
    return parser.isSet(o.run) ? runFile(database, parser.value(o.run))
                               : upgrade(database, parser.value(o.upgrade), lockTimeoutSeconds);
}

} // namespace kestrum
