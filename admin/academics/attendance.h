#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// Daily attendance and its month recap.
namespace attendance {

// "Januari" .. "Desember", with November written "Nopember" as the school writes it.
const QStringList& monthNames();
// The month of a recap row: "Nopember-2026".
QString periodeOf(int month, int year);
inline QString periodeOf(const QDate& day) {
    return periodeOf(day.month(), day.year());
}
// The recap column of a day of the month: "t1" .. "t31".
QString dayColumn(const QDate& day);

struct RunResult {
    bool noStudents = false; // the year has no current member: nothing was created
    int dailyCreated = 0;
    int recapCreated = 0;
};

// "Proses Siswa Masuk Semua" for a day: every current member of the year (active, not a graduate)
// without a row for that day gets one, present; the month's recap rows are created where missing and
// the day is set to present for the rows created now only, so absences already recorded stay.
// One transaction; two workstations running it at once create nothing twice.
RunResult markAllPresent(db::Database& database, qint64 year, const QDate& day);

enum class Mark { Masuk, Sakit, Izin, Alpha };

// Records one student's day (a tabsensisiswa row) and the same in the month recap, creating the recap
// row when the student has none yet. False when the row is gone.
bool setMark(db::Database& database, qint64 kodeAbsensi, Mark mark);

} // namespace attendance
