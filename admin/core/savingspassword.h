#pragma once

#include <QString>

namespace db {
class Database;
}

// Savings passwords (tsiswa.pass) are kept as Argon2id hashes. Surrounding blanks of what is typed do
// not matter; letter case does, so "Rahasia" and "rahasia" are two passwords.
namespace savingspassword {

QString hash(const QString& typed);
// True when the stored hash belongs to the typed password; an empty stored value verifies nothing.
bool verify(const QString& stored, const QString& typed);

// The password every student starts with: the registration number followed by the school's suffix.
QString defaultPassword(const QString& noinduk, const QString& suffix);
// The suffix setting (tstabungan, row 1).
QString suffix(db::Database& database);
// What a new or reset student's `pass` holds: the hash of the default password, never the text. The
// default is no secret (number and suffix), so it is hashed at the least cost; a chosen password at the
// full cost.
QString defaultHash(db::Database& database, const QString& noinduk);
// Whether the stored value is still the default password (an empty value counts as the default: the
// student has never chosen one).
bool isDefault(const QString& stored, const QString& noinduk, const QString& suffix);

} // namespace savingspassword
