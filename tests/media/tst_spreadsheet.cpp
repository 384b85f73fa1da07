
/*
 * Tests the spreadsheet import: column letters, the field=column mapping, Indonesian-style number
 * and date text, reading rows from .xls fixtures, and reading stored formula results from raw file
 * bytes. studentFields builds the student import's mapping and feeds it to readXls along with a
 * first row. Each result carries rows as name-to-value maps, plus an error text and an error row.
 * Reading stops at the first value a typed field cannot convert, keeping the rows before it. The
 * last test cuts and overwrites a real file's bytes to check that damaged input yields only a
 * subset of the full results.
 */
#include "common/format.h"
#include "common/spreadsheet/xlsformulas.h"
#include "common/spreadsheet/xlsreader.h"
#include "tests/support/testmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using spreadsheet::FieldType;

namespace {

// Joins the name onto the fixture folder fixed at build time by KALVORO_FIXTURES.
QString fixture(const QString& name) {
    return QStringLiteral(KALVORO_FIXTURES "/") + name;
}

// The student import's mapping, as the import window gives it.
const QStringList studentPairs{"barcode=B", "noinduk=C",     "nisn=D",    "nama=E",     "tmp_lhr=F",
                               "tgl_lhr=G", "jeniskel=H",    "skelas=I",  "sekolah=J",  "sekolah_asal=K",
                               "alamat=L",  "nohp=M",        "wali=N",    "nohpwali=O", "pekerjaan=P",
                               "kamar=Q",   "daerah_asal=R", "konsulat=S"};

// Only tgl_lhr is typed Date, and every other field stays Text. A mapping error aborts the run,
// since every reading test depends on this mapping.
QList<spreadsheet::Field> studentFields() {
    QString error;
    const auto fields = spreadsheet::fieldsFromPairs(studentPairs, {{"tgl_lhr", FieldType::Date}}, &error);
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    return fields;
}

} // namespace

class TestSpreadsheet : public QObject {
    Q_OBJECT
private slots:
    void columnLetters_data();
    void columnLetters();
    void mapping();
    void malformedMapping_data();
    void malformedMapping();
    void numberText_data();
    void numberText();
    void dateText_data();
    void dateText();
    void readsStudentSheet();
    void startsAtTheGivenRow();
    void stopsAtUnreadableDateKeepingEarlierRows();
    void numbersAndDatesOfEveryCellKind();
    void numbersAndDatesInTextFields();
    void dateSystem1904();
    void unreadableFiles_data();
    void unreadableFiles();
    void formulaResultsOfCutAndDamagedFiles();
};

void TestSpreadsheet::columnLetters_data() {
    QTest::addColumn<QString>("letters");
    QTest::addColumn<int>("index");
    // Letters count from 0 in base 26 with no zero digit: Z is 25, AA is 26, and IV is (8 + 1) ×
    // 26 + 21 = 255.
    QTest::newRow("A") << "A" << 0;
    // Lowercase is accepted, and columnName gives back uppercase.
    QTest::newRow("small b") << "b" << 1;
    QTest::newRow("S") << "S" << 18;
    QTest::newRow("Z") << "Z" << 25;
    QTest::newRow("AA") << "AA" << 26;
    QTest::newRow("IV, last of BIFF8") << "IV" << 255;
    // Anything but letters gives −1, including a letter followed by a row number.
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("digit") << "1" << -1;
    QTest::newRow("cell address") << "A1" << -1;
}

void TestSpreadsheet::columnLetters() {
    QFETCH(QString, letters);
    QFETCH(int, index);
    QCOMPARE(spreadsheet::columnIndex(letters), index);
    // Only valid indexes are turned back into letters, which checks the round trip.
    if (index >= 0)
        QCOMPARE(spreadsheet::columnName(index), letters.toUpper());
}

