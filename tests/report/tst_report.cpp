/*
 * Checks the report library end to end. Values are formatted, reports are laid out into Documents
 * of positioned items, and Documents are written as PDF, XLSX and RTF. External tools then read
 * the files back: pdftotext, pdfinfo, pdfimages, pdftoppm with zbarimg, unrtf, and python3 with
 * openpyxl. Most tests build a Report, call layout, check pages and items directly, then compare
 * the written file. The helpers below write a PDF or stop the run, encode images, and pick a
 * page's items of one type.
 */
#include "common/report/document.h"
#include "common/report/measure.h"
#include "common/report/render.h"
#include "common/report/schoolheader.h"
#include "tests/report/reporttests.h"
#include "tests/support/testmain.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <set>

using namespace report;
using reporttest::pdfPages;
using reporttest::pdfPageSizes;
using reporttest::tool;

namespace {

// Builds the expression on each call. Patterns target pdftotext's layout output, where runs of
// spaces separate columns, hence the \s+ between fields.
bool matches(const QString& text, const QString& pattern) {
    return QRegularExpression(pattern).match(text).hasMatch();
}

// A failed write aborts the run, so callers never get a path to a missing file. Tests writing
// several PDFs in one dir pass different names so earlier files stay.
QString writtenPdf(const QTemporaryDir& dir, const Document& doc, const QString& name = QStringLiteral("r.pdf")) {
    const QString pdf = dir.filePath(name);
    QString error;
    if (!writePdf(doc, pdf, &error))
        qFatal("PDF not written: %s", qPrintable(error));
    return pdf;
}

// Encodes the image in memory, giving the kind of bytes a stored photo has for Band::image.
QByteArray imageBytes(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Pointers into page.items in page order; they stay valid only while the owning Document lives
// unchanged.
std::vector<const Item*> itemsOf(const Page& page, Item::Type type) {
    std::vector<const Item*> out;
    for (const Item& item : page.items)
        if (item.type == type)
            out.push_back(&item);
    return out;
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void formatValue_data();
    void formatValue();
    void listReportPdf();
    void pageSizes_data();
    void pageSizes();
    void groupsAndMastersStartNewPages();
    void summaryLines();
    void textsStayInTheirBoxes();
    void totalsAddWhatIsPrinted_data();
    void totalsAddWhatIsPrinted();
    void crossTableFromTriples();
    void labelsInColumns();
    void pictures();
    void schoolHeaderFromIdentity();
    void xlsxHoldsTheValues();
    void rtfReadsBack();
    void exportErrors_data();
    void exportErrors();
    void repeatedTextStandsWhereASingleOneDoes();
};

// Each row gives a column kind, a value, decimals and the exact text formatValue must return. The
// rows cover thousand dots, decimal commas, rounding, negative, text and null inputs, and dates
// from date, timestamp and text values.
void TestReport::formatValue_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // Kind is carried as int in the data table and cast back in formatValue.
    const auto row = [](const char* name, Kind kind, const QVariant& v, int decimals, const char* text) {
        QTest::newRow(name) << int(kind) << v << decimals << QString::fromUtf8(text);
    };
    // With no decimals, .4 rounds down; the dot groups thousands.
    row("money without decimals", Kind::Money, 1250000.4, 0, "1.250.000");
    row("money rounds half up", Kind::Money, 999.5, 0, "1.000");
    row("money negative", Kind::Money, -1250000.0, 0, "-1.250.000");
    // Text is parsed as a number: 1500.6 rounds to 1501.
    row("money from text", Kind::Money, QStringLiteral("1500.6"), 0, "1.501");
    // A null value prints as empty text, not 0.
    row("money null", Kind::Money, QVariant(), 0, "");
    // Two decimals: 12345.678 becomes 12.345,68, with a comma before the decimals.
    row("number decimals", Kind::Number, 12345.678, 2, "12.345,68");
    row("number small negative", Kind::Number, -0.5, 1, "-0,5");
    row("number whole", Kind::Number, 85, 0, "85");
    row("date", Kind::Date, QDate(2026, 12, 13), 0, "13/12/2026");
    row("date from timestamp", Kind::Date, QDateTime(QDate(2026, 1, 5), QTime(8, 30)), 0, "05/01/2026");
    row("date from text", Kind::Date, QStringLiteral("2026-12-13"), 0, "13/12/2026");
    row("long date", Kind::LongDate, QDate(2026, 12, 13), 0, "13 Desember 2026");
    // A date value keeps its date format even in a text column.
    row("date in a text column", Kind::Text, QDate(2026, 1, 5), 0, "05/01/2026");
    row("row number", Kind::RowNumber, 7, 0, "7");
}

void TestReport::formatValue() {
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(report::formatValue(Kind(kind), value, decimals), text);
}

void TestReport::listReportPdf() {
    QTemporaryDir dir;
    // One hundred rows on A4 spread over several pages, so the per-page checks cover the first,
    // middle and last pages.
    const Document doc = layout(reporttest::sampleList(100));
    const QString pdf = writtenPdf(dir, doc);
    const QStringList pages = pdfPages(pdf);
    // The PDF must have exactly the pages layout made, so writing adds and loses none.
    QCOMPARE(pages.size(), doc.pageCount());
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));

    // Header and title on the first page only.
    QVERIFY(pages[0].contains(QLatin1String("PONDOK PESANTREN DARUL HIKMAH")));
    QVERIFY(pages[0].contains(QLatin1String("Jl. Raya Sukoharjo No. 17, Kartasura, Jawa Tengah")));
    QVERIFY(pages[0].contains(QLatin1String("Telp. 0271-781234 Fax. 0271-781235 Website www.darulhikmah.sch.id "
                                            "Email info@darulhikmah.sch.id")));
    QCOMPARE(pages[0].count(QLatin1String("DAFTAR SISWA")), 1);
    for (int p = 1; p < pages.size(); ++p)
        QVERIFY(!pages[p].contains(QLatin1String("DAFTAR SISWA")));

    // Column heads and the page number on every page.
    for (int p = 0; p < pages.size(); ++p) {
        // The heading row repeats on each page of the table, matched with any spacing between
        // heads.
        QVERIFY2(matches(pages[p], QStringLiteral(R"(No\s+No\. Induk\s+Nama\s+Tgl Lahir\s+Kelas\s+Besar)")),
                 qPrintable(pages[p]));
        QVERIFY2(pages[p].contains(QStringLiteral("Halaman %1 dari %2").arg(p + 1).arg(pages.size())),
                 qPrintable(pages[p]));
    }

    // Every row once, in order, formatted by its column.
    const QString all = pages.join(QLatin1Char('\n'));
    // at is the position of the previous name; each name must appear once and after the one
    // before, so page breaks neither repeat nor reorder rows.
    qsizetype at = -1;
    for (int i = 1; i <= 100; ++i) {
        // Zero padding to three digits keeps "Santri 1" from matching inside "Santri 10" or
        // "Santri 100".
        const QString name = QStringLiteral("Santri %1").arg(i, 3, 10, QLatin1Char('0'));
        QCOMPARE(all.count(name), 1);
        const qsizetype next = all.indexOf(name);
        QVERIFY2(next > at, qPrintable(name));
        at = next;
    }
    // Row 1: number 1, code ending 0001, amount 1000 + 250000 printed as 251.000, each separated
    // only by column spacing.
    QVERIFY(matches(all, QStringLiteral(R"(\b1\s+20260001\s+Santri 001\s+02/01/2010\s+VII A\s+251\.000\b)")));
    QVERIFY(matches(all, QStringLiteral(R"(\b100\s+20260100\s+Santri 100\s+11/04/2010\s+VII A\s+350\.000\b)")));
    // 1000 * (1 + … + 100) + 100 * 250000
    QVERIFY(matches(pages.last(), QStringLiteral(R"(Total :\s+30\.050\.000\b)")));
}

