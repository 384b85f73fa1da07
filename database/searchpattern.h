#pragma once

#include <QString>

namespace db {

// What a search box is matched with: its trimmed, upper-cased text between "%" signs, for
// "upper(column) like :pattern". Bound as a value, so a quote in it is data.
QString searchPattern(const QString& typed);

// A code typed or scanned into a box, for "upper(barcode)=:code".
QString codeKey(const QString& typed);

} // namespace db
