#pragma once

#include <QDate>
#include <QSqlRecord>
#include <QString>

namespace db {
class Database;
}

// The savings ledger's rules apart from the windows: which enrolment a card finds, receipt group
// numbers, the balance, posting and cancelling lines, and the student's savings password. Amounts are
// whole rupiah.
namespace savings {

// "Debet Tgl 14/12/2026" / "Kredit Tgl 14/12/2026": the same on every workstation, whatever its locale.
QString lineText(bool deposit, const QDate& date);

// The student with this card (letter case and surrounding blanks of the typed code do not matter): the
// enrolment of the login year, else the student's latest current one. An empty record when none.
QSqlRecord findStudent(db::Database& database, const QString& barcode, qint64 loginYear);

// What a card at the deposit or withdrawal desk brings up: the student (as findStudent), the next
// receipt group number of the found enrolment on a date, and the student's balance. Read in one
// statement, so that a busy desk waits for the server once per card.
struct DeskStudent {
    QSqlRecord student; // empty when nobody has the card
    qint64 nextGroup = 1;
    qint64 balance = 0;
};
DeskStudent findAtDesk(db::Database& database, const QString& barcode, qint64 loginYear, const QDate& date,
                       bool deposit);

// Sum of deposits minus sum of withdrawals over every enrolment of the student; 0 without lines.
qint64 balance(db::Database& database, qint64 kodesiswa);

// The balance added up afresh from the student's ledger lines (not from the kept sums).
qint64 ledgerBalance(db::Database& database, qint64 kodesiswa);

struct Line {
    qint64 kodeperiode = 0;
    qint64 kodesiswa = 0;
    QDate date;
    qint64 group = 0; // ke; 0: the next receipt group of the enrolment, date and kind, taken when posting
    qint64 amount = 0;
    bool deposit = true;
    qint64 user = 0;
};

enum class Outcome { Done, OverBalance, BalanceTooLow, Gone };
// The message for a refusal; empty for Done.
QString outcomeText(Outcome outcome);

// Writes one line. A withdrawal is tested against the balance as it stands in the ledger, under the
// student's lock, so two stations cannot both spend the same money: OverBalance, nothing written. A line
// without a group number opens the next receipt group, numbered under the same lock; `group` receives
// the group written to.
Outcome post(db::Database& database, const Line& line, qint64* group = nullptr);

// Removes one line. Taking back a deposit that has been spent in the meantime would leave a negative
// balance: BalanceTooLow, nothing removed. Gone when another station removed it first.
Outcome cancel(db::Database& database, qint64 kode);

// The savings password of a student, as the withdrawal window needs it.
struct Password {
    bool isDefault = true;
    QString defaultText; // what the default password is, shown on the change page
};
Password passwordOf(db::Database& database, qint64 kodesiswa);
// Whether the typed text is the student's stored password.
bool checkPassword(db::Database& database, qint64 kodesiswa, const QString& typed);

enum class Change { Changed, Empty, SameAsDefault, NotDefault };
QString changeText(Change change);
// Replaces the default password by a chosen one. Refused when the new one is empty or the default
// itself, and NotDefault (nothing stored) when the student's password is no longer the default (changed
// at another station in the meantime).
Change changePassword(db::Database& database, qint64 kodesiswa, const QString& newPassword);

// Puts the default password back; the number of rows changed (1, or 0 when the student is gone).
int resetPassword(db::Database& database, qint64 kodesiswa);

} // namespace savings
