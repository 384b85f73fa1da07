// What the audit trail costs at school scale, on the benchmark school made by bench/generate_school.sh:
//   - one monthly payment of five lines (header and lines in one transaction, committed), with the audit
//     triggers on and with them switched off, in alternating rounds so that both see the same server;
//   - a backup of the whole database (pg_dump custom format) and its size.
//   build/bin/bench_audit [dbname] [rounds]        (default kalvoro_bench, 200)
// Connection as for the generator (PGHOST, PGPORT, PGUSER, PGPASSWORD); the role must own the tables, to
// switch the triggers. Payments and audit rows made here are removed again at the end.
#include "admin/fees/journal.h"
#include "bench/benchpayment.h"
#include "database/backup.h"
#include "database/dberror.h"
#include "database/queries.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString env(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

double median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

double percentile90(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, size_t(0.9 * ms.size()))];
}

void switchTriggers(db::Database& d, bool on) {
    for (const char* table : {"tmtransaksi", "tdtransaksi"})
        db::exec(d, QStringLiteral("alter table public.%1 %2 trigger audit_row")
                        .arg(QLatin1String(table), on ? QStringLiteral("enable") : QStringLiteral("disable")));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString dbname = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("kalvoro_bench");
    // The round count is never below 10, so each median and 90th percentile rests on at least ten
    // samples. An argument of "3", or one that is not a number (atoi gives 0), runs 10 rounds.
    const int rounds = argc > 2 ? std::max(10, atoi(argv[2])) : 200;
    db::ConnectionSettings settings;
    settings.host = env("PGHOST", QStringLiteral("127.0.0.1"));
    settings.port = env("PGPORT", QStringLiteral("54329")).toInt();
    settings.user = env("PGUSER", QStringLiteral("postgres"));
    settings.password = env("PGPASSWORD", QString());
    settings.database = dbname;
    db::Database d(QStringLiteral("bench"));
    try {
        d.open(settings);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 2;
    }
    // The school year comes from row kode=1. It is used both for the balance lookups and to choose
    // which periods are eligible.
    const qint64 year =
        db::queryValue(d, QStringLiteral("select kodethnpelajaran from tsthnpelajaran where kode=1")).toLongLong();
    // The key of the monthly fee named SPP. The check below treats 0 as the benchmark school being
    // absent.
    const qint64 fee = db::queryValue(d, QStringLiteral("select kode from tmjenispembayaran where isbulanan "
                                                        "and jenispembayaran='SPP'"))
                           .toLongLong();
    // Ordered by kode, so with the fixed seed the same index picks the same period on every run
    // over the same data.
    std::vector<qint64> periods;
    for (const QSqlRecord& r : db::queryRows(d,
                                             QStringLiteral("select kode from tperiode where kodethnpelajaran=:y "
                                                            "and kodesiswa<>0 order by kode"),
                                             {{QStringLiteral("y"), year}}))
        periods.push_back(r.value(0).toLongLong());
    if (periods.empty() || fee == 0) {
        std::fprintf(stderr, "No benchmark school in %s (run bench/generate_school.sh)\n", qPrintable(dbname));
        return 2;
    }
    // With false as the third argument, both settings last for the whole session, so every audit
    // row written here carries user BENCH and workstation bench.
    db::exec(d, QStringLiteral("select set_config('kalvoro.user', 'BENCH', false), "
                               "set_config('kalvoro.workstation', 'bench', false)"));
    // Every audit row with a larger key was caused by this run, including those from the cleanup
    // deletes, which run before the final audit delete. coalesce turns an empty table into 0.
    const qint64 lastAudit =
        db::queryValue(d, QStringLiteral("select coalesce(max(kode), 0) from taudit")).toLongLong();
    // Only headers with a key above this one were created here; a written header at or below it
    // existed before and is kept.
    const qint64 lastHeader = db::queryValue(d, QStringLiteral("select max(kode) from tmtransaksi")).toLongLong();

    // A fixed seed draws the same period and month sequence on each run over the same data.
    QRandomGenerator random(2026);
    std::vector<journal::Written> made;
    std::vector<double> withAudit, withoutAudit;
    // Up to 50 tries per call, each with a random period and a month from 6 to 12 (bounded(7)
    // gives 0 to 6). Draws with nothing owed, or refused payments, are skipped untimed. If all 50
    // fail, nothing is recorded, so a printed run count can fall below rounds.
    const auto payOne = [&](std::vector<double>& times) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            const qint64 period = periods[random.bounded(int(periods.size()))];
            const qint64 month = 6 + random.bounded(7);
            const auto settling = bench::settlingPayment(d, year, period, fee, month);
            if (!settling)
                continue;
            const journal::MonthlyPayment& p = *settling;
            // Only payMonthly is timed; the balance lookup and visit numbering done in
            // settlingPayment are not.
            QElapsedTimer timer;
            timer.start();
            const journal::MonthlyOutcome out = journal::payMonthly(d, p);
            const double ms = timer.nsecsElapsed() / 1e6;
            if (out.refusal != payment::Refusal::None)
                continue;
            made.push_back(out.written);
            times.push_back(ms);
            return;
        }
    };
    try {
        // Each round has one payment without triggers and one with them, so changes in server load
        // fall on both series alike.
        for (int i = 0; i < rounds; ++i) {
            switchTriggers(d, false);
            payOne(withoutAudit);
            switchTriggers(d, true);
            payOne(withAudit);
        }
    } catch (const db::Error& e) {
        // The triggers are switched back on before leaving, since the failure may have come while
        // they were disabled.
        switchTriggers(d, true);
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 2;
    }
    const double on = median(withAudit), off = median(withoutAudit);
    std::printf("monthly payment, audit off   median %7.2f ms   p90 %7.2f ms   (%zu runs)\n", off,
                percentile90(withoutAudit), withoutAudit.size());
    std::printf("monthly payment, audit on    median %7.2f ms   p90 %7.2f ms   (%zu runs)\n", on,
                percentile90(withAudit), withAudit.size());
    // For example, a median of 5.5 ms with audit on and 5.0 ms with it off prints +10.0 %.
    std::printf("audit cost: %+.1f %% of the median\n", (on / off - 1) * 100);

    // Leave the school as it was: the payments, then every audit row this run caused.
    for (const journal::Written& w : made) {
        // Matching on both the header and the cancellation key removes only the lines this payment
        // wrote.
        db::RunCommand(d, QStringLiteral("delete from tdtransaksi where kodemtransaksi=:h and kodepembatalan=:k"),
                       {{QStringLiteral("h"), w.header}, {QStringLiteral("k"), w.cancellationKey}});
        if (w.header > lastHeader)
            db::RunCommand(d, QStringLiteral("delete from tmtransaksi where kode=:h"),
                           {{QStringLiteral("h"), w.header}});
    }
    // This runs last, so the audit rows produced by the deletes above are removed as well.
    db::RunCommand(d, QStringLiteral("delete from taudit where kode>:k"), {{QStringLiteral("k"), lastAudit}});

    // QTemporaryDir deletes the backup when it goes out of scope, so its size is read before main
    // returns.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.backup"));
    QElapsedTimer timer;
    timer.start();
    const db::BackupResult backup = db::backupDatabase(settings, file);
    std::printf("backup of %s: %s in %.1f s, %lld KB\n", qPrintable(dbname), backup.ok ? "written" : "FAILED",
                timer.elapsed() / 1000.0, (QFileInfo(file).size() + 1023) / 1024);
    // Exit code 1 means the backup failed; 2 is reserved for connection, setup and payment errors.
    return backup.ok ? 0 : 1;
}
