#pragma once

// What the benchmark programs share: timing steps, reporting medians, and the connection to the
// benchmark school (PGHOST, PGPORT, PGUSER, PGPASSWORD, else the demo server and its password file).

#include "common/dialogs.h"
#include "database/connectionsettings.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/queries.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <vector>

namespace bench {

// Without a display the benchmarks draw offscreen; call before the QApplication is made.
inline void offscreenWithoutDisplay() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The command line every benchmark takes: [DBNAME [ROUNDS]], rounds never below `fewest`.
struct Arguments {
    QString dbname;
    int rounds = 0;
};
inline Arguments arguments(int argc, char* argv[], int defaultRounds, int fewest = 5) {
    return {argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("kalvoro_bench"),
            argc > 2 ? std::max(fewest, atoi(argv[2])) : defaultRounds};
}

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

struct Times {
    const char* name;
    std::vector<double> ms;

    // Median, 90th percentile and worst of the runs.
    void report() {
        if (ms.empty()) {
            std::printf("%-44s no runs\n", name);
            return;
        }
        std::sort(ms.begin(), ms.end());
        const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * ms.size()))]; };
        std::printf("%-44s median %8.2f ms   p90 %8.2f ms   max %8.2f ms   (%zu runs)\n", name, at(0.5), at(0.9),
                    ms.back(), ms.size());
    }
};

inline double timed(const std::function<void()>& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

inline QString env(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// Where the benchmark school is: PGHOST, PGPORT, PGUSER, PGPASSWORD, else the demo server.
inline db::ConnectionSettings settingsFor(const QString& dbname) {
    db::ConnectionSettings settings;
    settings.host = env("PGHOST", QStringLiteral("127.0.0.1"));
    settings.port = env("PGPORT", QStringLiteral("54329")).toInt();
    settings.user = env("PGUSER", QStringLiteral("postgres"));
    QFile demoPassword(QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("../../var/pgpass")));
    settings.password =
        env("PGPASSWORD",
            demoPassword.open(QIODevice::ReadOnly) ? QString::fromUtf8(demoPassword.readAll()).trimmed() : QString());
    settings.database = dbname;
    return settings;
}

// Opens the database; false (with the server's message on stderr) when it cannot.
inline bool connect(db::Database& database, const QString& dbname) {
    try {
        database.open(settingsFor(dbname));
        return true;
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return false;
    }
}

// While alive, what the server writes as notices (the plans) lands in a file instead of on stderr.
class CapturedNotices {
public:
    CapturedNotices() {
        m_file.open();
        std::fflush(stderr);
        m_saved = dup(2);
        dup2(m_file.handle(), 2);
    }
    QString finish() {
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        QFile read(m_file.fileName());
        read.open(QIODevice::ReadOnly);
        return QString::fromUtf8(read.readAll());
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

// The server reports the analyzed plan of every statement as a notice (auto_explain; needs a superuser
// connection), or no longer.
inline void explainEveryStatement(db::Database& database, bool on) {
    if (on) {
        db::exec(database, QStringLiteral("load 'auto_explain'"));
        for (const char* setting : {"set auto_explain.log_min_duration = 0", "set auto_explain.log_analyze = on",
                                    "set auto_explain.log_buffers = on", "set auto_explain.log_level = notice",
                                    "set client_min_messages = notice"})
            db::exec(database, QString::fromLatin1(setting));
    } else {
        db::exec(database, QStringLiteral("set auto_explain.log_min_duration = -1"));
        db::exec(database, QStringLiteral("set client_min_messages = warning"));
    }
}

// Runs the steps with the server reporting the plan of every statement and returns those plans.
inline QString plansOf(db::Database& database, const std::function<void()>& steps) {
    try {
        explainEveryStatement(database, true);
        CapturedNotices capture;
        QString failed;
        try {
            steps();
        } catch (const db::Error& e) {
            failed = e.message();
        }
        const QString plans = capture.finish() + failed;
        explainEveryStatement(database, false);
        return plans;
    } catch (const db::Error& e) {
        return QStringLiteral("no plans: ") + e.message();
    }
}

} // namespace bench
