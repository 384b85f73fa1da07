/*
 * Keeps login names unique among active users, and writes new users and new passwords. Names are
 * compared trimmed and upper-cased, and neither the row with key 0 nor deleted rows ever count.
 * createUser runs the name check under claimName's lock inside its own transaction, so the check
 * and the insert belong together. resetPassword is a single update with no lock.
 */
#include "admin/core/useraccounts.h"
#include "admin/core/password.h"
#include "admin/core/rights.h"
#include "database/dberror.h"
#include "database/keys.h"
#include "database/queries.h"

namespace useraccounts {

namespace {
const QString userTable = QStringLiteral("public.tuser");
}

// exceptKey leaves one user's own row out, so an edit that keeps its name is not reported as
// taken; the default -1 excludes no row.
bool nameTaken(db::Database& database, const QString& usr, qint64 exceptKey) {
    return db::queryValue(database,
                          QStringLiteral("select count(*) from tuser where upper(usr)=:u and kode<>0 and kode<>:k "
                                         "and not isdelete"),
                          {{QStringLiteral("u"), usr.trimmed().toUpper()}, {QStringLiteral("k"), exceptKey}})
               .toInt() > 0;
}

void claimName(db::Database& database, const QString& usr, qint64 exceptKey) {
    // The lock comes before the count, so a second desk saving the same name waits for this
    // transaction and then counts the first desk's row.
    db::lockKeys(database, userTable);
    if (nameTaken(database, usr, exceptKey))
        throw db::Error(QStringLiteral("Pengguna %1 sudah ada.").arg(usr.trimmed()));
}

qint64 createUser(db::Database& database, const QString& usr, const QString& nama, const QString& typedPassword) {
    // Checked before hashing, so an empty name costs no hash and no transaction.
    if (usr.trimmed().isEmpty())
        throw db::Error(QStringLiteral("Nama pengguna kosong."));
    // Hashing takes a moment; it is done before the lock so other desks do not wait for it.
    const QString hashed = password::hash(typedPassword);
    db::Transaction transaction(database);
    claimName(database, usr);
    const qint64 key = db::insertRow(database, userTable,
                                     {{QStringLiteral("usr"), usr.trimmed()},
                                      {QStringLiteral("nama"), nama.trimmed()},
                                      {QStringLiteral("pwd"), hashed},
                                      {QStringLiteral("isdelete"), false}});
    // Rights rows of a deleted user stay in the table; a new user who gets that user's key must not
    // inherit them.
    db::RunCommand(database, QStringLiteral("delete from tmenu where kodeuser=:k"), {{QStringLiteral("k"), key}});
    rights::createRights(database, key);
    transaction.commit();
    return key;
}

int resetPassword(db::Database& database, const QString& usr, const QString& typedPassword) {
    // A blank name returns 0 without running the update.
    if (usr.trimmed().isEmpty())
        return 0;
    const QSqlQuery done = db::exec(
        database, QStringLiteral("update tuser set pwd=:p where upper(usr)=:u and kode<>0 and not isdelete"),
        {{QStringLiteral("p"), password::hash(typedPassword)}, {QStringLiteral("u"), usr.trimmed().toUpper()}});
    // Counts every matching active row, so the result can exceed 1 when several active users share
    // the name once trimmed and upper-cased.
    return done.numRowsAffected();
}

} // namespace useraccounts
