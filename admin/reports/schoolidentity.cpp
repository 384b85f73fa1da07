/*
 * Reads the identity row with kode 1 into a report header; without that row the header is
 * default-built.
 */
#include "admin/reports/schoolidentity.h"
#include "database/queries.h"

namespace reports {

report::SchoolHeader schoolIdentity(db::Database& database) {
    const auto rows = db::queryRows(database, QStringLiteral("select * from tidentitas where kode=1"));
    return rows.isEmpty() ? report::SchoolHeader() : report::schoolHeaderFrom(rows.first());
}

} // namespace reports
