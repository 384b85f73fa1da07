/*
 * Saves pictures and PDF prints of the accounting book windows over the demo school, to be looked
 * at by eye. It runs only when KALVORO_SCREENS names a folder. The test loads the demo SQL scripts
 * and shifts the date range by the school's current day. It then opens each of the five book
 * windows, shows the range, grabs the window and prints it. Modal previews are written to a PDF
 * named after the window. The cash-receipt window also opens a filled input window for a picture
 * of its own.
 */
#include "admin/accounting/books.h"
#include "tests/accounting/bookkeeper.h"
#include "tests/support/testmain.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace testsupport;
using namespace accountingtest;

namespace {

bool saveScreen(QWidget& w, const QString& name) {
    // Lets pending layout and paint events run so the grab shows the finished window.
    QTest::qWait(20);
    return w.grab().save(QDir(qEnvironmentVariable("KALVORO_SCREENS")).filePath(name));
}

} // namespace

// Pictures and prints of the cash lists, an input window and the books over the demo school for a look
// by eye; skipped unless KALVORO_SCREENS names a folder.
class AccountingScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        if (qEnvironmentVariable("KALVORO_SCREENS").isEmpty())
            QSKIP("set KALVORO_SCREENS to a folder to save pictures of the cash windows and books");
    }

    void windows() {
        FakeDialogs dialogs;
        Desk desk(registerAccountingWindows);
        desk.loginAsAdministrator();
        const QDir demo(QStringLiteral(KALVORO_DEMO_DIR));
        // Scripts run in name order, since later ones may rely on earlier ones.
        for (const QString& name : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile file(demo.filePath(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            QSqlQuery script(desk.t.db().handle());
            QVERIFY2(script.exec(QString::fromUtf8(file.readAll())), qPrintable(script.lastError().text()));
        }
        // The demo's days move with the day it is built (written as of 12 December 2026).
        const qint64 moved = QDate(2026, 12, 12).daysTo(db::schoolToday(desk.t.db()));
        const QDate from = QDate(2026, 11, 23).addDays(moved);
        const QDate to = QDate(2026, 12, 3).addDays(moved);
        QString pdf;
        ModalScript inputs([&](QDialog& d) {
            if (auto* preview = qobject_cast<ReportPreview*>(&d)) {
                FakeFiles files;
                // Answers the file prompt with the path set for the current window just before
                // Print.
                files.paths = {pdf};
                preview->exportPdf();
            } else if (auto* input = qobject_cast<CashInput*>(&d)) {
                fillEntry(*input, to, QStringLiteral("Infaq dan Sodaqoh"), QStringLiteral("Infaq Jumat jamaah masjid"),
                          QStringLiteral("1250000"));
                QVERIFY(saveScreen(*input, QStringLiteral("finputkasmasuk.png")));
            }
        });
        for (const char* window : {"Tfkasmasuk", "Tfkaskeluar", "Tfbukukas", "Tfbukujurnal", "Tfbukubesar"}) {
            std::unique_ptr<QDialog> w(
                desk.registry.create(QLatin1String(window), {desk.modul, desk.w->session, nullptr}));
            // All five windows must be book lists; a null cast fails the test.
            auto* list = dynamic_cast<BookList*>(w.get());
            QVERIFY(list);
            list->show();
            if (list->fromBox)
                showDays(*list, from, to);
            QVERIFY(saveScreen(*list, QString::fromLatin1(window).toLower() + QStringLiteral(".png")));
            // Set before Print so the preview handler exports this window's PDF and not the
            // previous one's.
            pdf =
                QDir(qEnvironmentVariable("KALVORO_SCREENS")).filePath(QString::fromLatin1(window).toLower() + ".pdf");
            click(list, QStringLiteral("Print"));
            // Only the cash-receipt list opens the input window that gets filled and pictured.
            if (auto* receipts = dynamic_cast<Tfkasmasuk*>(list))
                click(receipts, QStringLiteral("Tambah"));
        }
        // Any message dialog raised along the way fails the test, and its text is shown.
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join('|')));
    }
};

KALVORO_TEST_CLASS(AccountingScreensTest)
#include "tst_screens.moc"
