// The student import and a promotion run at school scale, measured in the program: staging and checking
// a sheet of 500 new students (the preview), importing them (each with its enrolment and hashed savings
// password), and promoting 300 enrolments. Everything it writes is rolled back at the end.
#include "admin/core/savingspassword.h"
#include "admin/students/promotion.h"
#include "admin/students/tfimportdatasiswa.h"
#include "bench/benchtools.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/keys.h"
#include "database/queries.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

double ms(QElapsedTimer& timer) {
    const double elapsed = timer.nsecsElapsed() / 1e6;
    timer.restart();
    return elapsed;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString dbname = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("kalvoro_bench");
    const int count = argc > 2 ? std::max(1, atoi(argv[2])) : 500;
    db::Database database;
    if (!bench::connect(database, dbname))
        return 2;
    try {
        const qint64 year =
            db::queryValue(database, QStringLiteral("select max(kode) from tmthnpelajaran")).toLongLong();
        const QString skelas =
            db::queryValue(database, QStringLiteral("select skelas from qrkelas where kode<>0 order by kode limit 1"))
                .toString();
        std::printf("database %s: %lld students, year %lld, class '%s'\n", qPrintable(dbname),
                    db::queryValue(database, QStringLiteral("select count(*) from tsiswa")).toLongLong(), year,
                    qPrintable(skelas));

        QTemporaryDir dir;
        // A sheet of the school's own (an .xlsx of the largest list, say) instead of the generated one.
        const QString given = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
        const QString path = given.isEmpty() ? dir.filePath(QStringLiteral("siswa.csv")) : given;
        QFile file(given.isEmpty() ? path : QString());
        if (given.isEmpty())
            file.open(QIODevice::WriteOnly);
        file.write("DATA SANTRI BARU\n\nNo;Barcode;No. Induk\n");
        for (int i = 1; given.isEmpty() && i <= count; ++i)
            file.write(QStringLiteral("%1;B9%2;9%2;00%2;Santri Baru %1;Kediri;%3/07/2012;L;%4;MTs;SDN;Jl. Melati;;"
                                      "Bapak %1;0813%2;Petani;Kamar Bench;Kediri;Jawa Timur\n")
                           .arg(i)
                           .arg(i, 6, 10, QLatin1Char('0'))
                           .arg(1 + i % 28)
                           .arg(skelas.toLower() + QLatin1Char(' '))
                           .toUtf8());
        file.close();

        db::Transaction everything(database); // rolled back: the benchmark leaves no trace
        // Every imported student needs a room; the benchmark school has none of its own.
        db::insertRow(database, QStringLiteral("tmkamar"), {{QStringLiteral("kamar"), QStringLiteral("Kamar Bench")}});
        const importing::Config config = Tfimportdatasiswa::config(year);
        QElapsedTimer timer;
        timer.start();
        const importing::Loaded loaded = importing::stageFile(database, config, 999999, path);
        const double staging = ms(timer);
        const QList<importing::StagedRow> rows = importing::checkStaged(database, config, 999999);
        const double checking = ms(timer);
        int wrong = 0;
        for (const auto& row : rows)
            wrong += row.errors.isEmpty() ? 0 : 1;
        // The preview alone, for the largest sheets: the import's password hashing would take an hour.
        if (qEnvironmentVariableIsSet("BENCH_PREVIEW_ONLY")) {
            std::printf("preview of %d rows (%d staged, %d wrong): staging %.0f ms, checking %.0f ms\n", count,
                        loaded.rows, wrong, staging, checking);
            if (!loaded.error.isEmpty())
                std::printf("reading: %s\n", qPrintable(loaded.error));
            return 0;
        }
        for (int i = 0; i < 20; ++i)
            savingspassword::defaultHash(database, QStringLiteral("9000001"));
        const double hashing = ms(timer) / 20;
        const importing::Outcome outcome = importing::importStaged(database, config, 999999);
        const double importing = ms(timer);
        std::printf("import of %d rows (%d staged, %d wrong): staging %.0f ms, checking (preview) %.0f ms, "
                    "import %.0f ms, of which password hashing about %.0f ms (%.1f ms a student)\n",
                    count, loaded.rows, wrong, staging, checking, importing, hashing * outcome.imported, hashing);

        // Promotion: 300 current members of the year into a new following year.
        const qint64 nextYear = db::insertRow(database, QStringLiteral("tmthnpelajaran"),
                                              {{QStringLiteral("thnpelajaran"), QStringLiteral("Bench")}});
        db::RunCommand(database,
                       QStringLiteral("update tperiode set ispilih=true where kode in (select kode from tperiode "
                                      "where kodethnpelajaran=:y and kodesiswa<>0 and isaktif and not isalumni "
                                      "and not ispost order by kode limit 300)"),
                       {{QStringLiteral("y"), year}});
        timer.restart();
        const promotion::Outcome moved = promotion::run(database, {year, nextYear, 1, false});
        std::printf("promotion of %d enrolments: %.0f ms\n", moved.moved, ms(timer));
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 2;
    }
    return 0;
}
