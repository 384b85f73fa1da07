#include "tests/support/testmain.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <csignal>

// The test programs themselves: whatever goes wrong inside a test function, the program ends soon,
// says which function it was in, and does not hold the test run until CTest gives up on it.
class HarnessTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failingProgramEndsSoon_data() {
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("said");
        QTest::newRow("heap corrupted") << "heapCorruption" << SIGABRT << "heapCorruption";
        QTest::newRow("null pointer") << "nullPointer" << SIGSEGV << "nullPointer";
        QTest::newRow("hang") << "neverEnds" << SIGABRT << "timed out";
    }
    void failingProgramEndsSoon() {
        QFETCH(QString, function);
        QFETCH(int, signal);
        QFETCH(QString, said);
        QProcess victim;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Whatever the run sets, this program's own settings apply.
        env.remove(QStringLiteral("QTEST_DISABLE_STACK_DUMP"));
        env.insert(QStringLiteral("QTEST_FUNCTION_TIMEOUT"), QStringLiteral("1500"));
        victim.setProcessEnvironment(env);
        victim.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        victim.start(QStringLiteral(HARNESS_VICTIM), {QStringLiteral("VictimTest"), function});
        if (!victim.waitForFinished(30000)) {
            victim.kill();
            victim.waitForFinished();
            QFAIL(qPrintable(QStringLiteral("still running after %1 ms:\n").arg(clock.elapsed()) +
                             QString::fromLocal8Bit(victim.readAll())));
        }
        const QString output = QString::fromLocal8Bit(victim.readAll());
        QCOMPARE(victim.exitStatus(), QProcess::CrashExit);
        QVERIFY2(output.contains(said), qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("Stack of the failing thread")), qPrintable(output));
        // QProcess reports the signal that ended the program as its exit code.
        QCOMPARE(victim.exitCode(), signal);
    }
};

KALVORO_TEST_CLASS(HarnessTest)

#include "tst_harness.moc"
