#pragma once

#include <QDate>
#include <QString>

namespace db {
class Database;
}

// Violations (and the punishments of late returns) are incidents of a day, numbered from 1, each holding
// one line per student.
namespace violations {

// The number the next incident of the day gets.
qint64 nextNumber(db::Database& database, const QDate& day);

struct Violation {
    QDate date;
    qint64 number = 0; // the incident's number within its day ("Ke")
    qint64 period = 0; // the student's enrolment
    qint64 type = 0;   // tpointpelanggaran
    QString incident;  // "Peristiwa"
    QString advice;    // "Saran"
    QString punishment;
    qint64 user = 0;
    // The number is the one the desk proposed for a new incident: it is taken for good only when the line is
    // stored, and another desk's incident made meanwhile under it moves this one to the next free number.
    bool newIncident = false;
};

enum class Outcome { Saved, AlreadyIn };

// Finds or makes the incident of the date and number and adds the student's line, in one transaction and
// under the incidents' key lock, so two desks never make two incidents with one number. The incident
// stores the configured current academic year as it is at this moment. `number` ends as the incident's
// number (another than proposed when a new incident's number was taken meanwhile).
Outcome record(db::Database& database, Violation& violation);

// Removes one student's line; the incident goes with its last line.
void cancelLine(db::Database& database, qint64 line);

extern const QString alreadySaved; // "Pelanggaran Siswa Sudah Disimpan"

} // namespace violations
