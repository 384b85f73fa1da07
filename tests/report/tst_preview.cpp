#include "common/report/reportpreview.h"
#include "tests/report/reporttests.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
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
    p.nextPage();
    click(&p, QStringLiteral("Page Setup"));
    QCOMPARE(p.document().pages.front().size, QSizeF(297, 210));
    QCOMPARE(p.definition().page.margins, QMarginsF(15, 12, 15, 12));
    QVERIFY(p.pageCount() > portraitPages); // fewer rows fit on a landscape page
    QCOMPARE(pageLabel(p), QStringLiteral("Halaman 2 dari %1").arg(p.pageCount()));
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

KALVORO_TEST_CLASS(TestPreview)

#include "tst_preview.moc"
