#include "admin/core/savingspassword.h"
#include "database/dberror.h"
#include "database/queries.h"

#include <sodium.h>

namespace savingspassword {

namespace {
QByteArray normalised(const QString& typed) {
    return typed.trimmed().toUtf8();
}

void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw db::Error(QStringLiteral("Pustaka kriptografi tidak dapat dimulai."));
}
} // namespace

QString hash(const QString& typed) {
    ensureSodium();
    const QByteArray text = normalised(typed);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, text.constData(), static_cast<unsigned long long>(text.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw db::Error(QStringLiteral("Password tidak dapat diproses (memori tidak cukup)."));
    return QString::fromLatin1(out);
}

bool verify(const QString& stored, const QString& typed) {
    if (!stored.startsWith(QLatin1String("$argon2")))
        return false;
    ensureSodium();
    const QByteArray hashed = stored.toLatin1();
    const QByteArray text = normalised(typed);
    return crypto_pwhash_str_verify(hashed.constData(), text.constData(),
                                    static_cast<unsigned long long>(text.size())) == 0;
}

QString defaultPassword(const QString& noinduk, const QString& suffix) {
    return noinduk.trimmed() + suffix;
}

QString suffix(db::Database& database) {
    const QVariant value =
        db::queryValue(database, QStringLiteral("select sufikspassword from public.tstabungan where kode=1"));
    if (value.isNull())
        throw db::Error(QStringLiteral("Setting sufiks password tabungan belum ada di database."));
    return value.toString();
}

QString defaultHash(db::Database& database, const QString& noinduk) {
    return hash(defaultPassword(noinduk, suffix(database)));
}

bool isDefault(const QString& stored, const QString& noinduk, const QString& suffix) {
    return stored.trimmed().isEmpty() || verify(stored, defaultPassword(noinduk, suffix));
}

} // namespace savingspassword
