#pragma once

#include <QSqlRecord>
#include <QVariantMap>
#include <array>

// The grade computation of mark entry: averages per competency group, exam results after remedials, and
// the report grade from the KKM and the two weights.
namespace graderules {

// Rounds to the nearest integer, a tie going to the even one (70.5 -> 70, 71.5 -> 72).
int nearest(double x);

// KKM and weights as stored in row 1 of tkkm and tbobotnilai; a missing row reads as 0.
struct Settings {
    qint64 kkm = 0;
    qint64 bobotkd = 0;
    qint64 bobotakhir = 0;
    bool hasKkm = false;
    bool hasWeights = false;

    // Everything the report grade needs: a KKM row and weights that add up to more than 0.
    bool complete() const {
        return hasKkm && hasWeights && bobotkd >= 0 && bobotakhir >= 0 && bobotkd + bobotakhir > 0;
    }
};

// One competency group: four KD scores and a remedial score in, average and result out.
struct Group {
    std::array<int, 4> kd{0, 0, 0, 0};
    int remedial = 0;
    int average = 0; // krtkd, prtkd, artkd
    int result = 0;  // krtkd_hasil, prtkd_hasil, artkd_hasil
};

struct Exam {
    int score = 0;
    int remedial = 0;
    int result = 0;
};

// The marks of one tnilai row.
struct Marks {
    Group knowledge; // kkd1..kkd4, kremkd, krtkd, krtkd_hasil
    Group practice;  // pkd1..pkd4, premkd, prtkd, prtkd_hasil
    Group attitude;  // akd1..akd4, aremkd, artkd, artkd_hasil
    Exam uts;        // uts, remuts, uts_hasil
    Exam uas;        // uas, remuas, uas_hasil
    int nr = 0;

    static Marks fromRecord(const QSqlRecord& row);
    // Every mark and result column with its value.
    QVariantMap columns() const;
};

// Fills in the averages, the results and nr from the scores. A group whose four KD are all 0 gets
// average and result 0. Without weights (sum 0) nr is 0: the report grade cannot be weighed.
Marks compute(Marks marks, const Settings& settings);

} // namespace graderules
