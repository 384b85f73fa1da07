#include "database/keys.h"
#include "database/dberror.h"
#include "database/queries.h"

#include <QRegularExpression>
#include <QStringList>

namespace db {

bool isIdentifier(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^([a-z_][a-z0-9_]*\\.)?[a-z_][a-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

namespace {
void requireIdentifier(const QString& name) {
    if (!isIdentifier(name))
        throw Error(QStringLiteral("Nama tabel atau kolom tidak sah: %1").arg(name));
}

QString bareTable(const QString& table) {
    return table.startsWith(QLatin1String("public.")) ? table.mid(7) : table;
}
} // namespace

qint64 nextKey(Database& database, const QString& table) {
    requireIdentifier(table);
    return queryValue(database, QStringLiteral("select coalesce(max(kode),0)+1 from ") + table).toLongLong();
}

void lockKeys(Database& database, const QString& table) {
    requireIdentifier(table);
    // Outside a transaction the lock would end with this one statement and guard nothing.
    if (database.transactionDepth() == 0)
        throw Error(QStringLiteral("Kunci tabel %1 hanya berlaku di dalam transaksi.").arg(table));
    // "public.tmkelas" and "tmkelas" are one table and must share one lock.
    exec(database, QStringLiteral("select pg_advisory_xact_lock(hashtext(:t))"),
         {{QStringLiteral("t"), bareTable(table)}});
}

qint64 insertRow(Database& database, const QString& table, const QVariantMap& values) {
    requireIdentifier(table);
    QStringList columns{QStringLiteral("kode")};
    QStringList holders{QStringLiteral(":kode")};
    Params params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key() == QLatin1String("kode"))
            continue;
        requireIdentifier(it.key());
        columns << it.key();
        holders << QLatin1Char(':') + it.key();
        params.append({it.key(), it.value()});
    }

    Transaction transaction(database);
    lockKeys(database, table);
    const qint64 key = nextKey(database, table);
    params.prepend({QStringLiteral("kode"), key});
    exec(database,
         QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(',')) +
             QStringLiteral(") values (") + holders.join(QLatin1Char(',')) + QLatin1Char(')'),
         params);
    transaction.commit();
    return key;
}

} // namespace db
