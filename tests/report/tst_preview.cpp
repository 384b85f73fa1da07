#include "common/report/reportpreview.h"
#include "tests/report/paymentlist.h"
#include "tests/report/reporttests.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace report;
using testsupport::button;
using testsupport::click;

namespace {

// Records what the preview asks of the printer; prints into a PDF only when told to.
class FakePrinting : public PrintServices {
public:
    FakePrinting() { PrintServices::install(this); }
    ~FakePrinting() override { PrintServices::install(nullptr); }

    bool choosePrinter(QWidget*, QPrinter& printer) override {
        ++printDialogs;
        if (printTo.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printTo);
        return true;
    }
    bool pageSetup(QWidget*, QPrinter& printer) override {
        ++setupDialogs;
        offered = printer.pageLayout();
        if (!answer)
            return false;
        printer.setPageLayout(*answer);
        return true;
    }

    QString printTo;
    std::optional<QPageLayout> answer;
    QPageLayout offered;
    int printDialogs = 0;
    int setupDialogs = 0;
};

// One page per student, three students.
Report threePages() {
    Report r;
    r.title = QStringLiteral("BUKTI IZIN KELUAR");
    r.setPageNumbers();
    const QStringList names{QStringLiteral("Ahmad"), QStringLiteral("Budi"), QStringLiteral("Citra")};
    QList<QVariantList> rows;
    QVariantList keys;
    for (int i = 0; i < 3; ++i) {
        rows << QVariantList{QDate(2026, 3, i + 1), QStringLiteral("Izin %1").arg(names[i])};
        keys << i;
    }
    addGroups(
        r,
        {Column::rowNumber(), Column::date(QStringLiteral("Tanggal"), 25), Column::text(QStringLiteral("Keterangan"))},
        rows, keys, [&](Section& s, int first) {
            s.addBand(schoolHeaderBand(reporttest::sampleSchool()));
            s.addText(QStringLiteral("BUKTI IZIN KELUAR"), Style::title());
            s.addFields({{QStringLiteral("Nama"), names[first]}});
            s.outline = names[first];
        });
    return r;
}

QString pageLabel(const ReportPreview& p) {
    for (const QLabel* l : p.findChildren<QLabel*>())
        if (l->text().startsWith(QLatin1String("Halaman")))
            return l->text();
    return QString();
}

void chooseZoom(ReportPreview& p, const QString& text) {
    auto* box = p.findChild<QComboBox*>();
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    emit box->activated(index);
}

QScrollArea* scrollArea(ReportPreview& p) {
    return p.findChild<QScrollArea*>();
}

QLineEdit* findBox(ReportPreview& p) {
    return p.findChild<QLineEdit*>(QStringLiteral("findBox"));
}

QString findResult(ReportPreview& p) {
    return p.findChild<QLabel*>(QStringLiteral("findResult"))->text();
}

// Pixels of the part of the page in sight that carry the current hit's mark (the paper under it).
int markedPixels(ReportPreview& p) {
    const QImage seen = scrollArea(p)->viewport()->grab().toImage();
    int marked = 0;
    for (int y = 0; y < seen.height(); ++y)
        for (int x = 0; x < seen.width(); ++x) {
            const QColor c = seen.pixelColor(x, y);
            marked += c.red() > 245 && qAbs(c.green() - 160) < 12 && qAbs(c.blue() - 40) < 12;
        }
    return marked;
}

// Opens the find bar with "Cari", types the text and presses Enter, as at the desk.
void search(ReportPreview& p, const QString& text) {
    click(&p, QStringLiteral("Cari"));
    QCOMPARE(p.focusWidget(), findBox(p));
    testsupport::typeInto(findBox(p), text);
    QTest::keyClick(findBox(p), Qt::Key_Return);
}

void saveScreen(QWidget& w, const QString& name) {
    const QString folder = qEnvironmentVariable("KALVORO_SCREENS");
    if (!folder.isEmpty())
        QVERIFY(w.grab().save(folder + QLatin1Char('/') + name));
}

} // namespace

