/*
 * Builds statements for table keys, inserts, updates and delete checks, pasting only names that
 * pass isIdentifier into SQL text. The locks are transaction-scoped advisory locks on hashed text,
 * held until the outermost Transaction ends. lockKeys gives one lock per table: insertRows takes
 * it for its own table, and deleteRefusal takes it for every referring table, so inserts and
 * delete checks on related tables wait for each other.
 */
#include "database/keys.h"
#include "database/dberror.h"
#include "database/queries.h"

#include <QRegularExpression>
#include <QStringList>

namespace db {

// Accepts lowercase names with at most one schema prefix: "public.tmkelas" passes, "TmKelas" and
// "a.b.c" fail.
bool isIdentifier(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^([a-z_][a-z0-9_]*\\.)?[a-z_][a-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

namespace {
void requireIdentifier(const QString& name) {
    if (!isIdentifier(name))
        throw Error(QStringLiteral("Nama tabel atau kolom tidak sah: %1").arg(name));
}

// Removing the seven characters of "public." gives both spellings one text for the server
// functions and the lock hash.
QString bareTable(const QString& table) {
    return table.startsWith(QLatin1String("public.")) ? table.mid(7) : table;
}
} // namespace

qint64 nextKey(Database& database, const QString& table) {
    requireIdentifier(table);
    return queryValue(database, QStringLiteral("select public.kodeberikut(:t)"),
                      {{QStringLiteral("t"), bareTable(table)}})
        .toLongLong();
}

// Purpose and key are both hashed as text: key 42 locks on (hashtext(purpose), hashtext('42')).
void lockRecord(Database& database, const QString& purpose, qint64 key) {
    if (database.transactionDepth() == 0)
        throw Error(QStringLiteral("Kunci %1 hanya berlaku di dalam transaksi.").arg(purpose));
    // The two-number form: apart from the tables' key locks, which use the one-number form.
    exec(database, QStringLiteral("select pg_advisory_xact_lock(hashtext(:w), hashtext(:k))"),
         {{QStringLiteral("w"), purpose}, {QStringLiteral("k"), QString::number(key)}});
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

// The single row goes through insertRows, under the same key lock and transaction, and its one key
// is returned.
qint64 insertRow(Database& database, const QString& table, const QVariantMap& values) {
    return insertRows(database, table, {values}).value(0);
}

QList<qint64> insertRows(Database& database, const QString& table, const QList<QVariantMap>& rows) {
    requireIdentifier(table);
    if (rows.isEmpty())
        return {};
    // kode always leads the column list and is never taken from the caller; the other columns come
    // from the first row alone.
    QStringList columns{QStringLiteral("kode")};
    for (auto it = rows.first().cbegin(); it != rows.first().cend(); ++it)
        if (it.key() != QLatin1String("kode")) {
            requireIdentifier(it.key());
            columns << it.key();
        }

    // Joins a caller's transaction if there is one, so the key lock below holds until the
    // outermost one ends and lockKeys does not refuse.
    Transaction transaction(database);
    lockKeys(database, table);
    // Above every key the table ever handed out, so a deleted row's key is never given to a new one.
    const qint64 first = queryValue(database, QStringLiteral("select public.kodebaru(:t, :n)"),
                                    {{QStringLiteral("t"), bareTable(table)}, {QStringLiteral("n"), rows.size()}})
                             .toLongLong();
    QStringList tuples;
    Params params;
    QList<qint64> keys;
    for (int row = 0; row < rows.size(); ++row) {
        QStringList holders;
        for (const QString& column : columns) {
            // Placeholders carry the row number: two rows with column nama give
            // "(:kode_0,:nama_0),(:kode_1,:nama_1)" with keys first and first+1.
            const QString holder = QStringLiteral("%1_%2").arg(column).arg(row);
            holders << QLatin1Char(':') + holder;
            params.append({holder, column == QLatin1String("kode") ? QVariant(first + row) : rows[row].value(column)});
        }
        tuples << QLatin1Char('(') + holders.join(QLatin1Char(',')) + QLatin1Char(')');
        keys << first + row;
    }
    exec(database,
         QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(',')) +
             QStringLiteral(") values ") + tuples.join(QLatin1Char(',')),
         params);
    transaction.commit();
    return keys;
}

int updateRow(Database& database, const QString& table, qint64 key, const QVariantMap& values) {
    requireIdentifier(table);
    // With nothing to set, counting the rows with this key still gives the 1 or 0 an update would.
    if (values.isEmpty())
        return queryValue(database,
                          QStringLiteral("select count(*) from ") + table + QStringLiteral(" where kode=:kode"),
                          {{QStringLiteral("kode"), key}})
            .toInt();
    QStringList assignments;
    Params params;
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        requireIdentifier(it.key());
        const QString holder = QStringLiteral("v%1").arg(i);
        assignments << it.key() + QStringLiteral("=:") + holder;
        params.append({holder, it.value()});
    }
    params.append({QStringLiteral("kode"), key});
    return exec(database,
                QStringLiteral("update ") + table + QStringLiteral(" set ") + assignments.join(QLatin1Char(',')) +
                    QStringLiteral(" where kode=:kode"),
                params)
        .numRowsAffected();
}

} // namespace db

namespace db {

// The key is reduced modulo 2147483647 to fit the int of the two-number form, so kodesiswa
// 2147483650 locks as 3.
void lockStudent(Database& database, qint64 kodesiswa) {
    exec(database,
         QStringLiteral("select pg_advisory_xact_lock(hashtext('ttabungan.kodesiswa'), (:s % 2147483647)::int)"),
         {{QStringLiteral("s"), kodesiswa}});
}

// Empty text means the row may be deleted; otherwise the text from public.pesanpemakai is the
// reason.
QString deleteRefusal(Database& database, const QString& table, qint64 key) {
    requireIdentifier(table);
    const QString bare = bareTable(table);
    // Locks each table that public.rujukan lists as pemakai of this one, so an insertRows into it
    // waits until this transaction ends; outside a transaction lockKeys would throw, so the check
    // runs unlocked.
    if (database.transactionDepth() > 0) {
        const auto referring = queryRows(
            database, QStringLiteral("select distinct pemakai from public.rujukan() where tabel=:t order by 1"),
            {{QStringLiteral("t"), bare}});
        for (const QSqlRecord& row : referring)
            lockKeys(database, row.value(0).toString());
    }
    return queryValue(database, QStringLiteral("select public.pesanpemakai(public.pemakai(:t, :k))"),
                      {{QStringLiteral("t"), bare}, {QStringLiteral("k"), key}})
        .toString();
}

QString deleteUnlessHeld(Database& database, const QString& table, qint64 key, const QString& deleteSql) {
    Transaction transaction(database);
    const QString refusal = deleteRefusal(database, table, key);
    // Returning without commit rolls back; inside a caller's transaction this marks it
    // rollback-only, so the caller's commit then throws.
    if (!refusal.isEmpty())
        return refusal;
    exec(database, deleteSql, {{QStringLiteral("kode"), key}});
    transaction.commit();
    return {};
}

} // namespace db
