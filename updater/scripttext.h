#pragma once

#include <QByteArray>
#include <QString>

namespace kestrum {

// The text of a script or schema file, or why it cannot be run. Only UTF-8 is taken (a leading byte-order
// mark is skipped): a NUL byte would cut a statement short on its way to the server (`... \0where kode=3`
// became an update of every row), and text in another encoding would reach the database changed.
struct ScriptText {
    QString text;
    // Empty when the file can be run; otherwise the message for the user.
    QString refusal;
    bool ok() const { return refusal.isEmpty(); }
};

ScriptText decodeScript(const QByteArray& bytes);

} // namespace kestrum
