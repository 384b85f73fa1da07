#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <optional>

namespace db {
class Database;
}

// Permits to go out for some hours and to go home for some days pass the same desks: the board's request,
// the teacher's approval (or special permit), the guard's exit and the return check. One family of tables,
// views and words for each.
namespace permits {

struct Family {
    bool homeLeave = false;
    QString pending;      // permits on their way to the gate
    QString exits;        // exits through the gate
    QString pendingView;  // pending permits with the student's data
    QString exitView;     // every exit with the student's data
    QString returnedView; // returned exits
    QString kind;         // "Keluar" or "Pulang": ends the subtitles and report titles
    QString unit;         // "Jam" or "Hari"
    QString refusal;      // a second permit of the same student
    QString startCaption; // grid captions of the exit's start and end
    QString endCaption;

    static const Family& leaveOut();
    static const Family& homeLeaveFamily();
};

// "Izin Sudah Tidak Berlaku": the permit a desk listed has been acted on elsewhere.
extern const QString noLongerValid;

// Why the board refuses a request.
enum class Refusal { None, StillOut, Waiting, AlreadyListed };

// "Santri Belum Kembali", "Santri Dalam Masa Tenggang", the family's "already listed" text.
QString refusalText(const Family& family, Refusal refusal, bool special);

struct Request {
    qint64 period = 0;
    QDate date;        // the permit's day
    qint64 length = 0; // hours or days
    QString reason;
    qint64 user = 0;
    bool special = false; // issued by a teacher directly, already approved
};

// Records a request (or a special permit) unless the student may not have one; the check and the insert
// run under the table's key lock, so two desks cannot give one student two permits.
Refusal addPermit(db::Database& database, const Family& family, const Request& request, const QDateTime& now);

// A permit as a desk's list showed it: its key and its student. Keys of deleted permits are issued
// again, so a key alone may by now name another student's permit.
struct Listed {
    qint64 permit = 0;
    qint64 period = 0;
};

// The teacher approves a request that is still a request; false when it is gone or already approved.
bool approve(db::Database& database, const Family& family, const Listed& listed, qint64 teacher);
// Takes an approval back (the permit becomes a request again); false when it is no longer approved.
bool takeBack(db::Database& database, const Family& family, const Listed& listed);
// The board withdraws a permit.
void withdraw(db::Database& database, const Family& family, const Listed& listed);

// The guard lets the student of an approved permit out: the permit becomes an exit in one transaction.
// Empty when the permit is no longer there or no longer approved (another guard, or the teacher's "Batal").
std::optional<qint64> letOut(db::Database& database, const Family& family, const Listed& listed, qint64 guard,
                             const QDateTime& now);

// The student of an open exit is back: stamps the return, its lateness and the new waiting period.
// False when the exit is no longer open (checked at another desk).
bool checkReturn(db::Database& database, const Family& family, qint64 exit, const QDateTime& now);

// The student's row of any enrolment (a leaver included), photo and class text with it; empty when none.
QSqlRecord studentOfPeriod(db::Database& database, qint64 period);
// The student with this code, the login year's enrolment first; empty when none.
QSqlRecord studentByCode(db::Database& database, const QString& code, qint64 year);

} // namespace permits