void TestSpreadsheet::mapping() {
    const auto fields = studentFields();
    // B through S map to columns 1 through 18, since A is 0.
    QCOMPARE(fields.size(), 18);
    QCOMPARE(fields.first().name, QStringLiteral("barcode"));
    QCOMPARE(fields.first().column, 1);
    QCOMPARE(fields.last().name, QStringLiteral("konsulat"));
    QCOMPARE(fields.last().column, 18);
    for (const auto& field : fields)
        QCOMPARE(field.type, field.name == QLatin1String("tgl_lhr") ? FieldType::Date : FieldType::Text);
}

void TestSpreadsheet::malformedMapping_data() {
    QTest::addColumn<QStringList>("pairs");
    QTest::newRow("no letter") << QStringList{"barcode="};
    QTest::newRow("no equals") << QStringList{"barcode"};
    QTest::newRow("no name") << QStringList{"=B"};
    QTest::newRow("digit column") << QStringList{"barcode=2"};
    // A field named twice is refused, not overwritten by its later column.
    QTest::newRow("field twice") << QStringList{"nama=B", "nama=C"};
}

void TestSpreadsheet::malformedMapping() {
    QFETCH(QStringList, pairs);
    QString error;
    // Every malformed mapping gives an empty list and an error starting with the same prefix.
    QVERIFY(spreadsheet::fieldsFromPairs(pairs, {}, &error).isEmpty());
    QVERIFY(error.startsWith(QLatin1String("Pemetaan kolom")));
}

void TestSpreadsheet::numberText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("value");
    // Dots group thousands and a comma marks decimals. Rp and surrounding blanks are dropped, and
    // parentheses make the value negative.
    QTest::newRow("thousands") << "1.250.000" << true << 1250000.0;
    QTest::newRow("thousands and decimals") << "1.250.000,5" << true << 1250000.5;
    QTest::newRow("decimal comma") << "12,5" << true << 12.5;
    QTest::newRow("negative") << "-12,5" << true << -12.5;
    QTest::newRow("plain digits") << "1250000" << true << 1250000.0;
    QTest::newRow("rupiah") << "Rp 2.500" << true << 2500.0;
    QTest::newRow("rupiah in parentheses") << "(Rp1.250.000)" << true << -1250000.0;
    QTest::newRow("blanks around") << " 7 " << true << 7.0;
    // A dot followed by anything other than three digits is not a grouping, so 1.5 and 1.2.3 are
    // refused rather than read the English way.
    QTest::newRow("english decimal is refused") << "1.5" << false << 0.0;
    QTest::newRow("english thousands") << "1,250.00" << false << 0.0;
    QTest::newRow("bad grouping") << "1.2.3" << false << 0.0;
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
    // Parentheses and a minus sign together count as two signs, so the text is refused.
    QTest::newRow("two signs") << "(-5)" << false << 0.0;
    QTest::newRow("exponent") << "1e5" << false << 0.0;
    QTest::newRow("word") << "lima" << false << 0.0;
}

void TestSpreadsheet::numberText() {
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(double, value);
    const std::optional<double> number = spreadsheet::parseNumberText(text);
    QCOMPARE(number.has_value(), readable);
    if (readable)
        QCOMPARE(*number, value);
    // The screens read numbers by the same rule.
    bool ok = true;
    // fmt::parseNumber must agree: the same value for readable text, or 0 with ok false for
    // refused text.
    QCOMPARE(fmt::parseNumber(text, &ok), readable ? value : 0.0);
    QCOMPARE(ok, readable);
}

void TestSpreadsheet::dateText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    // The day comes first, then the month, with a four-digit year. A year written first is also
    // read, but only with slashes.
    QTest::newRow("no leading zeros") << "7/3/2009" << QDate(2009, 3, 7);
    QTest::newRow("leading zeros") << "07/03/2009" << QDate(2009, 3, 7);
    QTest::newRow("day first, not month") << "12/11/2008" << QDate(2008, 11, 12);
    QTest::newRow("leap day") << "29/02/2008" << QDate(2008, 2, 29);
    // Calendar checks apply: 31 February and month 13 give a null QDate, the same result as an
    // unreadable format.
    QTest::newRow("no such day") << "31/02/2010" << QDate();
    QTest::newRow("month 13") << "7/13/2009" << QDate();
    QTest::newRow("two-digit year") << "7/3/09" << QDate();
    QTest::newRow("iso") << "2009-03-07" << QDate();
    QTest::newRow("year first") << "2009/3/07" << QDate(2009, 3, 7);
    QTest::newRow("year first, no such day") << "2010/02/31" << QDate();
    QTest::newRow("dashes") << "7-3-2009" << QDate();
}

