// The library's loan desk and the discipline desk at school scale, on the benchmark school made by
// bench/generate_school.sh: medians (and the 90th percentile and worst) of a barcode scan (Enter in the code
// box) at
//   - "Peminjaman Buku": the student and the books they hold;
//   - "Pelanggaran": the student, the day's new incident number and that incident's lines.
//   build/bin/bench_desks [dbname] [rounds]        (default kalvoro_bench, 200)
// Connection as for the generator: PGHOST, PGPORT, PGUSER, PGPASSWORD, else the demo server. Reads only.
#include "admin/discipline/studentpanel.h"
#include "admin/discipline/tfpelanggaranustadz.h"
#include "admin/library/tftransaksipeminjamanbuku.h"
#include "bench/benchsession.h"
#include "bench/benchtools.h"

#include <QApplication>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
    bench::offscreenWithoutDisplay();
    QApplication app(argc, argv);
    const auto [dbname, rounds] = bench::arguments(argc, argv, 200);
    bench::Desk program;
    if (!program.open(dbname))
        return 2;
    auto& [dialogs, modul, session] = program;
    db::Database& database = modul.Connection;

    QStringList codes;
    for (const QSqlRecord& r :
         db::queryRows(database,
                       QStringLiteral("select barcode from qrdaftarsiswa where kodethnpelajaran=:y and kodesiswa<>0 "
                                      "order by kodeperiode"),
                       {{QStringLiteral("y"), session.kodethnpelajaranlogin}}))
        codes << r.value(0).toString();
    if (codes.isEmpty()) {
        std::fprintf(stderr, "No benchmark school in %s (run bench/generate_school.sh)\n", qPrintable(dbname));
        return 2;
    }
    std::printf("database %s: %lld students in the login year\n\n", qPrintable(dbname), qint64(codes.size()));
    QRandomGenerator random(2026);
    const auto pick = [&] { return codes[random.bounded(int(codes.size()))]; };

    bench::Times roundTrips{"one round trip to the server (select 1)", {}};
    bench::Times loans{"library: loan desk scan (Enter)", {}};
    bench::Times violations{"discipline: violation desk scan (Enter)", {}};
    for (int i = 0; i < rounds; ++i)
        roundTrips.ms.push_back(bench::timed([&] { db::queryValue(database, QStringLiteral("select 1")); }));
    {
        Tftransaksipeminjamanbuku desk(modul, session);
        desk.show();
        for (int i = 0; i < rounds; ++i) {
            desk.barcodeBox->setText(pick());
            loans.ms.push_back(bench::timed([&] { desk.lookUpStudent(); }));
        }
    }
    {
        Tfpelanggaranustadz desk(modul, session);
        desk.show();
        for (int i = 0; i < rounds; ++i) {
            desk.student->barcodeBox->setText(pick());
            violations.ms.push_back(bench::timed([&] { Q_EMIT desk.student->barcodeBox->returnPressed(); }));
        }
    }
    roundTrips.report();
    loans.report();
    violations.report();
    if (dialogs.shown > 0)
        std::printf("(%d messages shown)\n", dialogs.shown);
    return 0;
}
