/*
 * Runs the splitter, window and command-line groups in turn with the same arguments; exits 1 if
 * any failed.
 */
#include "tests/updater/helpers.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    int failed = 0;
    failed += updatertest::runSplitterTests(argc, argv);
    failed += updatertest::runWindowTests(argc, argv);
    failed += updatertest::runCliTests(argc, argv);
    return failed == 0 ? 0 : 1;
}
