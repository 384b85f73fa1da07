/*
 * Backs up and restores PostgreSQL databases by running pg_dump and pg_restore as child processes.
 * runTool is the shared runner: it passes the password through the environment, makes created
 * files owner-only, turns each verbose stderr line into a progress step, and polls for
 * cancellation. A backup counts the expected steps, dumps to a ".part" file beside the target,
 * reads that file back in full, then renames it over the target and narrows its permissions. A
 * restore checks the new name, refuses names that already exist, and requires a role that may
 * create databases. It reads the whole file before creating the database, loads it, and drops the
 * half-made database if loading fails. Progress runs 0–90 for the dump and 90–99 for its check;
 * for a restore it is 0–20 for the check and 20–99 for the load.
 */
#include "database/backup.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/queries.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <sys/stat.h>

namespace db {

namespace {

// pg_dump and pg_restore of the server's major version when installed side by side, else the ones on PATH.
QString tool(const QString& name) {
    // Version 16 is tried before 15, and the first executable found wins.
    for (const char* folder : {"/usr/lib/postgresql/16/bin", "/usr/lib/postgresql/15/bin"}) {
        const QString path = QLatin1String(folder) + QLatin1Char('/') + name;
        if (QFileInfo(path).isExecutable())
            return path;
    }
    // Returns an empty string when the tool is not on PATH either; runTool reports that case.
    return QStandardPaths::findExecutable(name);
}

// With --no-password the tool fails instead of prompting. runTool supplies the password through
// PGPASSWORD.
QStringList connectionArguments(const ConnectionSettings& s) {
    return {QStringLiteral("--host"),     s.host, QStringLiteral("--port"),       QString::number(s.port),
            QStringLiteral("--username"), s.user, QStringLiteral("--no-password")};
}

// A marker compared by equality, so callers can tell a user stop from any error text.
const QString kCancelled = QStringLiteral("#dibatalkan");

// Runs the tool to its end; each line it reports on stderr ("--verbose") moves the progress on by one
// of `steps`. Returns the tool's error text, empty on success, kCancelled when the user stopped it.
// Whatever the tool creates is readable by its owner only: a backup holds every password hash and
// student record.
QString runTool(const QString& program, const QStringList& arguments, const ConnectionSettings& s, int steps,
                const BackupProgress& progress, const BackupOptions& options) {
    if (program.isEmpty())
        return QStringLiteral("Program PostgreSQL (pg_dump/pg_restore) tidak ditemukan");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), s.password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    process.setProcessEnvironment(env);
    // Runs in the child before the tool starts, so every file it creates gets mode 0600 at most.
    process.setChildProcessModifier([] { ::umask(077); });
    // Everything the tools report arrives on stderr; stdout is discarded.
    process.setStandardOutputFile(QProcess::nullDevice());
    QString errors;
    int done = 0;
    // Makes canReadLine and readLine below work on stderr.
    process.setReadChannel(QProcess::StandardError);
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line.contains(QStringLiteral("error:"), Qt::CaseInsensitive) ||
                line.contains(QStringLiteral("fatal:"), Qt::CaseInsensitive))
                errors += line + QLatin1Char('\n');
            // Every line counts as a step, error lines included.
            ++done;
            if (progress)
                progress(qMin(99, steps > 0 ? done * 100 / steps : 50), line);
        }
    });
    process.start(program, arguments);
    if (!process.waitForStarted())
        return QStringLiteral("%1 tidak dapat dijalankan").arg(program);
    // Wakes every 100 ms to poll the cancel callback. The stderr handler above also runs during
    // these waits.
    while (!process.waitForFinished(100)) {
        if (options.cancelled && options.cancelled()) {
            process.terminate();
            // Allows five seconds for a clean exit before killing the process.
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(5000);
            }
            return kCancelled;
        }
    }
    // Picks up a last stderr line that had no newline, so it was never read line by line.
    const QString rest = QString::fromUtf8(process.readAll()).trimmed();
    if (process.exitCode() != 0 && !rest.isEmpty())
        errors += rest;
    // A crash or a non-zero exit without collected error lines still yields a message naming the
    // program and its exit code.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return errors.trimmed().isEmpty()
                   ? QStringLiteral("%1 berhenti dengan kode %2").arg(program).arg(process.exitCode())
                   : errors.trimmed();
    return QString();
}

