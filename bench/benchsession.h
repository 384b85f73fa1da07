#pragma once

#include "admin/core/session.h"
#include "database/queries.h"

namespace bench {

// The administrator (user 1) logged in to the school's configured current year, as the login does it.
inline Session administratorSession(db::Database& database) {
    Session session;
    const qint64 year =
        db::queryValue(database, QStringLiteral("select kodethnpelajaran from tsthnpelajaran where kode=1"))
            .toLongLong();
    startSession(session, database, 1, year);
    return session;
}

} // namespace bench
