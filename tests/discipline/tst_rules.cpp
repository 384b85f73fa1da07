/*
 * Checks the pure discipline rules directly, without windows or a database. The leave-out deadline
 * is the exit plus hours, the home-leave due is the start plus days, the waiting period runs one
 * month, and the next incident number comes from the largest so far. Each data slot feeds boundary
 * rows to the test slot of the same name.
 */
#include "admin/discipline/disciplinerules.h"
#include "tests/support/testmain.h"

#include <QTest>

using namespace discipline;

class DisciplineRulesTest : public QObject {
    Q_OBJECT
private slots:
    void leaveOutLateness_data() {
        QTest::addColumn<QDateTime>("exit");
        QTest::addColumn<int>("hours");
        QTest::addColumn<QDateTime>("deadline");
        QTest::addColumn<QDateTime>("back");
        QTest::addColumn<bool>("late");
        const QDate d(2027, 1, 31);
        // A return at the deadline itself is on time; one second later is late.
        QTest::newRow("at the deadline") << QDateTime(d, QTime(14, 0)) << 2 << QDateTime(d, QTime(16, 0))
                                         << QDateTime(d, QTime(16, 0, 0)) << false;
        QTest::newRow("one second after")
            << QDateTime(d, QTime(14, 0)) << 2 << QDateTime(d, QTime(16, 0)) << QDateTime(d, QTime(16, 0, 1)) << true;
        // The deadline crosses midnight: 22:30 plus 3 hours gives 01:30 the next day.
        QTest::newRow("past midnight") << QDateTime(d, QTime(22, 30)) << 3 << QDateTime(d.addDays(1), QTime(1, 30))
                                       << QDateTime(d.addDays(1), QTime(1, 0)) << false;
    }
    void leaveOutLateness() {
        QFETCH(QDateTime, exit);
        QFETCH(int, hours);
        QFETCH(QDateTime, deadline);
        QFETCH(QDateTime, back);
        QFETCH(bool, late);
        QCOMPARE(leaveOutDeadline(exit, hours), deadline);
        QCOMPARE(isLateLeaveOut(back, deadline), late);
    }

    void homeLeaveLateness_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("days");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QDate>("back");
        QTest::addColumn<bool>("late");
        QTest::newRow("back the day before")
            << QDate(2027, 3, 5) << 2 << QDate(2027, 3, 7) << QDate(2027, 3, 6) << false;
        // Home leave is stricter: a return on the due day already counts as late, so the student
        // must be back the day before.
        QTest::newRow("back on the due day")
            << QDate(2027, 3, 5) << 2 << QDate(2027, 3, 7) << QDate(2027, 3, 7) << true;
        // The due date rolls over the month end: 30 January plus 2 days gives 1 February.
        QTest::newRow("over a month end")
            << QDate(2027, 1, 30) << 2 << QDate(2027, 2, 1) << QDate(2027, 1, 31) << false;
    }
    void homeLeaveLateness() {
        QFETCH(QDate, start);
        QFETCH(int, days);
        QFETCH(QDate, due);
        QFETCH(QDate, back);
        QFETCH(bool, late);
        QCOMPARE(homeLeaveDue(start, days), due);
        QCOMPARE(isLateHomeLeave(back, due), late);
    }

    void waitingPeriod_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("end");
        // The month is added with the day clamped: 31 January gives 28 February, and 29 February
        // in a leap year.
        QTest::newRow("31 Jan 2027") << QDate(2027, 1, 31) << QDate(2027, 2, 28);
        QTest::newRow("31 Jan 2028, leap year") << QDate(2028, 1, 31) << QDate(2028, 2, 29);
        QTest::newRow("15 Dec over the year") << QDate(2026, 12, 15) << QDate(2027, 1, 15);
    }
    void waitingPeriod() {
        QFETCH(QDate, from);
        QFETCH(QDate, end);
        QCOMPARE(waitingPeriodEnd(from), end);
        // Refused the day before the end, accepted on it.
        QVERIFY(isWaiting(end, end.addDays(-1)));
        QVERIFY(!isWaiting(end, end));
    }

    void incidentNumber_data() {
        QTest::addColumn<QVariant>("largest");
        QTest::addColumn<qint64>("next");
        // A null or zero largest both give 1; otherwise the result is one more than the largest,
        // so 3 gives 4.
        QTest::newRow("none yet") << QVariant() << qint64(1);
        QTest::newRow("zero") << QVariant(qint64(0)) << qint64(1);
        QTest::newRow("after 3") << QVariant(qint64(3)) << qint64(4);
    }
    void incidentNumber() {
        QFETCH(QVariant, largest);
        QFETCH(qint64, next);
        QCOMPARE(nextIncidentNumber(largest), next);
    }
};

KALVORO_TEST_CLASS(DisciplineRulesTest)
#include "tst_rules.moc"
