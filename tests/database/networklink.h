#pragma once

#include <QHash>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

// A TCP link to the test server's socket that can be cut like a network cable: connections through it
// fail the way a lost network fails them (no message from the server), while the server keeps running.
// It forwards on a thread of its own, so the test may block in a statement meanwhile.
class NetworkLink : public QObject {
    Q_OBJECT
public:
    explicit NetworkLink(const QString& serverSocket) : m_serverSocket(serverSocket) {
        moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(this, &NetworkLink::listen, Qt::BlockingQueuedConnection);
    }
    ~NetworkLink() override {
        // The sockets belong to the link's thread and are closed there.
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (auto it = m_pairs.cbegin(); it != m_pairs.cend(); ++it) {
                    delete it.key();
                    delete it.value();
                }
                m_pairs.clear();
                delete m_server;
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    quint16 port() const { return m_port; }

    // Drops every connection through the link.
    void cut() {
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (auto it = m_pairs.cbegin(); it != m_pairs.cend(); ++it) {
                    it.key()->abort();
                    it.value()->abort();
                }
            },
            Qt::BlockingQueuedConnection);
    }

private:
    void listen() {
        m_server = new QTcpServer(this);
        m_server->listen(QHostAddress::LocalHost);
        m_port = m_server->serverPort();
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = m_server->nextPendingConnection()) {
                client->setParent(nullptr);
                auto* server = new QLocalSocket;
                m_pairs.insert(client, server);
                connect(client, &QTcpSocket::readyRead, server, [client, server] { server->write(client->readAll()); });
                connect(server, &QLocalSocket::readyRead, client,
                        [client, server] { client->write(server->readAll()); });
                server->connectToServer(m_serverSocket);
                server->waitForConnected(5000);
                server->write(client->readAll());
            }
        });
    }

    QString m_serverSocket;
    QThread m_thread;
    QTcpServer* m_server = nullptr;
    QHash<QTcpSocket*, QLocalSocket*> m_pairs;
    quint16 m_port = 0;
};
