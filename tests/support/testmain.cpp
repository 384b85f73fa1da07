#include "tests/support/testmain.h"

#include <QApplication>
#include <QList>
#include <QTest>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <memory>
#include <pthread.h>
#include <unistd.h>
#include <utility>

namespace testsupport {

namespace {
QList<std::pair<const char*, std::function<QObject*()>>>& classes() {
    static QList<std::pair<const char*, std::function<QObject*()>>> list;
    return list;
}

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void writeError(const char* text) {
    const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// Runs after Qt Test's own handler has named the signal and the test function. It only writes and
// then ends the process: nothing here may take a lock (a crash inside malloc holds the heap's lock,
// and a fork for a debugger would wait on it for ever). The alarm ends the process even if writing
// the trace gets stuck.
void crashed(int signal) {
    std::signal(SIGALRM, SIG_DFL);
    alarm(10);
    writeError("\nStack of the failing thread:\n");
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    // The signal is blocked while its handler runs: let it through, so the program ends by it.
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
    _exit(128 + signal);
}

void installCrashHandler() {
    // Qt Test would run gdb from its handler; without this its handler only writes.
    if (!qEnvironmentVariableIsSet("QTEST_DISABLE_STACK_DUMP"))
        qputenv("QTEST_DISABLE_STACK_DUMP", "1");
    // backtrace() loads its unwinder on first use; do that now rather than inside the handler.
    void* warmUp[2];
    backtrace(warmUp, 2);
    for (const int signal : kFatalSignals)
        std::signal(signal, crashed);
}
} // namespace

int registerTestClass(const char* name, std::function<QObject*()> factory) {
    classes().append({name, std::move(factory)});
    return classes().size();
}

} // namespace testsupport

int main(int argc, char* argv[]) {
    testsupport::installCrashHandler();
    QApplication app(argc, argv);
    const char* only = argc > 1 && argv[1][0] != '-' ? argv[1] : nullptr;
    int failed = 0;
    for (const auto& [name, factory] : testsupport::classes()) {
        if (only && std::strcmp(only, name) != 0)
            continue;
        std::unique_ptr<QObject> test(factory());
        // The class name is ours, not a test function for Qt Test.
        failed += QTest::qExec(test.get(), only ? argc - 1 : argc, only ? argv + 1 : argv);
    }
    return failed == 0 ? 0 : 1;
}
