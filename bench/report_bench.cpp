// A 2,000-row list report at school scale: building it, laying it out, writing the PDF (and the
// other exports), and the time until the preview has painted its first page.
//   build/bin/bench_report [rows] [output folder]
#include "common/report/document.h"
#include "common/report/render.h"
#include "common/report/reportpreview.h"
#include "common/report/schoolheader.h"
#include "tests/report/paymentlist.h"

#include <QApplication>
#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

// Reads the elapsed time without restarting the timer, so every step below calls restart() first.
double ms(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    // Offscreen only when no platform and no display are given, so the preview can still be shown
    // on a headless machine. It must be set before QApplication chooses the platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    QTemporaryDir temp;
    // By default the exports go into a temporary folder that is removed on exit; a given folder
    // keeps them.
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();

    QElapsedTimer timer;
    timer.start();
    // Timed apart from the layout: this builds only the report's data, not its pages.
    const report::Report r = reporttest::paymentList(rows);
    const double build = ms(timer);

    timer.restart();
    const report::Document doc = report::layout(r);
    const double laidOut = ms(timer);

    const QString pdf = QDir(folder).filePath(QStringLiteral("bench_report.pdf"));
    QString error;
    timer.restart();
    // Each export reports failure through error, and the program stops with 1 before the later
    // timings.
    if (!report::writePdf(doc, pdf, &error)) {
        std::fprintf(stderr, "PDF: %s\n", qPrintable(error));
        return 1;
    }
    const double pdfTime = ms(timer);

    const QString xlsx = QDir(folder).filePath(QStringLiteral("bench_report.xlsx"));
    timer.restart();
    if (!report::writeXlsx(doc, xlsx, &error)) {
        std::fprintf(stderr, "XLSX: %s\n", qPrintable(error));
        return 1;
    }
    const double xlsxTime = ms(timer);

    const QString rtf = QDir(folder).filePath(QStringLiteral("bench_report.rtf"));
    timer.restart();
    if (!report::writeRtf(doc, rtf, &error)) {
        std::fprintf(stderr, "RTF: %s\n", qPrintable(error));
        return 1;
    }
    const double rtfTime = ms(timer);

    // "Cari" in the preview: one student's name among all the pages.
    timer.restart();
    // Searches for the row at three fifths of the list: with 2,000 rows that is "santri 1200 bin".
    // The count is the number of hits found.
    const size_t found = report::find(doc, QStringLiteral("santri %1 bin").arg(rows * 3 / 5)).size();
    const double searchTime = ms(timer);

    // From the report button to the first page on screen: the preview lays the report out itself.
    timer.restart();
    // -1 means no page has been painted yet. The timer started before the preview was constructed,
    // so its own layout is included.
    double firstPage = -1;
    {
        ReportPreview preview(r);
        QEventLoop loop;
        // Only the first paint sets the time. Either that paint or the 60-second timeout ends the
        // loop; after a timeout firstPage stays -1 and main returns 1.
        QObject::connect(&preview, &ReportPreview::pagePainted, &loop, [&] {
            if (firstPage < 0)
                firstPage = ms(timer);
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        preview.show();
        loop.exec();
    }

    std::printf("rows                      %d\n", rows);
    std::printf("pages                     %d\n", doc.pageCount());
    std::printf("build report              %8.1f ms\n", build);
    std::printf("layout                    %8.1f ms\n", laidOut);
    std::printf("write PDF                 %8.1f ms  (%lld KiB, %.2f ms a page)\n", pdfTime,
                QFileInfo(pdf).size() / 1024, pdfTime / std::max(1, doc.pageCount()));
    std::printf("layout + PDF              %8.1f ms\n", laidOut + pdfTime);
    std::printf("write XLSX                %8.1f ms  (%lld KiB)\n", xlsxTime, QFileInfo(xlsx).size() / 1024);
    std::printf("write RTF                 %8.1f ms  (%lld KiB)\n", rtfTime, QFileInfo(rtf).size() / 1024);
    std::printf("search a name             %8.1f ms  (%zu found)\n", searchTime, found);
    std::printf("preview, first page shown %8.1f ms\n", firstPage);
    return firstPage < 0 ? 1 : 0;
}
