/*
 * Entry points of the media test groups, whose results main adds up as failures.
 */
#pragma once

namespace mediatest {

int runBarcodeTests(int argc, char* argv[]);
int runSpreadsheetTests(int argc, char* argv[]);
int runPictureTests(int argc, char* argv[]);

} // namespace mediatest
