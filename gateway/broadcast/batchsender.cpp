/*
 * Sends one broadcast batch for a window. send asks for confirmation, queues the messages and
 * starts a one-second poll. refresh writes the batch counts into the label and enables the stop
 * button while messages wait, and stop asks the outbox to stop the batch. The sender's attempted
 * signal also calls refresh, so the label follows each attempt as well as the timer.
 */
#include "gateway/broadcast/batchsender.h"
#include "common/dialogs.h"

#include <QLabel>
#include <QPushButton>

namespace lorvani {

// The label and the button are children of the window, which lays them out. This object is a child
// of the window too.
BatchSender::BatchSender(db::Database& database, OutboxSender* sender, QWidget* window)
    : QObject(window), progressLabel(new QLabel(window)),
      stopButton(new QPushButton(QStringLiteral("Hentikan"), window)), m_db(database), m_sender(sender),
      m_window(window) {
    progressLabel->setObjectName(QStringLiteral("lbprogres"));
    stopButton->setObjectName(QStringLiteral("btnhentikan"));
    // The button stays disabled until refresh finds waiting messages.
    stopButton->setEnabled(false);
    connect(stopButton, &QPushButton::clicked, this, &BatchSender::stop);
    m_poll.setInterval(1000);
    connect(&m_poll, &QTimer::timeout, this, &BatchSender::refresh);
    if (m_sender)
        connect(m_sender, &OutboxSender::attempted, this, &BatchSender::refresh);
}

bool BatchSender::send(const QList<outbox::Message>& messages) {
    if (messages.isEmpty())
        return false;
    if (!Dialogs::instance().confirm(m_window, QStringLiteral("Kirim %1 SMS?").arg(messages.size())))
        return false;
    if (!guarded(m_window, [&] { batch = outbox::queueBatch(m_db, outbox::kBroadcast, messages); }))
        return false;
    refresh();
    m_poll.start();
    // The gateway's own timer would pick the batch up too; starting now saves the wait.
    if (m_sender)
        QTimer::singleShot(0, m_sender, [s = m_sender] { s->work(); });
    return true;
}

void BatchSender::stop() {
    if (batch > 0)
        guarded(m_window, [this] { outbox::stopBatch(m_db, batch); });
    refresh();
}

void BatchSender::refresh() {
    // Before any batch has been queued there is nothing to read.
    if (batch <= 0)
        return;
    outbox::BatchCounts c;
    if (!guarded(m_window, [&] { c = outbox::batchCounts(m_db, batch); })) {
        // When reading fails the poll stops, so the same failure does not repeat every second.
        m_poll.stop();
        return;
    }
    QString text = QStringLiteral("Terkirim %1, gagal %2, menunggu %3").arg(c.sent).arg(c.failed).arg(c.waiting);
    if (c.stopped > 0)
        text += QStringLiteral(", dihentikan %1").arg(c.stopped);
    progressLabel->setText(text);
    stopButton->setEnabled(c.waiting > 0);
    // For example, 10 sent, 2 failed and 0 waiting shows "Terkirim 10, gagal 2, menunggu 0",
    // disables the button and ends polling.
    if (c.waiting == 0)
        m_poll.stop();
}

} // namespace lorvani
