#pragma once

#include "admin/fees/paymentrules.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>

namespace db {
class Database;
}

// The one place that writes fee payments into the journal (tmtransaksi + tdtransaksi) and cancels them.
// Every payment action is one transaction: its visit header, when the visit has none yet, and all its
// lines are stored together or not at all.
namespace journal {

// A visit that a voluntary payment or correction opens is recorded under user 1, whoever is logged in.
constexpr qint64 kVoluntaryHeaderUser = 1;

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
    qint64 kredit = 0;   // equal to debet on a correction, else 0
    qint64 discount = 0; // potongan
    payment::Descriptions text;
};

// The lines of one press of "Bayar": one fee type, one month, one cancellation key.
struct Action {
    qint64 feeType = 0;      // kodejenispembayaran
    qint64 account = 0;      // koderoot3, the fee type's account
    qint64 month = 0;        // kodebulan
    bool correction = false; // a correction: taken back only in the corrections window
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

// What one scan at the payment desk shows: the current member of the login year a code finds (an empty
// record when none), the visit number a new payment of that date opens and its receipt number.
struct DeskVisit {
    QSqlRecord student;
    qint64 number = 0;
    QString receipt;
};
// One statement: the student's row with the visit's largest number that day beside it.
DeskVisit findAtDesk(db::Database& database, const QString& code, qint64 year, const QDate& date);

// Finds the visit's header (period, visit number, date) or creates it, and writes the action's lines
// under a cancellation key of its own (corrections too, so that each is taken back alone). Joins an open
// transaction.
Written writeAction(db::Database& database, const Visit& visit, const Action& action);

enum class CancelOutcome {
    Cancelled,
    Posted,    // a line is already in the cash book: nothing removed
    Gone,      // no line of the action is left (cancelled elsewhere)
    OtherKind, // a correction at the payment desk, or a payment in the corrections window: nothing removed
};

// Removes the lines of one payment action (or, with `correction`, of one correction action), unless one
// of them has been posted to the cash book. The payment desk never takes a correction back, and the
// corrections window never a payment.
CancelOutcome cancelAction(db::Database& database, qint64 header, qint64 cancellationKey, bool correction = false);

// Due, paid and waived for one month of a monthly fee of the period (from the balance views).
payment::Balance monthlyBalance(db::Database& database, qint64 year, qint64 period, qint64 feeType, qint64 month);

// Due, paid and waived for one bill of the period: a month of a monthly fee, the whole of an installment
// fee (its lines carry the lowest month), or one item of a per-item or voluntary fee. Read by the student
// period alone, which belongs to one academic year.
struct Bill {
    qint64 period = 0;
    payment::FeeKind kind = payment::FeeKind::Monthly;
    qint64 feeType = 0;
    qint64 month = 0; // monthly fees; the others read the lowest month
    qint64 item = 0;  // per-item and voluntary fees
};
payment::Balance billBalance(db::Database& database, const Bill& bill);

// The month key the installment, per-item and voluntary lines carry: the lowest of tmbulan.
qint64 lowestMonth(db::Database& database);

// The visit a correction of the student period writes into: the date and number the correction window
// shows, the correction receipt of the student, the configured current academic year.
Visit correctionVisit(db::Database& database, qint64 period, const QString& noinduk, const QDate& date, qint64 number,
                      qint64 user);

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

struct FeeOutcome {
    payment::Refusal refusal = payment::Refusal::None;
    payment::Balance balance; // as read just before writing
    int installment = 0;
    Written written;
};
using MonthlyOutcome = FeeOutcome;

// One monthly payment: checked against the balance read under a lock on the student period (two
// workstations cannot both settle the same month), then one line per fee line of the type, the amount
// less the discount and the discount each split so that the lines add up exactly. A refused payment
// writes nothing.
MonthlyOutcome payMonthly(db::Database& database, const MonthlyPayment& payment);

// One press of "Bayar" in any payment or correction window.
struct FeeEntry {
    Visit visit;
    payment::FeeKind kind = payment::FeeKind::Installment;
    bool correction = false;
    qint64 feeType = 0;
    QString feeTypeName;
    qint64 month = 0; // monthly fees only; the other kinds take the lowest month
    QString monthName;
    qint64 item = 0; // per-item and voluntary fees
    QString itemName;
    QString studentName;
    qint64 amount = 0;
    qint64 discount = 0; // monthly payments only
};

// Checks the entry against the bill read under the period's lock and writes it, header and lines, in one
// transaction; a refused entry writes nothing. Monthly and installment entries write one line per fee line
// of the type (shares that add up exactly), per-item and voluntary entries one line for the item. A
// correction writes debet = kredit and never into a payment visit, a payment never into a correction visit; a voluntary
// item is taken once a visit.
FeeOutcome writeFee(db::Database& database, const FeeEntry& entry);

} // namespace journal
