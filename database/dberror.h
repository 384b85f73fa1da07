#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// What a failure means for the user: most are shown with the server's text; a lost connection and a
// time-out while another workstation holds the data each get one plain message of their own.
enum class ErrorKind { Other, ConnectionLost, Busy };

// A failed database action, carrying the server's own message for the error box.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, ErrorKind kind = ErrorKind::Other)
        : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind) {}
    const QString& message() const { return m_message; }
    ErrorKind kind() const { return m_kind; }

private:
    QString m_message;
    ErrorKind m_kind;
};

} // namespace db
