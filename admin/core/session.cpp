/*
 * Loads the user's and the year's rows and names the user and workstation to the database for
 * auditing. Only then does it fill the session's login fields, so a call that throws before that
 * point leaves those fields as they were.
 */
#include "admin/core/session.h"
#include "database/queries.h"

#include <QSysInfo>

void startSession(Session& session, db::Database& database, qint64 userKey, qint64 yearKey) {
    const auto user = db::queryRows(database, QStringLiteral("select * from public.tuser where kode=:k"),
                                    {{QStringLiteral("k"), userKey}});
    const auto year = db::queryRows(database, QStringLiteral("select * from tmthnpelajaran where kode=:k"),
                                    {{QStringLiteral("k"), yearKey}});
    // The host name is taken only while the field is empty, and is then kept for later logins.
    if (session.workstation.isEmpty())
        session.workstation = QSysInfo::machineHostName();
    // Through the one function that refuses a name tuser does not hold.
    db::queryValue(database, QStringLiteral("select public.set_audit_identity(:u, :w)"),
                   {{QStringLiteral("u"), user.value(0).value(QStringLiteral("usr")).toString()},
                    {QStringLiteral("w"), session.workstation}});
    session.adouser = user.value(0);
    session.adomthnpelajaran = year.value(0);
    session.kodeuserlogin = userKey;
    session.kodethnpelajaranlogin = yearKey;
    // loggedIn is set last, after every other field has been written.
    session.loggedIn = true;
}
