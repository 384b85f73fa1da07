#pragma once

#include "updater/scriptrunner.h"

#include <QList>
#include <QObject>
#include <QTimer>

class QThread;

namespace kestrum {

// Runs a script on a thread of its own, so that the window keeps painting and can stop it. The window
// must not use the connection until finished() is delivered.
class ScriptJob : public QObject {
    Q_OBJECT
public:
    ScriptJob(PGconn* connection, const QList<SqlStatement>& statements, QObject* parent = nullptr);
    // Cancels a script still running and waits for it.
    ~ScriptJob() override;

    void start();
    // Cancels the statement running on the server and starts no further one.
    void cancel();
    bool isRunning() const { return m_running; }
    bool cancelRequested() const { return m_canceller.requested(); }
    // How the run ended; valid once finished() was delivered.
    const ScriptResult& result() const { return m_result; }

signals:
    void progress(int index, int total);
    void finished();

private:
    PGconn* m_connection;
    const QList<SqlStatement> m_statements;
    Canceller m_canceller;
    QThread* m_thread = nullptr;
    // A cancel request that reached the server between two statements stopped nothing: it is sent
    // again until the run ends.
    QTimer m_resend;
    ScriptResult m_result;
    bool m_running = false;
};

} // namespace kestrum
