#pragma once

#include <QByteArray>
#include <QString>

// Login passwords are kept as Argon2id hashes. Case and surrounding blanks of what is typed do not
// matter, so the hash is taken of the trimmed, upper-cased text.
namespace password {

QString hash(const QString& typed);
// True when the stored value belongs to the typed password. A stored value that is not a hash (a
// password kept in clear by an older installation) is compared as before and flagged for re-hashing.
bool verify(const QString& stored, const QString& typed, bool* needsRehash = nullptr);
bool isHash(const QString& stored);
// How hard a hash is to reverse. A secret (a password someone chose) takes the interactive cost. A
// value anyone who can read the database computes anyway (the savings default: registration number and
// the stored suffix) gains nothing from that cost and takes the least, so registering or importing many
// students and recognising a default stay quick. The check reads the cost from the stored hash.
enum class Cost { Secret, KnownValue };

// Argon2id of the text exactly as given, and its check: what both the login and the savings passwords
// store, each after its own normalising of what was typed.
QString hashText(const QByteArray& text, Cost cost = Cost::Secret);
bool verifyText(const QString& stored, const QByteArray& text);
// A new random password of letters and digits that are hard to mistake for each other.
QString generate(int length = 12);

} // namespace password
