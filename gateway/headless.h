#pragma once

#include <QString>

// The gateway as a service without a window: start-up as in the window, then every event as one line on
// standard output, until SIGTERM or SIGINT. Returns the exit code: 0 after a signal, non-zero when the
// configuration or the database is unusable.
int runHeadless(const QString& programFolder);

// One received message handled as the running gateway would (stored, answered through the outbox with
// the configured modem), then the outbox worked until nothing waits; what was sent is printed. For
// trying the auto-reply from a shell. Returns 0 when the message was stored.
int runReceive(const QString& programFolder, const QString& number, const QString& text);
