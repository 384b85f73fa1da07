#include "gateway/relay/relayserver.h"
#include "common/relay/relaystream.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>

RelayServer::RelayServer(QObject* parent) : QObject(parent) {
    m_server.setObjectName(QStringLiteral("ServerSocket1"));
    allowList.parse(AllowList::defaultText);
    connect(&m_server, &QTcpServer::newConnection, this, &RelayServer::accept);
}

bool RelayServer::listen(quint16 port) {
    close();
    return m_server.listen(QHostAddress::Any, port);
}

void RelayServer::close() {
    m_server.close();
    for (QTcpSocket* client : m_server.findChildren<QTcpSocket*>())
        client->abort();
}

void RelayServer::accept() {
    while (QTcpSocket* client = m_server.nextPendingConnection()) {
        const QString peer = unmapped(client->peerAddress()).toString();
        if (!allowList.allows(client->peerAddress())) {
            client->abort();
            client->deleteLater();
            Q_EMIT refused(peer);
            continue;
        }
        auto stream = std::make_shared<relay::Stream>();
        auto* quiet = new QTimer(client);
        quiet->setSingleShot(true);
        const auto hand = [this, peer](const QList<relay::Stream::Piece>& pieces) {
            for (const relay::Stream::Piece& piece : pieces) {
                if (piece.message)
                    Q_EMIT received(piece.bytes, peer);
                else
                    Q_EMIT dropped(piece.bytes, peer);
            }
        };
        connect(client, &QTcpSocket::readyRead, this, [=, this] {
            hand(stream->take(client->readAll()));
            if (stream->pending())
                quiet->start(quietMs);
            else
                quiet->stop();
        });
        connect(quiet, &QTimer::timeout, this, [=] { hand(stream->flush()); });
        connect(client, &QTcpSocket::disconnected, this, [=] {
            quiet->stop();
            if (client->bytesAvailable() > 0)
                hand(stream->take(client->readAll()));
            hand(stream->flush());
            client->deleteLater();
        });
    }
}
