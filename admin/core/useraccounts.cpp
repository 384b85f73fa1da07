#include "admin/core/useraccounts.h"
#include "admin/core/password.h"
#include "admin/core/rights.h"
#include "database/dberror.h"
#include "database/keys.h"
#include "database/queries.h"

namespace useraccounts {

bool nameTaken(db::Database& database, const QString& usr, qint64 exceptKey) {
    return db::queryValue(database,
                          QStringLiteral("select count(*) from tuser where upper(usr)=:u and kode<>0 and kode<>:k "
                                         "and not isdelete"),
                          {{QStringLiteral("u"), usr.trimmed().toUpper()}, {QStringLiteral("k"), exceptKey}})
               .toInt() > 0;
}

qint64 createUser(db::Database& database, const QString& usr, const QString& nama, const QString& typedPassword) {
    if (usr.trimmed().isEmpty())
        throw db::Error(QStringLiteral("Nama pengguna kosong."));
    db::Transaction transaction(database);
    if (nameTaken(database, usr))
        throw db::Error(QStringLiteral("Pengguna %1 sudah ada.").arg(usr.trimmed()));
    const qint64 key = db::insertRow(database, QStringLiteral("public.tuser"),
                                     {{QStringLiteral("usr"), usr.trimmed()},
                                      {QStringLiteral("nama"), nama.trimmed()},
                                      {QStringLiteral("pwd"), password::hash(typedPassword)},
                                      {QStringLiteral("isdelete"), false}});
    // Rights rows of a deleted user stay in the table; a new user who gets that user's key must not
    // inherit them.
    db::RunCommand(database, QStringLiteral("delete from tmenu where kodeuser=:k"), {{QStringLiteral("k"), key}});
    rights::createRights(database, key);
    transaction.commit();
    return key;
}

} // namespace useraccounts
