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

namespace db {

namespace {

// pg_dump and pg_restore of the server's major version when installed side by side, else the ones on PATH.
QString tool(const QString& name) {
    for (const char* folder : {"/usr/lib/postgresql/16/bin", "/usr/lib/postgresql/15/bin"}) {
        const QString path = QLatin1String(folder) + QLatin1Char('/') + name;
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return QStandardPaths::findExecutable(name);
}

QStringList connectionArguments(const ConnectionSettings& s) {
    return {QStringLiteral("--host"),     s.host, QStringLiteral("--port"),       QString::number(s.port),
            QStringLiteral("--username"), s.user, QStringLiteral("--no-password")};
}

// Runs the tool to its end; each line it reports on stderr ("--verbose") moves the progress on by one
// of `steps`. Returns the tool's error text, empty on success.
QString runTool(const QString& program, const QStringList& arguments, const ConnectionSettings& s, int steps,
                const BackupProgress& progress) {
    if (program.isEmpty())
        return QStringLiteral("Program PostgreSQL (pg_dump/pg_restore) tidak ditemukan");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), s.password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    process.setProcessEnvironment(env);
    QString errors;
    int done = 0;
    process.setReadChannel(QProcess::StandardError);
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line.contains(QStringLiteral("error:"), Qt::CaseInsensitive) ||
                line.contains(QStringLiteral("fatal:"), Qt::CaseInsensitive))
                errors += line + QLatin1Char('\n');
            ++done;
            if (progress)
                progress(qMin(99, steps > 0 ? done * 100 / steps : 50), line);
        }
    });
    process.start(program, arguments);
    if (!process.waitForStarted())
        return QStringLiteral("%1 tidak dapat dijalankan").arg(program);
    process.waitForFinished(-1);
    const QString rest = QString::fromUtf8(process.readAll()).trimmed();
    if (process.exitCode() != 0 && !rest.isEmpty())
        errors += rest;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return errors.trimmed().isEmpty()
                   ? QStringLiteral("%1 berhenti dengan kode %2").arg(program).arg(process.exitCode())
                   : errors.trimmed();
    return QString();
}

// About how many lines pg_dump/pg_restore report: a few per table, so progress moves evenly enough.
int expectedSteps(Database& database) {
    return queryValue(database, QStringLiteral("select count(*) * 4 + 20 from pg_class c join pg_namespace n "
                                               "on n.oid = c.relnamespace where n.nspname = 'public'"))
        .toInt();
}

QAtomicInt g_connections;

std::unique_ptr<Database> connectTo(const ConnectionSettings& s, const QString& database) {
    ConnectionSettings settings = s;
    settings.database = database;
    auto connection = std::make_unique<Database>(QStringLiteral("backup_%1").arg(g_connections.fetchAndAddOrdered(1)));
    connection->open(settings);
    return connection;
}

} // namespace

BackupResult backupDatabase(const ConnectionSettings& settings, const QString& file, const BackupProgress& progress) {
    int steps = 0;
    try {
        steps = expectedSteps(*connectTo(settings, settings.database));
    } catch (const Error& e) {
        return {false, QStringLiteral("Koneksi ke database gagal: ") + e.message()};
    }
    // Written beside the target first, so a failed backup never replaces a good one.
    const QString partial = file + QStringLiteral(".part");
    QFile::remove(partial);
    const QString error =
        runTool(tool(QStringLiteral("pg_dump")),
                connectionArguments(settings) + QStringList{QStringLiteral("--format=custom"),
                                                            QStringLiteral("--verbose"), QStringLiteral("--file"),
                                                            partial, QStringLiteral("--dbname"), settings.database},
                settings, steps, progress);
    if (!error.isEmpty()) {
        QFile::remove(partial);
        return {false, QStringLiteral("Backup Gagal:\n") + error};
    }
    QFile::remove(file);
    if (!QFile::rename(partial, file)) {
        QFile::remove(partial);
        return {false, QStringLiteral("Backup Gagal: berkas %1 tidak dapat ditulis").arg(file)};
    }
    if (progress)
        progress(100, QString());
    return {true, QStringLiteral("Backup Sukses\nDatabase %1 disimpan di %2 (%3 KB)")
                      .arg(settings.database, file)
                      .arg((QFileInfo(file).size() + 1023) / 1024)};
}

bool isPlainDatabaseName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

BackupResult restoreDatabase(const ConnectionSettings& settings, const QString& file, const QString& newName,
                             const BackupProgress& progress) {
    if (!QFileInfo(file).isFile())
        return {false, QStringLiteral("Berkas backup %1 tidak ada").arg(file)};
    if (!isPlainDatabaseName(newName))
        return {false, QStringLiteral("Nama database baru hanya boleh huruf, angka dan _ (diawali huruf)")};
    if (newName.compare(settings.database, Qt::CaseInsensitive) == 0)
        return {false, QStringLiteral("Restore tidak boleh menimpa database yang sedang dipakai (%1); "
                                      "berikan nama database baru")
                           .arg(settings.database)};
    int steps = 0;
    try {
        auto server = connectTo(settings, QStringLiteral("postgres"));
        if (queryValue(*server, QStringLiteral("select count(*) from pg_database where lower(datname) = lower(:n)"),
                       {{QStringLiteral("n"), newName}})
                .toInt() > 0)
            return {false, QStringLiteral("Database %1 sudah ada; berikan nama database baru").arg(newName)};
        // The name was checked to be a plain identifier above; a database name cannot be a bound value.
        exec(*server, QStringLiteral("create database ") + newName.toLower() + QStringLiteral(" template template0"));
        steps = expectedSteps(*server);
    } catch (const Error& e) {
        return {false, QStringLiteral("Database baru tidak dapat dibuat: ") + e.message()};
    }
    const QString error =
        runTool(tool(QStringLiteral("pg_restore")),
                connectionArguments(settings) +
                    QStringList{QStringLiteral("--verbose"), QStringLiteral("--exit-on-error"),
                                QStringLiteral("--no-owner"), QStringLiteral("--dbname"), newName.toLower(), file},
                settings, steps, progress);
    if (!error.isEmpty())
        return {false, QStringLiteral("Restore Gagal (database %1 tidak lengkap, hapus sebelum mencoba lagi):\n")
                               .arg(newName.toLower()) +
                           error};
    if (progress)
        progress(100, QString());
    return {true, QStringLiteral("Restore Sukses ke database %1.\nUntuk memakainya, ganti nama database di "
                                 "\"Connect DB\" menjadi %1 pada setiap komputer.")
                      .arg(newName.toLower())};
}

} // namespace db
