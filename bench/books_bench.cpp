// The cash book, journal and ledger at school scale, on the benchmark school made by
// bench/generate_school.sh (about a million journal lines): medians (90th percentile, worst) of
//   - the cash book of one month and the journal of one month, as "Tampilkan" reads them into the grid;
//   - the journal of one account (the school's SPP account) over one month;
//   - the ledger over everything;
//   - a posting run of 5,000 unposted payment lines (committed; the lines' posting is put back at the end);
// then the plan of each statement (EXPLAIN ANALYZE, BUFFERS).
//   build/bin/bench_books [dbname] [rounds]        (default kalvoro_bench, 50)
// Connection as for the generator: PGHOST, PGPORT, PGUSER, PGPASSWORD, else the demo server.
#include "admin/accounting/books.h"
#include "admin/accounting/cashbook.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "common/dialogs.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "database/dberror.h"
#include "database/queries.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Times {
    const char* name;
    std::vector<double> ms;

    void report() {
        std::sort(ms.begin(), ms.end());
        const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * ms.size()))]; };
        std::printf("%-44s median %8.2f ms   p90 %8.2f ms   max %8.2f ms   (%zu runs)\n", name, at(0.5), at(0.9),
                    ms.back(), ms.size());
    }
};

double timed(const std::function<void()>& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

QString env(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// The server's plan of a statement, run once with its parameters.
void printPlan(db::Database& database, const char* title, const QString& sql, const db::Params& params) {
    std::printf("\n-- %s\n", title);
    for (const QSqlRecord& line : db::queryRows(database, QStringLiteral("explain (analyze, buffers) ") + sql, params))
        std::printf("%s\n", qPrintable(line.value(0).toString()));
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString dbname = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("kalvoro_bench");
    const int rounds = argc > 2 ? std::max(5, atoi(argv[2])) : 50;

    Tfmodul modul;
    db::ConnectionSettings settings;
    settings.host = env("PGHOST", QStringLiteral("127.0.0.1"));
    settings.port = env("PGPORT", QStringLiteral("54329")).toInt();
    settings.user = env("PGUSER", QStringLiteral("postgres"));
    QFile demoPassword(QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("../../var/pgpass")));
    settings.password =
        env("PGPASSWORD",
            demoPassword.open(QIODevice::ReadOnly) ? QString::fromUtf8(demoPassword.readAll()).trimmed() : QString());
    settings.database = dbname;
    try {
        modul.Connection.open(settings);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 2;
    }
    db::Database& database = modul.Connection;
    Session session;
    session.kodeuserlogin = 1;
    session.loggedIn = true;

    try {
        // The busiest month of the journal and the account most lines are booked to.
        const QDate monthStart =
            db::queryValue(database, QStringLiteral("select date_trunc('month', tgl_post)::date from tdtransaksi "
                                                    "where ispost group by 1 order by count(*) desc limit 1"))
                .toDate();
        if (!monthStart.isValid()) {
            std::fprintf(stderr, "No posted journal in %s (run bench/generate_school.sh)\n", qPrintable(dbname));
            return 2;
        }
        const QDate monthEnd = monthStart.addMonths(1).addDays(-1);
        const QString account =
            db::queryValue(database,
                           QStringLiteral("select a.root3 from tdtransaksi d join troot3 a on a.kode=d.koderoot3 "
                                          "where d.tgl_post between :a and :b group by a.root3 "
                                          "order by count(*) desc limit 1"),
                           {{QStringLiteral("a"), monthStart}, {QStringLiteral("b"), monthEnd}})
                .toString();
        std::printf(
            "database %s: %lld journal lines, %lld unposted; month %s, account \"%s\"\n\n", qPrintable(dbname),
            db::queryValue(database, QStringLiteral("select count(*) from tdtransaksi")).toLongLong(),
            db::queryValue(database, QStringLiteral("select count(*) from tdtransaksi where not ispost")).toLongLong(),
            qPrintable(monthStart.toString(QStringLiteral("MM/yyyy"))), qPrintable(account));

        Times roundTrips{"one round trip to the server (select 1)", {}};
        Times cashBook{"cash book of one month (Tampilkan)", {}};
        Times journalMonth{"journal of one month (Tampilkan)", {}};
        Times journalAccount{"journal of one account, one month", {}};
        Times ledger{"ledger over everything (Tampilkan)", {}};
        Times posting{"posting run of 5,000 lines", {}};
        int rowsShown[4] = {0, 0, 0, 0};

        for (int i = 0; i < rounds; ++i)
            roundTrips.ms.push_back(timed([&] { db::queryValue(database, QStringLiteral("select 1")); }));
        {
            Tfbukukas w(modul, session);
            w.show();
            w.fromBox->setValue(monthStart);
            w.toBox->setValue(monthEnd);
            for (int i = 0; i < rounds; ++i)
                cashBook.ms.push_back(timed([&] { w.reload(); }));
            rowsShown[0] = w.grid->rowCount();
        }
        {
            Tfbukujurnal w(modul, session);
            w.show();
            w.fromBox->setValue(monthStart);
            w.toBox->setValue(monthEnd);
            for (int i = 0; i < rounds; ++i)
                journalMonth.ms.push_back(timed([&] { w.reload(); }));
            rowsShown[1] = w.grid->rowCount();
            w.accountBox->setText(account);
            for (int i = 0; i < rounds; ++i)
                journalAccount.ms.push_back(timed([&] { w.reload(); }));
            rowsShown[2] = w.grid->rowCount();
        }
        {
            Tfbukubesar w(modul, session);
            w.show();
            for (int i = 0; i < std::max(5, rounds / 5); ++i)
                ledger.ms.push_back(timed([&] { w.reload(); }));
            rowsShown[3] = w.grid->rowCount();
        }

        // The posting: the lines unposted now and the 5,000 latest posted payment lines are remembered;
        // before each run the former are set posted and the latter unposted, so every run posts 5,000.
        db::RunCommand(database, QStringLiteral("create temp table bench_saved as "
                                                "select kode, ispost, tgl_post from tdtransaksi where not ispost "
                                                "union all (select kode, ispost, tgl_post from tdtransaksi "
                                                "where ispost and ispembayaran order by kode desc limit 5000)"));
        const QDate postDay = QDate::currentDate();
        const int postRounds = std::max(5, rounds / 5);
        for (int i = 0; i < postRounds; ++i) {
            db::RunCommand(database,
                           QStringLiteral("update tdtransaksi d set ispost=not s.ispost, tgl_post=case when s.ispost "
                                          "then null else cast(:day as date) end from bench_saved s where d.kode=s.kode"),
                           {{QStringLiteral("day"), postDay}});
            int posted = 0;
            posting.ms.push_back(timed([&] { posted = cash::postPayments(database, postDay); }));
            if (posted != 5000)
                std::fprintf(stderr, "posted %d lines, not 5000\n", posted);
        }

        roundTrips.report();
        cashBook.report();
        journalMonth.report();
        journalAccount.report();
        ledger.report();
        posting.report();
        std::printf("rows shown: cash book %d, journal %d, one account %d, ledger %d\n", rowsShown[0], rowsShown[1],
                    rowsShown[2], rowsShown[3]);

        std::printf("\nPlans (EXPLAIN ANALYZE, BUFFERS):\n");
        const db::Params month{{QStringLiteral("tgl1"), monthStart}, {QStringLiteral("tgl2"), monthEnd}};
        printPlan(database, "cash book of one month",
                  QStringLiteral("select * from qrbukukas where tgl_post>=:tgl1 and tgl_post<=:tgl2 "
                                 "order by tgl_post, kode"),
                  month);
        printPlan(database, "journal of one month",
                  QStringLiteral("select * from qrbukujurnal where tgl_post>=:tgl1 and tgl_post<=:tgl2 "
                                 "order by tgl_post, kode"),
                  month);
        db::Params oneAccount = month;
        oneAccount.append({QStringLiteral("root3"), account});
        printPlan(database, "journal of one account",
                  QStringLiteral("select * from qrbukujurnal where root3=:root3 and tgl_post>=:tgl1 "
                                 "and tgl_post<=:tgl2 order by tgl_post, kode"),
                  oneAccount);
        printPlan(database, "ledger", QStringLiteral("select * from qrbukubesar order by root3, koderoot3"), {});
        {
            db::RunCommand(database,
                           QStringLiteral("update tdtransaksi d set ispost=not s.ispost, tgl_post=case when s.ispost "
                                          "then null else cast(:day as date) end from bench_saved s where d.kode=s.kode"),
                           {{QStringLiteral("day"), postDay}});
            db::Transaction undone(database); // the plan's run is rolled back
            printPlan(database, "posting of 5,000 lines",
                      QStringLiteral("update public.tdtransaksi set ispost=true, tgl_post=:day where not ispost"),
                      {{QStringLiteral("day"), postDay}});
        }

        // Leave the school as it was.
        db::RunCommand(database, QStringLiteral("update tdtransaksi d set ispost=s.ispost, tgl_post=s.tgl_post "
                                                "from bench_saved s where d.kode=s.kode"));
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
