#pragma once

#include "database/database.h"

#include <QString>
#include <QVariantMap>

namespace db {

// Inserts one row and returns its new key: the table's largest kode plus 1 (1 in an empty table).
// The key is read and used under a per-table lock held to the end of the transaction, so two
// workstations inserting at the same moment get different keys. Joins an open Transaction.
qint64 insertRow(Database& database, const QString& table, const QVariantMap& values);

// Takes the table's key lock until the enclosing transaction ends (insertRow takes the same lock), so
// a check and the inserts that follow it see no insert from another workstation in between.
void lockKeys(Database& database, const QString& table);

// The key the next insert into the table would get (for windows that show it beforehand).
qint64 nextKey(Database& database, const QString& table);

// True for a plain or schema-qualified name of our own (letters, digits, underscore).
bool isIdentifier(const QString& name);

} // namespace db
