#pragma once

// Each test class of the widgets program runs through one of these (argc/argv as QTest::qExec takes them).
namespace widgetstest {
int runDataGridTests(int argc, char** argv);
int runMarkGridTests(int argc, char** argv);
int runInputTests(int argc, char** argv);
int runRibbonTests(int argc, char** argv);
int runSampleTests(int argc, char** argv);
} // namespace widgetstest
