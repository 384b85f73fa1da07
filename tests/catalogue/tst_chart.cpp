/*
 * Tests the chart-of-accounts editor Tfmrootakuntansi by driving its widgets over a CatalogueDesk
 * database while FakeDialogs records every message. The helpers open the editor, flatten its tree
 * into indented text, find and click tree items by their shown text, and seed troot3 with
 * accounts. Each test slot then adds, edits, chooses or deletes accounts and checks both the
 * widgets and the rows stored in troot3. Each data-driven slot pairs a `_data` table with the slot
 * of the same name, which fetches the table's columns.
 */
#include "admin/accounting/tfmrootakuntansi.h"
#include "tests/catalogue/cataloguehelpers.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace testsupport;
using namespace cataloguetest;

namespace chart {

// The main groups and sub-groups come with the database:
//   1 Aktiva: 1 Aktiva Lancar, 2 Aktiva Tetap; 4 Pendapatan: 6 Pendapatan Pendidikan, 7 Pendapatan Lain-lain;
//   5 Beban: 8 Beban Pegawai, 9 Beban Operasional, 10 Beban Lain-lain.
std::unique_ptr<Tfmrootakuntansi> openChart(CatalogueDesk& d) {
    // The editor is opened under its registered name and handed back as its own type, so tests can
    // reach its boxes, buttons and tree.
    std::unique_ptr<MasterEditor> w = d.open(QStringLiteral("Tfmrootakuntansi"));
    return std::unique_ptr<Tfmrootakuntansi>(dynamic_cast<Tfmrootakuntansi*>(w.release()));
}

// The grouped list as the user reads it, two blanks of indent per level.
QStringList shown(const Tfmrootakuntansi& w) {
    QStringList out;
    const QAbstractItemModel* m = w.accounts->model();
    // The walk is depth-first and writes each row before its children, so a group line is followed
    // by its sub-groups and accounts. For example, an account under a level 1 and a level 2 group
    // sits at depth 2 and gets four blanks. std::function lets the lambda call itself.
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
        for (int r = 0; r < m->rowCount(parent); ++r) {
            const QModelIndex i = m->index(r, 0, parent);
            out << QString(depth * 2, QLatin1Char(' ')) + i.data().toString();
            walk(i, depth + 1);
        }
    };
    walk(QModelIndex(), 0);
    return out;
}

QModelIndex itemShowing(const Tfmrootakuntansi& w, const QString& text) {
    // The search starts at the first top-level row, and MatchRecursive makes it cover the whole
    // tree. A hit count of 1 stops at the first exact match, so with duplicate names the earliest
    // one in model order wins.
    const QModelIndexList found = w.accounts->model()->match(w.accounts->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                             Qt::MatchExactly | Qt::MatchRecursive);
    // An invalid index means no match, which lets callers assert with isValid().
    return found.isEmpty() ? QModelIndex() : found.first();
}

void clickItem(Tfmrootakuntansi& w, const QString& text, bool twice = false) {
    const QModelIndex index = itemShowing(w, text);
    // On failure QVERIFY2 returns only from this helper, and the calling test carries on.
    QVERIFY2(index.isValid(), qPrintable(text));
    // Scrolling first keeps the item inside the viewport, so the centre of visualRect is a point a
    // click can actually hit.
    w.accounts->scrollTo(index);
    const QPoint at = w.accounts->visualRect(index).center();
    // Mouse events go to the viewport, which is where the tree receives them.
    QTest::mouseClick(w.accounts->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(w.accounts->viewport(), Qt::LeftButton, {}, at);
}

QString chosenText(const Tfmrootakuntansi& w) {
    // Nothing chosen gives an invalid index and so an empty string.
    return w.accounts->currentIndex().data().toString();
}

void addAccounts(CatalogueDesk& d) {
    // Rows are (kode, sub-group, name, deleted). Kas Lama is marked deleted, and Titipan names
    // sub-group 99, which is not among the groups that come with the database.
    d.run(QStringLiteral("insert into troot3 (kode, kodetroot2, root3, isdelete) values "
                         "(1, 1, 'Kas', false), (2, 1, 'Bank', false), (3, 6, 'Pendapatan SPP', false), "
                         "(4, 8, 'Beban Gaji', false), (5, 1, 'Kas Lama', true), (6, 99, 'Titipan', false)"));
}

} // namespace chart

using namespace chart;

class ChartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the main group to pick and the sub-group list expected afterwards, with the
    // empty placeholder always first; picking no main group leaves only the placeholder.
    void level2ListFollowsLevel1_data() {
        QTest::addColumn<QString>("level1");
        QTest::addColumn<QStringList>("level2");
        QTest::newRow("Aktiva") << "Aktiva" << QStringList{"", "Aktiva Lancar", "Aktiva Tetap"};
        QTest::newRow("Beban") << "Beban" << QStringList{"", "Beban Pegawai", "Beban Operasional", "Beban Lain-lain"};
        QTest::newRow("Modal") << "Modal" << QStringList{"", "Modal Yayasan"};
        QTest::newRow("no main group") << "" << QStringList{""};
    }

    void level2ListFollowsLevel1() {
        QFETCH(QString, level1);
        QFETCH(QStringList, level2);
        FakeDialogs dialogs;
        CatalogueDesk d;
        auto w = openChart(d);
        QCOMPARE(entries(w->level1Box), (QStringList{"", "Aktiva", "Kewajiban", "Modal", "Pendapatan", "Beban"}));
        QCOMPARE(entries(w->level2Box), QStringList{""});
        click(w.get(), QStringLiteral("Tambah"));
        // fill sets each box by its field name to the entry with that shown text.
        fill(*w, QStringLiteral("koderoot1=Pendapatan;kodetroot2=Pendapatan Lain-lain"));
        // Key 7 proves a real sub-group is chosen first, so the 0 checked later shows a reset
        // rather than a box that never moved.
        QCOMPARE(w->level2Box->key().toLongLong(), 7);

        fill(*w, QStringLiteral("koderoot1=") + level1);
        QCOMPARE(entries(w->level2Box), level2);
        // Back on the placeholder until the user picks a sub-group.
        QCOMPARE(w->level2Box->currentIndex(), 0);
        QCOMPARE(w->level2Box->key().toLongLong(), 0);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void accountIsFiledUnderTheChosenSubGroup() {
        FakeDialogs dialogs;
        CatalogueDesk d;
        auto w = openChart(d);
        QCOMPARE(w->windowTitle(), QStringLiteral("Level Akuntansi"));

        // Both lists start on their first entry, the cursor in the account's name.
        click(w.get(), QStringLiteral("Tambah"));
        QCOMPARE(w->level1Box->currentIndex(), 0);
        QCOMPARE(w->level2Box->currentIndex(), 0);
        QCOMPARE(w->focusWidget(), w->accountBox);
        typeInto(w->accountBox, QStringLiteral("Kas Kecil"));
        click(w.get(), QStringLiteral("Simpan"));
        // kode<>0 leaves out the placeholder row. The account saved with both lists on their
        // placeholders gets sub-group 0 and the first free kode, 1.
        QCOMPARE(tableText(d.db(), QStringLiteral("troot3"), QStringLiteral("kode<>0")),
                 QStringLiteral("(1,0,\"Kas Kecil\",f)"));

        click(w.get(), QStringLiteral("Tambah"));
        QCOMPARE(w->level1Box->currentIndex(), 0);
        fill(*w, QStringLiteral("koderoot1=Aktiva;kodetroot2=Aktiva Lancar;root3=Bank BSI"));
        click(w.get(), QStringLiteral("Simpan"));
        QCOMPARE(tableText(d.db(), QStringLiteral("troot3"), QStringLiteral("kode=2")),
                 QStringLiteral("(2,1,\"Bank BSI\",f)"));
        // After Simpan the saved account becomes the chosen tree item.
        QCOMPARE(chosenText(*w), QStringLiteral("Bank BSI"));

        // Edit shows the account's groups; a new main group puts the sub-group back on the placeholder.
        click(w.get(), QStringLiteral("Edit"));
        QCOMPARE(w->level1Box->text(), QStringLiteral("Aktiva"));
        QCOMPARE(w->level2Box->text(), QStringLiteral("Aktiva Lancar"));
        QCOMPARE(w->accountBox->text(), QStringLiteral("Bank BSI"));
        fill(*w, QStringLiteral("koderoot1=Beban"));
        // Picking another main group during Edit resets the sub-group key to 0 before a new one is
        // chosen.
        QCOMPARE(w->level2Box->key().toLongLong(), 0);
        fill(*w, QStringLiteral("kodetroot2=Beban Operasional;root3=Beban Listrik"));
        click(w.get(), QStringLiteral("Simpan"));
        QCOMPARE(tableText(d.db(), QStringLiteral("troot3"), QStringLiteral("kode=2")),
                 QStringLiteral("(2,9,\"Beban Listrik\",f)"));
        // Accounts with sub-group 0 are listed first under the "-" group lines, and groups holding
        // no account do not appear at all.
        QCOMPARE(shown(*w), (QStringList{"Level 1 : -", "  Level 2 : -", "    Kas Kecil", "Level 1 : Beban",
                                         "  Level 2 : Beban Operasional", "    Beban Listrik"}));

        // A double-click edits the account; Batal leaves it as it was.
        clickItem(*w, QStringLiteral("Kas Kecil"), true);
        QCOMPARE(w->state(), MasterEditor::State::Editing);
        QCOMPARE(w->accountBox->text(), QStringLiteral("Kas Kecil"));
        // An account without groups opens with the main-group list on its placeholder.
        QCOMPARE(w->level1Box->currentIndex(), 0);
        click(w.get(), QStringLiteral("Batal"));
        QCOMPARE(w->state(), MasterEditor::State::Browsing);
        // Batal returns to Browsing and keeps the same item chosen.
        QCOMPARE(chosenText(*w), QStringLiteral("Kas Kecil"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void listIsGroupedWithoutPlaceholderOrDeletedAccounts() {
        FakeDialogs dialogs;
        CatalogueDesk d;
        addAccounts(d);
        // Every account choice list reads the view: the placeholder is there for them, deleted accounts are not.
        QCOMPARE(db::queryRows(d.db(), QStringLiteral("select kode from qrrootakuntansi")).size(), 6);
        // Titipan's sub-group 99 is unknown, so both of its group names come back empty.
        QCOMPARE(
            db::queryValue(d.db(), QStringLiteral("select string_agg(root1 || '/' || root2 || '/' || root3, "
                                                  "';' order by kode) from qrrootakuntansi where kode<>0"))
                .toString(),
            QStringLiteral("Aktiva/Aktiva Lancar/Kas;Aktiva/Aktiva Lancar/Bank;"
                           "Pendapatan/Pendapatan Pendidikan/Pendapatan SPP;Beban/Beban Pegawai/Beban Gaji;//Titipan"));

        auto w = openChart(d);
        // Titipan is shown under the "-" lines just like an ungrouped account, and Kas Lama is
        // absent.
        QCOMPARE(shown(*w), (QStringList{"Level 1 : -", "  Level 2 : -", "    Titipan", "Level 1 : Aktiva",
                                         "  Level 2 : Aktiva Lancar", "    Kas", "    Bank", "Level 1 : Pendapatan",
                                         "  Level 2 : Pendapatan Pendidikan", "    Pendapatan SPP", "Level 1 : Beban",
                                         "  Level 2 : Beban Pegawai", "    Beban Gaji"}));

        // An account whose sub-group has gone keeps it when only its name is changed.
        clickItem(*w, QStringLiteral("Titipan"));
        click(w.get(), QStringLiteral("Edit"));
        typeInto(w->accountBox, QStringLiteral("Titipan Santri"));
        click(w.get(), QStringLiteral("Simpan"));
        // Saving only the name leaves sub-group 99 stored, even though the boxes cannot show that
        // sub-group.
        QCOMPARE(tableText(d.db(), QStringLiteral("troot3"), QStringLiteral("kode=6")),
                 QStringLiteral("(6,99,\"Titipan Santri\",f)"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void hapusDeletesTheChosenAccountOnly() {
        FakeDialogs dialogs;
        CatalogueDesk d;
        addAccounts(d);
        auto w = openChart(d);
        const QString question = QStringLiteral("Anda Ingin Hapus Data Level Akuntansi?");

        // Nothing chosen yet, or a group: there is nothing to edit or delete.
        QVERIFY(!w->accounts->currentIndex().isValid());
        QVERIFY(!w->deleteButton->isEnabled());
        QVERIFY(!w->editButton->isEnabled());
        // Choosing a group line leaves Hapus disabled, and pressing it asks no question.
        clickItem(*w, QStringLiteral("Level 1 : Aktiva"));
        QVERIFY(!w->deleteButton->isEnabled());
        click(w.get(), QStringLiteral("Hapus"));
        QVERIFY(dialogs.messages.isEmpty());

        clickItem(*w, QStringLiteral("Bank"));
        QVERIFY(w->deleteButton->isEnabled());
        // Answers are used in order: the first confirmation is refused and the second accepted.
        dialogs.answers = {false, true};
        click(w.get(), QStringLiteral("Hapus"));
        // A refused confirmation leaves the account in place and still chosen.
        QCOMPARE(chosenText(*w), QStringLiteral("Bank"));
        click(w.get(), QStringLiteral("Hapus"));
        QCOMPARE(dialogs.texts(), (QStringList{question, question}));
        // Only kode 2 is gone, and its row is removed from troot3 outright. Kode 5 keeps its row
        // with only the deleted mark.
        QCOMPARE(db::queryValue(d.db(), QStringLiteral("select string_agg(kode::text, ',' order by kode) from troot3"))
                     .toString(),
                 QStringLiteral("0,1,3,4,5,6"));
        QVERIFY(!itemShowing(*w, QStringLiteral("Bank")).isValid());
        // Once the deleted account leaves the tree, nothing deletable is chosen.
        QVERIFY(!w->deleteButton->isEnabled());

        // After "Simpan" the saved account is the chosen one, and "Hapus" deletes that one.
        clickItem(*w, QStringLiteral("Kas"));
        click(w.get(), QStringLiteral("Tambah"));
        fill(*w, QStringLiteral("koderoot1=Aktiva;kodetroot2=Aktiva Lancar;root3=Kas Kecil"));
        click(w.get(), QStringLiteral("Simpan"));
        QCOMPARE(chosenText(*w), QStringLiteral("Kas Kecil"));
        dialogs.clear();
        click(w.get(), QStringLiteral("Hapus"));
        QCOMPARE(dialogs.texts(), QStringList{question});
        // Kas Kecil is gone from sub-group 1 while Kas and the deleted Kas Lama remain.
        QCOMPARE(db::queryValue(d.db(), QStringLiteral("select string_agg(root3, ',' order by kode) from troot3 "
                                                       "where kodetroot2=1"))
                     .toString(),
                 QStringLiteral("Kas,Kas Lama"));

        // The arrow keys choose as well.
        clickItem(*w, QStringLiteral("Kas"));
        // Kas is now the last item under Aktiva Lancar, so one Down reaches the next main group
        // line. Two more Downs pass Pendapatan Pendidikan and land on Pendapatan SPP.
        QTest::keyClick(w->accounts, Qt::Key_Down);
        QCOMPARE(chosenText(*w), QStringLiteral("Level 1 : Pendapatan"));
        QVERIFY(!w->editButton->isEnabled());
        QTest::keyClick(w->accounts, Qt::Key_Down);
        QTest::keyClick(w->accounts, Qt::Key_Down);
        QCOMPARE(chosenText(*w), QStringLiteral("Pendapatan SPP"));
        // Return on an account starts Edit, the same as a double-click.
        QTest::keyClick(w->accounts, Qt::Key_Return);
        QCOMPARE(w->state(), MasterEditor::State::Editing);
        QCOMPARE(w->accountBox->text(), QStringLiteral("Pendapatan SPP"));
    }

    // Each row inserts a reference to account 3, Pendapatan SPP, from another table: either a fee
    // type or a journal line.
    void accountStillNamedElsewhereIsKept_data() {
        QTest::addColumn<QString>("use");
        QTest::newRow("fee type")
            << "insert into tmjenispembayaran (kode, koderoot3, jenispembayaran) values (1, 3, 'SPP')";
        QTest::newRow("journal line") << "insert into tdtransaksi (kode, kodemtransaksi, koderoot3, kredit) "
                                         "values (1, 1, 3, 150000)";
    }

    void accountStillNamedElsewhereIsKept() {
        QFETCH(QString, use);
        FakeDialogs dialogs;
        CatalogueDesk d;
        addAccounts(d);
        d.run(use);
        auto w = openChart(d);
        clickItem(*w, QStringLiteral("Pendapatan SPP"));
        click(w.get(), QStringLiteral("Hapus"));
        // The refusal follows the confirmation, so the delete got past the question and was
        // stopped by the reference.
        QCOMPARE(dialogs.texts(), (QStringList{QStringLiteral("Anda Ingin Hapus Data Level Akuntansi?"),
                                               QStringLiteral("Level Akuntansi Ini Masih Dipakai Jenis Pembayaran "
                                                              "Atau Transaksi, Tidak Bisa Dihapus")}));
        QVERIFY(!db::queryRows(d.db(), QStringLiteral("select 1 from troot3 where kode=3")).isEmpty());
        // The refused account stays chosen.
        QCOMPARE(chosenText(*w), QStringLiteral("Pendapatan SPP"));
    }
};

KALVORO_TEST_CLASS(ChartTest)
#include "tst_chart.moc"
