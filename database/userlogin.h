#pragma once

#include <QString>
#include <optional>

namespace db {
class Database;
}

// The user whose name and password these are: the first active user whose name matches (case and
// surrounding blanks ignored) and whose stored password verifies. A password still kept in clear is
// replaced by its hash on the way. Both programs' logins use it.
std::optional<qint64> findLoginUser(db::Database& database, const QString& user, const QString& typedPassword);
