// The savings windows at school scale, on the benchmark school made by bench/generate_school.sh (with
// its savings lines): medians (and the 90th percentile and worst) of
//   - loading a student at the deposit window as Enter in the code box does it: the student, the next
//     receipt group number and the balance, and the (new, empty) group shown in the grid;
//   - posting a withdrawal: the per-student lock, the balance from the ledger, the key and the insert,
//     in one transaction (committed); the savings password check, an Argon2id verification that takes
//     as long as the hash's cost says whatever the data, is timed apart (ten runs);
//   - "Rekap Saldo Tabungan" of all students ("Tampilkan");
// then the plans the server used for each of them (auto_explain, analyzed).
//   build/bin/bench_savings [dbname] [rounds]        (default kalvoro_bench, 200)
// The lines posted are removed again at the end.
#include "admin/core/savingspassword.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/savings/savingsledger.h"
#include "admin/savings/tfdebettabungan.h"
#include "admin/savings/tfrekapsaldotabungan.h"
#include "bench/benchsession.h"
#include "bench/benchtools.h"

#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlRecord>

using namespace bench;

namespace {
struct Student {
    qint64 period;
    qint64 kodesiswa;
    QString barcode;
};
} // namespace

int main(int argc, char* argv[]) {
    bench::offscreenWithoutDisplay();
    QApplication app(argc, argv);
    const auto [dbname, rounds] = bench::arguments(argc, argv, 200);
    bench::Desk program;
    if (!program.open(dbname))
        return 2;
    auto& [dialogs, modul, session] = program;
    db::Database& database = modul.Connection;

    std::vector<Student> students;
    for (const QSqlRecord& r : db::queryRows(
             database,
             QStringLiteral("select kodeperiode, kodesiswa, barcode from qrdaftarsiswa where kodethnpelajaran=:y "
                            "and kodesiswa<>0 order by kodeperiode"),
             {{QStringLiteral("y"), session.kodethnpelajaranlogin}}))
        students.push_back({r.value(0).toLongLong(), r.value(1).toLongLong(), r.value(2).toString()});
    const qint64 lines = db::queryValue(database, QStringLiteral("select count(*) from ttabungan")).toLongLong();
    if (students.empty() || lines == 0) {
        std::fprintf(stderr, "No benchmark savings in %s (run bench/generate_school.sh)\n", qPrintable(dbname));
        return 2;
    }
    std::printf("database %s: %lld savings lines, %zu students in the login year\n\n", qPrintable(dbname), lines,
                students.size());

    QRandomGenerator random(2026);
    const auto pick = [&] { return students[random.bounded(int(students.size()))]; };
    const qint64 lastLine = db::queryValue(database, QStringLiteral("select max(kode) from ttabungan")).toLongLong();

    Tfdebettabungan window(modul, session);
    window.show();
    const auto load = [&](const Student& s) {
        window.barcodeBox->setText(s.barcode);
        window.lookUpStudent();
    };
    Tfrekapsaldotabungan balances(modul, session);
    balances.show();
    const auto withdraw = [&](const Student& s) {
        return savings::post(database,
                             {s.period, s.kodesiswa, QDate::currentDate(), 1, 1000, false, session.kodeuserlogin});
    };
    const QString hash = savingspassword::hash(QStringLiteral("Melati7"));

    Times roundTrips{"one round trip to the server (select 1)", {}};
    Times loads{"deposit window: student, group, balance", {}};
    Times posts{"withdrawal post (lock, balance, insert)", {}};
    Times passwords{"savings password check (Argon2id)", {}};
    Times recap{"Rekap Saldo Tabungan of all students", {}};

    for (int i = 0; i < rounds; ++i)
        roundTrips.ms.push_back(timed([&] { db::queryValue(database, QStringLiteral("select 1")); }));
    for (int i = 0; i < rounds; ++i) {
        const Student s = pick();
        loads.ms.push_back(timed([&] { load(s); }));
        posts.ms.push_back(timed([&] { withdraw(s); }));
    }
    // Its cost is set by the hash's parameters, not by the data: a few runs tell it.
    for (int i = 0; i < std::min(rounds, 10); ++i)
        passwords.ms.push_back(timed([&] { savingspassword::verify(hash, QStringLiteral("Melati7")); }));
    for (int i = 0; i < std::max(5, rounds / 10); ++i)
        recap.ms.push_back(timed([&] { balances.showAll(); }));
    std::printf("balances listed: %d\n", balances.balances.rowCount());

    roundTrips.report();
    loads.report();
    posts.report();
    passwords.report();
    recap.report();

    const QString plans = plansOf(database, [&] {
        const Student s = pick();
        load(s);
        withdraw(s);
        balances.showAll();
    });
    std::printf("\nPlans (auto_explain, analyzed):\n%s\n", qPrintable(plans));

    // Leave the school as it was.
    db::RunCommand(database, QStringLiteral("delete from ttabungan where kode>:k"), {{QStringLiteral("k"), lastLine}});
    return dialogs.shown == 0 ? 0 : 1;
}
