#pragma once

#include "database/database.h"

#include <QString>

namespace useraccounts {

// True when an active user already has this login name (case and surrounding blanks ignored).
bool nameTaken(db::Database& database, const QString& usr, qint64 exceptKey = -1);

// A new user with every page and tool bar allowed, in one transaction; returns its key.
// The password is stored as a hash. Throws db::Error when the name is empty or taken.
qint64 createUser(db::Database& database, const QString& usr, const QString& nama, const QString& typedPassword);

} // namespace useraccounts
