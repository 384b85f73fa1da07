#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace db {
class Database;
}

// Cash receipts and disbursements in the journal, and the posting of fee payments to the cash book.
// A cash entry is one header (tmtransaksi) and one line (tdtransaksi), stored together or not at all.
namespace cash {

enum class Kind { Receipt, Disbursement };

// Whole rupiah of a stored amount (the journal keeps double precision).
qint64 rupiah(const QVariant& amount);

// One cash entry as the input window shows it.
struct Entry {
    qint64 header = 0; // tmtransaksi.kode; 0 for a new entry
    QDate date;
    qint64 account = 0; // koderoot3; 0 when none is chosen
    qint64 feeType = 0; // kodejenispembayaran of the bookkeeping item
    qint64 item = 0;    // kodeuraianpembayaran of the bookkeeping item
    QString description;
    qint64 amount = 0;
};

// The message that names what is missing, empty when the entry can be saved.
QString missingInput(const Entry& entry);

// The stored entry of a header (its first line). Throws db::Error when the entry is gone.
Entry loadEntry(db::Database& database, Kind kind, qint64 header);

// Stores a new entry (header and line, posted at once, recorded by the user) or the edited values of
// an existing one; returns the header's key. Throws db::Error and stores nothing when it fails.
qint64 saveEntry(db::Database& database, Kind kind, const Entry& entry, qint64 user);

// Whether the line was written by a fee window (such lines are not edited as cash entries).
bool isFeeLine(db::Database& database, qint64 line);

// Posts every unposted journal line with the given day, all or none; returns how many were posted.
// Lines another workstation posts at the same time are posted once, with that workstation's day.
int postPayments(db::Database& database, const QDate& day);

} // namespace cash
