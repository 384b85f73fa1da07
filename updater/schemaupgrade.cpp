#include "updater/schemaupgrade.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/inifile.h"
#include "database/queries.h"
#include "updater/connectionfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace kestrum {

namespace {

// Serialises upgraders that run at the same time against one database.
constexpr qint64 upgradeLockKey = 0x6b657374756d;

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

} // namespace

QStringList schemaFiles(const QString& folder) {
    static const QRegularExpression numbered(QStringLiteral("^[0-9]+_.*\\.sql$"));
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::NoSort);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& name) { return !numbered.match(name).hasMatch(); }),
                names.end());
    std::sort(names.begin(), names.end());
    QStringList paths;
    for (const QString& name : names)
        paths << QDir(folder).filePath(name);
    return paths;
}

UpgradeResult upgradeSchema(db::Database& database, const QStringList& files,
                            const std::function<void(const QString&)>& applied) {
    UpgradeResult result;
    SessionLock lock(database);
    ensureVersionTable(database);
    const QHash<QString, QString> done = recordedFiles(database);

    for (const QString& path : files) {
        const QString name = QFileInfo(path).fileName();
        result.file = name;

        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            result.status = UpgradeResult::Unreadable;
            result.message = file.errorString();
            return result;
        }
        const QByteArray bytes = file.readAll();
        // A file already applied runs again when its text changed since: schema files are written to be
        // re-runnable, and an area's file grows as its windows are built.
        const QString checksum = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
        if (done.contains(name) && done.value(name) == checksum)
            continue;
        const QList<SqlStatement> statements = splitScript(db::decodeText(bytes));

        result.failure = checkSupported(statements);
        if (!result.failure.ok) {
            result.status = UpgradeResult::Failed;
            return result;
        }
        // The file runs inside our transaction; one that commits or rolls back by itself would break
        // the all-or-nothing promise, so it is refused before anything runs.
        for (int k = 0; k < statements.size(); ++k) {
            if (transactionWords().contains(leadingKeyword(statements.at(k).text))) {
                result.status = UpgradeResult::Failed;
                result.failure = {false, k + 1, statements.at(k).line,
                                  QStringLiteral("Berkas skema tidak boleh mengatur transaksi sendiri "
                                                 "(BEGIN/COMMIT/ROLLBACK); setiap berkas sudah dijalankan "
                                                 "dalam satu transaksi."),
                                  false};
                return result;
            }
        }

        db::Transaction transaction(database);
        for (int k = 0; k < statements.size(); ++k) {
            try {
                execStatement(database, statements.at(k).text);
            } catch (const db::Error& e) {
                result.status = UpgradeResult::Failed;
                result.failure = {false, k + 1, statements.at(k).line, e.message(), false};
                return result;
            }
        }
        if (done.contains(name))
            db::exec(database,
                     QStringLiteral("update public.tschemaversion set md5=:md5, tgl=now() where berkas=:berkas"),
                     {{QStringLiteral("berkas"), name}, {QStringLiteral("md5"), checksum}});
        else
            db::exec(database,
                     QStringLiteral("insert into public.tschemaversion (kode, berkas, md5) "
                                    "select coalesce(max(kode), 0) + 1, :berkas, :md5 from public.tschemaversion"),
                     {{QStringLiteral("berkas"), name}, {QStringLiteral("md5"), checksum}});
        transaction.commit();
        result.applied << name;
        if (applied)
            applied(name);
    }
    result.file.clear();
    return result;
}

} // namespace kestrum