void TestSpreadsheet::dateText() {
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(spreadsheet::parseDateText(text), date);
}

void TestSpreadsheet::readsStudentSheet() {
    // Reading starts at sheet row 4 of the first sheet. errorRow 0 means no row failed.
    const auto sheet = spreadsheet::readXls(fixture("siswa.xls"), studentFields(), 4);
    QVERIFY2(sheet.ok(), qPrintable(sheet.error));
    QCOMPARE(sheet.errorRow, 0);
    // Rows 4..8 and 10: row 9 holds only its running number in column A, a blank row that does not end
    // the list; the second sheet is not read.
    QCOMPARE(sheet.rows.size(), 6);
    QCOMPARE(sheet.rows[5].value("barcode"), QVariant(QStringLiteral("S1099")));
    for (const QVariantMap& row : sheet.rows)
        QCOMPARE(row.size(), 18);

    const QVariantMap& first = sheet.rows[0];
    QCOMPARE(first.value("barcode"), QVariant(QStringLiteral("S1001")));
    QCOMPARE(first.value("noinduk"), QVariant(QStringLiteral("1001")));    // typed as a number
    QCOMPARE(first.value("nisn"), QVariant(QStringLiteral("9981234567"))); // a large number, no ".0"
    QCOMPARE(first.value("nohpwali"), QVariant(QStringLiteral("81299990000")));
    QCOMPARE(first.value("nohp"), QVariant(QStringLiteral("081234567890")));   // typed as text
    QCOMPARE(first.value("tgl_lhr"), QVariant(QDate(2009, 3, 7)));             // date cell
    QCOMPARE(first.value("konsulat"), QVariant(QStringLiteral("Jawa Timur"))); // column S

    // Text dates are read day first, so 7/3/2009 is 7 March.
    QCOMPARE(sheet.rows[1].value("tgl_lhr"), QVariant(QDate(2009, 3, 7)));       // "7/3/2009"
    QCOMPARE(sheet.rows[2].value("tgl_lhr"), QVariant(QDate(2008, 12, 25)));     // "25/12/2008"
    QCOMPARE(sheet.rows[3].value("tgl_lhr"), QVariant(QDate(2008, 11, 30)));     // date-and-time cell
    QCOMPARE(sheet.rows[3].value("skelas"), QVariant(QStringLiteral("vii a "))); // kept as written

    const QVariantMap& last = sheet.rows[4];
    QCOMPARE(last.value("nama"), QVariant(QStringLiteral("Zulaikha Nur'aini \u00c9")));
    // Row 8's date cell is empty, so even a Date field gives an invalid value rather than an
    // error.
    QVERIFY(!last.value("tgl_lhr").isValid());
    QVERIFY(last.contains("nohp"));
    QVERIFY(!last.value("nohp").isValid()); // empty cells are NULL
    QVERIFY(!last.value("nohpwali").isValid());
}

void TestSpreadsheet::startsAtTheGivenRow() {
    const auto sheet = spreadsheet::readXls(fixture("siswa.xls"), studentFields(), 6);
    QVERIFY2(sheet.ok(), qPrintable(sheet.error));
    // Starting at row 6 drops rows 4 and 5, leaving rows 6, 7, 8 and 10 of the six read above.
    QCOMPARE(sheet.rows.size(), 4);
    QCOMPARE(sheet.rows.first().value("barcode"), QVariant(QStringLiteral("S1003")));
}

