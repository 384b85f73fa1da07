// The cash book, journal and ledger at school scale, on the benchmark school made by
// bench/generate_school.sh (about a million journal lines): medians (90th percentile, worst) of
//   - the cash book of one month and the journal of one month as "Tampilkan" shows them: the count and
//     totals, the first page of lines and the grid painted;
//   - the journal of one account (the account most of the month's lines are booked to) over one month;
//   - for information: a jump to the month's last line (one page found by position), and the whole month
//     read as the print reads it;
//   - the ledger over everything;
//   - a posting run of 5,000 unposted payment lines (committed; the lines' posting is put back at the end);
// then the plan the server used for each of them (auto_explain, analyzed; needs a superuser connection).
//   build/bin/bench_books [dbname] [rounds]        (default kalvoro_bench, 50)
// Connection as for the generator: PGHOST, PGPORT, PGUSER, PGPASSWORD, else the demo server.
#include "admin/accounting/booklist.h"
#include "admin/accounting/books.h"
#include "admin/accounting/cashbook.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "bench/benchsession.h"
#include "bench/benchtools.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "database/dberror.h"
#include "database/queries.h"

#include <QApplication>
#include <QSqlRecord>
#include <QTableView>
#include <cstdio>

using bench::timed;
using bench::Times;

int main(int argc, char* argv[]) {
    bench::offscreenWithoutDisplay();
    QApplication app(argc, argv);
    const auto [dbname, rounds] = bench::arguments(argc, argv, 50);

    bench::Desk program;
    if (!program.open(dbname))
        return 2;
    auto& [dialogs, modul, session] = program;
    db::Database& database = modul.Connection;

    bool failed = false;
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
        Times cashBook{"cash book of one month (Tampilkan: totals, first page shown)", {}};
        Times journalMonth{"journal of one month (Tampilkan: totals, first page shown)", {}};
        Times journalAccount{"journal of one account, one month (Tampilkan)", {}};
        Times lastPage{"cash book: jump to the month's last line", {}};
        Times wholeMonth{"cash book: the whole month as the print reads it", {}};
        Times ledger{"ledger over everything (Tampilkan)", {}};
        Times posting{"posting run of 5,000 lines", {}};
        int rowsShown[4] = {0, 0, 0, 0};

        for (int i = 0; i < rounds; ++i)
            roundTrips.ms.push_back(timed([&] { db::queryValue(database, QStringLiteral("select 1")); }));
        // "Tampilkan" as the user sees it: read, then the visible rows painted.
        const auto show = [](BookList& w) {
            w.reload();
            w.grid->view()->viewport()->repaint();
        };
        {
            Tfbukukas w(modul, session);
            w.show();
            w.fromBox->setValue(monthStart);
            w.toBox->setValue(monthEnd);
            for (int i = 0; i < rounds; ++i)
                cashBook.ms.push_back(timed([&] { show(w); }));
            rowsShown[0] = w.grid->rowCount();
            for (int i = 0; i < rounds; ++i) {
                show(w);
                lastPage.ms.push_back(timed([&] { w.grid->value(w.grid->rowCount() - 1, QStringLiteral("kode")); }));
            }
            for (int i = 0; i < std::max(5, rounds / 5); ++i)
                wholeMonth.ms.push_back(timed([&] {
                    if (int(w.lines().size()) != rowsShown[0])
                        std::fprintf(stderr, "the print read another number of lines\n");
                }));
        }
        {
            Tfbukujurnal w(modul, session);
            w.show();
            w.fromBox->setValue(monthStart);
            w.toBox->setValue(monthEnd);
            for (int i = 0; i < rounds; ++i)
                journalMonth.ms.push_back(timed([&] { show(w); }));
            rowsShown[1] = w.grid->rowCount();
            w.accountBox->setText(account);
            for (int i = 0; i < rounds; ++i)
                journalAccount.ms.push_back(timed([&] { show(w); }));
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
        const QString toggle = QStringLiteral("update tdtransaksi d set ispost=not s.ispost, tgl_post=case when "
                                              "s.ispost then null else cast(:day as date) end from bench_saved s "
                                              "where d.kode=s.kode");
        const int postRounds = std::max(5, rounds / 5);
        for (int i = 0; i < postRounds; ++i) {
            db::RunCommand(database, toggle, {{QStringLiteral("day"), postDay}});
            int posted = 0;
            posting.ms.push_back(timed([&] { posted = cash::postPayments(database, postDay); }));
            if (posted != 5000)
                std::fprintf(stderr, "posted %d lines, not 5000\n", posted);
        }

        roundTrips.report();
        cashBook.report();
        journalMonth.report();
        journalAccount.report();
        lastPage.report();
        wholeMonth.report();
        ledger.report();
        posting.report();
        std::printf("rows shown: cash book %d, journal %d, one account %d, ledger %d\n", rowsShown[0], rowsShown[1],
                    rowsShown[2], rowsShown[3]);

        // The same steps once more, with the server reporting the plan of every statement.
        QString plans;
        try {
            Tfbukukas cash(modul, session);
            Tfbukujurnal journal(modul, session);
            Tfbukubesar ledgerWindow(modul, session);
            for (BookList* w : std::initializer_list<BookList*>{&cash, &journal, &ledgerWindow})
                w->show();
            for (BookList* w : std::initializer_list<BookList*>{&cash, &journal}) {
                w->fromBox->setValue(monthStart);
                w->toBox->setValue(monthEnd);
            }
            db::RunCommand(database, toggle, {{QStringLiteral("day"), postDay}});
            bench::explainEveryStatement(database, true);
            bench::CapturedNotices capture;
            cash.reload();
            cash.grid->value(cash.grid->rowCount() - 1, QStringLiteral("kode"));
            journal.reload();
            journal.accountBox->setText(account);
            journal.reload();
            ledgerWindow.reload();
            cash::postPayments(database, postDay);
            plans = capture.finish();
            bench::explainEveryStatement(database, false);
        } catch (const db::Error& e) {
            plans = QStringLiteral("no plans: ") + e.message();
        }
        std::printf("\nPlans (auto_explain, analyzed):\n%s\n", qPrintable(plans));

    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        failed = true;
    }
    // Leave the school as it was, whatever happened (the saved lines exist once the posting runs began).
    try {
        db::RunCommand(database, QStringLiteral("update tdtransaksi d set ispost=s.ispost, tgl_post=s.tgl_post "
                                                "from bench_saved s where d.kode=s.kode"));
    } catch (const db::Error&) {
    }
    return failed ? 1 : 0;
}
