/*
 * Tests the three printouts of the Tfdatasiswa window: the student list, the barcode labels and
 * the single register page. The print helper clicks a button and answers the ReportPreview that
 * opens by writing its document to a PDF, then reads the pages' text and sizes back from that
 * file. addPrintedStudents seeds the school with one fully filled student, one imported student
 * and optional plain ones. The tests check paper size, column order, date forms, paging, that a
 * search narrows the list, that the labels scan back to the stored codes, and the message given
 * when there is nothing to print.
 */
#include "admin/students/studentregister.h"
#include "admin/students/tfdatasiswa.h"
#include "common/format.h"
#include "common/report/render.h"
#include "common/report/reportpreview.h"
#include "tests/report/reporttests.h"
#include "tests/students/school.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QLineEdit>
#include <QRegularExpression>

using namespace testsupport;
using namespace studenttest;
using reporttest::pdfPages;
using reporttest::pdfPageSizes;
using reporttest::tool;

namespace studentreportstest {

// Result of one print click; previews counts the ReportPreview dialogs that opened, and pages and
// sizes stay empty when none did.
struct Printed {
    int previews = 0;
    QString pdf;
    QStringList pages;
    QList<QSizeF> sizes;
};

// Presses a print button and writes what the preview shows to a PDF, as its export does.
Printed print(QWidget& window, const QString& caption, const QTemporaryDir& dir) {
    Printed p;
    p.pdf = dir.filePath(caption + QStringLiteral(".pdf"));
    // The script's lambda is handed the dialog the click opens; the reference dynamic_cast throws
    // if it is not a ReportPreview, and a failing QVERIFY2 returns only from the lambda.
    ModalScript script([&](QDialog& d) {
        auto& preview = dynamic_cast<ReportPreview&>(d);
        ++p.previews;
        QString error;
        QVERIFY2(report::writePdf(preview.document(), p.pdf, &error), qPrintable(error));
    });
    click(&window, caption);
    // The PDF exists only if a preview wrote it, so a click that opens no preview gives empty
    // pages rather than reading a missing file.
    if (p.previews > 0) {
        p.pages = pdfPages(p.pdf);
        p.sizes = pdfPageSizes(p.pdf);
    }
    return p;
}

// True when the pattern matches anywhere in the text; \s+ in the callers' patterns absorbs
// whatever spacing and line breaks the PDF text extraction puts between cells.
bool matches(const QString& text, const QString& pattern) {
    return QRegularExpression(pattern).match(text).hasMatch();
}

// Two students with their data filled as the form fills it, and `more` plain ones.
void addPrintedStudents(School& s, int more = 0) {
    // The first student is stored through registerStudent with a real QDate for tgl_lhr, while the
    // second goes through s.student with the date only as text under tgl_lahir, so the list must
    // print both forms.
    studentregister::registerStudent(s.t.db(),
                                     columns({{"barcode", "S26001"},
                                              {"noinduk", "2026001"},
                                              {"nisn", "0081234561"},
                                              {"nama", "Siti Nur'aini"},
                                              {"tmp_lhr", "Kediri"},
                                              {"tgl_lhr", QDate(2012, 3, 4)},
                                              {"alamat", "Ds. Sumberejo, Kec. Pare"},
                                              {"wali", "Slamet Riyadi"},
                                              {"wali_notelp", "081234567890"},
                                              {"nohpwali", "081234567890"},
                                              {"anak_ke", "2"},
                                              {"jml_sdr", "4"},
                                              {"ayah_nama", "Slamet Riyadi"},
                                              {"ayah_pekerjaan", "Petani"},
                                              {"ibu_nama", "Sumiati"},
                                              {"ibu_tgl_lhr", QDate(1985, 8, 17)},
                                              {"status_hub", "Ayah Kandung"},
                                              {"noskhu", "SKHU-77"}}),
                                     s.year, {s.vii, s.aisyah});
    // Imported: the date of birth as written in the spreadsheet, the barcode in small letters.
    s.student(columns({{"barcode", "s25002"},
                       {"noinduk", "2025002"},
                       {"nama", "Umar Said"},
                       {"tmp_lhr", "Blitar"},
                       {"tgl_lahir", "12 Mei 2011"},
                       {"wali", "Hadi"},
                       {"nohpwali", "085712345678"}}),
              s.viii, s.ali);
    // Plain students get zero-padded codes and numbers, e.g. i = 7 gives barcode T0007, noinduk
    // 2026107 and name Santri 07, all placed in s.ix.
    for (int i = 1; i <= more; ++i)
        s.student(columns({{"barcode", QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0'))},
                           {"noinduk", QStringLiteral("2026%1").arg(100 + i)},
                           {"nama", QStringLiteral("Santri %1").arg(i, 2, 10, QLatin1Char('0'))}}),
                  s.ix);
}

} // namespace studentreportstest

using namespace studentreportstest;

class StudentReportsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With 40 plain students plus the two filled ones there are 42 rows, which must overflow onto
    // a second page.
    void listReportPrintsTheListOnWidePaper() {
        FakeDialogs dialogs;
        School s;
        addPrintedStudents(s, 40);
        QTemporaryDir dir;
        Tfdatasiswa w(s.modul, s.session);
        w.show();
        const Printed all = print(w, QStringLiteral("Print"), dir);
        QCOMPARE(all.previews, 1);
        QVERIFY(all.pages.size() >= 2);
        // From 330 x 210 mm at 72 points per inch: 330 / 25.4 * 72 = 935.43 and 210 / 25.4 * 72 =
        // 595.28, with width the larger side; every page is checked with a 0.5 pt tolerance.
        for (const QSizeF& size : all.sizes) { // 330 x 210 mm, lying
            QVERIFY2(qAbs(size.width() - 935.43) < 0.5 && qAbs(size.height() - 595.28) < 0.5,
                     qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        }
        const QString first = all.pages.first();
        QVERIFY(first.contains(QLatin1String("Pondok Pesantren Al Hikmah")));
        QVERIFY(first.contains(QLatin1String("DAFTAR SISWA")));
        // The header cells must appear in this order on the first page.
        QVERIFY2(matches(first, QStringLiteral(R"(No\s+No\. Induk\s+NISN\s+Nama\s+Tmp Lahir\s+Tgl Lahir\s+Alamat\s+)"
                                               R"(Kelas\s+Kamar\s+Wali\s+No\. HP)")),
                 qPrintable(first));
        // Both forms of the date of birth: from the date box and as imported.
        const QString text = all.pages.join(QString());
        // The row number is matched as \d+ because the row order is not fixed here; QDate(2012, 3,
        // 4) must print as 04/03/2012, day first.
        QVERIFY2(matches(text, QStringLiteral(R"(\d+\s+2026001\s+0081234561\s+Siti Nur'aini\s+Kediri\s+04/03/2012\s+)"
                                              R"(Ds\. Sumberejo, Kec\.)")),
                 qPrintable(text));
        // The imported date text is printed exactly as stored, and class and room names come from
        // the School fixture.
        QVERIFY2(matches(text, QStringLiteral(R"(2025002\s+Umar Said\s+Blitar\s+12 Mei 2011\s+VIII Reguler A\s+Ali\s+)"
                                              R"(Hadi\s+085712345678)")),
                 qPrintable(text));
        // The footer's total is the real page count, e.g. "Halaman 1 dari 2" for a two-page list.
        QVERIFY(first.contains(QStringLiteral("Halaman 1 dari %1").arg(all.pages.size())));
        // Exactly 40 plain names across all pages shows no row was lost or repeated at a page
        // break.
        QCOMPARE(text.count(QRegularExpression(QStringLiteral(R"(Santri \d\d)"))), 40);

        // The report prints the list as it stands: after a search, only what was found.
        typeInto(w.searchBox, QStringLiteral("sumberejo"));
        // Return applies the search; the print then reflects the filtered grid, not the whole
        // table.
        QTest::keyClick(w.searchBox, Qt::Key_Return);
        // Same caption and folder as before, so this print overwrites the earlier PDF file.
        const Printed found = print(w, QStringLiteral("Print"), dir);
        QCOMPARE(found.pages.size(), 1);
        QVERIFY(found.pages.first().contains(QLatin1String("Siti Nur'aini")));
        QVERIFY(!found.pages.first().contains(QLatin1String("Umar Said")));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Nine codes are printed: the two seeded students plus seven plain ones, all fitting on one A4
    // label page.
    void labelsScanBackToTheBarcodes() {
        FakeDialogs dialogs;
        School s;
        addPrintedStudents(s, 7);
        QTemporaryDir dir;
        Tfdatasiswa w(s.modul, s.session);
        w.show();
        const Printed labels = print(w, QStringLiteral("Print Barcode"), dir);
        QCOMPARE(labels.pages.size(), 1);
        QVERIFY(qAbs(labels.sizes.first().width() - 595.28) < 0.5); // A4
        QVERIFY(labels.pages.first().contains(QLatin1String("2025002")));
        QVERIFY(labels.pages.first().contains(QLatin1String("Siti Nur'aini")));

        // Renders the label page at 300 dpi; with -singlefile pdftoppm writes labels.png without a
        // page suffix, which is the file read next.
        tool(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
              labels.pdf, dir.filePath(QStringLiteral("labels"))});
        // zbarimg --raw prints one decoded value per line; both lists are sorted because scan
        // order follows the label layout.
        QStringList scanned = tool(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"),
                                                               dir.filePath(QStringLiteral("labels.png"))})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        scanned.sort();
        // The imported code in small letters is printed in capitals, as desks compare it.
        QStringList expected{QStringLiteral("S25002"), QStringLiteral("S26001")};
        for (int i = 1; i <= 7; ++i)
            expected << QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0'));
        expected.sort();
        QCOMPARE(scanned, expected);
    }