void TestReport::pageSizes_data() {
    QTest::addColumn<PageSetup>("setup");
    QTest::addColumn<QSizeF>("points");
    // PDF points: 72 per inch over 25.4 mm, so 210 mm is about 595.3 points.
    const double mm = 72 / 25.4;
    QTest::newRow("A4 portrait") << PageSetup::a4() << QSizeF(210 * mm, 297 * mm);
    QTest::newRow("A4 landscape") << PageSetup::a4(Orientation::Landscape) << QSizeF(297 * mm, 210 * mm);
    QTest::newRow("330 x 210") << PageSetup::paper(330, 210) << QSizeF(330 * mm, 210 * mm);
    QTest::newRow("210 x 330") << PageSetup::paper(210, 330) << QSizeF(210 * mm, 330 * mm);
    QTest::newRow("210 x 140, 5 mm margins") << PageSetup::paper(210, 140, 5) << QSizeF(210 * mm, 140 * mm);
    QTest::newRow("199 x 299") << PageSetup::paper(199, 299) << QSizeF(199 * mm, 299 * mm);
}

void TestReport::pageSizes() {
    QFETCH(PageSetup, setup);
    QFETCH(QSizeF, points);
    QTemporaryDir dir;
    // Forty rows on each paper; the last page must carry row 40 and the final page number.
    const Document doc = layout(reporttest::sampleList(40, setup));
    QVERIFY(doc.pageCount() >= 1);
    // Everything lies on the paper.
    for (const Page& page : doc.pages)
        for (const Item& item : page.items)
            if (item.type != Item::Type::Line)
                QVERIFY2(QRectF(QPointF(0, 0), setup.size).contains(item.rect),
                         qPrintable(item.text + QStringLiteral(" off the page")));

    const QString pdf = writtenPdf(dir, doc);
    const QList<QSizeF> sizes = pdfPageSizes(pdf);
    QCOMPARE(sizes.size(), doc.pageCount());
    for (const QSizeF& size : sizes) {
        // 0.6 points of tolerance absorbs rounding in the mm to point conversion.
        QVERIFY2(qAbs(size.width() - points.width()) < 0.6 && qAbs(size.height() - points.height()) < 0.6,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }
    const QStringList pages = pdfPages(pdf);
    // With one argument used twice, %1 fills both places: "Halaman N dari N" on the last page N.
    QVERIFY(pages.last().contains(QStringLiteral("Halaman %1 dari %1").arg(doc.pageCount())));
    QVERIFY(pages.last().contains(QLatin1String("Santri 040")));
}

void TestReport::groupsAndMastersStartNewPages() {
    QTemporaryDir dir;
    const SchoolHeader school = reporttest::sampleSchool();
    // Exits grouped by student period: three students, the second with one exit.
    const QVariantList keys{11, 11, 12, 13, 13, 13};
    const QStringList students{QStringLiteral("Ahmad Fauzi"),   QStringLiteral("Ahmad Fauzi"),
                               QStringLiteral("Budi Santoso"),  QStringLiteral("Citra Lestari"),
                               QStringLiteral("Citra Lestari"), QStringLiteral("Citra Lestari")};
    QList<QVariantList> rows;
    for (int i = 0; i < keys.size(); ++i)
        rows << QVariantList{QDate(2026, 3, 1 + i), QStringLiteral("Keperluan %1").arg(i + 1)};
    Report r;
    r.title = QStringLiteral("BUKTI IZIN KELUAR");
    r.setPageNumbers();
    const auto tables =
        addGroups(r,
                  {Column::rowNumber(QStringLiteral("No.")), Column::date(QStringLiteral("Tanggal"), 25),
                   Column::text(QStringLiteral("Keterangan"))},
                  rows, keys, [&](Section& s, int first) {
                      s.addBand(schoolHeaderBand(school));
                      s.addText(QStringLiteral("BUKTI IZIN KELUAR"), Style::title());
                      s.addFields({{QStringLiteral("Nama"), students.at(first)}});
                  });
    // addGroups returns one table per group; the third holds the three rows keyed 13.
    QCOMPARE(int(tables.size()), 3);
    QCOMPARE(tables[2]->rows.size(), 3);
    // The third group's first row number is 1, not 4.
    QCOMPARE(tables[2]->rows[0][0].toInt(), 1); // numbering starts again in every group

    const QStringList pages = pdfPages(writtenPdf(dir, layout(r)));
    QCOMPARE(pages.size(), 3);
    // For each page, the 1-based Keperluan lines it must hold; all other lines must be absent.
    const QList<QList<int>> perPage{{1, 2}, {3}, {4, 5, 6}};
    for (int p = 0; p < 3; ++p) {
        QVERIFY(pages[p].contains(QLatin1String("BUKTI IZIN KELUAR")));
        QVERIFY(pages[p].contains(QLatin1String("PONDOK PESANTREN DARUL HIKMAH")));
        // perPage[p].first() - 1 turns a 1-based line into an index into students.
        QVERIFY(pages[p].contains(students.at(perPage[p].first() - 1)));
        for (int line = 1; line <= 6; ++line)
            QCOMPARE(pages[p].contains(QStringLiteral("Keperluan %1").arg(line)), perPage[p].contains(line));
        QVERIFY(pages[p].contains(QStringLiteral("Halaman %1 dari 3").arg(p + 1)));
    }

    // Master/detail: one section per master; a long detail runs on with its column heads.
    Report m;
    m.setPageNumbers();
    // The first master gets 3 rows and the second 70. newSection starts each master on a new page,
    // and 70 rows spill onto a third page whose table repeats its heads.
    for (const QString& master : {QStringLiteral("Master Satu"), QStringLiteral("Master Dua")}) {
        Section& s = m.newSection();
        s.addFields({{QStringLiteral("Nama"), master}});
        Table& t = s.addTable(
            {Column::rowNumber(), Column::text(QStringLiteral("Baris")), Column::money(QStringLiteral("Besar"), 30)});
        for (int i = 1; i <= (master.endsWith(QLatin1String("Dua")) ? 70 : 3); ++i)
            t.addRow({QStringLiteral("%1 baris %2").arg(master).arg(i), i * 1000});
    }
    // Each PDF gets its own name in the same dir so earlier files stay.
    const QStringList masterPages = pdfPages(writtenPdf(dir, layout(m), QStringLiteral("m.pdf")));
    QCOMPARE(masterPages.size(), 3);
    QVERIFY(masterPages[0].contains(QLatin1String("Master Satu baris 3")));
    QVERIFY(!masterPages[0].contains(QLatin1String("Master Dua")));
    QVERIFY(masterPages[1].contains(QLatin1String("Master Dua baris 1")));
    QVERIFY(masterPages[2].contains(QLatin1String("Master Dua baris 70")));
    QVERIFY(matches(masterPages[2], QStringLiteral(R"(No\s+Baris\s+Besar)")));
    for (int p = 0; p < 3; ++p)
        QVERIFY(masterPages[p].contains(QStringLiteral("Halaman %1 dari 3").arg(p + 1)));

    // A batch of letters numbers each letter's pages on their own.
    m.pageNumbersPerSection = true;
    const QStringList letterPages = pdfPages(writtenPdf(dir, layout(m), QStringLiteral("letters.pdf")));
    const QStringList expected{QStringLiteral("Halaman 1 dari 1"), QStringLiteral("Halaman 1 dari 2"),
                               QStringLiteral("Halaman 2 dari 2")};
    for (int p = 0; p < 3; ++p)
        QVERIFY2(letterPages[p].contains(expected[p]), qPrintable(letterPages[p]));
}

void TestReport::summaryLines() {
    QTemporaryDir dir;
    Report r;
    Table& t = r.section().addTable(
        {Column::rowNumber(), Column::date(QStringLiteral("Tanggal"), 25), Column::text(QStringLiteral("Keterangan")),
         Column::money(QStringLiteral("Debet"), 30), Column::money(QStringLiteral("Kredit"), 30)});
    t.addRow({QDate(2026, 7, 1), QStringLiteral("Setoran"), 1000000, 0});
    t.addRow({QDate(2026, 7, 2), QStringLiteral("Penarikan"), 0, 1500000});
    t.addRow({QDate(2026, 7, 3), QStringLiteral("Setoran"), 250000, 0});
    // The totals are 1.250.000 Debet and 1.500.000 Kredit; the summary puts their difference,
    // -250.000, under column 3.
    t.addTotal(QStringLiteral("Total : "), {3, 4});
    t.addSummary(QStringLiteral("Saldo : "), {{3, t.sum(3) - t.sum(4)}});
    const Document doc = layout(r);
    // Pages are joined with no separator, because only the match of each line matters here.
    const QString text = pdfPages(writtenPdf(dir, doc)).join(QString());
    QVERIFY2(matches(text, QStringLiteral(R"(Total :\s+1\.250\.000\s+1\.500\.000\b)")), qPrintable(text));
    QVERIFY2(matches(text, QStringLiteral(R"(Saldo :\s+-250\.000\b)")), qPrintable(text));

    // The sums stand under their columns.
    const auto rightEdge = [&](const QString& s) {
        for (const Item& item : doc.pages[0].items)
            if (item.type == Item::Type::Text && item.text == s)
                return item.rect.right();
        return -1.0;
    };
    // The summary -250.000 lines up with the Debet cell 1.000.000, and the Kredit total with its
    // heading.
    QCOMPARE(rightEdge(QStringLiteral("-250.000")), rightEdge(QStringLiteral("1.000.000")));
    QCOMPARE(rightEdge(QStringLiteral("1.500.000")), rightEdge(QStringLiteral("Kredit")));
}

// A total is the sum of the rows as they print: three rows of 333.333 make 999.999, not 1.000.000.
// Long numbers are printed smaller instead of broken, a one-line cell instead of spilling out of its
// box; texts that fit keep the report's size.
void TestReport::textsStayInTheirBoxes() {
    // Eighteen digits with no space to break at, in a 22 mm column.
    const QString nip = QStringLiteral("198001012005011001");
    Report r;
    Table& t =
        r.section().addTable({Column::rowNumber(), Column::text(QStringLiteral("NIP"), 22),
                              Column::text(QStringLiteral("Nama"), 40), Column::money(QStringLiteral("Gaji"), 14)});
    t.addRow({nip, QStringLiteral("Ahmad Fauzi bin Abdullah"), 123456789.0});
    t.addTotal(QStringLiteral("Total : "), {3});
    // A 6 mm band with a 30 mm box drawn around a fitted label 28 mm wide.
    Band grade(6);
    grade.box(QRectF(0, 0, 30, 6));
    grade.text(QRectF(1, 0.5, 28, 0), QStringLiteral("Delapan Puluh Sembilan"), Style(8).setFit());
    r.section().addBand(grade);
    const Document doc = layout(r);
    // Everything must fit one page, so every item checked below is on pages[0].
    QCOMPARE(doc.pageCount(), 1);

    // Returns the text item equal to text when its width in its own font fits its rect, else null.
    // When several match, the last one wins.
    const auto fitsWhole = [&](const QString& text) -> const Item* {
        const Item* found = nullptr;
        for (const Item* item : itemsOf(doc.pages[0], Item::Type::Text))
            if (item->text == text)
                found = item;
        if (!found)
            return nullptr;
        const QFontMetricsF fm = measure::metrics(doc.fonts.at(size_t(found->font)));
        // horizontalAdvance is in pixels; kPxPerMm turns it into mm to compare with the rect, and
        // 1e-6 absorbs float error.
        return fm.horizontalAdvance(text) / measure::kPxPerMm <= found->rect.width() + 1e-6 ? found : nullptr;
    };
    const Item* number = fitsWhole(nip);
    QVERIFY2(number, "the NIP is one text that fits its cell");
    // Below 9 pt: smaller than the size the wrapped name keeps below.
    QVERIFY(doc.fonts.at(size_t(number->font)).pointSizeF() < 9);
    QVERIFY(fitsWhole(QStringLiteral("123.456.789")));
    QVERIFY(fitsWhole(QStringLiteral("Delapan Puluh Sembilan")));
    // A name that wraps between words keeps its size.
    for (const Item* item : itemsOf(doc.pages[0], Item::Type::Text))
        if (item->text.startsWith(QLatin1String("Ahmad")))
            QCOMPARE(doc.fonts.at(size_t(item->font)).pointSizeF(), 9.0);

    QTemporaryDir dir;
    // value(0) yields empty text when no page came back, so the checks fail instead of indexing
    // past the end.
    const QString page = pdfPages(writtenPdf(dir, doc)).value(0);
    QVERIFY2(page.contains(nip), qPrintable(page));
    QVERIFY2(page.contains(QLatin1String("Delapan Puluh Sembilan")), qPrintable(page));
}

void TestReport::totalsAddWhatIsPrinted_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<double>("sum");
    QTest::addColumn<QString>("printed");
    // Each 333333.33 prints 333.333 with no decimals, so three give 999999; with two decimals they
    // give 999999.99.
    const QVariantList thirds{333333.33, 333333.33, 333333.33};
    QTest::newRow("money thirds") << int(Kind::Money) << 0 << thirds << 999999.0 << "999.999";
    // 0.5 prints 1 and -0.5 prints -1, so the printed sum is 1, not 0.5.
    QTest::newRow("money halves") << int(Kind::Money) << 0 << QVariantList{0.5, 0.5, -0.5} << 1.0 << "1";
    // A null cell adds nothing.
    QTest::newRow("money whole") << int(Kind::Money) << 0 << QVariantList{1000000, 250000, QVariant()} << 1250000.0
                                 << "1.250.000";
    // Each 1.4 prints 1, so the total is 3, not 4.2.
    QTest::newRow("number, no decimals") << int(Kind::Number) << 0 << QVariantList{1.4, 1.4, 1.4} << 3.0 << "3";
    QTest::newRow("number, two decimals") << int(Kind::Number) << 2 << thirds << 999999.99 << "999.999,99";
    // Each 0.25 prints 0,3 with one decimal, so two make 0.6.
    QTest::newRow("number, one decimal") << int(Kind::Number) << 1 << QVariantList{0.25, 0.25} << 0.6 << "0,6";
}

