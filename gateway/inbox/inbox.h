#pragma once

#include "database/database.h"

#include <QString>

// A received SMS: stored in the inbox and, when its text is a keyword of the sender's child, answered
// through the outbox, both in one transaction.
namespace inbox {

struct Received {
    qint64 inboxKey = 0;
    // Empty when the message is not answered.
    QString reply;
    qint64 outboxKey = 0;
    // A keyword of a student asked from a number that is not the guardian's: not answered, noted.
    bool notGuardian = false;
};

// The inbox's note on such a message.
inline const QString kNotGuardian = QStringLiteral("Bukan nomor wali; tidak dijawab");

// Stores the message (tsmsmasuk, today's date) and queues its reply. The reply comes from the first of
// the monthly, installment and per-item views that holds the keyword for the sender's child. Throws
// db::Error when the message cannot be stored (nothing is queued then).
Received receive(db::Database& database, const QString& number, const QString& text);

} // namespace inbox
