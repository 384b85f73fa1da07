// Attendance and report cards at school scale, on the benchmark school made by bench/generate_school.sh:
//   - "Proses Siswa Masuk Semua" through the attendance window for every current member of the year
//     (daily rows, the month's recap rows, the day set present, the list read again), on new days, and
//     once more on a day already done (nothing to create);
//   - the report cards of a class of 40 with nine subjects: the data read, the report built, laid out
//     and written to PDF.
//   build/bin/bench_academics [dbname] [rounds]        (default kalvoro_bench, 5)
// Connection as for the generator: PGHOST, PGPORT, PGUSER, PGPASSWORD, else the demo server.
// Everything written is removed again (the report-card data is never committed).
#include "admin/academics/academicreports.h"
#include "admin/academics/tfpresensisiswa.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/reports/schoolidentity.h"
#include "bench/benchsession.h"
#include "bench/benchtools.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/inputboxes.h"
#include "common/report/document.h"
#include "common/report/render.h"
#include "database/dberror.h"
#include "database/keys.h"
#include "database/queries.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::timed;
using bench::Times;

QString s(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

int main(int argc, char* argv[]) {
    bench::offscreenWithoutDisplay();
    QApplication app(argc, argv);
    const auto [dbname, rounds] = bench::arguments(argc, argv, 5, 1);
    bench::Desk program;
    if (!program.open(dbname))
        return 2;
    auto& [dialogs, modul, session] = program;
    db::Database& database = modul.Connection;
    const qint64 year = session.kodethnpelajaranlogin;
    const qint64 members =
        db::queryValue(database,
                       s("select count(*) from tperiode where kode<>0 and kodethnpelajaran=:y and isaktif "
                         "and not isalumni"),
                       {{s("y"), year}})
            .toLongLong();
    std::printf("current members of the year    %lld\n", members);

    try {
        // Days of a month nobody uses, so each run creates every row.
        const QDate first(2031, 3, 2);
        const auto attendanceRuns = [&](const char* fresh, const char* repeated, qint64 expected) {
            Times process{fresh, {}};
            Times again{repeated, {}};
            Tfpresensisiswa w(modul, session);
            w.show();
            for (int r = 0; r < rounds; ++r) {
                w.dateBox->setDate(first.addDays(r));
                process.ms.push_back(timed([&] { w.processButton->click(); }));
                if (w.grid->rowCount() != expected)
                    std::fprintf(stderr, "listed %d of %lld\n", w.grid->rowCount(), expected);
                again.ms.push_back(timed([&] { w.processButton->click(); }));
            }
            process.report();
            again.report();
        };
        attendanceRuns("Proses Siswa Masuk Semua (new day)", "Proses Siswa Masuk Semua (day already done)", members);
        db::RunCommand(database, s("delete from tabsensisiswa where tgl between :a and :b"),
                       {{s("a"), first}, {s("b"), first.addDays(rounds)}});
        db::RunCommand(database, s("delete from tabsensirekapsiswa where periode='Maret-2031'"));
        {
            // Twice the year's members: last year's enrolments counted in as well, never committed.
            db::Transaction scratch(database);
            db::RunCommand(database,
                           s("update tperiode set kodethnpelajaran=:y, isaktif=true, isalumni=false where kode in "
                             "(select kode from tperiode where kode<>0 and kodethnpelajaran<>:y order by "
                             "kodethnpelajaran desc, kode limit :n)"),
                           {{s("y"), year}, {s("n"), 3000 - members}});
            attendanceRuns("  with 3,000 members (new day)", "  with 3,000 members (day already done)", 3000);
        }

        // Report cards: 40 members moved into a class of their own with nine graded subjects, never committed.
        Times load{"report cards of 40: read", {}};
        Times build{"report cards of 40: build + layout", {}};
        Times pdf{"report cards of 40: write PDF", {}};
        QTemporaryDir dir;
        int pages = 0;
        {
            db::Transaction scratch(database);
            const qint64 kelas = db::insertRow(database, s("tmkelas"), {{s("kelas"), s("BENCH")}});
            const qint64 skelas = db::insertRow(database, s("tskelas"), {{s("kodekelas"), kelas}});
            db::RunCommand(database,
                           s("update tperiode set kodeskelas=:c where kode in (select kode from tperiode where kode<>0 "
                             "and kodethnpelajaran=:y and isaktif and not isalumni order by kode limit 40)"),
                           {{s("c"), skelas}, {s("y"), year}});
            for (int subject = 1; subject <= 9; ++subject) {
                const qint64 p = db::insertRow(
                    database, s("tmpelajaran"),
                    {{s("pelajaran"), s("Pelajaran %1").arg(subject)}, {s("kodekategori"), subject <= 6 ? 1 : 2}});
                db::insertRow(database, s("tspelajaran"),
                              {{s("kodekelas"), kelas},
                               {s("kodejurusan"), 0},
                               {s("kodepelajaran"), p},
                               {s("noraport"), subject}});
                db::exec(database,
                         s("insert into tnilai (kode, kodeperiode, kodesemester, kodepelajaran, nr, prtkd_hasil, "
                           "artkd_hasil) select (select coalesce(max(kode), 0) from tnilai) + row_number() over "
                           "(order by kode), kode, 1, :p, 70 + kode % 30, 65 + kode % 35, 75 + kode % 25 "
                           "from tperiode where kodeskelas=:c"),
                         {{s("p"), p}, {s("c"), skelas}});
            }
            const QString skelasText =
                db::queryValue(database, s("select skelas from qrkelas where kode=:c"), {{s("c"), skelas}}).toString();
            for (int r = 0; r < rounds; ++r) {
                QList<academics::ReportCard> cards;
                academics::ReportCardHeader header;
                load.ms.push_back(timed([&] {
                    header.school = reports::schoolIdentity(database);
                    header.kelas = skelasText;
                    header.semester = s("Ganjil");
                    header.printed = QDate::currentDate();
                    cards = academics::loadReportCards(database, year, skelasText, 1);
                }));
                report::Document doc;
                build.ms.push_back(timed([&] { doc = report::layout(academics::reportCards(header, cards)); }));
                pages = doc.pageCount();
                QString error;
                pdf.ms.push_back(timed([&] {
                    if (!report::writePdf(doc, dir.filePath(s("raport.pdf")), &error))
                        std::fprintf(stderr, "PDF: %s\n", qPrintable(error));
                }));
            }
        }
        std::printf("report card pages              %d  (%lld KiB)\n", pages,
                    QFileInfo(dir.filePath(s("raport.pdf"))).size() / 1024);
        load.report();
        build.report();
        pdf.report();
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
