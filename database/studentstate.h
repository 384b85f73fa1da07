#pragma once

#include <QString>

// Who is a student, for each purpose. The definitions live in the database (views/011_students.sql):
// qrdaftarsiswa and qrdaftarsiswa2 list current members; qrsiswaakun lists account holders (every
// enrolment, with status "Aktif", "Keluar" or "Alumni"); bulanterakhirtagihan() gives the billable months
// the arrears views use. What the programs add on top is written here once.
namespace studentstate {

// The lists that chase money (arrears, demand letters) show current members, or, when asked, only the
// students who left or graduated and still owe: never both at once. A condition on the `status` column
// of the arrears views, to append after a where clause (" and status='Aktif'").
QString chaseCondition(bool leaversAndGraduates);

// The caption of the choice that switches such a list to leavers and graduates.
QString chaseChoiceCaption();

} // namespace studentstate