void TestReport::totalsAddWhatIsPrinted() {
    QFETCH(int, kind);
    QFETCH(int, decimals);
    QFETCH(QVariantList, values);
    QFETCH(double, sum);
    QFETCH(QString, printed);
    // Money columns have no decimals, so the decimals column only reaches number columns.
    const Column column = Kind(kind) == Kind::Money ? Column::money(QStringLiteral("Jumlah"), 30)
                                                    : Column::number(QStringLiteral("Jumlah"), 30, decimals);
    Table t({Column::rowNumber(), column});
    for (const QVariant& v : values)
        t.addRow({v});
    t.addTotal(QStringLiteral("Total : "), {1});
    QCOMPARE(t.sum(1), sum);
    // The stored total matches sum(1), so the printed total is the same printed-value sum.
    QCOMPARE(t.summaries.first().values.front().second, sum);
    QCOMPARE(report::formatValue(Kind(kind), t.sum(1), decimals), printed);
    // The row-number column still counts plainly.
    QCOMPARE(t.sum(0), double(values.size() * (values.size() + 1) / 2));
}

void TestReport::crossTableFromTriples() {
    const QVariantList ahmad{QStringLiteral("001"), QStringLiteral("Ahmad")};
    const QVariantList budi{QStringLiteral("002"), QStringLiteral("Budi")};
    const QVariantList citra{QStringLiteral("003"), QStringLiteral("Citra")};
    // Each CrossValue is a row key (the row's leading cells), a column key and a value. The second
    // row key has two values under the same month.
    const QList<CrossValue> values{
        {ahmad, QStringLiteral("Januari"), 100000.0}, {ahmad, QStringLiteral("Februari"), 100000.0},
        {budi, QStringLiteral("Januari"), 50000.0},   {budi, QStringLiteral("Januari"), 25000.0},
        {citra, QStringLiteral("Maret"), 100000.0},
    };
    const QList<Column> rowColumns{Column::rowNumber(), Column::text(QStringLiteral("No. Induk"), 20),
                                   Column::text(QStringLiteral("Nama"), 40)};
    // Column keys become headings in first-seen order. The repeated key in one row adds "Januari
    // (2)" right after "Januari".
    const Table t = crossTable(rowColumns, values, Column::money(QString(), 25));
    QStringList headings;
    for (const Column& c : t.columns)
        headings << c.heading;
    // Budi's two January values stay two cells: never added, never one written over the other.
    QCOMPARE(headings, (QStringList{QStringLiteral("No"), QStringLiteral("No. Induk"), QStringLiteral("Nama"),
                                    QStringLiteral("Januari"), QStringLiteral("Januari (2)"),
                                    QStringLiteral("Februari"), QStringLiteral("Maret")}));
    QCOMPARE(t.columns[4].kind, Kind::Money);
    QCOMPARE(t.rows.size(), 3);
    // Missing cells are null QVariants, and the row-number column is filled as 1, 2, 3.
    QCOMPARE(t.rows[0], (QVariantList{1, QStringLiteral("001"), QStringLiteral("Ahmad"), 100000.0, QVariant(), 100000.0,
                                      QVariant()}));
    QCOMPARE(t.rows[1], (QVariantList{2, QStringLiteral("002"), QStringLiteral("Budi"), 50000.0, 25000.0, QVariant(),
                                      QVariant()}));
    QCOMPARE(t.rows[2][6], QVariant(100000.0));
    // crossTable adds no total or summary by itself.
    QVERIFY(t.summaries.isEmpty());

    // A given column order; two dates on one key both stay.
    const QList<CrossValue> dates{
        {ahmad, 1, QDate(2026, 1, 3)}, {ahmad, 1, QDate(2026, 1, 9)}, {ahmad, 3, QDate(2026, 3, 2)}};
    // The fourth argument fixes the key order 3, 2, 1. Key 2 has no value yet still gets a column,
    // and key 1's second date adds "1 (2)", giving columns 2 to 5 as 3, 2, 1, 1 (2).
    const Table d = crossTable({Column::text(QStringLiteral("No. Induk")), Column::text(QStringLiteral("Nama"))}, dates,
                               Column::date(QString(), 22), {3, 2, 1});
    QCOMPARE(d.columns[2].heading, QStringLiteral("3"));
    QCOMPARE(d.columns[5].heading, QStringLiteral("1 (2)"));
    QCOMPARE(d.rows[0], (QVariantList{QStringLiteral("001"), QStringLiteral("Ahmad"), QDate(2026, 3, 2), QVariant(),
                                      QDate(2026, 1, 3), QDate(2026, 1, 9)}));

    QTemporaryDir dir;
    Report r(PageSetup::paper(330, 210));
    r.section().addTable(t);
    // The cross table is printed as is, with its seven headings in order.
    const QString text = pdfPages(writtenPdf(dir, layout(r))).join(QString());
    QVERIFY2(matches(text, QStringLiteral(R"(No\s+No\. Induk\s+Nama\s+Januari\s+Januari \(2\)\s+Februari\s+Maret)")),
             qPrintable(text));
    // Row 2 ends right after 25.000: the empty Februari and Maret cells print nothing before the
    // line break.
    QVERIFY2(matches(text, QStringLiteral(R"(2\s+002\s+Budi\s+50\.000\s+25\.000\s*\n)")), qPrintable(text));
}

