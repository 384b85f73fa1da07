/*
 * Shared helpers for the report tests. tool runs an external program, and pdfPages and
 * pdfPageSizes read a written PDF back through it. sampleList and classGroups build the reports
 * the tests lay out. A tool that fails stops the whole test process through qFatal, not just one
 * test.
 */
#include "tests/report/reporttests.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace reporttest {

QString tool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A two-minute timeout, a crash or a nonzero exit code all abort, quoting the tool's standard
    // error.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList pdfPages(const QString& pdf) {
    // pdftotext ends each page with a form feed, so three pages split into four pieces; the blank
    // last one is dropped.
    QStringList pages = tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QList<QSizeF> pdfPageSizes(const QString& pdf) {
    // Pages 1 to 9999 make pdfinfo print a size line for every page, not only the first.
    const QString info = tool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                          QStringLiteral("-l"), QStringLiteral("9999"), pdf});
    QList<QSizeF> sizes;
    // Lines in another form are skipped, so the list can be shorter than the page count.
    static const QRegularExpression line(QStringLiteral(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"));
    for (auto it = line.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

} // namespace reporttest

report::Report reporttest::sampleList(int rows, const report::PageSetup& page) {
    using namespace report;
    Report r(page);
    r.title = QStringLiteral("DAFTAR SISWA");
    r.setPageNumbers();
    Section& s = r.section();
    s.addBand(schoolHeaderBand(sampleSchool()));
    s.addText(QStringLiteral("DAFTAR SISWA"), Style::title());
    s.addSpace(3);
    Table& t = s.addTable({Column::rowNumber(), Column::text(QStringLiteral("No. Induk"), 25),
                           Column::text(QStringLiteral("Nama")), Column::date(QStringLiteral("Tgl Lahir"), 25),
                           Column::text(QStringLiteral("Kelas"), 20), Column::money(QStringLiteral("Besar"), 30)});
    // Row i from 1 gets 1000 * i + 250000: row 1 prints 251.000, and 100 rows total 30.050.000.
    for (int i = 1; i <= rows; ++i)
        t.addRow({QStringLiteral("2026%1").arg(i, 4, 10, QLatin1Char('0')),
                  QStringLiteral("Santri %1").arg(i, 3, 10, QLatin1Char('0')), QDate(2010, 1, 1).addDays(i),
                  QStringLiteral("VII A"), 1000.0 * i + 250000});
    t.addTotal(QStringLiteral("Total : "), {5});
    return r;
}

report::Report reporttest::classGroups() {
    using namespace report;
    Report r;
    r.title = QStringLiteral("DAFTAR SISWA PER KELAS");
    r.setPageNumbers();
    QList<QVariantList> rows;
    QVariantList keys;
    // The three classes run one after another, 80 + 3 + 5 = 88 rows, and keys[i] is the class of
    // rows[i].
    for (const auto& [kelas, count] : {std::pair{"VII A", 80}, std::pair{"VII B", 3}, std::pair{"VIII A", 5}})
        for (int i = 0; i < count; ++i) {
            rows << QVariantList{QStringLiteral("Santri %1 %2").arg(QLatin1String(kelas)).arg(i + 1)};
            keys << QString::fromLatin1(kelas);
        }
    addGroups(r, {Column::rowNumber(), Column::text(QStringLiteral("Nama"))}, rows, keys,
              [keys](Section& s, int first) {
                  // Only the last group sets its own outline text; the preview test expects the
                  // other two to show their bare key.
                  if (keys[first] == QLatin1String("VIII A"))
                      s.outline = QStringLiteral("Kelas VIII A");
                  s.addText(QStringLiteral("Kelas ") + keys[first].toString(), Style::title());
              });
    return r;
}
