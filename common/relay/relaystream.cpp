/*
 * Cuts one connection's bytes into pieces, each either a whole message or bytes that belong to no
 * message. take() appends a read to m_buffer, and cut() hands out everything that is already
 * complete, in order. It keeps back an unfinished message, or a tail that could still turn into
 * the start marker. flush() runs the same cut with final set, so nothing stays behind. Pieces
 * outside a message that hold only whitespace are dropped; message pieces are always handed out.
 */
#include "common/relay/relaystream.h"

namespace relay {

namespace {

const QByteArray kStart = QByteArrayLiteral("| Ananda |");
// Bars of a message with paid items: five quoted fields and the quoted item list.
constexpr int kBars = 12;

// Returns the position of the n-th bar before end, or -1 when there are fewer. The start marker
// itself supplies two of the twelve bars that a message with items has.
qsizetype nthBar(const QByteArray& bytes, qsizetype end, int n) {
    for (qsizetype i = 0; i < end; ++i)
        if (bytes.at(i) == '|' && --n == 0)
            return i;
    return -1;
}

} // namespace

QList<Stream::Piece> Stream::take(const QByteArray& bytes) {
    m_buffer += bytes;
    return cut(false);
}

QList<Stream::Piece> Stream::flush() {
    return cut(true);
}

QList<Stream::Piece> Stream::cut(bool final) {
    QList<Piece> out;
    const auto emitPiece = [&out](const QByteArray& bytes, bool message) {
        if (message || !bytes.trimmed().isEmpty())
            out.append({bytes, message});
    };
    for (;;) {
        const qsizetype start = m_buffer.indexOf(kStart);
        if (start < 0) {
            // Only an end of the buffer that begins the start of a message can still become one.
            qsizetype keep = final ? 0 : qMin(m_buffer.size(), kStart.size() - 1);
            while (keep > 0 && !m_buffer.endsWith(kStart.left(keep)))
                --keep;
            emitPiece(m_buffer.left(m_buffer.size() - keep), false);
            m_buffer.remove(0, m_buffer.size() - keep);
            break;
        }
        if (start > 0) {
            emitPiece(m_buffer.left(start), false);
            m_buffer.remove(0, start);
        }
        // The search starts at 1 so that it skips the marker this message begins with.
        const qsizetype next = m_buffer.indexOf(kStart, 1);
        const qsizetype unitEnd = next < 0 ? m_buffer.size() : next;
        // Bars are counted only up to the next marker, so a message without items never borrows
        // the bars of the message after it.
        const qsizetype lastBar = nthBar(m_buffer, unitEnd, kBars);
        if (lastBar >= 0) {
            emitPiece(m_buffer.left(lastBar + 1), true);
            m_buffer.remove(0, lastBar + 1);
            continue;
        }
        // With too few bars, the message ends where the next one begins, or at the end of the
        // buffer on flush.
        if (next >= 0 || final) {
            emitPiece(m_buffer.left(unitEnd), true);
            m_buffer.remove(0, unitEnd);
            continue;
        }
        // The message is still open. Once it exceeds maxPending it is handed out as bytes outside
        // a message and forgotten.
        if (m_buffer.size() > maxPending) {
            emitPiece(m_buffer, false);
            m_buffer.clear();
        }
        break;
    }
    return out;
}

} // namespace relay