void TestReport::labelsInColumns() {
    // Barcode labels, four across on A4, ten of them: three rows, and every code scans from the PDF.
    Report r;
    // Four labels across, each 45 by 32 mm, with a 3 mm step down: 32 + 3 = 35, as checked below.
    Labels& labels = r.section().addLabels(4, QSizeF(45, 32), QSizeF(2.5, 3));
    QStringList codes;
    for (int i = 1; i <= 10; ++i) {
        // Codes are padded to five digits, so their sorted order is their creation order, which
        // the scan comparison relies on.
        const QString code = QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'));
        codes << code;
        Band b;
        b.box(QRectF(0, 0, 45, 32));
        b.text(QRectF(2, 1, -2, 0), QStringLiteral("2026%1").arg(i, 4, 10, QLatin1Char('0')), Style(9, true));
        b.textBelow(2, -2, QStringLiteral("Santri %1").arg(i), Style(8));
        b.barcode(QRectF(2, 13, 41, 17), code);
        labels.add(b);
    }
    const Document doc = layout(r);
    QCOMPARE(doc.pageCount(), 1);
    const auto barcodes = itemsOf(doc.pages[0], Item::Type::Barcode);
    QCOMPARE(int(barcodes.size()), 10);
    // Distinct positions: ten labels four across fill rows of 4, 4 and 2, giving 4 xs and 3 ys.
    std::set<double> xs, ys;
    for (const Item* b : barcodes) {
        xs.insert(b->rect.x());
        ys.insert(b->rect.y());
    }
    QCOMPARE(int(xs.size()), 4);
    QCOMPARE(int(ys.size()), 3);
    // Label 5 (index 4) opens the second row, under label 1.
    QCOMPARE(barcodes[4]->rect.x(), barcodes[0]->rect.x());
    QCOMPARE(barcodes[4]->rect.y(), barcodes[0]->rect.y() + 35);

    QTemporaryDir dir;
    const QString pdf = writtenPdf(dir, doc);
    // Renders the page at 300 dpi into labels.png; -singlefile keeps the name without a page
    // suffix.
    tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                      QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("labels"))});
    // zbarimg --raw prints one decoded code per line, empty lines dropped. Sorted, the codes must
    // equal all ten.
    QStringList scanned = tool(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"),
                                                           dir.filePath(QStringLiteral("labels.png"))})
                              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    scanned.sort();
    QCOMPARE(scanned, codes);
    QVERIFY(pdfPages(pdf).join(QString()).contains(QLatin1String("Santri 10")));

    // Two cards side by side on 199 x 299 mm: four rows fit a page, the ninth card goes over.
    Report cards(PageSetup::paper(199, 299));
    // 88 by 62 mm cards, two across, stepping 62 + 4 = 66 mm down. Four rows fit the page, so page
    // 1 gets eight cards and page 2 the ninth.
    Labels& side = cards.section().addLabels(2, QSizeF(88, 62), QSizeF(3, 4));
    for (int i = 0; i < 9; ++i)
        side.add(Band().box(QRectF(0, 0, 88, 62)).text(QRectF(3, 3, -3, 0), QStringLiteral("Kartu %1").arg(i + 1)));
    const Document cardDoc = layout(cards);
    QCOMPARE(cardDoc.pageCount(), 2);
    QCOMPARE(int(itemsOf(cardDoc.pages[0], Item::Type::Box).size()), 8);
    QCOMPARE(int(itemsOf(cardDoc.pages[1], Item::Type::Box).size()), 1);
    // The second card starts at the 10 mm left edge plus one card width and one 3 mm gap.
    QCOMPARE(itemsOf(cardDoc.pages[0], Item::Type::Box)[1]->rect.x(), 10.0 + 88 + 3);
}

