/*
 * Runs the barcode, spreadsheet and picture test groups in one QApplication, exiting 1 when any
 * group reports failures.
 */
#include "tests/media/mediatests.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    int failed = 0;
    failed += mediatest::runBarcodeTests(argc, argv);
    failed += mediatest::runSpreadsheetTests(argc, argv);
    failed += mediatest::runPictureTests(argc, argv);
    return failed == 0 ? 0 : 1;
}
