/*
 * Works out the discipline time rules. now returns a moment fixed by a test when one is set, and
 * the database server's time otherwise. Everything else is plain date arithmetic and comparison on
 * the moments it is given.
 */
#include "admin/discipline/disciplinerules.h"
#include "database/queries.h"

namespace discipline {

namespace {
// A function-local static holds the fixed moment, so it starts empty and fixClock and now share it
// across all calls.
std::optional<QDateTime>& fixedClock() {
    static std::optional<QDateTime> moment;
    return moment;
}
} // namespace

QDateTime now(db::Database& database) {
    if (fixedClock())
        return *fixedClock();
    return db::schoolNow(database);
}

void fixClock(std::optional<QDateTime> moment) {
    fixedClock() = std::move(moment);
}

QString stamp(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Example: an exit at 14:30 with 2 hours gives a deadline of 16:30 that same day.
QDateTime leaveOutDeadline(const QDateTime& exit, qint64 hours) {
    return exit.addSecs(hours * 3600);
}

bool isLateLeaveOut(const QDateTime& returned, const QDateTime& deadline) {
    return returned > deadline;
}

QDate homeLeaveDue(const QDate& start, qint64 days) {
    return start.addDays(days);
}

bool isLateHomeLeave(const QDate& returned, const QDate& due) {
    return returned >= due;
}

QString lateness(bool late) {
    return late ? QStringLiteral("Terlambat") : QStringLiteral("Tepat Waktu");
}

QDate waitingPeriodEnd(const QDate& from) {
    return from.addMonths(1);
}

bool isWaiting(const QDate& periodEnd, const QDate& day) {
    return periodEnd > day;
}

// A null largest gives 1; a largest of 7 gives 8.
qint64 nextIncidentNumber(const QVariant& largest) {
    return (largest.isNull() ? 0 : largest.toLongLong()) + 1;
}

} // namespace discipline
