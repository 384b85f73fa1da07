#pragma once

#include <QString>

namespace academics {

// The windows' texts are written in UTF-8 in the source.
inline QString s(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace academics
