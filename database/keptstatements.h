#pragma once

#include <QString>

namespace db {

// The statements a connection keeps prepared live only as long as its server session: once the
// connection closes (or is lost), what it kept is forgotten and prepared again on next use.
void forgetKeptStatements(const QString& connectionName);

// Rewrites :name placeholders as $1, $2, … in order of appearance (a name used twice gets two numbers, as
// the driver numbers them), leaving quoted text and :: casts alone. The names in order go to `names`.
QString numberedPlaceholders(const QString& sql, QStringList* names);

} // namespace db
