#include "database/inifile.h"
#include "updater/schemaupgrade.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/queries.h"
#include "updater/connectionfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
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
}

QSet<QString> recordedFiles(db::Database& database) {
    QSet<QString> names;
    for (const QSqlRecord& row : db::queryRows(database, QStringLiteral("select berkas from public.tschemaversion")))
        names.insert(row.value(0).toString());
    return names;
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
    const QSet<QString> done = recordedFiles(database);

    for (const QString& path : files) {
        const QString name = QFileInfo(path).fileName();
        if (done.contains(name))
            continue;
        result.file = name;

        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            result.status = UpgradeResult::Unreadable;
            result.message = file.errorString();
            return result;
        }
        const QList<SqlStatement> statements = splitScript(db::decodeText(file.readAll()));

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
        db::exec(database,
                 QStringLiteral("insert into public.tschemaversion (kode, berkas) "
                                "select coalesce(max(kode), 0) + 1, :berkas from public.tschemaversion"),
                 {{QStringLiteral("berkas"), name}});
        transaction.commit();
        result.applied << name;
        if (applied)
            applied(name);
    }
    result.file.clear();
    return result;
}

} // namespace kestrum
