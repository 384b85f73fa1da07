#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace db {
class Database;
}

// The library's rules: loan period, lateness, the loan receipt number, and the writes of the two desks.
// Every write is one transaction and checks, inside it, that the line is still in the state the desk
// showed, because another desk may have acted on the same book in between.
namespace library {

// "Kembalikan" with nothing in the book box.
inline const QString kMissingBookCode = QStringLiteral("Silahkan Isi Barcode Buku");

// A loan runs seven days: lent on 25 January, due back on 1 February.
constexpr int kLoanDays = 7;
QDate dueDate(const QDate& loanDate);
// A line still out is late on a day after its due date; a returned line never is.
bool isOverdue(const QDate& due, bool returned, const QDate& day);

// The loan receipt number: the digits of "5", the loan date as ddmmyyyy and the student's No. Induk,
// read as one 64-bit number ("9001" lent on 25/01/2027 gives 5250120279001). A No. Induk that is not
// all digits, or too long for the number, gives "6", the date and the enrolment's key instead
// (6250120270000042 style: "6" + "25012027" + "42"). No number (and *error says why) only without an
// enrolment.
std::optional<qint64> receiptNumber(const QDate& loanDate, const QString& noinduk, qint64 period,
                                    QString* error = nullptr);

enum class LoanOutcome {
    Lent,
    AlreadyOnReceipt, // the book is already on this student's receipt of that day
    OnLoanElsewhere,  // another desk lent the book meanwhile
    BadReceiptNumber, // no receipt number without an enrolment; nothing written
};
struct Loan {
    qint64 period = 0; // the student's enrolment
    QString noinduk;   // for the receipt number
    QDate date;
    qint64 book = 0;
};
// Lends the book: finds or creates the student's receipt of that day, then adds the line due seven
// days later. *error holds the message of BadReceiptNumber.
LoanOutcome lendBook(db::Database& database, const Loan& loan, QString* error = nullptr);

// Takes back a loan line that is still out ("Batal" at the loan desk); false when it is no longer
// out (returned or removed at another desk).
bool cancelLoan(db::Database& database, qint64 line);

enum class ReturnOutcome { Returned, NotFound, AlreadyReturned };
// The line of the student's books still out whose book has this barcode or accession number (letter
// case and blanks around it do not matter); among several the preferred line (the desk's selected row)
// wins, else the one lent first. 0 when none matches.
qint64 findLoanLine(db::Database& database, qint64 student, const QString& code, qint64 preferredLine);
// Marks the line returned on that day, only while it is still out.
ReturnOutcome returnBook(db::Database& database, qint64 line, const QDate& day);

enum class UndoOutcome { Undone, NotReturned, LentAgain };
// Takes a return back ("Batal" at the return desk): the line is out again, without a return date.
// Refused when the book has meanwhile been lent again.
UndoOutcome undoReturn(db::Database& database, qint64 line);

} // namespace library
