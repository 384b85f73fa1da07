/*
 * Runs both report test suites in one QApplication; exits 1 when either has failures.
 */
#include "tests/report/reporttests.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    int failed = 0;
    failed += reporttest::runReportTests(argc, argv);
    failed += reporttest::runPreviewTests(argc, argv);
    return failed == 0 ? 0 : 1;
}
