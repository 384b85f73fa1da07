/*
 * Drives the fee and accounting windows over the demo database to save pictures of them, not to
 * check sums. The one test loads every demo SQL script in name order, logs in as administrator and
 * triggers three ribbon commands. A single ModalScript answers each modal by its type, so the
 * chain runs through payment entry, the monthly transaction, the correction search and visit, the
 * correction window, the cash list and the report preview. Pictures go to the folder named by the
 * environment variable. The test ends by requiring that no warning or error dialog was shown
 * anywhere in the chain.
 */
#include "admin/accounting/accountingwindows.h"
#include "admin/accounting/cashlist.h"
#include "admin/fees/feewindows.h"
#include "admin/fees/tfkoreksipembayaransiswa.h"
#include "admin/fees/tftransaksibulanan.h"
#include "admin/fees/tftransaksipembayaran.h"
#include "common/datagrid.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "common/report/reportpreview.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace testsupport;

namespace {

// An empty value means no folder: init then skips every test, and saveScreen joins each picture
// name onto this folder.
QString screens() {
    return qEnvironmentVariable("KALVORO_SCREENS");
}

void saveScreen(QWidget& w, const QString& name) {
    // The short wait lets pending paint events run, so the grab shows the window after its last
    // change.
    QTest::qWait(20);
    QVERIFY(w.grab().save(QDir(screens()).filePath(name)));
}

// The comparison fails if the box did not keep the text, so a missing entry stops the test instead
// of leaving an unexpected choice in the picture.
void choose(LookupBox* box, const QString& text) {
    box->setText(text);
    QCOMPARE(box->text(), text);
}

} // namespace

// Pictures of the money windows over the demo school, for a look by eye: the monthly window after a part
// payment with a discount, the corrections window's "Batal", and "Buku Kas Masuk" with the corrections in
// a column of their own. Skipped unless KALVORO_SCREENS names a folder.
class MoneyScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function, so the window test never starts without a folder.
    void init() {
        if (screens().isEmpty())
            QSKIP("set KALVORO_SCREENS to a folder to save pictures of the money windows");
    }

    void windows() {
        FakeDialogs dialogs;
        Desk desk([](WindowRegistry& r) {
            registerFeeWindows(r);
            registerAccountingWindows(r);
        });
        // Scripts run in file-name order, so a script can rely on rows made by any script whose
        // name sorts earlier.
        const QDir demo(QStringLiteral(KALVORO_DEMO_DIR));
        for (const QString& name : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile file(demo.filePath(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            // Each file goes in as one exec on the test database's handle, and the first failure
            // stops the test with the driver's error text.
            QSqlQuery script(desk.t.db().handle());
            QVERIFY2(script.exec(QString::fromUtf8(file.readAll())), qPrintable(script.lastError().text()));
        }
        desk.year = 2; // the demo school's current year
        desk.loginAsAdministrator();
        // The demo's days move with the day it is built (written as of 12 December 2026).
        const QDate cashDay = QDate(2026, 12, 11).addDays(QDate(2026, 12, 12).daysTo(db::schoolToday(desk.t.db())));
        const auto field = [&](const char* sql) { return db::queryValue(desk.t.db(), QLatin1String(sql)).toString(); };
        // Both students are found through a period key of the demo data: the first by barcode, as
        // the payment window's barcode box expects, and the second by number for the correction
        // search.
        const QString partPaid = field("select barcode from qrdaftarsiswa where kodeperiode=37");
        const QString corrected = field("select noinduk from qrdaftarsiswa where kodeperiode=26");

        // One handler serves every modal in the chain, and each branch matches one window type;
        // the last click in a branch drives the step that opens the next window.
        ModalScript script([&](QDialog& d) {
            if (auto* w = qobject_cast<Tftransaksipembayaran*>(&d)) {
                typeInto(w->barcodeBox, partPaid);
                QTest::keyClick(w->barcodeBox, Qt::Key_Return);
                // This click opens the monthly transaction window as a modal, which the next
                // branch handles.
                click(w, QStringLiteral("Transaksi Bulanan"));
            } else if (auto* m = qobject_cast<Tftransaksibulanan*>(&d)) {
                m->resize(1020, 580);
                choose(m->typeBox, QStringLiteral("SPP"));
                choose(m->monthBox, QStringLiteral("Desember"));
                typeInto(m->amountBox, QStringLiteral("100.000"));
                typeInto(m->discountBox, QStringLiteral("15.000"));
                click(m, QStringLiteral("Bayar"));
                saveScreen(*m, QStringLiteral("ftransaksibulanan-part-with-discount.png"));
            } else if (auto* find = qobject_cast<Tfkoreksipembayaransiswa*>(&d)) {
                typeInto(find->searchBox, corrected);
                QTest::keyClick(find->searchBox, Qt::Key_Return);
                click(find, QStringLiteral("Koreksi"));
            } else if (auto* visit = qobject_cast<Tfkoreksipembayaransiswa2*>(&d)) {
                click(visit, QStringLiteral("Koreksi Pembayaran Angsuran"));
            } else if (auto* w = dynamic_cast<FeeEntryWindow*>(&d)) {
                w->resize(1020, 580);
                choose(w->typeBox, QStringLiteral("Uang Gedung"));
                // The last payment row is selected so that Batal acts on it, and the before and
                // after pictures show that row's change.
                w->paymentGrid->setCurrentRow(w->paymentGrid->rowCount() - 1);
                saveScreen(*w, QStringLiteral("fkoreksitransaksiangsuran-before-batal.png"));
                // The single queued yes answers the question that Batal raises through the fake
                // dialogs.
                dialogs.answers = {true};
                click(w, QStringLiteral("Batal"));
                saveScreen(*w, QStringLiteral("fkoreksitransaksiangsuran-after-batal.png"));
            } else if (auto* list = qobject_cast<CashList*>(&d)) {
                list->resize(1100, 600);
                // Setting both ends to cashDay limits the list to that one day.
                list->fromBox->setValue(cashDay);
                list->toBox->setValue(cashDay);
                click(list, QStringLiteral("Tampilkan"));
                saveScreen(*list, QStringLiteral("fkasmasuk-yesterday.png"));
                // Print opens the report preview, which the last branch handles.
                click(list, QStringLiteral("Print"));
            } else if (auto* preview = qobject_cast<ReportPreview*>(&d)) {
                // The fake file chooser returns the PDF path inside the screens folder, so
                // exportPdf writes there without a real save dialog.
                FakeFiles files;
                files.paths = {QDir(screens()).filePath(QStringLiteral("fkasmasuk-yesterday.pdf"))};
                preview->exportPdf();
            }
        });
        // Each command runs its window's chain of modals through the script above, one command
        // after the other.
        for (const char* window : {"Tftransaksipembayaran", "Tfkoreksipembayaransiswa", "Tfkasmasuk"})
            desk.w->ribbon->command(QLatin1String(window))->trigger();
        // A warning or error raised anywhere in the chain fails the test, even if every picture
        // was saved.
        QCOMPARE(dialogs.texts(QStringLiteral("warning")), QStringList());
        QCOMPARE(dialogs.texts(QStringLiteral("error")), QStringList());
    }
};

KALVORO_TEST_CLASS(MoneyScreensTest)
#include "tst_money_screens.moc"
