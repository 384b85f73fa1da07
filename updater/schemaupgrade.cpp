#include "updater/schemaupgrade.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/queries.h"
#include "updater/scripttext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>

namespace kestrum {

namespace {

// Serialises upgraders that run at the same time against one database.
constexpr qint64 upgradeLockKey = 0x6b657374756d;

const QString viewsFolder = QStringLiteral("views");

const QStringList& transactionWords() {
    static const QStringList words = {QStringLiteral("begin"), QStringLiteral("start"),    QStringLiteral("commit"),
                                      QStringLiteral("end"),   QStringLiteral("rollback"), QStringLiteral("abort")};
    return words;
}

void ensureVersionTable(db::Database& database) {
    db::exec(database, QStringLiteral("create table if not exists public.tschemaversion ("
                                      "kode bigint primary key, "
                                      "berkas varchar(200) not null unique, "
                                      "tgl timestamptz not null default now())"));
    db::exec(database, QStringLiteral("alter table public.tschemaversion add column if not exists md5 varchar(32)"));
}

// File name -> checksum of the text that was applied (empty for rows recorded before checksums were kept).
QHash<QString, QString> recordedFiles(db::Database& database) {
    QHash<QString, QString> files;
    for (const QSqlRecord& row :
         db::queryRows(database, QStringLiteral("select berkas, coalesce(md5, '') from public.tschemaversion")))
        files.insert(row.value(0).toString(), row.value(1).toString());
    return files;
}

void record(db::Database& database, const QString& name, const QString& checksum) {
    db::exec(database,
             QStringLiteral("insert into public.tschemaversion (kode, berkas, md5) "
                            "select coalesce(max(kode), 0) + 1, :berkas, :md5 from public.tschemaversion "
                            "on conflict (berkas) do update set md5 = excluded.md5, tgl = now()"),
             {{QStringLiteral("berkas"), name}, {QStringLiteral("md5"), checksum}});
}

// Views and materialized views outside the system schemas.
QSet<QString> existingViews(db::Database& database) {
    QSet<QString> views;
    for (const QSqlRecord& row :
         db::queryRows(database, QStringLiteral("select n.nspname || '.' || c.relname from pg_class c "
                                                "join pg_namespace n on n.oid = c.relnamespace "
                                                "where c.relkind in ('v', 'm') "
                                                "and n.nspname not in ('pg_catalog', 'information_schema')")))
        views.insert(row.value(0).toString());
    return views;
}

class SessionLock {
public:
    explicit SessionLock(db::Database& database) : m_db(database) {
        db::exec(m_db, QStringLiteral("select pg_advisory_lock(:k)"), {{QStringLiteral("k"), upgradeLockKey}});
    }
    ~SessionLock() {
        try {
            db::exec(m_db, QStringLiteral("select pg_advisory_unlock(:k)"), {{QStringLiteral("k"), upgradeLockKey}});
        } catch (const db::Error&) {
            // The lock goes with the connection anyway.
        }
    }
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

private:
    db::Database& m_db;
};

struct LoadedFile {
    SchemaFile file;
    QString checksum;
    // What earlier versions of the tool recorded for the same text: the md5 of the bytes as they were,
    // with CRLF line ends on a Windows checkout.
    QStringList formerChecksums;
    QList<SqlStatement> statements;
};

QString md5(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

ScriptResult statementFailure(const QList<SqlStatement>& statements, int k, const QString& message) {
    return {false, k + 1, statements.at(k).line, message, false};
}

// "CREATE TABLE", "INSERT", ... when the statement changes tables or their rows; empty otherwise.
QString tableStatement(const QStringList& tokens) {
    static const QStringList dataWords = {QStringLiteral("insert"), QStringLiteral("update"),
                                          QStringLiteral("delete"), QStringLiteral("truncate"),
                                          QStringLiteral("merge"),  QStringLiteral("copy")};
    static const QStringList ddlWords = {QStringLiteral("create"), QStringLiteral("alter"), QStringLiteral("drop")};
    static const QStringList modifiers = {
        QStringLiteral("or"),        QStringLiteral("replace"), QStringLiteral("unlogged"), QStringLiteral("temp"),
        QStringLiteral("temporary"), QStringLiteral("global"),  QStringLiteral("local"),    QStringLiteral("unique")};
    static const QStringList tableObjects = {QStringLiteral("table"), QStringLiteral("index"),
                                             QStringLiteral("sequence")};
    const QString first = tokens.value(0);
    if (dataWords.contains(first))
        return first.toUpper();
    if (!ddlWords.contains(first))
        return QString();
    int k = 1;
    while (k < tokens.size() && modifiers.contains(tokens.at(k)))
        ++k;
    return tableObjects.contains(tokens.value(k)) ? (first + QLatin1Char(' ') + tokens.value(k)).toUpper() : QString();
}

// Everything a file must not hold, found before anything of the upgrade runs.
ScriptResult checkFile(const LoadedFile& loaded) {
    const QList<SqlStatement>& statements = loaded.statements;
    ScriptResult result = checkSupported(statements);
    if (!result.ok)
        return result;
    for (int k = 0; k < statements.size(); ++k) {
        const QStringList tokens = statementTokens(statements.at(k).text);
        // The file runs inside our transaction; one that commits or rolls back by itself would break
        // the all-or-nothing promise.
        if (transactionWords().contains(tokens.value(0)))
            return statementFailure(statements, k,
                                    QStringLiteral("Berkas skema tidak boleh mengatur transaksi sendiri "
                                                   "(BEGIN/COMMIT/ROLLBACK); setiap berkas sudah dijalankan "
                                                   "dalam satu transaksi."));
        // A re-applied file runs again and again: a table or seed row in it would be changed or brought
        // back each time, which is what the numbered files are for.
        const QString what = loaded.file.reapplied ? tableStatement(tokens) : QString();
        if (!what.isEmpty())
            return statementFailure(statements, k,
                                    QStringLiteral("%1 tidak boleh ada di berkas yang diterapkan ulang (views/): "
                                                   "berkas itu hanya untuk view dan function. Tabel, indeks dan "
                                                   "baris data masuk ke berkas bernomor baru.")
                                        .arg(what));
    }
    return result;
}

// A view or function that a re-applied file creates.
struct DefinedObject {
    bool function = false;
    QString schema;
    QString name;
    QString qualified() const { return schema + QLatin1Char('.') + name; }
};

bool isPlainWord(const QString& token) {
    return !token.isEmpty() && (token.at(0).isLetter() || token.at(0) == QLatin1Char('_'));
}

// The object a CREATE [OR REPLACE] VIEW / MATERIALIZED VIEW / FUNCTION / PROCEDURE or a DROP VIEW
// statement names; nothing for other statements or a quoted name.
std::optional<DefinedObject> statementObject(const QStringList& tokens, bool creatingOnly) {
    static const QStringList modifiers = {QStringLiteral("or"),        QStringLiteral("replace"),
                                          QStringLiteral("temp"),      QStringLiteral("temporary"),
                                          QStringLiteral("recursive"), QStringLiteral("materialized")};
    const QString first = tokens.value(0);
    if (first != QLatin1String("create") && (creatingOnly || first != QLatin1String("drop")))
        return std::nullopt;
    int k = 1;
    while (k < tokens.size() && modifiers.contains(tokens.at(k)))
        ++k;
    const QString kind = tokens.value(k);
    DefinedObject object;
    object.function = kind == QLatin1String("function") || kind == QLatin1String("procedure");
    if (!object.function && kind != QLatin1String("view"))
        return std::nullopt;
    ++k;
    if (tokens.value(k) == QLatin1String("if") && tokens.value(k + 1) == QLatin1String("exists"))
        k += 2;
    if (!isPlainWord(tokens.value(k)))
        return std::nullopt;
    object.schema = QStringLiteral("public");
    object.name = tokens.at(k);
    if (tokens.value(k + 1) == QLatin1String(".") && isPlainWord(tokens.value(k + 2))) {
        object.schema = object.name;
        object.name = tokens.at(k + 2);
    }
    return object;
}

QList<DefinedObject> definedObjects(const QList<LoadedFile>& files) {
    QList<DefinedObject> objects;
    for (const LoadedFile& loaded : files)
        for (const SqlStatement& statement : loaded.statements)
            if (const auto object = statementObject(statementTokens(statement.text), true))
                objects << *object;
    return objects;
}

// The defined objects that are not in the database, by name.
QStringList absentObjects(db::Database& database, const QList<DefinedObject>& objects) {
    QStringList absent;
    for (const DefinedObject& object : objects) {
        const QString sql =
            object.function
                ? QStringLiteral("select count(*) from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                                 "where n.nspname = :s and p.proname = :n")
                : QStringLiteral("select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                                 "where n.nspname = :s and c.relname = :n and c.relkind in ('v', 'm')");
        if (db::queryValue(database, sql, {{QStringLiteral("s"), object.schema}, {QStringLiteral("n"), object.name}})
                    .toInt() == 0 &&
            !absent.contains(object.qualified()))
            absent << object.qualified();
    }
    return absent;
}

// The re-applied files run again at the next upgrade, whatever their recorded text.
void markViewsDue(db::Database& database) {
    db::exec(database, QStringLiteral("update public.tschemaversion set md5 = null where left(berkas, 6) = 'views/'"));
}

// Who holds a lock on the relation the failed statement waited for (else on any view of views/): their
// program and address, for the message of a views step that ran out of time.
QString lockHolders(db::Database& database, const QString& waitedFor, const QList<DefinedObject>& objects) {
    QStringList candidates;
    if (!waitedFor.isEmpty())
        candidates << waitedFor;
    QStringList views;
    for (const DefinedObject& object : objects)
        if (!object.function)
            views << object.qualified();
    for (const QStringList& names : {candidates, views}) {
        if (names.isEmpty())
            continue;
        QStringList holders;
        for (const QSqlRecord& row : db::queryRows(
                 database,
                 QStringLiteral("select distinct l.relation::regclass::text, "
                                "coalesce(nullif(a.application_name, ''), '(tanpa nama program)'), "
                                "coalesce(host(a.client_addr), 'socket lokal'), a.pid, a.usename "
                                "from pg_locks l join pg_stat_activity a on a.pid = l.pid "
                                "where l.granted and l.locktype = 'relation' and l.pid <> pg_backend_pid() "
                                "and l.relation in (select to_regclass(x) from unnest(string_to_array(:names, ',')) x) "
                                "order by 4"),
                 {{QStringLiteral("names"), names.join(QLatin1Char(','))}}))
            holders << QStringLiteral("%1 dipegang oleh %2 dari %3 (user %5, pid %4)")
                           .arg(row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                                row.value(3).toString(), row.value(4).toString());
        if (!holders.isEmpty())
            return holders.join(QStringLiteral("; "));
    }
    return QStringLiteral("pemegang kunci sudah tidak terlihat");
}

void runStatements(db::Database& database, const LoadedFile& loaded, UpgradeResult& result) {
    for (int k = 0; k < loaded.statements.size(); ++k) {
        try {
            execStatement(database, loaded.statements.at(k).text);
        } catch (const db::Error& e) {
            result.status = UpgradeResult::Failed;
            result.file = loaded.file.name;
            result.failure = statementFailure(loaded.statements, k, e.message());
            return;
        }
    }
}

// All re-applied files in one transaction: a `drop view ... cascade` in one is repaired by a later one,
// and a view that none of them brings back fails the run instead of disappearing.
void applyReappliedFiles(db::Database& database, const QList<LoadedFile>& files, UpgradeResult& result,
                         const std::function<void(const QString&)>& applied, int lockTimeoutSeconds) {
    const QList<DefinedObject> objects = definedObjects(files);
    QString waitedFor;
    bool lockTimedOut = false;
    {
        db::Transaction transaction(database);
        // A desk reading a view holds a lock that `create or replace view` must wait for; wait only so long.
        db::exec(database, QStringLiteral("select set_config('lock_timeout', :ms, true)"),
                 {{QStringLiteral("ms"), QString::number(qint64(lockTimeoutSeconds) * 1000)}});
        const QSet<QString> before = existingViews(database);
        for (const LoadedFile& loaded : files) {
            runStatements(database, loaded, result);
            if (result.status != UpgradeResult::Ok) {
                if (result.failure.message.contains(QLatin1String("SQLSTATE 55P03"))) {
                    const auto object =
                        statementObject(statementTokens(loaded.statements.at(result.failure.number - 1).text), false);
                    waitedFor = object ? object->qualified() : QString();
                    lockTimedOut = true;
                }
                break;
            }
            record(database, loaded.file.name, loaded.checksum);
        }
        if (result.status == UpgradeResult::Ok) {
            QStringList lost = (before - existingViews(database)).values();
            if (!lost.isEmpty()) {
                std::sort(lost.begin(), lost.end());
                result.status = UpgradeResult::Failed;
                result.file = viewsFolder + QLatin1Char('/');
                result.failure = {false, 0, 0,
                                  QStringLiteral("View %1 terhapus (drop ... cascade) dan tidak dibuat lagi oleh "
                                                 "berkas views/; tambahkan definisinya ke berkas views/. Tidak ada "
                                                 "berkas views/ yang diterapkan.")
                                      .arg(lost.join(QStringLiteral(", "))),
                                  false};
            }
        }
        if (result.status == UpgradeResult::Ok) {
            const QStringList absent = absentObjects(database, objects);
            if (!absent.isEmpty()) {
                result.status = UpgradeResult::Failed;
                result.file = viewsFolder + QLatin1Char('/');
                result.failure = {false, 0, 0,
                                  QStringLiteral("Sesudah berkas views/ diterapkan, %1 tetap tidak ada di database. "
                                                 "Tidak ada berkas views/ yang diterapkan.")
                                      .arg(absent.join(QStringLiteral(", "))),
                                  false};
            }
        }
        if (result.status == UpgradeResult::Ok) {
            transaction.commit();
            for (const LoadedFile& loaded : files) {
                result.applied << loaded.file.name;
                if (applied)
                    applied(loaded.file.name);
            }
            return;
        }
    }
    // Asked once the transaction is gone: the holder still holds its lock, ours were released.
    if (lockTimedOut)
        result.failure.message =
            QStringLiteral("Langkah views/ menunggu kunci lebih dari %1 detik dan dihentikan: %2. Tidak ada berkas "
                           "views/ yang diterapkan; jalankan --upgrade lagi sesudah koneksi itu selesai.")
                .arg(lockTimeoutSeconds)
                .arg(lockHolders(database, waitedFor, objects));
    // Numbered files may have been applied before: make sure the next run re-applies the views even when
    // no file changes again.
    markViewsDue(database);
}

QByteArray normalised(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return bytes.replace("\r\n", "\n");
}

QString crlfChecksum(const QByteArray& bytes) {
    return md5(normalised(bytes).replace("\n", "\r\n"));
}

} // namespace

QString schemaChecksum(QByteArray bytes) {
    return md5(normalised(std::move(bytes)));
}

QList<SchemaFile> schemaFiles(const QString& folder) {
    static const QRegularExpression numbered(QStringLiteral("^[0-9]+_.*\\.sql$"));
    QList<SchemaFile> files;
    for (const bool reapplied : {false, true}) {
        const QDir dir(reapplied ? QDir(folder).filePath(viewsFolder) : folder);
        QStringList names = dir.entryList(QDir::Files, QDir::NoSort);
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const QString& name) { return !numbered.match(name).hasMatch(); }),
                    names.end());
        std::sort(names.begin(), names.end());
        for (const QString& name : names)
            files.append({reapplied ? viewsFolder + QLatin1Char('/') + name : name, dir.filePath(name), reapplied});
    }
    return files;
}

UpgradeResult upgradeSchema(db::Database& database, const QList<SchemaFile>& files,
                            const std::function<void(const QString&)>& applied, int viewsLockTimeoutSeconds) {
    UpgradeResult result;
    SessionLock lock(database);
    ensureVersionTable(database);
    const QHash<QString, QString> done = recordedFiles(database);

    QList<LoadedFile> missing;
    QList<LoadedFile> reapplied;
    QList<LoadedFile> unstamped;
    QStringList changed;
    bool reappliedChanged = false;
    for (const SchemaFile& schemaFile : files) {
        QFile file(schemaFile.path);
        if (!file.open(QIODevice::ReadOnly)) {
            result.status = UpgradeResult::Unreadable;
            result.file = schemaFile.name;
            result.message = file.errorString();
            return result;
        }
        const QByteArray bytes = file.readAll();
        const ScriptText text = decodeScript(bytes);
        if (!text.ok()) {
            result.status = UpgradeResult::Unreadable;
            result.file = schemaFile.name;
            result.message = text.refusal;
            return result;
        }
        LoadedFile loaded{schemaFile, schemaChecksum(bytes), {md5(bytes), crlfChecksum(bytes)}, splitScript(text.text)};
        const QString recorded = done.value(schemaFile.name);
        if (schemaFile.reapplied) {
            reappliedChanged = reappliedChanged || recorded != loaded.checksum;
            reapplied << loaded;
        } else if (!done.contains(schemaFile.name)) {
            missing << loaded;
        } else if (recorded.isEmpty() || (recorded != loaded.checksum && loaded.formerChecksums.contains(recorded))) {
            // Recorded before checksums were kept, or with the line ends of a Windows checkout.
            unstamped << loaded;
        } else if (recorded != loaded.checksum) {
            changed << schemaFile.name;
        }
    }
    if (!changed.isEmpty()) {
        result.status = UpgradeResult::Refused;
        result.file = changed.join(QStringLiteral(", "));
        result.message = QStringLiteral("Berkas skema %1 sudah pernah diterapkan, tetapi isinya sekarang berbeda. "
                                        "Berkas bernomor hanya diterapkan sekali dan tidak boleh diubah; tulis "
                                        "perubahan tabel di berkas bernomor baru. Tidak ada berkas yang diterapkan.")
                             .arg(result.file);
        return result;
    }
    // A view or function missing although its file is recorded (an upgrade stopped between the numbered
    // files and the views step by an earlier version of this tool, or a view dropped by hand) is repaired.
    const bool reapply =
        reappliedChanged || !missing.isEmpty() || !absentObjects(database, definedObjects(reapplied)).isEmpty();
    for (const LoadedFile& loaded : missing + (reapply ? reapplied : QList<LoadedFile>())) {
        result.failure = checkFile(loaded);
        if (!result.failure.ok) {
            result.status = UpgradeResult::Refused;
            result.file = loaded.file.name;
            return result;
        }
    }

    if (!unstamped.isEmpty()) {
        db::Transaction transaction(database);
        for (const LoadedFile& loaded : unstamped)
            record(database, loaded.file.name, loaded.checksum);
        transaction.commit();
    }
    for (const LoadedFile& loaded : missing) {
        db::Transaction transaction(database);
        runStatements(database, loaded, result);
        if (result.status != UpgradeResult::Ok)
            return result;
        record(database, loaded.file.name, loaded.checksum);
        // With the file, not after it: a run stopped before the views step leaves them due.
        markViewsDue(database);
        transaction.commit();
        result.applied << loaded.file.name;
        if (applied)
            applied(loaded.file.name);
    }
    // A numbered file that ran may have dropped a view with its table's old column: the views come back.
    if (reapply && !reapplied.isEmpty())
        applyReappliedFiles(database, reapplied, result, applied, viewsLockTimeoutSeconds);
    if (result.status == UpgradeResult::Ok)
        result.file.clear();
    return result;
}

QStringList orphanReport(db::Database& database) {
    QStringList lines;
    if (db::queryValue(database, QStringLiteral("select to_regprocedure('public.barisyatim()')")).isNull())
        return lines;
    const auto rows =
        db::queryRows(database, QStringLiteral("select pemakai, kolom, tabel, jumlah from public.barisyatim()"));
    for (const QSqlRecord& row : rows)
        lines << QStringLiteral("%1.%2 -> %3: %4 baris")
                     .arg(row.value(0).toString(), row.value(1).toString(), row.value(2).toString())
                     .arg(row.value(3).toLongLong());
    return lines;
}

} // namespace kestrum
