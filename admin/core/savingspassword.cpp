/*
 * Hashes and checks savings passwords and derives each student's default password. Every path
 * trims the typed text and encodes it as UTF-8 before hashing, so hash, verify, defaultHash and
 * isDefault agree on what was typed.
 */
#include "admin/core/savingspassword.h"
#include "admin/core/password.h"
#include "database/dberror.h"
#include "database/queries.h"

namespace savingspassword {

namespace {
QByteArray normalised(const QString& typed) {
    return typed.trimmed().toUtf8();
}
} // namespace

QString hash(const QString& typed) {
    return password::hashText(normalised(typed));
}

bool verify(const QString& stored, const QString& typed) {
    return password::verifyText(stored, normalised(typed));
}

QString defaultPassword(const QString& noinduk, const QString& suffix) {
    return noinduk.trimmed() + suffix;
}

QString suffix(db::Database& database) {
    // Only row kode=1 is read; a null value throws instead of yielding an empty suffix.
    const QVariant value =
        db::queryValue(database, QStringLiteral("select sufikspassword from public.tstabungan where kode=1"));
    if (value.isNull())
        throw db::Error(QStringLiteral("Setting sufiks password tabungan belum ada di database."));
    return value.toString();
}

QString defaultHash(db::Database& database, const QString& noinduk) {
    return password::hashText(normalised(defaultPassword(noinduk, suffix(database))), password::Cost::KnownValue);
}

// A blank stored value counts as the default before any hash check; for example, "  " with noinduk
// "123" returns true without hashing.
bool isDefault(const QString& stored, const QString& noinduk, const QString& suffix) {
    return stored.trimmed().isEmpty() || verify(stored, defaultPassword(noinduk, suffix));
}

} // namespace savingspassword