    // Only the grid's current row is printed, so row 0 is selected and checked to be Siti before
    // printing.
    void registerPageShowsTheSelectedStudent() {
        FakeDialogs dialogs;
        School s;
        addPrintedStudents(s);
        QTemporaryDir dir;
        Tfdatasiswa w(s.modul, s.session);
        w.show();
        QVERIFY(w.grid->rowCount() == 2);
        w.grid->setCurrentRow(0); // Siti, in VII
        QCOMPARE(w.currentStudent().value("nama").toString(), QStringLiteral("Siti Nur'aini"));
        const Printed page = print(w, QStringLiteral("Print Buku Induk"), dir);
        QCOMPARE(page.pages.size(), 1);
        // Portrait register paper: the same 210 x 330 mm sheet as the list, standing upright.
        QVERIFY(qAbs(page.sizes.first().width() - 595.28) < 0.5 && qAbs(page.sizes.first().height() - 935.43) < 0.5);
        const QString text = page.pages.first();
        // Dates here use the long written form, e.g. QDate(2012, 3, 4) as "4 Maret 2012"; the last
        // pattern depends on today's date through fmt::longDate, and "PeKerjaan" is matched as
        // printed.
        for (const QString& pattern :
             {QStringLiteral(R"(BUKU INDUK SISWA)"), QStringLiteral(R"(1\.\s+DATA SISWA)"),
              QStringLiteral(R"(No\. Induk\s+:\s+2026001)"), QStringLiteral(R"(Nama\s+:\s+Siti Nur'aini)"),
              QStringLiteral(R"(TTL\s+:\s+Kediri, 4 Maret 2012)"), QStringLiteral(R"(2\.\s+DATA PRIBADI)"),
              QStringLiteral(R"(Anak Ke\s+:\s+2 Dari 4)"), QStringLiteral(R"(No\. SKHUN\s+:\s+SKHU-77)"),
              QStringLiteral(R"(3\.\s+DATA ORANG TUA)"), QStringLiteral(R"(Ayah\s+Nama\s+:\s+Slamet Riyadi)"),
              QStringLiteral(R"(PeKerjaan\s+:\s+Petani)"),
              QStringLiteral(R"(Ibu\s+Nama\s+:\s+Sumiati\s+TTL\s+:\s+17 )"
                             R"(Agustus 1985)"),
              QStringLiteral(R"(4\.\s+DATA WALI\s+Nama\s+:\s+Slamet Riyadi)"),
              QStringLiteral(R"(Status Hub\.\s+:\s+Ayah Kandung)"),
              QStringLiteral("Kediri, ") + fmt::longDate(QDate::currentDate())})
            QVERIFY2(matches(text, pattern), qPrintable(pattern + QStringLiteral("\n") + text));
        // The unselected imported student must not leak onto the page.
        QVERIFY(!text.contains(QLatin1String("Umar")));
    }

    // An empty school: each of the three buttons must open no preview and give one information
    // message instead.
    void nothingToPrintIsSaid() {
        FakeDialogs dialogs;
        School s;
        QTemporaryDir dir;
        Tfdatasiswa w(s.modul, s.session);
        w.show();
        for (const QString& caption :
             {QStringLiteral("Print"), QStringLiteral("Print Barcode"), QStringLiteral("Print Buku Induk")})
            QCOMPARE(print(w, caption, dir).previews, 0);
        QCOMPARE(dialogs.texts(QStringLiteral("information")), QStringList(3, QStringLiteral("Data Siswa Tidak Ada")));
    }
};

KALVORO_TEST_CLASS(StudentReportsTest)
#include "tst_studentreports.moc"
