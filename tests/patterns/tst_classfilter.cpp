/*
 * Tests the class filter dialogs that makeClassFilter builds over a class list shared with the
 * caller. The Classes fixture loads the list with two classes and then adds a third behind its
 * back. A filter that reads the list again therefore offers the third class, while one that reuses
 * the loaded rows does not. The data-driven test checks, for each kind, what was offered, the key
 * and text chosen, where the shared query's cursor ends and whether choice() gives the key or the
 * text. The cancel test checks Batal, and also Ok with nothing chosen.
 */
#include "common/classfilter.h"
#include "common/lookupbox.h"
#include "database/keys.h"
#include "database/sharedquery.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QTest>
#include <memory>

using namespace testsupport;

namespace classfiltertest {

// The data module's class list, loaded before a further class is added by another workstation.
struct Classes {
    TestDatabase t;
    // This is the shared query the filters read; the fixture requeries it once, before the last
    // class exists.
    db::SharedQuery adoskelas{QStringLiteral("adoskelas"), QStringLiteral("select * from qrkelas order by kode")};
    // These hold the tskelas keys returned by add, which is what a filter hands back as its key.
    qint64 c7 = 0;
    qint64 c8 = 0;
    qint64 c9 = 0;

    Classes() {
        c7 = add(QStringLiteral("VII"));
        c8 = add(QStringLiteral("VIII"));
        // Requerying here leaves the list holding VII and VIII only, until a filter reads it again
        // after IX is added.
        adoskelas.requery(t.db());
        c9 = add(QStringLiteral("IX"));
    }
    // Each class needs a level row in tmkelas and a class row pointing at it; the returned key is
    // the class row's.
    qint64 add(const QString& level) {
        const qint64 k = db::insertRow(t.db(), QStringLiteral("tmkelas"), {{QStringLiteral("kelas"), level}});
        return db::insertRow(t.db(), QStringLiteral("tskelas"), {{QStringLiteral("kodekelas"), k}});
    }
};

// Collects every entry text of the box in display order, including the empty placeholder.
QStringList entries(const LookupBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace classfiltertest

using namespace classfiltertest;

class TestClassFilter : public QObject {
    Q_OBJECT
private slots:
    void okGivesTheChoice_data();
    void okGivesTheChoice();
    void batalCancels();
    void screenshot();
};

void TestClassFilter::okGivesTheChoice_data() {
    // requeried tells whether the kind reads the class list again and so offers IX; readsKey tells
    // whether choice() gives the key rather than the class text.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("requeried");
    QTest::addColumn<bool>("readsKey");
    QTest::newRow("Tffilterdatasiswa") << int(ClassFilterKind::DataSiswa) << true << false;
    QTest::newRow("Tffiltertunggakansukarela") << int(ClassFilterKind::TunggakanSukarela) << false << false;
    QTest::newRow("Tffiltersaldotabungan") << int(ClassFilterKind::SaldoTabungan) << true << true;
}

void TestClassFilter::okGivesTheChoice() {
    QFETCH(int, kind);
    QFETCH(bool, requeried);
    QFETCH(bool, readsKey);
    FakeDialogs dialogs;
    Classes c;
    std::unique_ptr<ClassFilterDialog> filter(makeClassFilter(ClassFilterKind(kind), c.t.db(), c.adoskelas));
    // Each kind's dialog carries its data tag as its object name and has an empty window title.
    QCOMPARE(filter->objectName(), QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(filter->windowTitle(), QString());

    QStringList shown;
    const QString wanted = requeried ? QStringLiteral("IX") : QStringLiteral("VIII");
    // The lambda keeps the ModalScript alive only while openModal runs, so it is gone before the
    // checks below.
    const int result = [&] {
        ModalScript script([&](QDialog& d) {
            auto& f = dynamic_cast<ClassFilterDialog&>(d);
            shown = entries(f.classBox);
            // Requerying kinds pick IX and the rest pick VIII, because IX exists in the list only
            // after a reread.
            f.classBox->setCurrentIndex(f.classBox->findText(wanted));
            // Enter in the class box answers "Ok".
            QTest::keyClick(f.classBox, Qt::Key_Return);
        });
        return openModal(*filter);
    }();

    // The placeholder comes first as the empty choice; a class added after the list was loaded is
    // offered only by the filters that read the list again.
    QStringList expected{QString(), QStringLiteral("VII"), QStringLiteral("VIII")};
    if (requeried)
        expected << QStringLiteral("IX");
    QCOMPARE(shown, expected);
    QCOMPARE(result, int(QDialog::Accepted));
    const qint64 key = requeried ? c.c9 : c.c8;
    QCOMPARE(filter->text(), wanted);
    QCOMPARE(filter->key().toLongLong(), key);
    // Choosing also moves the shared query's cursor to the chosen class, so the caller can read
    // that row from adoskelas.
    QCOMPARE(c.adoskelas.value(QStringLiteral("kode")).toLongLong(), key);
    // For example, SaldoTabungan gives IX's key as its choice, while TunggakanSukarela gives the
    // text VIII.
    QCOMPARE(filter->choice(), readsKey ? filter->key() : QVariant(wanted));
    QVERIFY(dialogs.messages.isEmpty());
}

void TestClassFilter::batalCancels() {
    FakeDialogs dialogs;
    Classes c;
    std::unique_ptr<ClassFilterDialog> filter(makeClassFilter(ClassFilterKind::RekapTabungan, c.t.db(), c.adoskelas));
    {
        ModalScript script([&](QDialog& d) {
            auto& f = dynamic_cast<ClassFilterDialog&>(d);
            // A class is highlighted before Batal, so the rejection has to hold even with a row
            // chosen.
            f.classBox->setCurrentIndex(1);
            click(&d, QStringLiteral("Batal"));
        });
        QCOMPARE(openModal(*filter), int(QDialog::Rejected));
    }

    // Without a choice "Ok" answers no class at all rather than whatever row the list stands on.
    std::unique_ptr<ClassFilterDialog> again(makeClassFilter(ClassFilterKind::RekapTabungan, c.t.db(), c.adoskelas));
    // The new dialog gets no selection, so Ok alone must leave the key null and the text empty.
    ModalScript ok([&](QDialog& d) { click(&d, QStringLiteral("Ok")); });
    QCOMPARE(openModal(*again), int(QDialog::Accepted));
    QVERIFY(again->key().isNull());
    QCOMPARE(again->text(), QString());
}

void TestClassFilter::screenshot() {
    const QString folder = qEnvironmentVariable("KALVORO_SCREENS");
    if (folder.isEmpty())
        QSKIP("set KALVORO_SCREENS to a folder to save a picture of the class filter");
    Classes c;
    std::unique_ptr<ClassFilterDialog> filter(makeClassFilter(ClassFilterKind::DataSiswa, c.t.db(), c.adoskelas));
    filter->show();
    // Index 2 is VIII, because index 0 is the empty placeholder.
    filter->classBox->setCurrentIndex(2);
    QTest::qWait(50);
    QVERIFY(filter->grab().save(folder + QStringLiteral("/patterns-classfilter.png")));
}

KALVORO_TEST_CLASS(TestClassFilter)
#include "tst_classfilter.moc"
