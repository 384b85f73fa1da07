/*
 * Accepts connections from the payment desks, feeds each connection's bytes through its own
 * relay::Stream, and reports every piece as received, dropped or limited. m_connections and
 * m_recent are keyed by the unmapped address text, so all connections from one address share one
 * connection count and one rate window, whether or not the client arrived IPv4-mapped. Each
 * accepted socket owns two single-shot timers. The quiet timer hands over a partial message after
 * quietMs of silence. The idle timer disconnects after idleMs without data. The disconnected
 * handler undoes the count that accept() added.
 */
#include "gateway/relay/relayserver.h"
#include "common/relay/relaystream.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>

RelayServer::RelayServer(QObject* parent) : QObject(parent) {
    m_server.setObjectName(QStringLiteral("ServerSocket1"));
    // The default list is parsed here so the server has an allow-list before any setting is read;
    // a caller may parse its own text afterwards.
    allowList.parse(AllowList::defaultText);
    connect(&m_server, &QTcpServer::newConnection, this, &RelayServer::accept);
    // Out of file handles (or a similar passing error) the server stops accepting for good; it must take
    // the next desk once handles are free again.
    connect(&m_server, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        Q_EMIT refused(QString(), QStringLiteral("koneksi baru tidak dapat diterima: ") + m_server.errorString());
        // The retry waits a second and resumes only while the server still listens, so a close()
        // in the meantime is not undone.
        QTimer::singleShot(1000, this, [this] {
            if (m_server.isListening())
                m_server.resumeAccepting();
        });
    });
}

bool RelayServer::listen(quint16 port) {
    // Closing first drops every client of the previous listen, so a new port never keeps old
    // connections; a failed listen leaves the server closed.
    close();
    return m_server.listen(QHostAddress::Any, port);
}

void RelayServer::close() {
    m_server.close();
    // Sockets taken from nextPendingConnection are children of the server, so this reaches every
    // client still open.
    for (QTcpSocket* client : m_server.findChildren<QTcpSocket*>())
        client->abort();
}

int RelayServer::connectionCount() const {
    // Total over all addresses, e.g. 2 from one desk and 3 from another give 5.
    int n = 0;
    for (const int count : m_connections)
        n += count;
    return n;
}

bool RelayServer::withinRate(const QString& peer) {
    // Sliding one-minute window per address: times are appended in order, so expired ones are
    // always at the front. With perMinute 30 and 30 times under 60000 ms old, the 31st is refused
    // and not recorded, so refusals do not extend the block.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QDateTime>& times = m_recent[peer];
    while (!times.isEmpty() && times.first().msecsTo(now) >= 60000)
        times.removeFirst();
    if (times.size() >= perMinute)
        return false;
    times.append(now);
    return true;
}

void RelayServer::accept() {
    while (QTcpSocket* client = m_server.nextPendingConnection()) {
        const QString peer = unmapped(client->peerAddress()).toString();
        QString refusal;
        // The limit on open connections is checked only after the allow-list check.
        if (!allowList.allows(client->peerAddress()))
            refusal = QStringLiteral("tidak ada di relayallow");
        else if (m_connections.value(peer) >= maxConnections)
            refusal = QStringLiteral("sudah %1 koneksi terbuka dari alamat ini").arg(maxConnections);
        // A refused socket is never counted, so the disconnected handler below is not attached to
        // it.
        if (!refusal.isEmpty()) {
            client->abort();
            client->deleteLater();
            Q_EMIT refused(peer, refusal);
            continue;
        }
        ++m_connections[peer];
        // Shared so the readyRead, quiet and disconnected lambdas all work on the same buffer.
        auto stream = std::make_shared<relay::Stream>();
        // Parented to the client, so both timers are deleted with the socket.
        auto* quiet = new QTimer(client);
        quiet->setSingleShot(true);
        auto* idle = new QTimer(client);
        idle->setSingleShot(true);
        // Only pieces that are messages count toward the rate; stray bytes are reported as dropped
        // without using up the allowance.
        const auto hand = [this, peer](const QList<relay::Stream::Piece>& pieces) {
            for (const relay::Stream::Piece& piece : pieces) {
                if (!piece.message)
                    Q_EMIT dropped(piece.bytes, peer);
                else if (withinRate(peer))
                    Q_EMIT received(piece.bytes, peer);
                else
                    Q_EMIT limited(piece.bytes, peer);
            }
        };
        connect(client, &QTcpSocket::readyRead, this, [=, this] {
            // Any data restarts the idle countdown. Each read that leaves bytes pending restarts
            // the quiet countdown as well.
            idle->start(idleMs);
            hand(stream->take(client->readAll()));
            if (stream->pending())
                quiet->start(quietMs);
            else
                quiet->stop();
        });
        // Hands over whatever is still buffered once no more bytes arrive within quietMs.
        connect(quiet, &QTimer::timeout, this, [=] { hand(stream->flush()); });
        // What came before the silence is handed over; then the handle is given back.
        connect(idle, &QTimer::timeout, client, [=] { client->disconnectFromHost(); });
        connect(client, &QTcpSocket::disconnected, this, [=, this] {
            // The timers are stopped so neither fires on a socket that is about to be deleted.
            quiet->stop();
            idle->stop();
            if (client->bytesAvailable() > 0)
                hand(stream->take(client->readAll()));
            hand(stream->flush());
            // The entry is removed at zero, so an address with no open connection reads as 0
            // through value().
            if (--m_connections[peer] <= 0)
                m_connections.remove(peer);
            client->deleteLater();
        });
        // Started at once, so a connection that never sends is still closed after idleMs.
        idle->start(idleMs);
    }
}
