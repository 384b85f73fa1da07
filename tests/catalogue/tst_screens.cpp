/*
 * Saves pictures of the catalogue editors opened over the demo school's data so they can be looked
 * at by eye; nothing about their content is checked. The demo SQL files are run into the test
 * database first. Each editor is pictured while browsing and again after Edit. init skips every
 * slot when KALVORO_SCREENS is empty.
 */
#include "admin/accounting/tfmrootakuntansi.h"
#include "tests/catalogue/cataloguehelpers.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeView>

using namespace testsupport;
using namespace cataloguetest;

namespace catalogueshots {

// The demo school's data files, as the demo loads them.
void loadDemo(db::Database& d) {
    for (const char* name : {"001_school.sql", "020_accounts.sql"}) {
        QFile file(QStringLiteral(KALVORO_DEMO_DIR "/") + QLatin1String(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), name);
        QSqlQuery script(d.handle());
        // Each file is sent as a single exec; a failure reports the driver's error text.
        QVERIFY2(script.exec(QString::fromUtf8(file.readAll())), qPrintable(script.lastError().text()));
    }
}

bool saveScreen(QWidget& w, const QString& name) {
    // The short wait lets pending events paint the window before it is grabbed.
    QTest::qWait(20);
    // Returns false when the picture cannot be written, which callers check with QVERIFY.
    return w.grab().save(qEnvironmentVariable("KALVORO_SCREENS") + QLatin1Char('/') + name);
}

} // namespace catalogueshots

using namespace catalogueshots;

// Pictures of the catalogue editors over the demo school for a look by eye; skipped unless
// KALVORO_SCREENS names a folder.
class CatalogueScreensTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        if (qEnvironmentVariable("KALVORO_SCREENS").isEmpty())
            QSKIP("set KALVORO_SCREENS to a folder to save pictures of the catalogue editors");
    }

    void editors() {
        FakeDialogs dialogs;
        CatalogueDesk d;
        loadDemo(d.db());
        for (const char* window : {"Tfmkelas", "Tfmjurusan", "Tfmruang", "Tfmkamar", "Tfskelas"}) {
            auto w = d.open(QLatin1String(window));
            QVERIFY(saveScreen(*w, QString::fromLatin1(window).toLower() + QStringLiteral(".png")));
            // Row 1, the second row, is chosen so the edit picture shows a filled record.
            w->grid->setCurrentRow(1);
            click(w.get(), QStringLiteral("Edit"));
            QVERIFY(saveScreen(*w, QString::fromLatin1(window).toLower() + QStringLiteral("-edit.png")));
        }
        QVERIFY(dialogs.messages.isEmpty());
    }

    void chartOfAccounts() {
        FakeDialogs dialogs;
        CatalogueDesk d;
        loadDemo(d.db());
        auto w = d.open(QStringLiteral("Tfmrootakuntansi"));
        auto* chart = dynamic_cast<Tfmrootakuntansi*>(w.get());
        QVERIFY(saveScreen(*w, QStringLiteral("tfmrootakuntansi.png")));
        const QModelIndexList found =
            chart->accounts->model()->match(chart->accounts->model()->index(0, 0), Qt::DisplayRole,
                                            QStringLiteral("Pendapatan SPP"), 1, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!found.isEmpty());
        // Setting the current index chooses the account without a mouse click.
        chart->accounts->setCurrentIndex(found.first());
        QVERIFY(saveScreen(*w, QStringLiteral("tfmrootakuntansi-chosen.png")));
        click(w.get(), QStringLiteral("Edit"));
        QVERIFY(saveScreen(*w, QStringLiteral("tfmrootakuntansi-edit.png")));
        QVERIFY(dialogs.messages.isEmpty());
    }
};

KALVORO_TEST_CLASS(CatalogueScreensTest)
#include "tst_screens.moc"
