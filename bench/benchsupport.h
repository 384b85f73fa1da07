#pragma once

// What the benchmark programs share: message boxes nobody reads, and the connection to the benchmark
// school (PGHOST, PGPORT, PGUSER, PGPASSWORD, else the demo server and its password file).

#include "common/dialogs.h"
#include "database/connectionsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>

namespace bench {

// Nobody reads message boxes here: they are counted and printed.
class CountingDialogs : public Dialogs {
public:
    void warning(QWidget*, const QString& text) override { note(text); }
    void information(QWidget*, const QString& text) override { note(text); }
    bool confirm(QWidget*, const QString& text) override {
        note(text);
        return true;
    }
    void error(QWidget*, const QString& text) override { note(text); }
    void plain(QWidget*, const QString& text) override { note(text); }
    int shown = 0;

private:
    void note(const QString& text) {
        ++shown;
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
};

inline QString env(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

inline db::ConnectionSettings connectionSettings(const QString& dbname) {
    db::ConnectionSettings settings;
    settings.host = env("PGHOST", QStringLiteral("127.0.0.1"));
    settings.port = env("PGPORT", QStringLiteral("54329")).toInt();
    settings.user = env("PGUSER", QStringLiteral("postgres"));
    QFile demoPassword(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../../var/pgpass")));
    settings.password =
        env("PGPASSWORD",
            demoPassword.open(QIODevice::ReadOnly) ? QString::fromUtf8(demoPassword.readAll()).trimmed() : QString());
    settings.database = dbname;
    return settings;
}

} // namespace bench