// Reads every part of a backup file, data included, without writing anything anywhere: a truncated or
// damaged file fails here. Returns the tool's error text, empty when the file is whole.
QString checkWhole(const QString& file, const ConnectionSettings& s, int steps, const BackupProgress& progress,
                   const BackupOptions& options) {
    // Without --dbname, pg_restore writes a script, which goes to the null device here. Every
    // entry is still read, so a short file fails.
    return runTool(tool(QStringLiteral("pg_restore")),
                   {QStringLiteral("--verbose"), QStringLiteral("--file"), QProcess::nullDevice(), file}, s, steps,
                   progress, options);
}

// Plain text passes unchanged. Anything else is wrapped in single quotes, with each quote written
// as '\'' — for example it's becomes 'it'\''s'.
QString shellQuoted(const QString& text) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=@%+-]+$"));
    if (plain.match(text).hasMatch())
        return text;
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

// About how many lines pg_dump/pg_restore report: a few per table, so progress moves evenly enough.
int expectedSteps(Database& database) {
    // Example: 30 relations in the public schema give 30 * 4 + 20 = 140 expected lines.
    return queryValue(database, QStringLiteral("select count(*) * 4 + 20 from pg_class c join pg_namespace n "
                                               "on n.oid = c.relnamespace where n.nspname = 'public'"))
        .toInt();
}

// Gives each connection a unique name (backup_0, backup_1, …), even when called from several
// threads.
QAtomicInt g_connections;

std::unique_ptr<Database> connectTo(const ConnectionSettings& s, const QString& database) {
    ConnectionSettings settings = s;
    settings.database = database;
    auto connection = std::make_unique<Database>(QStringLiteral("backup_%1").arg(g_connections.fetchAndAddOrdered(1)));
    // May throw Error; both callers catch it and turn it into a failed result.
    connection->open(settings);
    return connection;
}

} // namespace