void TestReport::pictures() {
    QImage background(100, 141, QImage::Format_RGB32);
    background.fill(QColor(0xee, 0xf4, 0xff));
    QImage photo(300, 400, QImage::Format_RGB32);
    photo.fill(QColor(0x88, 0x66, 0x44));
    QImage stamp(400, 200, QImage::Format_ARGB32);
    stamp.fill(QColor(0x20, 0x40, 0xc0, 0x80));

    Report r;
    r.background = background;
    Section& s = r.section();
    s.addBand(schoolHeaderBand(reporttest::sampleSchool()));
    Band card(45);
    card.image(QRectF(0, 0, 30, 40), imageBytes(photo, "JPEG"));
    card.image(QRectF(100, 0, 40, 40), stamp);
    card.image(QRectF(150, 0, 20, 20), QByteArray("not a picture"));
    // Only the photo and the stamp become elements.
    QCOMPARE(int(card.elements.size()), 2); // unreadable bytes draw nothing
    s.addBand(card);

    const Document doc = layout(r);
    const auto images = itemsOf(doc.pages[0], Item::Type::Image);
    // Four images: background, header logo, photo and stamp.
    QCOMPARE(int(images.size()), 4);
    QCOMPARE(images[0]->rect, QRectF(0, 0, 210, 297)); // background: the whole page, first
    QCOMPARE(images[1]->rect, QRectF(10, 10, 20, 20)); // square logo in its 20 mm box
    const double cardTop = images[2]->rect.y();
    QCOMPARE(images[2]->rect, QRectF(10, cardTop, 30, 40));       // 3:4 photo fills its box
    // The 400 by 200 stamp in a 40 mm square keeps 2:1 at 40 by 20 mm, centred 10 mm down; x 100
    // plus the 10 mm edge gives 110.
    QCOMPARE(images[3]->rect, QRectF(110, cardTop + 10, 40, 20)); // 2:1 stamp centred, aspect kept

    QTemporaryDir dir;
    const QString list = tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), writtenPdf(dir, doc)});
    // Counts only page-1 rows of type image, so the masks pdfimages lists for transparent pictures
    // are left out.
    QCOMPARE(
        list.count(QRegularExpression(QStringLiteral(R"(^\s*1\s+\d+\s+image\b)"), QRegularExpression::MultilineOption)),
        4);
}

