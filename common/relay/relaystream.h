#pragma once

#include <QByteArray>
#include <QList>

namespace relay {

// Cuts one connection's byte stream into messages. The format has no separator: a message begins with
// "| Ananda |" and is whole at its twelfth bar (with paid items), or, without items, once the next message
// begins, the connection closes or nothing more came for a while (the caller then calls flush()).
// So a message split over several reads is kept until it is whole, and two in one read stay two.
class Stream {
public:
    struct Piece {
        QByteArray bytes;
        bool message = false; // false: bytes that belong to no message
    };

    // Appends what one read delivered and returns what is now complete, in order.
    QList<Piece> take(const QByteArray& bytes);
    // The rest of the buffer, taken as it is.
    QList<Piece> flush();
    // Something is waiting for more bytes.
    bool pending() const { return !m_buffer.isEmpty(); }

    // Unfinished text beyond this is dropped; a notice is far smaller.
    static constexpr qsizetype maxPending = 64 * 1024;

private:
    QList<Piece> cut(bool final);
    QByteArray m_buffer;
};

} // namespace relay
