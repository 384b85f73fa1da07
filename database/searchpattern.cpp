/*
 * Normalises typed search text: it is trimmed and upper-cased, and wrapped in % for a like
 * pattern.
 */
#include "database/searchpattern.h"

namespace db {

QString searchPattern(const QString& typed) {
    return QLatin1Char('%') + typed.trimmed().toUpper() + QLatin1Char('%');
}

QString codeKey(const QString& typed) {
    return typed.trimmed().toUpper();
}

} // namespace db
