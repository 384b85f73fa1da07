#pragma once

#include "gateway/outbox/outbox.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;

namespace lorvani {

// The sending part every broadcast window shares: asks "Kirim n SMS?", queues the messages as one batch in
// one transaction, then shows how many went out, failed and still wait, with "Hentikan" for the rest.
class BatchSender : public QObject {
    Q_OBJECT
public:
    BatchSender(db::Database& database, OutboxSender* sender, QWidget* window);

    QLabel* progressLabel;
    QPushButton* stopButton;
    qint64 batch = 0;

    // False when the user said no or nothing could be queued.
    bool send(const QList<outbox::Message>& messages);
    void stop();
    // Reads the batch's counts afresh.
    void refresh();

private:
    db::Database& m_db;
    OutboxSender* m_sender;
    QWidget* m_window;
    QTimer m_poll;
};

} // namespace lorvani
