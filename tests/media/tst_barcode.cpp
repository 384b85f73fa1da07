
/*
 * Checks the Code 128 set A encoder. It covers the symbol values and checksum for sample texts,
 * the refusal of characters set A lacks and of empty text, and the shape of the bar pattern table.
 * It also checks that rendered and drawn bars read back correctly. Pictures are decoded with
 * zbarimg and also measured pixel by pixel: runsAlongRow turns one row into dark and light run
 * widths, and runsAsPattern divides these by the module width so they can be compared with
 * code128Pattern's digits. Drawing is tested on a plain image, under a fractional painter scale
 * and in a PDF rasterized by pdftoppm.
 */
#include "common/barcode128.h"
#include "tests/support/testmain.h"

#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What a real reader (zbarimg from zbar-tools) makes of the picture.
QString zbarDecode(const QString& pngPath) {
    // Returns zbarimg's raw text without its final newline. On timeout it returns a marker string
    // that can never equal an expected code.
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), pngPath});
    if (!zbar.waitForFinished(30000))
        return QStringLiteral("<zbarimg did not finish>");
    QString out = QString::fromUtf8(zbar.readAllStandardOutput());
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

// If the save fails, a marker is returned instead of decoding whatever file is already there.
QString zbarDecode(const QImage& image, const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("barcode.png"));
    if (!image.save(path))
        return QStringLiteral("<not saved>");
    return zbarDecode(path);
}

// Widths of the dark and light runs along one pixel row, from the first dark pixel to the last.
QList<int> runsAlongRow(const QImage& image, int y, bool* onlyBlackAndWhite = nullptr) {
    QList<int> runs;
    bool pure = true;
    // The first pass finds the span from the first to the last dark pixel, and whether every pixel
    // in the row is pure black or white.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        const int gray = qGray(image.pixel(x, y));
        pure = pure && (gray == 0 || gray == 255);
        if (gray < 128) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    if (onlyBlackAndWhite)
        *onlyBlackAndWhite = pure;
    // A row with no dark pixel gives no runs.
    if (first < 0)
        return runs;
    // The span starts on a dark pixel, so runs alternate dark, light, dark. For example, pixels
    // ##..#### give 2, 2, 4.
    bool dark = true;
    int length = 0;
    for (int x = first; x <= last; ++x) {
        const bool isDark = qGray(image.pixel(x, y)) < 128;
        if (isDark == dark) {
            ++length;
        } else {
            runs << length;
            dark = isDark;
            length = 1;
        }
    }
    runs << length;
    return runs;
}

QString runsAsPattern(const QList<int>& runs, int module) {
    QString pattern;
    // A run that is not a whole number of modules becomes ?, so it never matches the pattern. With
    // module 2, runs 4, 2, 2, 8 give 2114.
    for (const int run : runs)
        pattern += run % module == 0 ? QString::number(run / module) : QStringLiteral("?");
    return pattern;
}

} // namespace

class TestBarcode : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void values_data();
    void values();
    void refusesCharactersOutsideSetA_data();
    void refusesCharactersOutsideSetA();
    void patternTableIsWellFormed();
    void decodesWithRealReader_data();
    void decodesWithRealReader();
    void scaledPainterKeepsWholeModules();
    void pdfAtPrintResolutionDecodes();
};

void TestBarcode::initTestCase() {
    // QFAIL here fails the whole class, because every decode check needs zbarimg.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        QFAIL("zbarimg (zbar-tools) is needed to read the barcodes back");
}

void TestBarcode::values_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("expected");
    // start A, data values, checksum = (103 + sum of position * value) mod 103, stop
    QTest::newRow("one letter") << "A" << QList<int>{103, 33, 33, 106};
    // S is 51, 1 is 17 and 0 is 16. The checksum is (103 + 51 + 2*17 + 3*16 + 4*16 + 5*17) mod 103
    // = 385 mod 103 = 76.
    QTest::newRow("student code") << "S1001" << QList<int>{103, 51, 17, 16, 16, 17, 76, 106};
    // Digits stay in set A: no switch to the denser set C.
    QTest::newRow("digits") << "123456" << QList<int>{103, 17, 18, 19, 20, 21, 22, 15, 106};
    // 103 + 33 + 2*34 + 3*13 + 4*25 + 5*0 + 6*63 = 721 = 7 * 103, so the checksum is value 0.
    QTest::newRow("checksum zero") << "AB-9 _" << QList<int>{103, 33, 34, 13, 25, 0, 63, 0, 106};
    // The tab is value 73 in set A. The checksum is (103 + 33 + 2*73 + 3*34) mod 103 = 75.
    QTest::newRow("control character") << "A\tB" << QList<int>{103, 33, 73, 34, 75, 106};
}

