#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Database;
}

// Moving enrolments of one academic year into the next: a promotion into a new class, or graduation.
namespace promotion {

// Current members (active, not graduates) of year and class, not yet moved on.
QString classListSql();
// Ticked, not yet moved current members of the year, of every class: what a run takes.
QString runListSql();

// Ticks or unticks every current member of the year's class.
void tickClass(db::Database& database, qint64 year, qint64 kodeskelas, bool ticked);

struct Run {
    qint64 sourceYear = 0;
    qint64 targetYear = 0;
    qint64 newClass = 0;   // promotion: the class every moved student goes into
    bool graduate = false; // graduation: each keeps the class of the enrolment, as a graduate
};

struct Outcome {
    int moved = 0;
    QStringList alreadyEnrolled; // "1001 Ahmad Fauzi": has an enrolment in the target year, left as it was
};

// One transaction: a new enrolment in the target year for each listed enrolment, and `ispost` on exactly
// the enrolments moved. A student who already has an enrolment in the target year gets no second one.
Outcome run(db::Database& database, const Run& run, const std::function<void(int, int)>& progress = {});

} // namespace promotion

// Exit mutation of a student in the year: the destination school and reason are written to the student and
// the enrolment of that year leaves the current members (or, with `active`, comes back). The enrolment
// keeps the day the student left (`leftOn`, null when unknown) and the day the mutation was first
// recorded: monthly fees are due up to that month. Both or neither; false, with nothing written, when the
// student has no enrolment in the year.
namespace exitmutation {
bool save(db::Database& database, qint64 kodesiswa, qint64 year, const QString& sekolahTujuan,
          const QString& alasanTujuan, bool active, const QDate& leftOn);
}