void TestReport::schoolHeaderFromIdentity() {
    QSqlRecord rec;
    // Each field is typed from its value's metatype, as a query result record would carry it.
    const auto add = [&](const char* name, const QVariant& value) {
        QSqlField f(QLatin1String(name), value.metaType());
        f.setValue(value);
        rec.append(f);
    };
    add("kode", 1);
    // The surrounding spaces are trimmed from the name.
    add("nama", QStringLiteral(" MA Darul Hikmah "));
    add("alamat", QStringLiteral("Jl. Pemuda 3"));
    add("notelp", QStringLiteral("0271-1"));
    // The empty fax and website are left out of the contact line.
    add("fax", QString());
    add("website", QString());
    add("email", QStringLiteral("ma@dh.sch.id"));
    add("kota", QStringLiteral("Sukoharjo"));
    add("logo", QByteArray("\x89PNG", 4));
    const SchoolHeader h = schoolHeaderFrom(rec);
    QCOMPARE(h.name, QStringLiteral("MA Darul Hikmah"));
    QCOMPARE(h.address, QStringLiteral("Jl. Pemuda 3"));
    QCOMPARE(h.city, QStringLiteral("Sukoharjo"));
    QCOMPARE(h.logo, QByteArray("\x89PNG", 4));
    QCOMPARE(h.contactLine(), QStringLiteral("Telp. 0271-1 Email ma@dh.sch.id"));

    // A long name wraps and pushes the address and the rule down instead of running over them.
    SchoolHeader longName = reporttest::sampleSchool();
    longName.name = QStringLiteral("YAYASAN PONDOK PESANTREN DARUL HIKMAH AL-ISLAMIYAH KARTASURA SUKOHARJO");
    Report r;
    r.section().addBand(schoolHeaderBand(longName));
    const Document doc = layout(r);
    double nameBottom = 0, addressTop = 0, ruleY = 0;
    // nameBottom is the lowest piece of the wrapped name (any text contained in it), addressTop is
    // the address line, and ruleY is the first line item on the page.
    for (const Item& item : doc.pages[0].items) {
        if (item.type == Item::Type::Text && longName.name.contains(item.text))
            nameBottom = std::max(nameBottom, item.rect.bottom());
        if (item.type == Item::Type::Text && item.text == longName.address)
            addressTop = item.rect.top();
        if (item.type == Item::Type::Line && ruleY == 0)
            ruleY = item.line.y1();
    }
    QVERIFY(nameBottom > 0 && addressTop >= nameBottom && ruleY > addressTop);
}

