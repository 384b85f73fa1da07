#pragma once

#include "admin/fees/paymentrules.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Database;
}

// The one place that writes fee payments into the journal (tmtransaksi + tdtransaksi) and cancels them.
// Every payment action is one transaction: its visit header, when the visit has none yet, and all its
// lines are stored together or not at all.
namespace journal {

// A payment visit as the payment desk fixes it.
struct Visit {
    qint64 period = 0; // kodeperiode
    QDate date;
    qint64 number = 0; // ke
    QString receipt;   // nokwitansi written into a new header
    qint64 year = 0;   // kodethnpelajaran written into a new header
    qint64 user = 0;   // kodeuser written into a new header
};

struct Line {
    qint64 item = 0;       // kodeuraianpembayaran
    qint64 lineAmount = 0; // besarpembayaran: the fee line's amount at the time of payment
    qint64 debet = 0;
    qint64 discount = 0; // potongan
    payment::Descriptions text;
};

// The lines of one press of "Bayar": one fee type, one month, one cancellation key.
struct Action {
    qint64 feeType = 0; // kodejenispembayaran
    qint64 account = 0; // koderoot3, the fee type's account
    qint64 month = 0;   // kodebulan
    QList<Line> lines;
};

struct Written {
    qint64 header = 0;
    qint64 cancellationKey = 0;
    QList<qint64> lines;
};

// The visit number offered for the period on the date (largest ke of its headers that day, plus 1).
qint64 nextVisitNumber(db::Database& database, qint64 period, const QDate& date);

// The receipt number of a visit: the one stored in its header (login year, period, visit number, date)
// when there is one, else the number a new visit of the student gets.
QString visitReceipt(db::Database& database, qint64 year, qint64 period, qint64 number, const QDate& date,
                     const QString& noinduk);

// Finds the visit's header (period, visit number, date) or creates it, and writes the action's lines
// under a cancellation key of its own. Joins an open transaction.
Written writeAction(db::Database& database, const Visit& visit, const Action& action);

enum class CancelOutcome {
    Cancelled,
    Posted, // a line is already in the cash book: nothing removed
    Gone,   // no line of the action is left (cancelled elsewhere)
};

// Removes the lines of one payment action, unless one of them has been posted to the cash book.
CancelOutcome cancelAction(db::Database& database, qint64 header, qint64 cancellationKey);

// Due, paid and waived for one month of a monthly fee of the period (from the balance views).
payment::Balance monthlyBalance(db::Database& database, qint64 year, qint64 period, qint64 feeType, qint64 month);

struct MonthlyPayment {
    Visit visit;
    qint64 feeType = 0;
    QString feeTypeName;
    qint64 month = 0;
    QString monthName;
    QString studentName;
    qint64 amount = 0;   // what the bill is settled by, the discount included
    qint64 discount = 0; // waived out of the amount
};

struct MonthlyOutcome {
    payment::Refusal refusal = payment::Refusal::None;
    payment::Balance balance; // as read just before writing
    int installment = 0;
    Written written;
};

// One monthly payment: checked against the balance read under a lock on the student period (two
// workstations cannot both settle the same month), then one line per fee line of the type, the amount
// less the discount and the discount each split so that the lines add up exactly. A refused payment
// writes nothing.
MonthlyOutcome payMonthly(db::Database& database, const MonthlyPayment& payment);

} // namespace journal
