#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// The numbers, amounts and texts of the payment journal, as every payment and correction window
// writes them. Plain functions: the windows and the journal call them and never compute these themselves.
namespace payment {

// Which payment window took the money; decides how the lines are described.
enum class FeeKind { Monthly, Installment, PerItem, Voluntary };

// The visit number offered for a student period on a date: one more than the largest visit number
// of that period and date (a null largest, no visit yet, gives 1).
qint64 visitNumber(const QVariant& largestVisit);

// Receipt number of a new payment visit: "1", the student's number, the date as ddMMyyyy, "-", the visit.
QString receiptNumber(const QString& noinduk, const QDate& date, qint64 visit);
// Receipt number of every correction visit of a student.
QString correctionReceiptNumber(const QString& noinduk);
// Receipt number of a cash entry.
QString cashReceiptNumber();

// The cancellation key of a new payment action in a visit: the visit header's own key for its first
// action, and one more than the largest key already used in the visit for each further action, so
// that "Batal" of one action never takes another one with it.
qint64 cancellationKey(qint64 headerKey, const QVariant& largestKeyInVisit);

// The installment number of a payment after `earlierActions` payments of the same bill.
int installmentNumber(int earlierActions);

// `total` in whole rupiah split over the lines in proportion to their weights (the fee lines' amounts).
// The shares add up to `total` exactly: each line gets its proportional part rounded down, and the rupiah
// left over go one each to the lines with the largest remainders (the earlier line on a tie). Lines whose
// weights add up to 0 share equally.
QList<qint64> shares(qint64 total, const QList<qint64>& weights);

// The four descriptions and the installment label of a journal line.
struct Descriptions {
    QString ket1; // short, shown in the payment lists, on the receipt and in the SMS
    QString ket2; // naming the fee item
    QString ket3; // naming the payer (cash book)
    QString ket4; // naming the fee item and the payer
    QString ket5; // installment label
};

struct Wording {
    QString type;  // the fee type's name
    QString item;  // the fee item's description
    QString month; // the month's name (monthly fees)
    QString name;  // the student's name
    int installment = 1;
    bool whole = true;       // the whole amount due paid at once: no installment number in the texts
    bool correction = false; // a correction settles the bill without cash: "Koreksi Pembayaran ..."
};

// Longest text a description column holds.
constexpr int kDescriptionLength = 200;

// The texts of one line; each is cut to the column's length, so a long name never fails a payment.
Descriptions describe(FeeKind kind, const Wording& wording);

// What is due, paid and waived for one bill (a month of a monthly fee, an installment fee, an item).
struct Balance {
    qint64 due = 0;
    qint64 paid = 0;
    qint64 discounted = 0;
    // What is still open: neither paid nor waived.
    qint64 open() const { return due - paid - discounted; }
};

// Why a payment is not written.
enum class Refusal {
    None,
    AboveBill,        // more than is still open: "Pembayaran Melebihi Tagihan"
    NothingToPay,     // an amount of 0 or less: the "telah membayar" message
    DiscountTooLarge, // a discount below 0 or above the amount
    NoAmount,         // an amount of 0 or less where the cashier types it: "Isikan Besar Pembayaran"
    AlreadyRecorded,  // the visit already holds this voluntary item
    VisitTaken,       // a correction into a payment visit (its receipt is a cash receipt)
};

// The check of a monthly payment of `amount` of which `discount` is waived. The amount is bounded by what
// is still open, earlier discounts included, so a bill is never settled twice.
Refusal checkMonthly(qint64 amount, qint64 discount, const Balance& balance);

// The check of an installment, per-item or voluntary payment, or of any correction, of `amount` against
// what is still open. A monthly correction settles exactly what is open, so nothing open is "telah
// membayar"; the other kinds ask for an amount first. Voluntary fees have no bill to exceed.
Refusal checkAmount(FeeKind kind, bool correction, qint64 amount, const Balance& balance);

// What the cashier is told when a payment or correction is refused.
struct Notice {
    bool warning = true; // else information
    QString text;
};
Notice refusalNotice(FeeKind kind, bool correction, Refusal refusal, const Wording& wording);

// Shown when a month is already settled: the name, then "telah membayar" the fee, then "bulan" the month.
QString paidMessage(const QString& name, const QString& type, const QString& month);

// Whole rupiah of an amount held as a double (money columns and boxes).
qint64 rupiah(double amount);

} // namespace payment