void TestReport::xlsxHoldsTheValues() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.xlsx"));
    QString error;
    // writeXlsx takes the laid-out Document, the same input the PDF writer gets.
    QVERIFY2(writeXlsx(layout(reporttest::sampleList(30)), file, &error), qPrintable(error));
    // The script prints every cell as [text, type name, number format], or null when empty, so the
    // test sees the workbook as openpyxl reads it.
    const QString script = QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps([[None if c.value is None else [str(c.value), type(c.value).__name__, c.number_format]
                   for c in row] for row in ws.iter_rows()]))
)");
    const QJsonArray rows =
        QJsonDocument::fromJson(tool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file}).toUtf8())
            .array();
    // [text, Python type, number format] of a cell; empty for an empty cell.
    const auto cell = [&](int row, int col) { return rows.at(row).toArray().at(col).toArray(); };
    QVERIFY(rows.size() > 30);
    QCOMPARE(cell(0, 0).at(0).toString(), QStringLiteral("PONDOK PESANTREN DARUL HIKMAH"));
    // head ends at the last row whose second cell is "No. Induk", the table heading.
    int head = -1;
    for (int i = 0; i < rows.size(); ++i)
        if (cell(i, 1).at(0).toString() == QLatin1String("No. Induk"))
            head = i;
    QVERIFY(head > 0);
    QStringList heads;
    for (int c = 0; c < 6; ++c)
        heads << cell(head, c).at(0).toString();
    QCOMPARE(heads, (QStringList{QStringLiteral("No"), QStringLiteral("No. Induk"), QStringLiteral("Nama"),
                                 QStringLiteral("Tgl Lahir"), QStringLiteral("Kelas"), QStringLiteral("Besar")}));
    const int first = head + 1;
    // A row number comes back as int, and the all-digit code as str.
    QCOMPARE(cell(first, 0).at(1).toString(), QStringLiteral("int"));
    QCOMPARE(cell(first, 1).at(0).toString(), QStringLiteral("20260001"));
    QCOMPARE(cell(first, 1).at(1).toString(), QStringLiteral("str")); // a code stays text
    QCOMPARE(cell(first, 2).at(0).toString(), QStringLiteral("Santri 001"));
    // The date cell holds a real datetime.
    QCOMPARE(cell(first, 3).at(1).toString(), QStringLiteral("datetime"));
    QVERIFY(cell(first, 3).at(0).toString().startsWith(QLatin1String("2010-01-02")));
    QCOMPARE(cell(first, 5).at(0).toString(), QStringLiteral("251000"));
    QCOMPARE(cell(first, 5).at(1).toString(), QStringLiteral("int"));
    // Money is an int with a thousands format.
    QCOMPARE(cell(first, 5).at(2).toString(), QStringLiteral("#,##0"));
    // The total row follows the heading and 30 data rows: head + 31.
    const int total = head + 31;
    QCOMPARE(cell(total, 4).at(0).toString(), QStringLiteral("Total : "));
    QCOMPARE(cell(total, 5).at(0).toString(), QStringLiteral("7965000")); // 1000 * 465 + 30 * 250000
    QCOMPARE(cell(total, 5).at(1).toString(), QStringLiteral("int"));
}