void TestSpreadsheet::stopsAtUnreadableDateKeepingEarlierRows() {
    const auto sheet = spreadsheet::readXls(fixture("siswa_tanggal_salah.xls"), studentFields(), 4);
    // The error names the sheet row, the text as written and the column letter. Rows 4 to 6, read
    // before it, are kept.
    QCOMPARE(sheet.error, QStringLiteral("Baris 7: tanggal '31/02/2010' pada kolom G tidak dapat dibaca"));
    QCOMPARE(sheet.errorRow, 7);
    QStringList names;
    for (const QVariantMap& row : sheet.rows)
        names << row.value("nama").toString();
    QCOMPARE(names, (QStringList{"Satu", "Dua", "Tiga"}));
    QCOMPARE(sheet.rows[1].value("tgl_lhr"), QVariant(QDate(2010, 1, 6)));
}

void TestSpreadsheet::numbersAndDatesOfEveryCellKind() {
    // Called without an error pointer. angka is Number, tanggal is Date and label stays Text.
    const auto fields = spreadsheet::fieldsFromPairs({"label=B", "angka=C", "tanggal=D"},
                                                     {{"angka", FieldType::Number}, {"tanggal", FieldType::Date}});
    const auto sheet = spreadsheet::readXls(fixture("angka.xls"), fields, 4);
    // The unreadable number in row 10 stops reading, so only rows 4 to 9 come back: six rows.
    QCOMPARE(sheet.error, QStringLiteral("Baris 10: angka '1.2.3' pada kolom C tidak dapat dibaca"));
    QCOMPARE(sheet.rows.size(), 6);

    const QList<double> numbers{1250000, 1250000.5, 1250000, 3.75, 2500, -12.5};
    for (int i = 0; i < numbers.size(); ++i) {
        const QVariant value = sheet.rows[i].value("angka");
        // Number fields hold doubles whatever the cell kind.
        QCOMPARE(value.typeId(), QMetaType::Double);
        QCOMPARE(value.toDouble(), numbers[i]);
    }
    // Date cell, text, serial number in a whole-number cell and in a fraction cell, date-and-time.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(sheet.rows[i].value("tanggal"), QVariant(QDate(2009, 3, 7)));
    // Row 9 has no date, which gives an invalid value instead of stopping the read.
    QVERIFY(!sheet.rows[5].value("tanggal").isValid());
}

void TestSpreadsheet::numbersAndDatesInTextFields() {
    const auto fields = spreadsheet::fieldsFromPairs({"angka=C", "tanggal=D"});
    const auto sheet = spreadsheet::readXls(fixture("angka.xls"), fields, 4);
    // Text fields accept anything, so the whole sheet reads.
    QVERIFY2(sheet.ok(), qPrintable(sheet.error));
    // As text fields nothing fails, so all of rows 4 to 11 are read.
    QCOMPARE(sheet.rows.size(), 8);
    // A date cell in a text field becomes day/month/year with leading zeros. The cells the Number
    // field read as 1250000 and 3.75 come back as 1250000 and 3,75, with a decimal comma.
    QCOMPARE(sheet.rows[0].value("tanggal"), QVariant(QStringLiteral("07/03/2009")));
    QCOMPARE(sheet.rows[2].value("angka"), QVariant(QStringLiteral("1250000")));
    QCOMPARE(sheet.rows[3].value("angka"), QVariant(QStringLiteral("3,75")));
    QCOMPARE(sheet.rows[0].value("angka"), QVariant(QStringLiteral("1.250.000")));
}

void TestSpreadsheet::dateSystem1904() {
    const auto fields = spreadsheet::fieldsFromPairs({"tanggal=C"}, {{"tanggal", FieldType::Date}});
    // This fixture uses the 1904 date system, so serial numbers must be counted from 1904 to land
    // on the same date as the date cell.
    const auto sheet = spreadsheet::readXls(fixture("tanggal_1904.xls"), fields, 4);
    QVERIFY2(sheet.ok(), qPrintable(sheet.error));
    QCOMPARE(sheet.rows.size(), 2);
    QCOMPARE(sheet.rows[0].value("tanggal"), QVariant(QDate(2009, 3, 7))); // date cell
    QCOMPARE(sheet.rows[1].value("tanggal"), QVariant(QDate(2009, 3, 7))); // serial number, 1904 system
}