class TestPreview : public QObject {
    Q_OBJECT
private slots:
    void paging();
    void zoom();
    void exportsAskForAFile();
    void printsOnlyThroughThePrintDialog();
    void pageSetupLaysOutAgain();
    void opensModally();
    void screenshots();
    void findsANameOnPage40();
    void hitsOneAfterAnother();
    void nothingFoundSaysSo();
    void outlineOpensAGroup();
};

void TestPreview::paging() {
    ReportPreview p(threePages());
    p.show();
    QCOMPARE(p.pageCount(), 3);
    QCOMPARE(pageLabel(p), QStringLiteral("Halaman 1 dari 3"));
    QVERIFY(!button(&p, QStringLiteral("Awal"))->isEnabled());
    QVERIFY(!button(&p, QStringLiteral("Sebelumnya"))->isEnabled());

    click(&p, QStringLiteral("Berikutnya"));
    QCOMPARE(p.currentPage(), 1);
    QCOMPARE(pageLabel(p), QStringLiteral("Halaman 2 dari 3"));
    click(&p, QStringLiteral("Akhir"));
    QCOMPARE(p.currentPage(), 2);
    QVERIFY(!button(&p, QStringLiteral("Berikutnya"))->isEnabled());
    QVERIFY(!button(&p, QStringLiteral("Akhir"))->isEnabled());
    click(&p, QStringLiteral("Sebelumnya"));
    QCOMPARE(pageLabel(p), QStringLiteral("Halaman 2 dari 3"));
    click(&p, QStringLiteral("Awal"));
    QCOMPARE(p.currentPage(), 0);

    // The page shown is the page asked for: its painted picture holds that student's line.
    QSignalSpy painted(&p, &ReportPreview::pagePainted);
    p.lastPage();
    QTRY_VERIFY(!painted.isEmpty());
    QCOMPARE(painted.last().at(0).toInt(), 2);
}

void TestPreview::zoom() {
    ReportPreview p(reporttest::sampleList(10));
    p.resize(1000, 800);
    QSignalSpy painted(&p, &ReportPreview::pagePainted);
    p.show();
    QTRY_VERIFY(!painted.isEmpty()); // the first page is drawn as soon as the preview shows
    QScrollArea* scroll = scrollArea(p);
    QWidget* view = scroll->widget();

    // Fit width (the default): the page fills the width without a horizontal scroll bar.
    QVERIFY2(view->width() <= scroll->viewport()->width() && view->width() > scroll->viewport()->width() - 40,
             qPrintable(QStringLiteral("%1 in %2").arg(view->width()).arg(scroll->viewport()->width())));
    const int fitWidth = view->width();

    chooseZoom(p, QStringLiteral("100%"));
    const double actual = p.logicalDpiX() / 25.4;
    QCOMPARE(p.pixelsPerMm(), actual);
    QCOMPARE(view->width(), qRound(210 * actual) + 24);

    chooseZoom(p, QStringLiteral("200%"));
    QCOMPARE(p.pixelsPerMm(), 2 * actual);

    chooseZoom(p, QStringLiteral("Satu Halaman"));
    QVERIFY(view->height() <= scroll->viewport()->height());
    QVERIFY(view->width() < fitWidth);

    chooseZoom(p, QStringLiteral("Lebar Halaman"));
    QCOMPARE(view->width(), fitWidth);
    p.resize(900, 800); // fitting follows the window
    QTRY_VERIFY(view->width() < fitWidth);
}

