// The payment desk and the monthly payment at school scale, on the benchmark school made by
// bench/generate_school.sh: medians (and the 90th percentile and worst) of
//   - the desk's barcode look-up: student, visit number, payment list and receipt number (Enter in the code box);
//   - an earlier visit shown again at the desk (its payment list and stored receipt number);
//   - the monthly window's due, paid and discount read, and choosing a fee type there (fee lines, the
//     three amounts and the payment list);
//   - one monthly payment of five lines (header, keys, lines, in one transaction, committed);
// then the plans the server used for each of them (auto_explain, analyzed).
//   build/bin/bench_payment [dbname] [rounds]        (default kalvoro_bench, 200)
// Connection as for the generator: PGHOST, PGPORT, PGUSER, PGPASSWORD, else the demo server.
// The payments made are removed again at the end.
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/fees/journal.h"
#include "admin/fees/tftransaksibulanan.h"
#include "admin/fees/tftransaksipembayaran.h"
#include "bench/benchpayment.h"
#include "bench/benchsession.h"
#include "bench/benchtools.h"
#include "common/dialogs.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "database/dberror.h"
#include "database/queries.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

using bench::timed;
using bench::Times;

namespace {

struct Student {
    qint64 period;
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
    const qint64 year = session.kodethnpelajaranlogin;
    const qint64 monthlyFee =
        db::queryValue(database, QStringLiteral("select kode from tmjenispembayaran where isbulanan "
                                                "and jenispembayaran='SPP'"))
            .toLongLong();

    std::vector<Student> students;
    for (const QSqlRecord& r :
         db::queryRows(database,
                       QStringLiteral("select kodeperiode, barcode from qrdaftarsiswa where kodethnpelajaran=:y "
                                      "and kodesiswa<>0 order by kodeperiode"),
                       {{QStringLiteral("y"), year}}))
        students.push_back({r.value(0).toLongLong(), r.value(1).toString()});
    if (students.empty() || monthlyFee == 0) {
        std::fprintf(stderr, "No benchmark school in %s (run bench/generate_school.sh)\n", qPrintable(dbname));
        return 2;
    }
    std::printf("database %s: %lld journal lines, %zu students in the login year\n\n", qPrintable(dbname),
                db::queryValue(database, QStringLiteral("select count(*) from tdtransaksi")).toLongLong(),
                students.size());

    QRandomGenerator random(2026);
    const auto pick = [&] { return students[random.bounded(int(students.size()))]; };

    Tftransaksipembayaran desk(modul, session);
    desk.show();
    const auto lookUp = [&](const Student& s) {
        desk.barcodeBox->setText(s.barcode);
        desk.lookUpStudent();
    };
    const auto lastVisit = [&](const Student& s) {
        return db::queryValue(database, QStringLiteral("select max(tgl) from tmtransaksi where kodeperiode=:p"),
                              {{QStringLiteral("p"), s.period}})
            .toDate();
    };
    const auto reopen = [&](const QDate& day) {
        const QSignalBlocker a(desk.dateBox);
        const QSignalBlocker b(desk.visitBox);
        desk.dateBox->setValue(day);
        desk.visitBox->setValue(1);
        desk.reloadPayments();
        desk.showReceiptNumber();
    };

    Times roundTrips{"one round trip to the server (select 1)", {}};
    Times lookups{"desk: barcode look-up (Enter)", {}};
    Times earlier{"desk: earlier visit shown again", {}};
    Times reads{"monthly: due, paid and discount read", {}};
    Times typeChosen{"monthly: fee type chosen", {}};
    Times payments{"monthly: payment of five lines", {}};

    for (int i = 0; i < rounds; ++i)
        roundTrips.ms.push_back(timed([&] { db::queryValue(database, QStringLiteral("select 1")); }));
    for (int i = 0; i < rounds; ++i) {
        const Student s = pick();
        lookups.ms.push_back(timed([&] { lookUp(s); }));
        const QDate day = lastVisit(s);
        earlier.ms.push_back(timed([&] { reopen(day); }));
    }

    desk.dateBox->setValue(QDate::currentDate());
    {
        Tftransaksibulanan monthly(desk);
        monthly.show();
        for (int i = 0; i < rounds; ++i) {
            const Student s = pick();
            lookUp(s);
            const qint64 month = 1 + random.bounded(12);
            reads.ms.push_back(timed([&] { journal::monthlyBalance(database, year, s.period, monthlyFee, month); }));
            monthly.typeBox->clearChoice();
            typeChosen.ms.push_back(timed([&] { monthly.typeBox->setKey(monthlyFee); }));
        }
    }

    // Payments of months still open (the generated year is paid up to November), removed afterwards.
    const qint64 lastHeader =
        db::queryValue(database, QStringLiteral("select max(kode) from tmtransaksi")).toLongLong();
    std::vector<journal::Written> made;
    const auto payOne = [&](bool measure) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            const Student s = pick();
            const qint64 month = 6 + random.bounded(7);
            const auto settling = bench::settlingPayment(database, year, s.period, monthlyFee, month);
            if (!settling)
                continue;
            const journal::MonthlyPayment& p = *settling;
            journal::MonthlyOutcome out;
            const double ms = timed([&] { out = journal::payMonthly(database, p); });
            if (out.refusal != payment::Refusal::None)
                continue;
            made.push_back(out.written); // removed at the end whatever it holds
            if (out.written.lines.size() != 5) {
                // Not the benchmark school's fee: nothing to measure here.
                std::fprintf(stderr, "SPP payments here are not of five lines (not a benchmark school)\n");
                return false;
            }
            if (measure)
                payments.ms.push_back(ms);
            return true;
        }
        return false;
    };
    for (int i = 0; i < rounds; ++i)
        if (!payOne(true))
            break;

    roundTrips.report();
    lookups.report();
    earlier.report();
    reads.report();
    typeChosen.report();
    payments.report();

    // The same steps once more, with the server reporting the plan of every statement.
    QString plans;
    try {
        bench::explainEveryStatement(database, true);
        bench::CapturedNotices capture;
        const Student s = pick();
        lookUp(s);
        reopen(lastVisit(s));
        journal::monthlyBalance(database, year, s.period, monthlyFee, 3);
        {
            Tftransaksibulanan monthly(desk);
            monthly.show();
            monthly.typeBox->setKey(monthlyFee);
        }
        payOne(false);
        plans = capture.finish();
        bench::explainEveryStatement(database, false);
    } catch (const db::Error& e) {
        plans = QStringLiteral("no plans: ") + e.message();
    }
    std::printf("\nPlans (auto_explain, analyzed):\n%s\n", qPrintable(plans));

    // Leave the school as it was.
    for (const journal::Written& w : made) {
        db::RunCommand(database,
                       QStringLiteral("delete from tdtransaksi where kodemtransaksi=:h and kodepembatalan=:k"),
                       {{QStringLiteral("h"), w.header}, {QStringLiteral("k"), w.cancellationKey}});
        if (w.header > lastHeader)
            db::RunCommand(database, QStringLiteral("delete from tmtransaksi where kode=:h"),
                           {{QStringLiteral("h"), w.header}});
    }
    return dialogs.shown == 0 ? 0 : 1;
}