void TestReport::rtfReadsBack() {
    Report r = reporttest::sampleList(5);
    r.title = QStringLiteral("Daftar – Siswa");
    Section& s = r.section();
    // Braces and the backslash are RTF control characters, and the quotes, dash and accented
    // letters lie beyond ASCII; each must come back as written.
    s.addText(QStringLiteral("Catatan {penting} \\ Pondok “Al-Ikhlāṣ” – Çelik"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.rtf"));
    QString error;
    QVERIFY2(writeRtf(layout(r), file, &error), qPrintable(error));
    // If the open fails, raw is empty and the startsWith check below fails.
    const QByteArray raw = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QVERIFY(raw.startsWith("{\\rtf1"));
    for (const char c : raw)
        QVERIFY(uchar(c) < 0x80); // everything beyond ASCII is escaped
    const QString text = tool(QStringLiteral("unrtf"), {QStringLiteral("--text"), file});
    QVERIFY2(text.contains(QLatin1String("PONDOK PESANTREN DARUL HIKMAH")), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("DAFTAR SISWA")));
    QVERIFY(text.contains(QLatin1String("No. Induk")));
    QVERIFY(text.contains(QLatin1String("Santri 005")));
    QVERIFY(text.contains(QLatin1String("02/01/2010")));
    // Row 3's amount is 3000 + 250000 = 253.000; five rows total 1000 * 15 + 5 * 250000 =
    // 1.265.000.
    QVERIFY(text.contains(QLatin1String("253.000")));
    QVERIFY(text.contains(QLatin1String("Total :")));
    QVERIFY(text.contains(QLatin1String("1.265.000")));
    // unrtf writes plain text in ASCII only; its HTML keeps every character.
    const QString html = tool(QStringLiteral("unrtf"), {QStringLiteral("--html"), file});
    // simplified folds line breaks and repeated spaces, so the sentence is found even if unrtf
    // splits it.
    const QString read = QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
    QVERIFY2(read.contains(QStringLiteral("Catatan {penting} \\ Pondok “Al-Ikhlāṣ” – Çelik")), qPrintable(read));
}

void TestReport::exportErrors_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("pdf") << QStringLiteral("pdf");
    QTest::newRow("xlsx") << QStringLiteral("xlsx");
    QTest::newRow("rtf") << QStringLiteral("rtf");
}

void TestReport::exportErrors() {
    QFETCH(QString, kind);
    const Document doc = layout(reporttest::sampleList(3));
    // The directory does not exist, so each writer must fail, name the file in its error and leave
    // no file behind.
    const QString file = QStringLiteral("/nonexistent-kalvoro-dir/laporan.") + kind;
    QString error;
    const bool written = kind == QLatin1String("pdf")    ? writePdf(doc, file, &error)
                         : kind == QLatin1String("xlsx") ? writeXlsx(doc, file, &error)
                                                         : writeRtf(doc, file, &error);
    QVERIFY(!written);
    QVERIFY2(error.contains(file), qPrintable(error));
    QVERIFY(!QFile::exists(file));
}

// A text that stands many times in a file is shaped once and drawn from that shape; it must land
// exactly where the same text lands when it stands only once, for every alignment and font.
void TestReport::repeatedTextStandsWhereASingleOneDoes() {
    Page page{QSizeF(210, 297), {}};
    const QStringList texts{QStringLiteral("VII A"), QStringLiteral("Rp 1.250.000"),
                            QStringLiteral("Halaman 1 dari 9")};
    const std::pair<int, QString> aligns[] = {{Qt::AlignLeft, QStringLiteral("kiri")},
                                              {Qt::AlignRight, QStringLiteral("kanan")},
                                              {Qt::AlignHCenter, QStringLiteral("tengah")}};
    double y = 10;
    // Two fonts × three alignments × three texts give 18 items. Each is 7 mm below the last,
    // starting at y 17, and the second font sits 5 mm further right.
    for (int font = 0; font < 2; ++font)
        for (const auto& [align, name] : aligns)
            for (const QString& text : texts) {
                Item item;
                item.font = font;
                item.align = align;
                item.text = text + QLatin1Char(' ') + name;
                item.rect = QRectF(20 + 5 * font, y += 7, 80.3, 5.5);
                page.items.push_back(item);
            }
    QFont plain(QStringLiteral("DejaVu Sans"));
    plain.setPointSizeF(8);
    // With hinting off, glyph advances are not snapped to the grid.
    plain.setHintingPreference(QFont::PreferNoHinting);
    QFont bold = plain;
    bold.setBold(true);
    bold.setPointSizeF(11);
    // Once: every text stands a single time. Twice: the same page again, so every text repeats.
    Document once;
    once.fonts = {plain, bold};
    once.pages = {page};
    // twice holds the page two times, so every text stands twice in that file.
    Document twice = once;
    twice.pages.push_back(page);

    // Words with their boxes in points, page by page, as pdftotext finds them.
    const auto words = [](const QString& pdf) {
        // pdftotext -bbox writes one word element per word with its box in points. Each page
        // becomes lines of word and four coordinates at two decimals, so pages compare as plain
        // text.
        const QString html = tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        QStringList pages;
        // Splitting on "<page" and dropping the first piece leaves one part per page.
        for (const QString& part : html.split(QStringLiteral("<page")).mid(1)) {
            static const QRegularExpression word(QStringLiteral(
                R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
            QString out;
            for (auto m = word.globalMatch(part); m.hasNext();) {
                const auto w = m.next();
                out += QStringLiteral("%1 %2 %3 %4 %5\n")
                           .arg(w.captured(5))
                           .arg(w.captured(1).toDouble(), 0, 'f', 2)
                           .arg(w.captured(2).toDouble(), 0, 'f', 2)
                           .arg(w.captured(3).toDouble(), 0, 'f', 2)
                           .arg(w.captured(4).toDouble(), 0, 'f', 2);
            }
            pages << out;
        }
        return pages;
    };
    QTemporaryDir dir;
    const QStringList single = words(writtenPdf(dir, once, QStringLiteral("once.pdf")));
    const QStringList repeated = words(writtenPdf(dir, twice, QStringLiteral("twice.pdf")));
    QCOMPARE(single.size(), 1);
    // Words per item are the text plus the alignment name: 2+1, 2+1 and 4+1, so 3, 3 and 5. Times
    // three alignments and two fonts, that makes 66 lines.
    QCOMPARE(single[0].count(QLatin1Char('\n')), 2 * 3 * (3 + 3 + 5));
    QCOMPARE(repeated.size(), 2);
    // Both pages of the repeated file must match the single page word for word, to a hundredth of
    // a point.
    QCOMPARE(repeated[0], single[0]);
    QCOMPARE(repeated[1], single[0]);
}

KALVORO_TEST_CLASS(TestReport)

#include "tst_report.moc"
