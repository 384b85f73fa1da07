#pragma once

#include <QString>

// The gateway as a service without a window: start-up as in the window, then every event as one line on
// standard output, until SIGTERM or SIGINT. Returns the exit code: 0 after a signal, non-zero when the
// configuration or the database is unusable.
int runHeadless(const QString& programFolder);
