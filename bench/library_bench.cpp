// The library at school scale, measured in the program: importing 5,000 staged books into the catalogue,
// and the overdue list and the loan report over 50,000 loan lines, each query as its window runs it.
// Everything it writes is rolled back at the end.
#include "admin/library/loanlists.h"
#include "admin/library/tfimportbuku.h"
#include "bench/benchtools.h"
#include "database/queries.h"

#include <QApplication>
#include <QDate>
#include <QSqlQueryModel>

namespace {

// Staging owner key: the staged books are inserted under this user, and checkStaged and
// importStaged both select the rows to work on by it.
const qint64 kUser = 999999;

// The list as the window shows it: the query and every row fetched.
void runList(db::Database& database, LoanList::Kind kind, const QDate& from, const QDate& to) {
    // The model fetches rows in batches, so draining canFetchMore makes the timing include every
    // row, as a fully scrolled window would. The overdue list takes only the first date; the
    // report takes the whole range.
    QSqlQueryModel model;
    if (kind == LoanList::Kind::Overdue)
        db::RunQueryDate(model, database, LoanList::listSql(kind), from);
    else
        db::RunQueryDates(model, database, LoanList::listSql(kind), from, to);
    while (model.canFetchMore())
        model.fetchMore();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString dbname = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("kalvoro_bench");
    // Both counts are floored at 1, so a zero or unreadable argument still stages and loans
    // something.
    const int books = argc > 2 ? std::max(1, atoi(argv[2])) : 5000;
    const int lines = argc > 3 ? std::max(1, atoi(argv[3])) : 50000;
    const int runs = 20;
    bench::CountingDialogs dialogs;
    // Installed before any window or import code runs; its count is not read anywhere in this
    // file.
    Dialogs::install(&dialogs);
    db::Database database;
    if (!bench::connect(database, dbname))
        return 2;
    try {
        // On an exception the handler below returns before any commit, so even a failed run leaves
        // nothing written.
        db::Transaction everything(database); // rolled back: the benchmark leaves no trace
        std::printf(
            "database %s: %lld enrolments, %lld books, %lld loan lines\n", qPrintable(dbname),
            db::queryValue(database, QStringLiteral("select count(*) from tperiode where kode<>0")).toLongLong(),
            db::queryValue(database, QStringLiteral("select count(*) from tbuku where kode<>0")).toLongLong(),
            db::queryValue(database, QStringLiteral("select count(*) from tdpeminjaman")).toLongLong());
        // Each insert takes max(kode)+1, so the two names get consecutive keys. The staged rows
        // below use n % 3: n=1 gives 'TAFSIR', n=2 gives 'Tidak Ada', which is not in the master,
        // and n=3 gives ' fiqih ' with spaces and another case.
        for (const char* name : {"Fiqih", "Tafsir"})
            db::exec(database,
                     QStringLiteral("insert into tmklasifikasi (kode, idklas, klasifikasi) select max(kode)+1, '', :n "
                                    "from tmklasifikasi"),
                     {{QStringLiteral("n"), QLatin1String(name)}});

        // Staged as a sheet would stage them; master names in another case, one shelf nobody entered.
        db::exec(database, QStringLiteral(R"(
            insert into timportbuku (kodeuser, barcode, noinduk, judul, pengarang, penerbit, kota_terbit, thn_terbit,
                                     isbn, klasifikasi, jml_hal, tbl_buku, deskripsi, edisi, rak, sumber, bahasa)
            select :u, 'IMP' || n, 'I/' || n, 'Judul Buku ' || n, 'Pengarang ' || n % 50, 'Penerbit ' || n % 20,
                   'Kediri', (2000 + n % 25)::text, '978602' || lpad(n::text, 7, '0'),
                   case n % 3 when 0 then ' fiqih ' when 1 then 'TAFSIR' else 'Tidak Ada' end,
                   (100 + n % 400)::text, '2 cm', '', 'Cetakan 1', 'Rak ' || n % 7, 'pembelian', 'Arab'
            from generate_series(1, :count) as n)"),
                 {{QStringLiteral("u"), kUser}, {QStringLiteral("count"), books}});
        // The check is timed as the preview runs it, and a row counts as wrong when it has any
        // error; the import is timed on its own afterwards.
        const importing::Config config = Tfimportbuku::config();
        int wrong = 0;
        const double checking = bench::timed([&] {
            for (const importing::StagedRow& row : importing::checkStaged(database, config, kUser))
                wrong += row.errors.isEmpty() ? 0 : 1;
        });
        importing::Outcome outcome;
        const double importing = bench::timed([&] { outcome = importing::importStaged(database, config, kUser); });
        std::printf("import of %d staged books (%d wrong): checking (preview) %.0f ms, import %.0f ms, %d imported\n",
                    books, wrong, checking, importing, outcome.imported);

        // Loan lines, one receipt per enrolment and week, every enrolment in turn; one line in twenty still out.
        db::exec(database, QStringLiteral(R"(
            with periods as (
                select row_number() over (order by kode) as i, kode from tperiode where kode<>0
            ), n as (
                select g as j, (select count(*) from periods) as p from generate_series(1, :lines) g
            )
            insert into tmpeminjaman (kode, kodeperiode, tgl, faktur, ke)
            select (select coalesce(max(kode), 0) from tmpeminjaman) + j, pr.kode,
                   date '2025-01-01' + (j / p * 7)::int, 0, 1
            from n join periods pr on pr.i = 1 + (n.j % n.p))"),
                 {{QStringLiteral("lines"), lines}});
        // m numbers the newest :lines receipts newest first, which are the ones just inserted.
        // Each line gets a book round-robin through b (1 + j % count). A line with j % 20 = 0 is
        // left out, with no return date: 50,000 lines leave 2,500 out. The others are due at tgl+7
        // and returned at tgl+5.
        db::exec(database, QStringLiteral(R"(
            with m as (
                select row_number() over (order by kode desc) as j, kode, tgl from tmpeminjaman
                order by kode desc limit :lines
            ), b as (
                select row_number() over (order by kode) as i, kode from tbuku where kode<>0
            )
            insert into tdpeminjaman (kode, kodempeminjaman, kodebuku, tgl_pinjam, tgl_kembali, tgl_pengembalian,
                                      ispinjam, iskembali)
            select (select coalesce(max(kode), 0) from tdpeminjaman) + m.j, m.kode, b.kode, m.tgl, m.tgl + 7,
                   case when m.j % 20 <> 0 then m.tgl + 5 end, true, m.j % 20 <> 0
            from m join b on b.i = 1 + (m.j % (select count(*) from b)))"),
                 {{QStringLiteral("lines"), lines}});
        // Fresh statistics on the tables just filled, so the timed queries are planned for their
        // real sizes rather than for the earlier row counts.
        db::exec(database, QStringLiteral("analyze tdpeminjaman"));
        db::exec(database, QStringLiteral("analyze tmpeminjaman"));
        db::exec(database, QStringLiteral("analyze tbuku"));
        std::printf("%lld loan lines, %lld still out\n",
                    db::queryValue(database, QStringLiteral("select count(*) from tdpeminjaman")).toLongLong(),
                    db::queryValue(database, QStringLiteral("select count(*) from tdpeminjaman where not iskembali"))
                        .toLongLong());

        // The day after the last loan: every line still out is overdue; the report covers its last month.
        const QDate day =
            db::queryValue(database, QStringLiteral("select max(tgl_pinjam) + 1 from tdpeminjaman")).toDate();
        // Each run times the two lists one after the other, so both see the same cache state
        // across the 20 runs.
        bench::Times overdue{"overdue list (Tftunggakanbuku)", {}};
        bench::Times report{"loan report, one month (Tflaporanpeminjamanbuku)", {}};
        for (int i = 0; i < runs; ++i) {
            overdue.ms.push_back(bench::timed([&] { runList(database, LoanList::Kind::Overdue, day, day); }));
            report.ms.push_back(
                bench::timed([&] { runList(database, LoanList::Kind::Report, day.addMonths(-1), day); }));
        }
        overdue.report();
        report.report();
        // Set BENCH_PLANS to run each list once more while the plans the server chose are
        // captured.
        if (qEnvironmentVariableIsSet("BENCH_PLANS")) {
            std::printf("%s\n", qPrintable(bench::plansOf(database, [&] {
                            runList(database, LoanList::Kind::Overdue, day, day);
                            runList(database, LoanList::Kind::Report, day.addMonths(-1), day);
                        })));
        }
    } catch (const db::Error& e) {
        // The message goes to stderr and the exit code is 2, the same as a failed connection.
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 2;
    }
    return 0;
}