void TestPreview::exportsAskForAFile() {
    testsupport::FakeDialogs dialogs;
    testsupport::FakeFiles files;
    QTemporaryDir dir;
    ReportPreview p(threePages());
    p.show();
    QVERIFY(QDir(dir.path()).isEmpty()); // nothing is exported by itself

    files.paths = {dir.filePath(QStringLiteral("laporan")), dir.filePath(QStringLiteral("laporan.xlsx")),
                   dir.filePath(QStringLiteral("laporan.RTF"))};
    click(&p, QStringLiteral("PDF"));
    click(&p, QStringLiteral("XLSX"));
    click(&p, QStringLiteral("RTF"));
    QCOMPARE(files.filters, (QStringList{QStringLiteral("PDF (*.pdf)|*.pdf"), QStringLiteral("Excel (*.xlsx)|*.xlsx"),
                                         QStringLiteral("RTF (*.rtf)|*.rtf")}));
    QVERIFY(dialogs.messages.isEmpty());
    const QString pdf = dir.filePath(QStringLiteral("laporan.pdf")); // the suffix is added
    QCOMPARE(reporttest::pdfPageSizes(pdf).size(), 3);
    QVERIFY(reporttest::pdfPages(pdf)[2].contains(QLatin1String("Izin Citra")));
    QFile xlsx(dir.filePath(QStringLiteral("laporan.xlsx")));
    QVERIFY(xlsx.open(QIODevice::ReadOnly));
    QVERIFY(xlsx.read(2) == "PK");
    QVERIFY(reporttest::tool(QStringLiteral("unrtf"),
                             {QStringLiteral("--text"), dir.filePath(QStringLiteral("laporan.RTF"))})
                .contains(QLatin1String("Izin Budi")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);

    // Cancelled: nothing written, nothing said.
    click(&p, QStringLiteral("PDF"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    QVERIFY(dialogs.messages.isEmpty());

    // A file that cannot be written is reported.
    files.paths = {QStringLiteral("/nonexistent-kalvoro-dir/laporan.xlsx")};
    click(&p, QStringLiteral("XLSX"));
    QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
    QVERIFY(dialogs.texts(QStringLiteral("error"))[0].contains(QLatin1String("/nonexistent-kalvoro-dir/laporan.xlsx")));
}

void TestPreview::printsOnlyThroughThePrintDialog() {
    FakePrinting printing;
    QTemporaryDir dir;
    ReportPreview p(threePages());
    p.show();
    QCOMPARE(printing.printDialogs, 0);

    click(&p, QStringLiteral("Print")); // cancelled in the print dialog
    QCOMPARE(printing.printDialogs, 1);
    QVERIFY(QDir(dir.path()).isEmpty());

    printing.printTo = dir.filePath(QStringLiteral("printed.pdf"));
    click(&p, QStringLiteral("Print"));
    const QStringList pages = reporttest::pdfPages(printing.printTo);
    QCOMPARE(pages.size(), 3);
    QVERIFY(pages[1].contains(QLatin1String("Izin Budi")));
    QVERIFY(pages[1].contains(QLatin1String("Halaman 2 dari 3")));
    const QSizeF a4(210 * 72 / 25.4, 297 * 72 / 25.4);
    for (const QSizeF& size : reporttest::pdfPageSizes(printing.printTo))
        QVERIFY(qAbs(size.width() - a4.width()) < 0.6 && qAbs(size.height() - a4.height()) < 0.6);
}

void TestPreview::pageSetupLaysOutAgain() {
    FakePrinting printing;
    ReportPreview p(reporttest::sampleList(120));
    const int portraitPages = p.pageCount();

    click(&p, QStringLiteral("Page Setup")); // cancelled: nothing changes
    QCOMPARE(printing.setupDialogs, 1);
    QCOMPARE(printing.offered.orientation(), QPageLayout::Portrait);
    QCOMPARE(printing.offered.pageSize().id(), QPageSize::A4);
    QCOMPARE(p.pageCount(), portraitPages);

    printing.answer = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(15, 12, 15, 12),
                                  QPageLayout::Millimeter);
    QVERIFY(p.find(QStringLiteral("Santri 120")));
    const int portraitHitPage = p.hits().at(0).page;
    p.firstPage();
    p.nextPage();
    click(&p, QStringLiteral("Page Setup"));
    QCOMPARE(p.document().pages.front().size, QSizeF(297, 210));
    QCOMPARE(p.definition().page.margins, QMarginsF(15, 12, 15, 12));
    QVERIFY(p.pageCount() > portraitPages); // fewer rows fit on a landscape page
    QCOMPARE(pageLabel(p), QStringLiteral("Halaman 2 dari %1").arg(p.pageCount()));
    // The search is made again in the new pages: the last student has moved further back.
    QCOMPARE(p.hits().size(), size_t(1));
    QVERIFY(p.hits().at(0).page > portraitHitPage);
}

void TestPreview::opensModally() {
    FakePrinting printing;
    testsupport::FakeFiles files;
    QString caption;
    int pages = 0;
    {
        testsupport::ModalScript script([&](QDialog& d) {
            auto* preview = qobject_cast<ReportPreview*>(&d);
            QVERIFY(preview);
            caption = d.windowTitle();
            pages = preview->pageCount();
        });
        previewReport(threePages());
    }
    QCOMPARE(caption, QStringLiteral("Preview - BUKTI IZIN KELUAR"));
    QCOMPARE(pages, 3);
    QCOMPARE(printing.printDialogs, 0);
    QVERIFY(files.filters.isEmpty());
}

void TestPreview::screenshots() {
    const QString folder = qEnvironmentVariable("KALVORO_SCREENS");
    if (folder.isEmpty())
        QSKIP("set KALVORO_SCREENS to a folder to save pictures of the preview");
    ReportPreview p(reporttest::sampleList(60));
    p.resize(1100, 850);
    QSignalSpy painted(&p, &ReportPreview::pagePainted);
    p.show();
    QTRY_VERIFY(!painted.isEmpty());
    QVERIFY(p.grab().save(folder + QStringLiteral("/preview1-fitwidth.png")));
    chooseZoom(p, QStringLiteral("Satu Halaman"));
    p.lastPage();
    QTest::qWait(50);
    QVERIFY(p.grab().save(folder + QStringLiteral("/preview2-lastpage.png")));

    ReportPreview groups(threePages());
    groups.resize(1100, 850);
    groups.show();
    chooseZoom(groups, QStringLiteral("100%"));
    QTest::qWait(50);
    QVERIFY(groups.grab().save(folder + QStringLiteral("/preview3-100.png")));
}

// The payment list of a whole school is 65 pages: "Cari" finds one student on page 40, shows that
// page with the name in sight and marked, and the mark goes when the find bar is closed.
void TestPreview::findsANameOnPage40() {
    ReportPreview p(reporttest::paymentList(2000));
    p.resize(1100, 850);
    QSignalSpy painted(&p, &ReportPreview::pagePainted);
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    QCOMPARE(p.pageCount(), 65);
    QVERIFY(!findBox(p)->isVisible());

    search(p, QStringLiteral("santri 1234 BIN abdullah")); // the name is wrapped onto two lines
    QCOMPARE(p.currentPage(), 39);
    QCOMPARE(pageLabel(p), QStringLiteral("Halaman 40 dari 65"));
    QCOMPARE(findResult(p), QStringLiteral("Hasil 1 dari 1"));
    QCOMPARE(p.hits().at(0).areas.size(), size_t(2));
    QTRY_VERIFY(!painted.isEmpty() && painted.last().at(0).toInt() == 39);
    QVERIFY(markedPixels(p) > 100);
    saveScreen(p, QStringLiteral("preview4-search-page40.png"));

    // Esc closes the find bar, not the preview; the mark goes with it.
    QTest::keyClick(findBox(p), Qt::Key_Escape);
    QVERIFY(p.isVisible());
    QVERIFY(!findBox(p)->isVisible());
    QCOMPARE(markedPixels(p), 0);
    QCOMPARE(p.currentPage(), 39);
}

// Hits are walked in page order with Enter, F3 and the buttons, forwards and back, round from the
// last to the first; the search starts on the page shown. Each student's page holds two hits: the
// title and the permit line.
void TestPreview::hitsOneAfterAnother() {
    ReportPreview p(threePages());
    p.show();
    p.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p));
    p.lastPage();
    search(p, QStringLiteral("izin"));
    QCOMPARE(p.hits().size(), size_t(6));
    QCOMPARE(p.currentHit(), 4);
    QCOMPARE(p.currentPage(), 2);
    QCOMPARE(findResult(p), QStringLiteral("Hasil 5 dari 6"));
    saveScreen(p, QStringLiteral("preview7-hits.png"));

    QLineEdit* box = findBox(p);
    QList<QPair<int, int>> walked; // hit, page
    const auto step = [&](const std::function<void()>& action) {
        action();
        walked.append({p.currentHit(), p.currentPage()});
    };
    step([&] { QTest::keyClick(box, Qt::Key_Return); });
    step([&] { QTest::keyClick(box, Qt::Key_F3); });
    step([&] { click(&p, QStringLiteral("Hasil Berikutnya")); });
    step([&] { QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier); });
    step([&] { click(&p, QStringLiteral("Hasil Sebelumnya")); });
    step([&] { QTest::keyClick(box, Qt::Key_F3, Qt::ShiftModifier); });
    QCOMPARE(walked, (QList<QPair<int, int>>{{5, 2}, {0, 0}, {1, 0}, {0, 0}, {5, 2}, {4, 2}}));
    QCOMPARE(findResult(p), QStringLiteral("Hasil 5 dari 6"));

    // Another text is a new search.
    testsupport::typeInto(box, QStringLiteral("budi"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(p.hits().size(), size_t(2)); // "Nama : Budi" and his permit line
    QCOMPARE(p.currentPage(), 1);
    QCOMPARE(findResult(p), QStringLiteral("Hasil 1 dari 2"));

    // Ctrl+F brings the closed find bar back with the cursor in it.
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(!box->isVisible());
    QTest::keyClick(p.focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(box->isVisible());
    QCOMPARE(p.focusWidget(), box);
}

void TestPreview::nothingFoundSaysSo() {
    testsupport::FakeDialogs dialogs;
    ReportPreview p(threePages());
    p.resize(1000, 800);
    p.show();
    p.nextPage();
    search(p, QStringLiteral("Zainab"));
    QCOMPARE(findResult(p), QStringLiteral("Tidak ditemukan"));
    QCOMPARE(p.currentPage(), 1);
    QCOMPARE(p.currentHit(), -1);
    QCOMPARE(markedPixels(p), 0);
    QVERIFY(dialogs.messages.isEmpty()); // said in the find bar, no box to click away
    saveScreen(p, QStringLiteral("preview6-notfound.png"));
    // Enter again keeps saying so and moves nothing.
    QTest::keyClick(findBox(p), Qt::Key_Return);
    QCOMPARE(p.currentPage(), 1);
    QCOMPARE(findResult(p), QStringLiteral("Tidak ditemukan"));
}

// The outline beside the pages of a grouped report: one line per group, a click or the arrow keys
// open the group's first page, paging marks the group shown. A report without groups has none.
void TestPreview::outlineOpensAGroup() {
    ReportPreview p(reporttest::classGroups());
    p.resize(1100, 850);
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    auto* outline = p.findChild<QListWidget*>(QStringLiteral("outline"));
    QVERIFY(outline->isVisible());
    QStringList lines;
    for (int i = 0; i < outline->count(); ++i)
        lines << outline->item(i)->text();
    QCOMPARE(lines, (QStringList{QStringLiteral("VII A"), QStringLiteral("VII B"), QStringLiteral("Kelas VIII A")}));
    QCOMPARE(outline->currentRow(), 0);

    const auto clickLine = [outline](int row) {
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {},
                          outline->visualItemRect(outline->item(row)).center());
    };
    clickLine(2);
    QCOMPARE(p.currentPage(), 3);
    QCOMPARE(pageLabel(p), QStringLiteral("Halaman 4 dari 4"));
    saveScreen(p, QStringLiteral("preview5-outline.png"));

    p.showPage(1); // the second page of "VII A"
    QCOMPARE(outline->currentRow(), 0);
    clickLine(0); // the line already marked still opens its group's first page
    QCOMPARE(p.currentPage(), 0);
    outline->setFocus();
    QTest::keyClick(outline, Qt::Key_Down);
    QCOMPARE(p.currentPage(), 2);

    click(&p, QStringLiteral("Outline"));
    QVERIFY(!outline->isVisible());
    click(&p, QStringLiteral("Outline"));
    QVERIFY(outline->isVisible());

    ReportPreview plain(reporttest::sampleList(10));
    plain.show();
    QVERIFY(!plain.findChild<QListWidget*>(QStringLiteral("outline"))->isVisible());
    for (const QAbstractButton* b : plain.findChildren<QAbstractButton*>())
        QVERIFY(b->text() != QLatin1String("Outline") || !b->isVisible());
}

KALVORO_TEST_CLASS(TestPreview)

#include "tst_preview.moc"
