#pragma once

#include "common/report/schoolheader.h"

namespace db {
class Database;
}

namespace reports {

// The school's identity (tidentitas, row 1) as the reports print it at their head.
report::SchoolHeader schoolIdentity(db::Database& database);

} // namespace reports
