#pragma once

#include <QString>
#include <QStringList>

namespace kestrum {

// Exit codes of the command-line mode.
// Refused: the input was turned down before anything of it ran.
enum ExitCode { ExitOk = 0, ExitStatementFailed = 1, ExitUsage = 2, ExitRefused = 2 };

// Whether the arguments ask for the command-line mode (any --option, -h or -?). Without them the
// window starts, and Qt's own options such as -platform still reach it.
bool isCommandLine(int argc, char* argv[]);

// kestrum --run FILE | --upgrade SCHEMA_DIR | --backup FILE | --restore FILE --dbname NEW [--host H] [--port P] [--dbname D] [--user U] [--config FILE]
// Needs a QCoreApplication and no display. Returns the exit code.
int runCommandLine(const QStringList& arguments, const QString& programFolder);

} // namespace kestrum
