/*
 * Runs the five widget suites in one QApplication, adds up their failure counts, and exits 1 if
 * any failed, else 0.
 */
#include "tests/widgets/suites.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    int failed = 0;
    failed += widgetstest::runDataGridTests(argc, argv);
    failed += widgetstest::runMarkGridTests(argc, argv);
    failed += widgetstest::runInputTests(argc, argv);
    failed += widgetstest::runRibbonTests(argc, argv);
    failed += widgetstest::runSampleTests(argc, argv);
    return failed == 0 ? 0 : 1;
}
