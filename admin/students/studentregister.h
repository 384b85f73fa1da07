#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace db {
class Database;
}

// The register's rules apart from the windows: a student is saved together with the enrolment, the
// savings password starts as a default built from the registration number, and a student whose money
// rows exist is never deleted.
namespace studentregister {

// "Refused" results of the register's actions; each has a message for the user (refusalText).
enum class Refusal { None, BarcodeTaken, NoindukTaken };
QString refusalText(Refusal refusal);

// Class setting and dormitory room of an enrolment; a null key is stored as 0 (none).
struct Placement {
    QVariant kodeskelas;
    QVariant kodekamar;
};

struct Saved {
    Refusal refusal = Refusal::None;
    qint64 kodesiswa = 0;
    qint64 kodeperiode = 0;
};

// A new student (tsiswa columns; `barcode` and `noinduk` among them) with one enrolment in the year,
// both or neither. The savings password is the default one, stored as a hash. Refused, with nothing
// written, when another student already has the barcode (as desks compare it) or the registration number.
Saved registerStudent(db::Database& database, QVariantMap student, qint64 yearKey, const Placement& placement);

// Writes an existing student's columns and the enrolment's class and room, both or neither. The barcode
// and the savings password are never changed here. A registration number is refused only when it is
// changed to one another student has. Throws db::Error when the student is gone.
Saved updateStudent(db::Database& database, qint64 kodesiswa, QVariantMap student, qint64 kodeperiode,
                    const Placement& placement);

// Deletes the student with every enrolment, all or nothing. Refused, with a message naming what holds
// it, while anything refers to the student or one of the enrolments (payments, savings, loans,
// violations, permits, marks, attendance, ...); empty when deleted. Throws db::Error when the student
// is gone already.
QString deleteStudent(db::Database& database, qint64 kodesiswa);

} // namespace studentregister
