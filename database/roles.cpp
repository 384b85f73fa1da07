/*
 * Tells whether the connected role is a database superuser, and gives the status-bar warning text.
 */
#include "database/roles.h"
#include "database/queries.h"

namespace db {

bool connectedAsSuperuser(Database& database) {
    // When no row matches, the null value converts to false.
    return queryValue(database, QStringLiteral("select rolsuper from pg_roles where rolname = current_user")).toBool();
}

QString superuserNotice() {
    return QStringLiteral("Terhubung sebagai superuser database: gunakan role program (kalvoro_app)");
}

} // namespace db
