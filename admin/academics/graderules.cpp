/*
 * Turns raw scores into averages, remedial results and the report grade nr. Marks are read from a
 * record by fromRecord and written back by columns(). Both go through the same prefix table.
 * compute rebuilds every derived field from the entered scores.
 */
#include "admin/academics/graderules.h"

#include <QString>
#include <cmath>

namespace graderules {

// Halves go to the even neighbour. For example, 2.5 gives 2 and 3.5 gives 4.
int nearest(double x) {
    const double down = std::floor(x);
    const double rest = x - down;
    if (rest > 0.5)
        return static_cast<int>(down) + 1;
    if (rest < 0.5)
        return static_cast<int>(down);
    const int low = static_cast<int>(down);
    return low % 2 == 0 ? low : low + 1;
}

namespace {

// A member pointer lets one loop handle all three groups. Column names are the prefix plus a
// suffix, for example "k" + "rtkd_hasil".
struct GroupColumns {
    const char* prefix; // "k", "p", "a"
    Group Marks::*group;
};

const GroupColumns groupColumns[] = {{"k", &Marks::knowledge}, {"p", &Marks::practice}, {"a", &Marks::attitude}};

QString col(const char* prefix, const char* rest) {
    return QLatin1String(prefix) + QLatin1String(rest);
}

int intOf(const QSqlRecord& row, const QString& column) {
    return row.value(column).toInt();
}

// Sum and count of the KD scores that are not 0.
std::pair<int, int> entered(const Group& g) {
    int sum = 0;
    int n = 0;
    for (int kd : g.kd)
        if (kd != 0) {
            sum += kd;
            ++n;
        }
    return {sum, n};
}

// Knowledge and practice: the remedial counts as one more score.
void averageWithRemedial(Group& g) {
    const auto [sum, n] = entered(g);
    if (n == 0) {
        g.average = g.result = 0;
        return;
    }
    g.average = nearest(double(sum) / n);
    g.result = g.remedial != 0 ? nearest(double(sum + g.remedial) / (n + 1)) : g.average;
}

// Attitude: a remedial gives the KKM.
void averageAttitude(Group& g, qint64 kkm) {
    const auto [sum, n] = entered(g);
    if (n == 0) {
        g.average = g.result = 0;
        return;
    }
    g.average = nearest(double(sum) / n);
    g.result = g.remedial != 0 ? int(kkm) : g.average;
}

void examResult(Exam& e, qint64 kkm) {
    e.result = e.remedial != 0 ? int(kkm) : e.score;
}

} // namespace

// Absent or NULL columns read as 0.
Marks Marks::fromRecord(const QSqlRecord& row) {
    Marks m;
    for (const GroupColumns& gc : groupColumns) {
        Group& g = m.*(gc.group);
        for (int i = 0; i < 4; ++i)
            g.kd[i] = intOf(row, col(gc.prefix, "kd") + QString::number(i + 1));
        g.remedial = intOf(row, col(gc.prefix, "remkd"));
        g.average = intOf(row, col(gc.prefix, "rtkd"));
        g.result = intOf(row, col(gc.prefix, "rtkd_hasil"));
    }
    m.uts = {intOf(row, QStringLiteral("uts")), intOf(row, QStringLiteral("remuts")),
             intOf(row, QStringLiteral("uts_hasil"))};
    m.uas = {intOf(row, QStringLiteral("uas")), intOf(row, QStringLiteral("remuas")),
             intOf(row, QStringLiteral("uas_hasil"))};
    m.nr = intOf(row, QStringLiteral("nr"));
    return m;
}

QVariantMap Marks::columns() const {
    QVariantMap v;
    for (const GroupColumns& gc : groupColumns) {
        const Group& g = this->*(gc.group);
        for (int i = 0; i < 4; ++i)
            v.insert(col(gc.prefix, "kd") + QString::number(i + 1), g.kd[i]);
        v.insert(col(gc.prefix, "remkd"), g.remedial);
        v.insert(col(gc.prefix, "rtkd"), g.average);
        v.insert(col(gc.prefix, "rtkd_hasil"), g.result);
    }
    v.insert(QStringLiteral("uts"), uts.score);
    v.insert(QStringLiteral("remuts"), uts.remedial);
    v.insert(QStringLiteral("uts_hasil"), uts.result);
    v.insert(QStringLiteral("uas"), uas.score);
    v.insert(QStringLiteral("remuas"), uas.remedial);
    v.insert(QStringLiteral("uas_hasil"), uas.result);
    v.insert(QStringLiteral("nr"), nr);
    return v;
}

// Without a KKM row, kkm is 0, so any remedial sets its result to 0. For example, with weights 60
// and 40, UTS 70, UAS 80 and knowledge 80: 75 × 40 / 100 + 80 × 60 / 100 = 78. nr is 0 if any of
// the three results is 0.
Marks compute(Marks m, const Settings& s) {
    const qint64 kkm = s.hasKkm ? s.kkm : 0;
    averageWithRemedial(m.knowledge);
    averageWithRemedial(m.practice);
    averageAttitude(m.attitude, kkm);
    examResult(m.uts, kkm);
    examResult(m.uas, kkm);
    const double weights = s.hasWeights ? double(s.bobotkd + s.bobotakhir) : 0.0;
    if (m.knowledge.result != 0 && m.uts.result != 0 && m.uas.result != 0 && weights > 0) {
        const double exams = (m.uts.result + m.uas.result) / 2.0;
        m.nr = nearest(exams * s.bobotakhir / weights + double(m.knowledge.result) * s.bobotkd / weights);
    } else {
        m.nr = 0;
    }
    return m;
}

} // namespace graderules
