#include "database/userlogin.h"
#include "database/password.h"
#include "database/queries.h"

std::optional<qint64> findLoginUser(db::Database& database, const QString& user, const QString& typedPassword) {
    // Several active users may share a name. They are tried in kode order and the first that
    // verifies wins; kode 0 and deleted users are skipped.
    const auto rows = db::queryRows(
        database,
        QStringLiteral("select kode, pwd from tuser where upper(usr)=:u and kode<>0 and not isdelete order by kode"),
        {{QStringLiteral("u"), user.trimmed().toUpper()}});
    for (const QSqlRecord& row : rows) {
        bool rehash = false;
        if (!password::verify(row.value(1).toString(), typedPassword, &rehash))
            continue;
        const qint64 key = row.value(0).toLongLong();
        // The new value is password::hash of the normalised text, so the next login takes the hash
        // path.
        if (rehash)
            db::RunCommand(database, QStringLiteral("update tuser set pwd=:p where kode=:k"),
                           {{QStringLiteral("p"), password::hash(typedPassword)}, {QStringLiteral("k"), key}});
        return key;
    }
    return std::nullopt;
}
