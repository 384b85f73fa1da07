#pragma once

#include "gateway/relay/allowlist.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

// The server the payment desks write their notices to. Each connection keeps its own buffer, cut into
// whole messages; a connection from an address outside the allow-list is closed at once. One address
// holds at most `maxConnections` connections and hands over at most `perMinute` notices a minute; a
// connection that sends nothing for `idleMs` is closed (a desk reconnects when it next sends).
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
    int connectionCount() const;

    AllowList allowList;
    // How long a message without items is awaited after its last byte, in case more follows.
    int quietMs = 1500;
    int perMinute = 30;
    int maxConnections = 5;
    int idleMs = 60000;

Q_SIGNALS:
    // A piece that begins like a message (the receiver checks its fields).
    void received(const QByteArray& message, const QString& peer);
    // Bytes that belong to no message.
    void dropped(const QByteArray& bytes, const QString& peer);
    // A connection closed at once, with the reason.
    void refused(const QString& peer, const QString& reason);
    // A whole notice not handed over: its address sent more than perMinute in the last minute.
    void limited(const QByteArray& message, const QString& peer);

private:
    void accept();
    bool withinRate(const QString& peer);

    QTcpServer m_server;
    QHash<QString, int> m_connections;
    QHash<QString, QList<QDateTime>> m_recent;
};
