#pragma once

#include "database/database.h"

#include <QString>

namespace useraccounts {

// True when an active user already has this login name (case and surrounding blanks ignored).
bool nameTaken(db::Database& database, const QString& usr, qint64 exceptKey = -1);

// Inside a transaction: takes the user table's insert lock, then throws db::Error when the name is taken
// by another active user. Two workstations saving one name at the same moment thus make one user.
void claimName(db::Database& database, const QString& usr, qint64 exceptKey = -1);

// A new user with every page and tool bar allowed, in one transaction; returns its key.
// The password is stored as a hash. Throws db::Error when the name is empty or taken.
qint64 createUser(db::Database& database, const QString& usr, const QString& nama, const QString& typedPassword);

// Gives the active user of this name (case and surrounding blanks ignored) a new password, stored as a
// hash. Returns how many users were changed: 0 when there is no such user.
int resetPassword(db::Database& database, const QString& usr, const QString& typedPassword);

} // namespace useraccounts