BackupResult backupDatabase(const ConnectionSettings& settings, const QString& file, const BackupProgress& progress,
                            const BackupOptions& options) {
    int steps = 0;
    try {
        // The connection lives only for this count. If it fails, nothing has been written yet.
        steps = expectedSteps(*connectTo(settings, settings.database));
    } catch (const Error& e) {
        return {false, QStringLiteral("Koneksi ke database gagal: ") + e.message()};
    }
    // Written beside the target first, so a failed backup never replaces a good one.
    const QString partial = file + QStringLiteral(".part");
    // Clears a ".part" file left by an earlier run.
    QFile::remove(partial);
    // Scales the dump to 0–89: 99 * 9 / 10 = 89.
    const auto dumpProgress = [&](int percent, const QString& step) {
        if (progress)
            progress(percent * 9 / 10, step);
    };
    QString error = runTool(
        tool(QStringLiteral("pg_dump")),
        connectionArguments(settings) +
            QStringList{
                QStringLiteral("--format=custom"), QStringLiteral("--verbose"),
                QStringLiteral("--lock-wait-timeout=%1").arg(qint64(qMax(1, options.lockTimeoutSeconds)) * 1000),
                QStringLiteral("--file"), partial, QStringLiteral("--dbname"), settings.database},
        settings, steps, dumpProgress, options);
    if (error.isEmpty()) {
        if (progress)
            progress(90, QStringLiteral("Memeriksa berkas backup"));
        // Maps the check to 90–99: 90 + 99 / 10 = 99.
        const auto checkProgress = [&](int percent, const QString& step) {
            if (progress)
                progress(90 + percent / 10, step);
        };
        const QString unreadable = checkWhole(partial, settings, steps, checkProgress, options);
        if (unreadable == kCancelled)
            error = kCancelled;
        else if (!unreadable.isEmpty())
            error = QStringLiteral("berkas yang ditulis tidak dapat dibaca kembali:\n") + unreadable;
    }
    if (!error.isEmpty()) {
        // The partial file is removed on every failure, cancellation included.
        QFile::remove(partial);
        if (error == kCancelled) {
            BackupResult result{false, QStringLiteral("Backup dibatalkan; tidak ada berkas yang ditulis.")};
            result.cancelled = true;
            return result;
        }
        // pg_dump's lock-wait limit ends its LOCK TABLE as a statement time-out: say what it means.
        if (error.contains(QLatin1String("statement timeout")))
            error = QStringLiteral("menunggu kunci tabel lebih dari %1 detik: komputer lain sedang memegang tabel "
                                   "(mis. perubahan skema atau proses panjang). Coba lagi nanti.\n")
                        .arg(options.lockTimeoutSeconds) +
                    error;
        return {false, QStringLiteral("Backup Gagal:\n") + error};
    }
    // QFile::rename does not overwrite, so an existing target is removed first.
    QFile::remove(file);
    if (!QFile::rename(partial, file)) {
        QFile::remove(partial);
        return {false, QStringLiteral("Backup Gagal: berkas %1 tidak dapat ditulis").arg(file)};
    }
    // pg_dump created it under our umask of 077 already; an existing file of that name is gone.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (progress)
        progress(100, QString());
    // Size is rounded up to whole kilobytes: 1 byte shows as 1 KB, 2049 bytes as 3 KB.
    return {true, QStringLiteral("Backup Sukses\nDatabase %1 disimpan di %2 (%3 KB)")
                      .arg(settings.database, file)
                      .arg((QFileInfo(file).size() + 1023) / 1024)};
}