void TestBarcode::values() {
    QFETCH(QString, text);
    QFETCH(QList<int>, expected);
    QString error;
    const QList<int> values = barcode::code128Values(text, &error);
    QCOMPARE(values, expected);
    QVERIFY(error.isEmpty());
    QCOMPARE(values.first(), barcode::code128StartA);
    // Start, checksum and each character take 11 modules, the stop takes 13, and the two quiet
    // zones take 10 each. For S1001 that is 11*7 + 13 + 20 = 110.
    QCOMPARE(barcode::code128Modules(text), 11 * (int(text.size()) + 2) + 13 + 20);
}

void TestBarcode::refusesCharactersOutsideSetA_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("offending");
    QTest::newRow("lower case") << "S100a"
                                << "a";
    QTest::newRow("accented") << QStringLiteral("\u00c91") << QStringLiteral("\u00c9");
    QTest::newRow("backquote") << "A`"
                               << "`";
    // Empty text is refused too; with no offending character, the quote check is skipped.
    QTest::newRow("empty") << ""
                           << "";
}

void TestBarcode::refusesCharactersOutsideSetA() {
    QFETCH(QString, text);
    QFETCH(QString, offending);
    QString error;
    QVERIFY(barcode::code128Values(text, &error).isEmpty());
    QVERIFY(!error.isEmpty());
    if (!offending.isEmpty())
        QVERIFY2(error.contains(QLatin1Char('\'') + offending + QLatin1Char('\'')), qPrintable(error));
    QVERIFY(barcode::code128Pattern(text).isEmpty());
    QCOMPARE(barcode::code128Modules(text), 0);
    QVERIFY(barcode::renderCode128(text, 2, 40, true).isNull());

    // A form's picture of the code being typed is emptied, not left showing the last valid code.
    QLabel label;
    label.resize(200, 60);
    // The label first shows a valid code, so that clearing it for invalid text can be seen.
    barcode::showCode128(&label, QStringLiteral("S1001"));
    QVERIFY(!label.pixmap().isNull());
    QVERIFY(label.pixmap().width() <= 196);
    barcode::showCode128(&label, text);
    QVERIFY(label.pixmap().isNull());

    // Drawing an invalid code puts no bars on the page.
    QImage image(300, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QVERIFY(!barcode::drawCode128(painter, QRectF(0, 0, 300, 60), text, false));
    painter.end();
    // Row 20 of the 60 pixel image would cross any bars that were drawn.
    QVERIFY(runsAlongRow(image, 20).isEmpty());
}

void TestBarcode::patternTableIsWellFormed() {
    // Every character is 11 modules (3 bars, 3 spaces), the stop 13; the 96 values of set A differ.
    QString allOfSetA;
    // Characters 0 to 95 are every character that set A encodes.
    for (char32_t c = 0; c <= 95; ++c)
        allOfSetA += QChar(c);
    const QString pattern = barcode::code128Pattern(allOfSetA);
    const int characters = int(allOfSetA.size()) + 2; // start, data, checksum
    // Six digits for each character and seven for the stop: 98 * 6 + 7 = 595.
    QCOMPARE(pattern.size(), characters * 6 + 7);
    QSet<QString> data;
    for (int k = 0; k < characters; ++k) {
        const QString character = pattern.mid(k * 6, 6);
        int sum = 0;
        for (const QChar c : character)
            sum += c.digitValue();
        QCOMPARE(sum, 11);
        // Only positions 1 to 96 are data. The start at 0 and the checksum at 97 may repeat a data
        // pattern.
        if (k >= 1 && k <= allOfSetA.size())
            data.insert(character);
    }
    QCOMPARE(data.size(), int(allOfSetA.size()));
    QVERIFY(pattern.startsWith(QLatin1String("211412"))); // start A
    QVERIFY(pattern.endsWith(QLatin1String("2331112")));  // stop
}

void TestBarcode::decodesWithRealReader_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("module");
    QTest::newRow("student code") << "S1001" << 2;
    QTest::newRow("digits") << "0012345678" << 1;
    QTest::newRow("book code") << "BK-000123/2024" << 3;
    QString printable;
    // Space to underscore: every printable character of set A in one symbol.
    for (char32_t c = 32; c <= 95; ++c)
        printable += QChar(c);
    QTest::newRow("all printable set A") << printable << 2;
}

