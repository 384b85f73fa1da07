#pragma once

#include "database/database.h"

#include <QString>

namespace db {

// True when the connection's role is a database superuser (an older set-up with "postgres"): the
// programs then bypass every restriction the dedicated role gives, so the status bar says so.
bool connectedAsSuperuser(Database& database);

// The status bar's text for such a connection.
QString superuserNotice();

} // namespace db
