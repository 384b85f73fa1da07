#pragma once

#include "gateway/relay/allowlist.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>

// The server the payment desks write their notices to. Each connection keeps its own buffer, cut into
// whole messages; a connection from an address outside the allow-list is closed at once.
class RelayServer : public QObject {
    Q_OBJECT
public:
    explicit RelayServer(QObject* parent = nullptr);

    // Stops listening and closes every connection, then listens on the port (all addresses).
    bool listen(quint16 port);
    void close();
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }

    AllowList allowList;
    // How long a message without items is awaited after its last byte, in case more follows.
    int quietMs = 1500;

Q_SIGNALS:
    // A piece that begins like a message (the receiver checks its fields).
    void received(const QByteArray& message, const QString& peer);
    // Bytes that belong to no message.
    void dropped(const QByteArray& bytes, const QString& peer);
    void refused(const QString& peer);

private:
    void accept();

    QTcpServer m_server;
};
