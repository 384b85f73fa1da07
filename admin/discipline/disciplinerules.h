#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Database;
}

// The time rules of permits, returns and violations. Every desk takes "now" from the database server, so
// two workstations with different clocks stamp and compare alike.
namespace discipline {

// The server's local time, to the whole second (or the time a test has fixed).
QDateTime now(db::Database& database);
// Tests fix the clock; an empty value goes back to the server's.
void fixClock(std::optional<QDateTime> moment);

// A moment as the database takes it ("2027-01-31 16:00:01"), bound as text so no time zone comes between.
QString stamp(const QDateTime& moment);

// Leave-out: back by the moment of the exit plus the permitted whole hours.
QDateTime leaveOutDeadline(const QDateTime& exit, qint64 hours);
// Late only after the deadline; coming back at the deadline itself is on time.
bool isLateLeaveOut(const QDateTime& returned, const QDateTime& deadline);

// Home leave: due on the day of leaving plus the days of the permit.
QDate homeLeaveDue(const QDate& start, qint64 days);
// Late from the due day on; back the day before is on time.
bool isLateHomeLeave(const QDate& returned, const QDate& due);

// "Terlambat" or "Tepat Waktu".
QString lateness(bool late);

// The waiting period after an exit or a return ends one calendar month later (31 Jan -> 28 or 29 Feb).
QDate waitingPeriodEnd(const QDate& from);
// The board refuses a new request while a waiting period ends after the permit's day.
bool isWaiting(const QDate& periodEnd, const QDate& day);

// The next incident number of a day from the day's largest one (null or 0 when there is none yet).
qint64 nextIncidentNumber(const QVariant& largest);

} // namespace discipline
