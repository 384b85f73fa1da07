// "Ringkasan Sekolah" on the benchmark school: each tile's statement on its own (medians), the whole
// window from construction until every tile is filled (medians), then the analyzed plan of each tile.
//   build/bin/bench_dashboard [DBNAME [ROUNDS]]   (auto_explain needs a superuser connection)

#include "admin/dashboard/dashboardfigures.h"
#include "admin/dashboard/tfringkasan.h"
#include "bench/benchsession.h"
#include "common/report/document.h"
#include "common/report/render.h"
#include "common/report/reportbutton.h"

#include <QEventLoop>
#include <QTimer>
#include <cstdio>

using namespace dashboard;

int main(int argc, char* argv[]) {
    bench::offscreenWithoutDisplay();
    QApplication app(argc, argv);
    const bench::Arguments args = bench::arguments(argc, argv, 15);
    bench::Desk desk;
    if (!desk.open(args.dbname))
        return 1;
    desk.modul.server = bench::settingsFor(args.dbname);

    // The period the window opens on: the login year and today's month in it.
    Period period;
    period.year = desk.session.kodethnpelajaranlogin;
    period.yearStart = schoolYearStart(desk.session.yearName());
    period.today = QDate::currentDate();
    period.month = openingMonth(period.yearStart, period.today);
    std::printf("year %s, month %d, today %s\n", qPrintable(desk.session.yearName()), period.month,
                qPrintable(period.today.toString(Qt::ISODate)));

    std::vector<bench::Times> tiles;
    for (Tile tile : allTiles()) {
        static QList<QByteArray> names;
        names.append((QStringLiteral("tile ") + tileKey(tile)).toUtf8());
        bench::Times t{names.last().constData(), {}};
        for (int i = 0; i < args.rounds; ++i) {
            TileResult result;
            t.ms.push_back(bench::timed([&] { result = read(desk.modul.Connection, tile, period); }));
            if (!result.ok()) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(tileKey(tile)), qPrintable(result.error));
                return 1;
            }
        }
        tiles.push_back(t);
    }
    for (bench::Times& t : tiles)
        t.report();

    // The window as the user meets it: built, shown, every tile read on its own connection at once.
    bench::Times whole{"whole dashboard filled (window)", {}};
    for (int i = 0; i < args.rounds + 1; ++i) {
        QElapsedTimer timer;
        timer.start();
        Tfringkasan window(desk.modul, desk.session, nullptr);
        QEventLoop wait;
        QObject::connect(&window, &Tfringkasan::filled, &wait, &QEventLoop::quit);
        QTimer::singleShot(60000, &wait, &QEventLoop::quit);
        window.show();
        if (!window.isFilled())
            wait.exec();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (!window.isFilled()) {
            std::fprintf(stderr, "the dashboard was not filled within a minute\n");
            return 1;
        }
        if (i > 0) // the first run warms the server's caches and the chart code
            whole.ms.push_back(ms);
    }
    whole.report();

    // A look at the window and its printed page on this school.
    if (const QString shots = qEnvironmentVariable("KALVORO_SHOTS"); !shots.isEmpty()) {
        Tfringkasan window(desk.modul, desk.session, nullptr);
        QEventLoop wait;
        QObject::connect(&window, &Tfringkasan::filled, &wait, &QEventLoop::quit);
        QTimer::singleShot(60000, &wait, &QEventLoop::quit);
        window.resize(1500, 860);
        window.show();
        if (!window.isFilled())
            wait.exec();
        QCoreApplication::processEvents();
        window.grab().save(QDir(shots).filePath(QStringLiteral("ringkasan.png")));
        window.print->job().load();
        report::writePdf(report::layout(window.print->job().build()),
                         QDir(shots).filePath(QStringLiteral("ringkasan-print.pdf")));
    }

    for (Tile tile : allTiles()) {
        std::printf("\n--- plan of tile %s ---\n", qPrintable(tileKey(tile)));
        const QString plans = bench::plansOf(desk.modul.Connection, [&] { read(desk.modul.Connection, tile, period); });
        std::printf("%s\n", qPrintable(plans));
    }
    return desk.dialogs.shown == 0 ? 0 : 1;
}
