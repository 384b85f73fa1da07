// A test program that fails on purpose, one way per test function. The harness test runs it to show
// that a crash or a hang ends a test program within seconds.
#include "tests/support/testmain.h"

#include <QTest>
#include <cstdlib>
#include <thread>

class VictimTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // glibc finds the second free while it holds the heap's lock, as after a use after free.
    void heapCorruption() {
        char* volatile block = static_cast<char*>(std::malloc(5000));
        char* volatile after = static_cast<char*>(std::malloc(100));
        std::free(block);
        std::free(block);
        std::free(after);
    }
    void nullPointer() {
        volatile int* nothing = nullptr;
        *nothing = 1;
    }
    void neverEnds() {
        for (;;)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
};

KALVORO_TEST_CLASS(VictimTest)

#include "victim.moc"