bool isPlainDatabaseName(const QString& name) {
    // Allows at most 63 characters, starting with a letter or underscore. For example, "sekolah_2"
    // passes, while "2db" and "a-b" fail.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

BackupResult restoreDatabase(const ConnectionSettings& settings, const QString& file, const QString& newName,
                             const BackupProgress& progress, const BackupOptions& options) {
    if (!QFileInfo(file).isFile())
        return {false, QStringLiteral("Berkas backup %1 tidak ada").arg(file)};
    if (!isPlainDatabaseName(newName))
        return {false, QStringLiteral("Nama database baru hanya boleh huruf, angka dan _ (diawali huruf)")};
    // Compared case-insensitively because the name is lowercased below: "DataUtama" equals
    // "datautama".
    if (newName.compare(settings.database, Qt::CaseInsensitive) == 0)
        return {false, QStringLiteral("Restore tidak boleh menimpa database yang sedang dipakai (%1); "
                                      "berikan nama database baru")
                           .arg(settings.database)};
    // Lowercased to match what the server does with the unquoted name in create and drop.
    const QString target = newName.toLower();
    std::unique_ptr<Database> server;
    int steps = 0;
    try {
        // Uses the postgres database, since the target does not exist yet.
        server = connectTo(settings, QStringLiteral("postgres"));
        if (queryValue(*server, QStringLiteral("select count(*) from pg_database where lower(datname) = lower(:n)"),
                       {{QStringLiteral("n"), newName}})
                .toInt() > 0)
            return {false, QStringLiteral("Database %1 sudah ada; berikan nama database baru").arg(newName)};
        // Checks that the login role may create databases, either directly or as superuser.
        if (!queryValue(*server,
                        QStringLiteral("select rolcreatedb or rolsuper from pg_roles where rolname = current_user"))
                 .toBool()) {
            // Finds the owner of the database in use to name it in the command shown. "postgres"
            // is used when no owner is found.
            const QString owner =
                queryValue(*server,
                           QStringLiteral("select coalesce(pg_get_userbyid(datdba), 'postgres') from pg_database "
                                          "where datname = :d"),
                           {{QStringLiteral("d"), settings.database}})
                    .toString();
            BackupResult result{
                false,
                QStringLiteral("Restore membuat database baru, dan itu hanya boleh dilakukan akun pemilik database "
                               "(%1), bukan login program (%2). Jalankan di server, sebagai pemilik:\n\n"
                               "KESTRUM_PASSWORD=... kestrum --restore %3 --dbname %4 --host %5 --port %6 --user %1")
                    .arg(owner.isEmpty() ? QStringLiteral("postgres") : owner, settings.user, shellQuoted(file), target,
                         shellQuoted(settings.host))
                    .arg(settings.port)};
            // Lets the caller tell "run this as the owner" apart from other failures.
            result.needsOwner = true;
            return result;
        }
        steps = expectedSteps(*server);
    } catch (const Error& e) {
        return {false, QStringLiteral("Koneksi ke server gagal: ") + e.message()};
    }
    // The whole file is read before anything is made: a truncated backup leaves no database behind.
    const auto checkProgress = [&](int percent, const QString& step) {
        if (progress)
            progress(percent / 5, step);
    };
    const QString unreadable = checkWhole(file, settings, steps, checkProgress, options);
    if (unreadable == kCancelled) {
        BackupResult result{false, QStringLiteral("Restore dibatalkan; tidak ada database yang dibuat.")};
        result.cancelled = true;
        return result;
    }
    if (!unreadable.isEmpty())
        return {
            false,
            QStringLiteral("Berkas backup %1 rusak atau tidak lengkap; tidak ada database yang dibuat:\n").arg(file) +
                unreadable};
    try {
        // The name was checked to be a plain identifier above; a database name cannot be a bound value.
        exec(*server, QStringLiteral("create database ") + target + QStringLiteral(" template template0"));
    } catch (const Error& e) {
        return {false, QStringLiteral("Database baru tidak dapat dibuat: ") + e.message()};
    }
    // Maps the load to 20–99: 20 + 99 * 8 / 10 = 99.
    const auto loadProgress = [&](int percent, const QString& step) {
        if (progress)
            progress(20 + percent * 8 / 10, step);
    };
    const QString error =
        runTool(tool(QStringLiteral("pg_restore")),
                connectionArguments(settings) +
                    QStringList{QStringLiteral("--verbose"), QStringLiteral("--exit-on-error"),
                                QStringLiteral("--no-owner"), QStringLiteral("--dbname"), target, file},
                settings, steps, loadProgress, options);
    if (!error.isEmpty()) {
        // Only the database made just now is dropped; the one in use is never touched.
        QString dropped;
        try {
            // A connection of its own: the one used so far may be the one that was lost.
            exec(*connectTo(settings, QStringLiteral("postgres")),
                 QStringLiteral("drop database if exists ") + target + QStringLiteral(" with (force)"));
            dropped = QStringLiteral("database %1 yang setengah jadi sudah dihapus lagi").arg(target);
        } catch (const Error& e) {
            dropped = QStringLiteral("database %1 tidak lengkap dan tidak dapat dihapus (%2); hapus sebelum mencoba "
                                     "lagi")
                          .arg(target, e.message());
        }
        // A cancelled load still drops the database first, and the message says whether that
        // worked.
        if (error == kCancelled) {
            BackupResult result{false, QStringLiteral("Restore dibatalkan; %1.").arg(dropped)};
            result.cancelled = true;
            return result;
        }
        return {false, QStringLiteral("Restore Gagal (%1):\n").arg(dropped) + error};
    }
    if (progress)
        progress(100, QString());
    return {true, QStringLiteral("Restore Sukses ke database %1.\nUntuk memakainya, ganti nama database di "
                                 "\"Connect DB\" menjadi %1 pada setiap komputer.")
                      .arg(target)};
}

} // namespace db
