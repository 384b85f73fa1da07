#pragma once

#include "database/database.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class Modem;

// The outbox (tsmskeluar): every SMS the gateway sends is queued first and sent by OutboxSender.
namespace outbox {

inline const QString kWaiting = QStringLiteral("MENUNGGU");
inline const QString kSent = QStringLiteral("TERKIRIM");
inline const QString kFailed = QStringLiteral("GAGAL");
inline const QString kStopped = QStringLiteral("DIHENTIKAN");
// Some parts of a long message went out and a later one did not (or the modem's answer never came):
// not sent again without a person's decision.
inline const QString kPartial = QStringLiteral("GAGAL sebagian");
// Found waiting far too long when the gateway connected: sent only once a person releases it.
inline const QString kHeld = QStringLiteral("DITAHAN");

// Where a message comes from (column sumber).
inline const QString kRelay = QStringLiteral("relay");
inline const QString kAutoReply = QStringLiteral("autoreply");
inline const QString kBroadcast = QStringLiteral("broadcast");
inline const QString kTest = QStringLiteral("test");

// A claim older than this is taken to be left by a gateway that stopped in the middle of sending.
constexpr int kStaleClaimSeconds = 600;

struct Message {
    QString number;
    QString text;
};

// Queues one message; returns its key. Joins an open transaction.
qint64 queue(db::Database& database, const QString& source, const QString& number, const QString& text,
             const QVariant& inboxKey = QVariant());
// Queues a broadcast in one transaction under a new batch number, which it returns.
qint64 queueBatch(db::Database& database, const QString& source, const QList<Message>& messages);
// Stops the rows of the batch that still wait; returns how many. A row the modem is sending right now
// is not stopped.
int stopBatch(db::Database& database, qint64 batch);
// Stops one waiting row; false when it no longer waits.
bool stop(db::Database& database, qint64 key);
// Puts a failed, stopped, partly sent or held row back in the queue with fresh attempts; false when it is
// none of these.
bool resend(db::Database& database, qint64 key);
// Holds the waiting rows queued more than `hours` ago and not being sent; returns how many.
int holdOld(db::Database& database, int hours);

struct BatchCounts {
    int sent = 0;
    int failed = 0;
    int waiting = 0;
    int stopped = 0;
};
BatchCounts batchCounts(db::Database& database, qint64 batch);

// True when the number has at least one digit (anything else cannot reach a phone).
bool usableNumber(const QString& number);

} // namespace outbox

// Sends the outbox, oldest due row first. A row is claimed in the database before the modem is asked,
// so a second gateway on the same database skips it; a failed attempt is tried again after
// retrySeconds, at most `retries` attempts in all, then the row is GAGAL with the modem's error text.
class OutboxSender : public QObject {
    Q_OBJECT
public:
    using ModemSource = std::function<Modem*()>;
    OutboxSender(db::Database& database, ModemSource modem, QObject* parent = nullptr);

    int retries = 3;
    int retrySeconds = 60;

    // Sends the oldest due row (only that row when `only` is given); false when none is due (or the
    // database cannot answer).
    bool sendNext(qint64 only = 0);
    // Sends until nothing is due; returns how many rows were tried. Calls made while it works (the modem
    // keeps events running) return 0 at once.
    int work();

Q_SIGNALS:
    // One attempt's outcome; error is empty when the modem took the message.
    void attempted(qint64 key, const QString& number, const QString& text, bool sent, const QString& error);
    void event(const QString& line);

private:
    db::Database& m_db;
    ModemSource m_modem;
    bool m_working = false;
};
