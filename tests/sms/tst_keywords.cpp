/*
 * Drives the keyword window against a test database with faked dialogs. It walks the first keyword
 * row through three rejected edits and one accepted edit. It checks the warning each save raises
 * and the value finally stored in tkuncisms.
 */
#include "common/datagrid.h"
#include "gateway/inbox/inboxwindows.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class KeywordWindowTest : public QObject {
    Q_OBJECT
private slots:
    // "Kunci SMS" edits the stored keywords: upper-cased, one word, each once; "Tambah" and "Hapus" inert.
    void editsKeywords() {
        testsupport::TestDatabase t;
        testsupport::FakeDialogs dialogs;
        lorvani::Tfkuncisms w(t.db());
        w.show();
        QCOMPARE(w.grid->rowCount(), 3);
        QCOMPARE(w.grid->text(0, w.grid->columnOf(QStringLiteral("kunci"))), QStringLiteral("SPP"));
        w.addButton->click();
        // The row count is still three after the add click, which shows that the button adds
        // nothing.
        QCOMPARE(w.grid->rowCount(), 3);

        auto* box = static_cast<QLineEdit*>(w.input(QStringLiteral("kunci")));
        struct Case {
            QString typed;
            QString warning; // empty: saved
        };
        // The cases are tried in this order: blank, two words, a keyword already in use, and a
        // keyword that is accepted. "angsuran" is caught even in lower case. " bayar " is trimmed
        // and upper-cased before it is stored.
        const QList<Case> cases{{QStringLiteral("  "), QStringLiteral("Isikan Dahulu Kunci SMS")},
                                {QStringLiteral("SPP BULAN"), QStringLiteral("Kunci SMS harus satu kata")},
                                {QStringLiteral("angsuran"), QStringLiteral("Kunci SMS sudah dipakai")},
                                {QStringLiteral(" bayar "), QString()}};
        for (const Case& c : cases) {
            // Dialogs are cleared for each case, so the comparison sees only the warnings raised
            // by that one save.
            dialogs.clear();
            w.grid->setCurrentRow(0);
            w.editButton->click();
            box->setText(c.typed);
            w.saveButton->click();
            QCOMPARE(dialogs.texts(QStringLiteral("warning")),
                     c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
            // A rejected save is cancelled so the next case starts its edit from an unedited row.
            if (!c.warning.isEmpty())
                w.cancelButton->click();
        }
        // Row 0 is the row with kode 1, so the one accepted edit must have stored "BAYAR".
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select kunci from tkuncisms where kode=1")).toString(),
                 QStringLiteral("BAYAR"));
    }
};

KALVORO_TEST_CLASS(KeywordWindowTest)
#include "tst_keywords.moc"
