/*
 * Runs runScript on a QThread of its own and relays its progress and its end as signals. start()
 * creates the thread only once. cancel() sends a cancel request and repeats it every 500 ms
 * through m_resend, until the thread's finished handler stops the timer.
 */
#include "updater/scriptjob.h"

#include <QThread>

namespace kestrum {

ScriptJob::ScriptJob(PGconn* connection, const QList<SqlStatement>& statements, QObject* parent)
    : QObject(parent), m_connection(connection), m_statements(statements), m_canceller(connection) {
    m_resend.setInterval(500);
    connect(&m_resend, &QTimer::timeout, this, [this] { m_canceller.cancel(); });
}

ScriptJob::~ScriptJob() {
    if (!m_thread)
        return;
    if (!m_thread->isFinished())
        m_canceller.cancel();
    // The thread's lambda writes m_result and uses this object's members, so it must end before
    // they are destroyed.
    m_thread->wait();
    delete m_thread;
}

void ScriptJob::start() {
    if (m_thread)
        return;
    m_running = true;
    m_thread = QThread::create([this] {
        m_result = runScript(
            m_connection, m_statements, [this](int index, int total) { emit progress(index, total); }, &m_canceller);
    });
    connect(m_thread, &QThread::finished, this, [this] {
        m_resend.stop();
        m_running = false;
        emit finished();
    });
    m_thread->start();
}

void ScriptJob::cancel() {
    if (!m_running || m_canceller.requested())
        return;
    m_canceller.cancel();
    m_resend.start();
}

} // namespace kestrum
