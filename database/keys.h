#pragma once

#include "database/database.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace db {

// Inserts one row and returns its new key: above every key the table's sequence ever handed out and
// above the table's largest kode (1 in a new table), so the key of a deleted row is never reused.
// The key is read and used under a per-table lock held to the end of the transaction, so two
// workstations inserting at the same moment get different keys. Joins an open Transaction.
qint64 insertRow(Database& database, const QString& table, const QVariantMap& values);

// Several rows with the same columns in one statement, under the same lock: consecutive keys, in order.
QList<qint64> insertRows(Database& database, const QString& table, const QList<QVariantMap>& rows);

// Takes the table's key lock until the enclosing transaction ends (insertRow takes the same lock), so
// a check and the inserts that follow it see no insert from another workstation in between.
void lockKeys(Database& database, const QString& table);

// Takes a lock on one record for one kind of action (e.g. "permit" and a student's enrolment) until the
// enclosing transaction ends: the actions of that kind on that record run one after the other, so the
// checks of one and its writes see no other's half-done state. Take it before any table's key lock.
void lockRecord(Database& database, const QString& purpose, qint64 key);

// Sets the given columns of the row with this key; returns how many rows changed (0: the row is gone).
// An empty map changes nothing and only tells whether the row is there. Joins an open Transaction.
int updateRow(Database& database, const QString& table, qint64 key, const QVariantMap& values);

// The key the next insert into the table would get (for windows that show it beforehand); another
// desk may take it first, so the key that counts is the one insertRow returns.
qint64 nextKey(Database& database, const QString& table);

// Why row `key` of `table` may not be deleted ("Data Tidak Dapat Dihapus, Masih Dipakai: Transaksi
// Pembayaran, Tabungan"), empty when nothing refers to it. The referring tables are declared once, in
// the database (public.rujukan()), which also refuses such deletes by trigger, whoever deletes. Inside a
// transaction the key locks of the referring tables are taken first, so no desk inserts a row that
// refers to it between this check and the delete that follows.
QString deleteRefusal(Database& database, const QString& table, qint64 key);

// Deletes row `key` of `table` in one transaction unless deleteRefusal() has a reason, which it then
// returns with nothing deleted. `deleteSql` binds :kode.
QString deleteUnlessHeld(Database& database, const QString& table, qint64 key, const QString& deleteSql);

// The lock of one student, held to the end of the transaction: whatever reads a student's balance and
// writes depends on it (the savings desks), and a delete of the student, wait for each other here.
void lockStudent(Database& database, qint64 kodesiswa);

// True for a plain or schema-qualified name of our own (letters, digits, underscore).
bool isIdentifier(const QString& name);

} // namespace db