void TestBarcode::decodesWithRealReader() {
    QFETCH(QString, text);
    QFETCH(int, module);
    QTemporaryDir dir;
    const QImage image = barcode::renderCode128(text, module, 60, true);
    QVERIFY(!image.isNull());
    // There is no scaling, so the width is the module count times the module width in pixels.
    QCOMPARE(image.width(), barcode::code128Modules(text) * module);
    QCOMPARE(zbarDecode(image, dir), text);

    // The bars as printed begin with the start character of code set A (bar widths 2 1 1 4 1 2).
    bool pure = false;
    // Row 10 of the 60 pixel tall image lies inside the bars.
    const QList<int> runs = runsAlongRow(image, 10, &pure);
    QVERIFY(pure);
    QCOMPARE(runsAsPattern(runs, module), barcode::code128Pattern(text));
    QCOMPARE(runsAsPattern(runs.mid(0, 6), module), QStringLiteral("211412"));
    // Quiet zone of 10 modules before the first bar.
    for (int x = 0; x < 10 * module; ++x)
        QCOMPARE(qGray(image.pixel(x, 10)), 255);
}

void TestBarcode::scaledPainterKeepsWholeModules() {
    // A report painting in its own units at a scale that is no whole number of pixels.
    QImage image(800, 220, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(3.7, 3.7);
    QVERIFY(barcode::drawCode128(painter, QRectF(10, 5, 180, 40), QStringLiteral("S1001"), true));
    painter.end();

    // S1001 is 110 modules. 180 units * 3.7 = 666 pixels, and 666 / 110 rounds down to 6 pixels
    // per module.
    const int total = barcode::code128Modules(QStringLiteral("S1001"));
    const int module = int(180 * 3.7 / total);
    QVERIFY(module >= 2);
    bool pure = false;
    // Row 60 lies inside the bars, which cover pixel rows 18.5 to 166.5 after scaling.
    const QList<int> runs = runsAlongRow(image, 60, &pure);
    QVERIFY2(pure, "bars must not have grey edges");
    QCOMPARE(runsAsPattern(runs, module), barcode::code128Pattern(QStringLiteral("S1001")));
    QTemporaryDir dir;
    QCOMPARE(zbarDecode(image, dir), QStringLiteral("S1001"));
    // When KALVORO_SCREENS names a folder, the picture is saved there so it can be looked at.
    if (!qEnvironmentVariableIsEmpty("KALVORO_SCREENS"))
        image.save(qEnvironmentVariable("KALVORO_SCREENS") + QStringLiteral("/barcode_scaled.png"));
}

void TestBarcode::pdfAtPrintResolutionDecodes() {
    // Without pdftoppm the test is skipped, not failed; nothing checks that pdftotext is present.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
    {
        // The painter and the writer are destroyed at the end of this block, which finishes the
        // PDF before pdftoppm reads it.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(600);
        QPainter painter(&writer);
        // Millimetres, as a label layout would use them.
        painter.scale(600 / 25.4, 600 / 25.4);
        // A 50 mm wide symbol written at 600 dpi; BK-000123 takes 11*11 + 33 = 154 modules.
        QVERIFY(barcode::drawCode128(painter, QRectF(10, 10, 50, 15), QStringLiteral("BK-000123"), true));
    }
    QProcess raster;
    // Rasterized at 300 dpi, half the writing resolution, into page.png.
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                  pdf, dir.filePath(QStringLiteral("page"))});
    QVERIFY(raster.waitForFinished(60000));
    QCOMPARE(raster.exitCode(), 0);
    QCOMPARE(zbarDecode(dir.filePath(QStringLiteral("page.png"))), QStringLiteral("BK-000123"));

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    // Besides the bars, the page must carry BK-000123 as text.
    QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(QLatin1String("BK-000123")));
}

KALVORO_TEST_CLASS(TestBarcode)

#include "tst_barcode.moc"
