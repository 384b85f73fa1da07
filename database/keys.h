#pragma once

#include "database/database.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace db {

// Inserts one row and returns its new key: the table's largest kode plus 1 (1 in an empty table).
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

// The key the next insert into the table would get (for windows that show it beforehand).
qint64 nextKey(Database& database, const QString& table);

// True for a plain or schema-qualified name of our own (letters, digits, underscore).
bool isIdentifier(const QString& name);

} // namespace db
