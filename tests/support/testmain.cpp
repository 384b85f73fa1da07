#include "tests/support/testmain.h"

#include <QApplication>
#include <QList>
#include <QTest>
#include <cstring>
#include <memory>
#include <utility>

namespace testsupport {

namespace {
QList<std::pair<const char*, std::function<QObject*()>>>& classes() {
    static QList<std::pair<const char*, std::function<QObject*()>>> list;
    return list;
}
} // namespace

int registerTestClass(const char* name, std::function<QObject*()> factory) {
    classes().append({name, std::move(factory)});
    return classes().size();
}

} // namespace testsupport

int main(int argc, char* argv[]) {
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
