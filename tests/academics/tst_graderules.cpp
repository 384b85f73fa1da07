/*
 * Checks the grade rules without a database — rounding, knowledge, attitude, UTS and UAS results,
 * the report grade nr and the column map of Marks — and, through the School database, the
 * terbilang function and the attendance month and day-column helpers. The data-driven cases feed
 * arrays of four KD marks and single scores through compute with standard() settings and compare
 * each derived field. standard() gives KKM 75 and weights 60 for knowledge and 40 for the exams,
 * the settings every computed case starts from.
 */
#include "admin/academics/attendance.h"
#include "admin/academics/graderules.h"
#include "tests/academics/school.h"
#include "tests/support/testmain.h"

using namespace graderules;
using namespace academicstest;

namespace graderulestest {

using Scores = std::array<int, 4>;

// Both flags are set, so these settings count as complete; the tests below clear a flag or the
// weights to see the zero results.
Settings standard() {
    Settings s;
    s.kkm = 75;
    s.bobotkd = 60;
    s.bobotakhir = 40;
    s.hasKkm = s.hasWeights = true;
    return s;
}

} // namespace graderulestest

using namespace graderulestest;

class GradeRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Ties go to the even integer (70.5 gives 70, 71.5 gives 72, 0.5 gives 0); other values go to
    // the nearer integer.
    void nearestGoesToTheEvenIntegerOnTies_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("expected");
        QTest::newRow("70.5") << 70.5 << 70;
        QTest::newRow("71.5") << 71.5 << 72;
        QTest::newRow("84.6") << 84.6 << 85;
        QTest::newRow("80.4") << 80.4 << 80;
        QTest::newRow("0.5") << 0.5 << 0;
    }
    void nearestGoesToTheEvenIntegerOnTies() {
        QFETCH(double, x);
        QFETCH(int, expected);
        QCOMPARE(nearest(x), expected);
    }

    // The column names are the ones QFETCH and QTEST look up, so they must match the fetch lines
    // and the fields compared.
    void computesAveragesResultsAndReportGrade_data() {
        QTest::addColumn<Scores>("kd");
        QTest::addColumn<int>("kremkd");
        QTest::addColumn<Scores>("akd");
        QTest::addColumn<int>("aremkd");
        QTest::addColumn<int>("uts");
        QTest::addColumn<int>("remuts");
        QTest::addColumn<int>("uas");
        QTest::addColumn<int>("krtkd");
        QTest::addColumn<int>("krtkdHasil");
        QTest::addColumn<int>("artkdHasil");
        QTest::addColumn<int>("utsHasil");
        QTest::addColumn<int>("nr");
        const Scores none{0, 0, 0, 0};
        // nr = Nearest(mean of exams x 40/100 + knowledge x 60/100)
        QTest::newRow("80 90 averages 85")
            << Scores{80, 90, 0, 0} << 0 << none << 0 << 0 << 0 << 0 << 85 << 85 << 0 << 0 << 0;
        // The remedial mark joins the two KD marks for the result, (80 + 90 + 70) / 3 = 80, while
        // the average stays 85.
        QTest::newRow("remedial 70 gives 240/3")
            << Scores{80, 90, 0, 0} << 70 << none << 0 << 0 << 0 << 0 << 85 << 80 << 0 << 0 << 0;
        // Attitude marks 95 and 90 with remedial 10 give the KKM, 75, as result.
        QTest::newRow("attitude remedial gives KKM")
            << none << 0 << Scores{95, 90, 0, 0} << 10 << 0 << 0 << 0 << 0 << 0 << 75 << 0 << 0;
        // UTS 60 with remedial 50 gives the KKM, 75; nr = nearest((75 + 80) / 2 x 0.4 + 85 x 0.6)
        // = nearest(31 + 51) = 82.
        QTest::newRow("UTS 60 remedial 50 gives KKM")
            << Scores{85, 0, 0, 0} << 0 << none << 0 << 60 << 50 << 80 << 85 << 85 << 0 << 75 << 82;
        // UTS 70 without remedial stays 70: (70 + 80) / 2 x 0.4 + 85 x 0.6 = 30 + 51 = 81.
        QTest::newRow("nr 81") << Scores{85, 0, 0, 0} << 0 << none << 0 << 70 << 0 << 80 << 85 << 85 << 0 << 70 << 81;
        // A UAS of 0 gives nr 0 even with knowledge and UTS set.
        QTest::newRow("UAS 0 gives nr 0")
            << Scores{85, 0, 0, 0} << 0 << none << 0 << 70 << 0 << 0 << 85 << 85 << 0 << 70 << 0;
        // 70.5 from (70 + 71) / 2 stays 70; 71.5 from (71 + 72) / 2 goes to 72.
        QTest::newRow("tie 70.5") << Scores{70, 71, 0, 0} << 0 << none << 0 << 0 << 0 << 0 << 70 << 70 << 0 << 0 << 0;
        QTest::newRow("tie 71.5") << Scores{71, 72, 0, 0} << 0 << none << 0 << 0 << 0 << 0 << 72 << 72 << 0 << 0 << 0;
    }
    void computesAveragesResultsAndReportGrade() {
        QFETCH(Scores, kd);
        QFETCH(int, kremkd);
        QFETCH(Scores, akd);
        QFETCH(int, aremkd);
        QFETCH(int, uts);
        QFETCH(int, remuts);
        QFETCH(int, uas);
        Marks m;
        m.knowledge.kd = kd;
        m.knowledge.remedial = kremkd;
        m.attitude.kd = akd;
        m.attitude.remedial = aremkd;
        // Score and remedial, the third value left 0.
        m.uts = {uts, remuts, 0};
        m.uas = {uas, 0, 0};
        const Marks r = compute(m, standard());
        QTEST(r.knowledge.average, "krtkd");
        QTEST(r.knowledge.result, "krtkdHasil");
        QTEST(r.attitude.result, "artkdHasil");
        QTEST(r.uts.result, "utsHasil");
        QTEST(r.nr, "nr");
    }

    // A group cleared to four 0 must not keep printing its old average.
    void clearedGroupGetsZero() {
        // Averages and results set by hand while every KD mark is 0; compute derives them from the
        // KD marks, so the stale 88 and 90 give way to 0.
        Marks m;
        m.practice.average = m.practice.result = 88;
        m.knowledge.average = m.knowledge.result = 90;
        m.uts.score = 80;
        m.uas.score = 80;
        m.nr = 85;
        const Marks r = compute(m, standard());
        QCOMPARE(r.practice.average, 0);
        QCOMPARE(r.practice.result, 0);
        QCOMPARE(r.knowledge.result, 0);
        QCOMPARE(r.nr, 0);
    }

    // Without weights the report grade cannot be weighed: 0, no division by zero; without KKM a
    // remedial result is 0.
    void incompleteSettingsGiveZero() {
        Marks m;
        m.knowledge.kd = {85, 0, 0, 0};
        m.uts = {70, 0, 0};
        // UAS 80 with remedial 5 gives the KKM, 75, when KKM is set, and 0 without it.
        m.uas = {80, 5, 0};
        Settings noWeights = standard();
        noWeights.bobotkd = noWeights.bobotakhir = 0;
        QVERIFY(!noWeights.complete());
        // With both weights 0 the settings are not complete and nr is 0, without dividing by the
        // weight sum.
        QCOMPARE(compute(m, noWeights).nr, 0);
        QCOMPARE(compute(m, noWeights).uas.result, 75);
        Settings noKkm = standard();
        noKkm.hasKkm = false;
        QCOMPARE(compute(m, noKkm).uas.result, 0);
        QCOMPARE(compute(m, noKkm).nr, 0);
    }

    void recordRoundTrip() {
        Marks m;
        m.practice.kd = {1, 2, 3, 4};
        m.uas.remedial = 9;
        // Each field maps to its table column name, 28 columns in all.
        const QVariantMap c = m.columns();
        QCOMPARE(c.value(QStringLiteral("pkd3")).toInt(), 3);
        QCOMPARE(c.value(QStringLiteral("remuas")).toInt(), 9);
        QCOMPARE(c.size(), 28);
    }

    // The words of the report card, written by the database.
    void gradesInWords() {
        School s;
        const QList<std::pair<int, const char*>> cases{{81, "Delapan Puluh Satu"},
                                                       {100, "Seratus"},
                                                       {11, "Sebelas"},
                                                       {0, "Nol"},
                                                       {10, "Sepuluh"},
                                                       {12, "Dua Belas"},
                                                       {19, "Sembilan Belas"},
                                                       {20, "Dua Puluh"},
                                                       {70, "Tujuh Puluh"},
                                                       {99, "Sembilan Puluh Sembilan"},
                                                       {101, "Seratus Satu"},
                                                       {115, "Seratus Lima Belas"},
                                                       {250, "Dua Ratus Lima Puluh"},
                                                       {1000, "Seribu"},
                                                       {2021, "Dua Ribu Dua Puluh Satu"}};
        // terbilang runs in the School database; each number is bound as a parameter and its words
        // compared exactly.
        for (const auto& [n, words] : cases)
            QCOMPARE(s.value(QStringLiteral("select terbilang(:n)"), {{QStringLiteral("n"), n}}).toString(),
                     QString::fromUtf8(words));
        // A null argument gives a null result, which toString turns into an empty string.
        QCOMPARE(s.value(QStringLiteral("select terbilang(null)")).toString(), QString());
    }

    void monthTextsAndDayColumns() {
        // periodeOf takes either a date or a month and year and gives the month name joined to the
        // year by a hyphen.
        QCOMPARE(attendance::periodeOf(QDate(2026, 11, 3)), QStringLiteral("Nopember-2026"));
        QCOMPARE(attendance::periodeOf(12, 2025), QStringLiteral("Desember-2025"));
        QCOMPARE(attendance::dayColumn(QDate(2026, 1, 31)), QStringLiteral("t31"));
        QCOMPARE(attendance::dayColumn(QDate(2026, 2, 1)), QStringLiteral("t1"));
    }
};

KALVORO_TEST_CLASS(GradeRulesTest)
#include "tst_graderules.moc"
