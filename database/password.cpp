/*
 * Hashes and checks login passwords with libsodium's Argon2 string format, after trimming and
 * upper-casing what was typed. The library is started once per process before any use, and a
 * failure there or in hashing becomes db::Error. verify also accepts a stored value kept in clear,
 * compares it the same normalised way, and tells the caller through needsRehash that it should be
 * replaced. generate draws random characters from a reduced alphabet.
 */
#include "database/password.h"
#include "database/dberror.h"

#include <sodium.h>

namespace password {

namespace {
QByteArray normalised(const QString& typed) {
    return typed.trimmed().toUpper().toUtf8();
}

void ensureSodium() {
    // A function-local static, so sodium_init runs on the first call only and its result is reused
    // by every later call.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw db::Error(QStringLiteral("Pustaka kriptografi tidak dapat dimulai."));
}
} // namespace

bool isHash(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2"));
}

QString hash(const QString& typed) {
    return hashText(normalised(typed));
}

QString hashText(const QByteArray& text, Cost cost) {
    ensureSodium();
    // Secret takes the interactive limits and any other cost takes the minimum. The limits are
    // written into the output string, so verifyText needs no cost argument.
    const bool secret = cost == Cost::Secret;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, text.constData(), static_cast<unsigned long long>(text.size()),
                          secret ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN,
                          secret ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN) != 0)
        throw db::Error(QStringLiteral("Password tidak dapat diproses (memori tidak cukup)."));
    // The hash string is plain ASCII, so Latin-1 conversion keeps it unchanged.
    return QString::fromLatin1(out);
}

bool verify(const QString& stored, const QString& typed, bool* needsRehash) {
    if (needsRehash)
        *needsRehash = false;
    if (stored.isEmpty())
        return false;
    if (!isHash(stored)) {
        // For example, a stored "abc " matches a typed "ABC".
        const bool same = stored.trimmed().toUpper() == typed.trimmed().toUpper();
        if (needsRehash)
            *needsRehash = same;
        return same;
    }
    return verifyText(stored, normalised(typed));
}

bool verifyText(const QString& stored, const QByteArray& text) {
    // A clear-text value never verifies here; only verify accepts those.
    if (!isHash(stored))
        return false;
    ensureSodium();
    const QByteArray hashed = stored.toLatin1();
    return crypto_pwhash_str_verify(hashed.constData(), text.constData(),
                                    static_cast<unsigned long long>(text.size())) == 0;
}

QString generate(int length) {
    ensureSodium();
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]);
    return out;
}

} // namespace password