void TestSpreadsheet::unreadableFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // Only the missing-file message carries the full path; the other messages name the file as
    // given.
    QTest::newRow("missing") << "tidakada.xls" << QByteArray() << "File '%1' tidak ditemukan";
    QTest::newRow("text file") << "bukan.xls" << QByteArray("No,Nama\n1,Ahmad\n")
                               << "File 'bukan.xls' bukan file Excel 97-2003 (.xls) atau file rusak";
    QTest::newRow("empty file") << "kosong.xls" << QByteArray("")
                                << "File 'kosong.xls' bukan file Excel 97-2003 (.xls) atau file rusak";
}

void TestSpreadsheet::unreadableFiles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // Every row except missing writes its file. The empty row creates a zero-byte file, which must
    // fail the same way as a text file.
    if (QTest::currentDataTag() != QLatin1String("missing")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const auto sheet = spreadsheet::readXls(path, studentFields(), 4);
    // The message starts with what the user needs; freexl's own code may follow.
    const QString expected = message.contains(QLatin1String("%1")) ? message.arg(path) : message;
    QVERIFY2(sheet.error.startsWith(expected), qPrintable(sheet.error));
    // A file that cannot be read yields no rows.
    QVERIFY(sheet.rows.isEmpty());
}

KALVORO_TEST_CLASS(TestSpreadsheet)

// The stored results of an .xls's formulas, read from the file itself; a file cut anywhere, or with its
// sector tables overwritten, gives some of them (never other values; a text cut off makes its cell a
// formula without a result) and is never read past its end.
void TestSpreadsheet::formulaResultsOfCutAndDamagedFiles() {
    QFile file(fixture(QStringLiteral("siswa_rumus.xls")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    // Results are read from the raw bytes for the sheet named Data and keyed by formulaKey. The
    // whole file gives four results, one of them a Fault.
    const auto full = spreadsheet::xlsFormulaResults(whole, QStringLiteral("Data"));
    QCOMPARE(full.size(), 4);
    QCOMPARE(full.value(spreadsheet::formulaKey(3, 1)).text, QStringLiteral("F9001"));
    QCOMPARE(full.value(spreadsheet::formulaKey(3, 6)).number, 40244.0);
    QCOMPARE(full.value(spreadsheet::formulaKey(4, 2)).number, 9002.0);
    QVERIFY(full.value(spreadsheet::formulaKey(5, 1)).kind == spreadsheet::Cell::Kind::Fault);
    // A sheet name not in the file gives an empty map.
    QVERIFY(spreadsheet::xlsFormulaResults(whole, QStringLiteral("Lain")).isEmpty());
    QList<QByteArray> damaged;
    // Cuts of length 0, 97, 194 and so on end the file at many different offsets, starting with no
    // bytes at all.
    for (qsizetype cut = 0; cut < whole.size(); cut += 97)
        damaged << whole.left(cut);
    for (const int at : {0x2C, 0x30, 0x3C, 0x44, 0x48, 0x4C, 0x50}) { // table counts and sector numbers
        QByteArray copy = whole;
        // Each copy overwrites a single four-byte field with one fixed value, so each damaged
        // field is tested on its own.
        copy.replace(at, 4, QByteArray("\xF0\xFF\xFF\x7F", 4));
        damaged << copy;
    }
    for (const QByteArray& bytes : damaged) {
        const auto some = spreadsheet::xlsFormulaResults(bytes, QStringLiteral("Data"));
        for (auto cell = some.cbegin(); cell != some.cend(); ++cell) {
            // Damaged input may drop results, but it must never add a key the whole file lacks or
            // change a stored value.
            QVERIFY(full.contains(cell.key()));
            if (cell->kind == spreadsheet::Cell::Kind::Fault) // a text cut off with the file
                continue;
            QCOMPARE(cell->text, full.value(cell.key()).text);
            QCOMPARE(cell->number, full.value(cell.key()).number);
        }
    }
}

#include "tst_spreadsheet.moc"
