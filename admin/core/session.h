#pragma once

#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace db {
class Database;
}

// The login values every window reads: who works and in which academic year. They stay set until the
// next successful login; logging out does not clear them.
struct Session {
    QString pathaplikasi;
    qint64 kodeuserlogin = 0;
    qint64 kodethnpelajaranlogin = 0;
    QSqlRecord adouser;          // the user's tuser row
    QSqlRecord adomthnpelajaran; // the login year's tmthnpelajaran row
    // This workstation's name (its host name): what the user staged here for an import is kept apart
    // from what the same login staged at another computer.
    QString workstation;
    bool loggedIn = false;

    QString userName() const { return adouser.value(QStringLiteral("nama")).toString(); }
    QString yearName() const { return adomthnpelajaran.value(QStringLiteral("thnpelajaran")).toString(); }
};

// Starts the session of a user in a year: reads the user's and the year's rows into `session` and names
// the user and this workstation to the database, which the audit triggers record with every change.
// The rights and the main window are the caller's.
void startSession(Session& session, db::Database& database, qint64 userKey, qint64 yearKey);
