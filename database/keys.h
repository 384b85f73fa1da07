#pragma once

#include "database/database.h"

#include <QString>
#include <QVariantMap>

namespace db {

// Inserts one row and returns its new key: the table's largest kode plus 1 (1 in an empty table).
// The key is read and used under a per-table lock held to the end of the transaction, so two
// workstations inserting at the same moment get different keys. Joins an open Transaction.
qint64 insertRow(Database& database, const QString& table, const QVariantMap& values);

// Takes the table's insert lock until the open Transaction ends (the lock insertRow takes). A check that
// must hold for the insert (a name not taken yet) is made after this, in the same transaction.
void lockTable(Database& database, const QString& table);

// The key the next insert into the table would get (for windows that show it beforehand).
qint64 nextKey(Database& database, const QString& table);

// True for a plain or schema-qualified name of our own (letters, digits, underscore).
bool isIdentifier(const QString& name);

} // namespace db
