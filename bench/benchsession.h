#pragma once

#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "bench/benchtools.h"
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

// A benchmark of the program's windows: message boxes counted and printed, the data module connected
// (as bench::connect connects), the administrator logged in.
struct Desk {
    CountingDialogs dialogs;
    Tfmodul modul;
    Session session;

    Desk() { Dialogs::install(&dialogs); }
    // False, with the server's message on stderr, when the database cannot be opened.
    bool open(const QString& dbname) {
        if (!connect(modul.Connection, dbname))
            return false;
        session = administratorSession(modul.Connection);
        return true;
    }
};

} // namespace bench
