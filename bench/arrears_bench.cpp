// The arrears lists, billing and payment reports at school scale, on the benchmark school made by
// bench/generate_school.sh: medians (and the 90th percentile and worst) of
//   - the monthly arrears list of one class, fee type and month (the window's "Filter");
//   - billing "Create" for the largest class of the login year, up to the last month: the work rows
//     replaced (reads and writes, one transaction) and the students read back for the grid;
//   - for information: the whole year's installment, per-item and voluntary lists, the letters' data,
//     a month's payment report, a class's monthly recapitulation, a month of the payment journal and
//     the ledger of every year.
//   build/bin/bench_arrears [dbname] [rounds]        (default kalvoro_bench, 30)
// Connection as for the generator: PGHOST, PGPORT, PGUSER, PGPASSWORD, else the demo server.
// The work rows made are removed again at the end.
#include "admin/arrears/billing.h"
#include "admin/arrears/tftagihanpembayaranpersiswa.h"
#include "admin/arrears/tftunggakan.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "bench/benchsession.h"
#include "bench/benchtools.h"
#include "common/dialogs.h"
#include "common/lookupbox.h"
#include "database/dberror.h"
#include "database/queries.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void measure(const char* name, int rounds, const std::function<void()>& step) {
    std::vector<double> ms;
    step(); // warm the caches once
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * ms.size()))]; };
    std::printf("%-52s median %8.2f ms   p90 %8.2f ms   max %8.2f ms   (%zu runs)\n", name, at(0.5), at(0.9), ms.back(),
                ms.size());
}

} // namespace

int main(int argc, char* argv[]) {
    bench::offscreenWithoutDisplay();
    QApplication app(argc, argv);
    const auto [dbname, rounds] = bench::arguments(argc, argv, 30);
    bench::Desk program;
    if (!program.open(dbname))
        return 2;
    auto& [dialogs, modul, session] = program;
    db::Database& database = modul.Connection;
    const qint64 year = session.kodethnpelajaranlogin;
    const auto feeType = [&](const char* flag) {
        return db::queryValue(database, QStringLiteral("select min(kode) from tmjenispembayaran where kode<>0 and ") +
                                            QLatin1String(flag))
            .toLongLong();
    };
    const qint64 monthly = feeType("isbulanan");
    const qint64 installment = feeType("isangsuran");
    const qint64 perItem = feeType("isperitem");
    const qint64 voluntary = feeType("issukarela");
    const auto largest =
        db::queryRows(database,
                      QStringLiteral("select skelas, count(*) from qrdaftarsiswa where kodethnpelajaran=:y"
                                     " and kodesiswa<>0 group by skelas order by 2 desc, 1 limit 1"),
                      {{QStringLiteral("y"), year}});
    if (largest.isEmpty() || monthly == 0) {
        std::fprintf(stderr, "No benchmark school in %s (run bench/generate_school.sh)\n", qPrintable(dbname));
        return 2;
    }
    const QString skelas = largest.first().value(0).toString();
    const auto firstItem = [&](qint64 type) {
        return db::queryValue(database,
                              QStringLiteral("select min(kodeuraianpembayaran) from qruraianlook where"
                                             " kodejenispembayaran=:t"),
                              {{QStringLiteral("t"), type}})
            .toLongLong();
    };
    std::printf("database %s: %lld journal lines; class %s of the login year: %lld students\n\n", qPrintable(dbname),
                db::queryValue(database, QStringLiteral("select count(*) from tdtransaksi")).toLongLong(),
                qPrintable(skelas), largest.first().value(1).toLongLong());

    {
        Tftunggakanbulanan w(modul, session);
        w.show();
        w.typeBox->setKey(monthly);
        w.monthBox->setKey(6);
        measure("monthly arrears: one class, fee type and month", rounds, [&] { w.showClass(skelas); });
        std::printf("%-52s %d students\n", "", w.listCount());
        measure("monthly arrears: whole year (Tampilkan)", rounds, [&] { w.showList(); });
    }
    {
        Tftagihanpembayaranpersiswa w(modul, session);
        w.show();
        w.classBox->setText(skelas);
        w.monthBox->setKey(12);
        measure("billing: Create, largest class, up to the last month", rounds, [&] { w.create(); });
        std::printf("%-52s %lld lines, %d students\n", "", qint64(billing::lines(database, w.owner).size()),
                    w.listCount());
        measure("billing: letters' data read (Print)", rounds, [&] {
            billing::students(database, w.owner);
            billing::lines(database, w.owner);
        });
        db::RunCommand(database, QStringLiteral("delete from ttagihansiswa where kunci=:s"),
                       {{QStringLiteral("s"), w.owner.station}});
    }
    {
        Tftunggakanangsuran w(modul, session);
        w.show();
        w.typeBox->setKey(installment);
        measure("installment arrears: whole year", rounds, [&] { w.showList(); });
    }
    {
        Tftunggakanperitem w(modul, session);
        w.show();
        w.typeBox->setKey(perItem);
        w.itemBox->setKey(firstItem(perItem));
        measure("per-item arrears: whole year", rounds, [&] { w.showList(); });
    }
    {
        Tftunggakansukarela w(modul, session);
        w.show();
        w.typeBox->setKey(voluntary);
        w.itemBox->setKey(firstItem(voluntary));
        measure("voluntary list: whole year", rounds, [&] { w.showList(); });
    }
    QSqlQueryModel model;
    const QDate lastPosted = db::queryValue(database, QStringLiteral("select max(tgl_post) from tdtransaksi")).toDate();
    const auto read = [&](const QString& sql, const db::Params& params) {
        db::RunQuery(model, database, sql, params);
        while (model.canFetchMore())
            model.fetchMore();
    };
    measure("payment report: one month, one fee type", rounds, [&] {
        read(QStringLiteral("select * from qrlaporanpembayaran where kodethnpelajaran=:y and kodejenispembayaran=:t"
                            " and tgl>=:tgl1 and tgl<=:tgl2 order by tgl,nama"),
             {{QStringLiteral("y"), year},
              {QStringLiteral("t"), monthly},
              {QStringLiteral("tgl1"), lastPosted.addMonths(-1)},
              {QStringLiteral("tgl2"), lastPosted}});
    });
    measure("monthly recapitulation: one class", rounds, [&] {
        read(QStringLiteral("select * from qrrekapbulanan where kodethnpelajaran=:y and kodejenispembayaran=:t"
                            " and skelas=:k order by noinduk,kodebulan"),
             {{QStringLiteral("y"), year}, {QStringLiteral("t"), monthly}, {QStringLiteral("k"), skelas}});
    });
    measure("payment journal: one month of postings", rounds, [&] {
        read(QStringLiteral("select * from qrbukujurnalpembayaran where tgl_post>=:tgl1 and tgl_post<=:tgl2"
                            " order by tgl_post,kode"),
             {{QStringLiteral("tgl1"), lastPosted.addMonths(-1)}, {QStringLiteral("tgl2"), lastPosted}});
    });
    measure("payment ledger: every year", std::max(5, rounds / 5), [&] {
        read(QStringLiteral("select * from qrbukubesarpembayaran order by kodethnpelajaran,norek,uraianpembayaran"),
             {});
    });
    return 0;
}
