#pragma once

#include <QObject>
#include <functional>

// Several Qt Test classes in one test program: each registers itself with KALVORO_TEST_CLASS and the
// shared main() runs them all in turn (a class name as the first argument runs that class only).
namespace testsupport {
int registerTestClass(const char* name, std::function<QObject*()> factory);
}

#define KALVORO_TEST_CLASS(Class)                                                                                      \
    static const int kalvoroTestRegistration_##Class =                                                                 \
        testsupport::registerTestClass(#Class, [] { return static_cast<QObject*>(new Class); });
