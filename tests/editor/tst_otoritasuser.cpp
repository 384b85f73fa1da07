/*
 * Drives the user-rights editor window (`Tfotoritasuser`) through its add, edit, save, cancel and
 * delete buttons against a fresh test database for each test, then checks the `tuser` and `tmenu`
 * tables directly. Small helpers read a user's stored rights rows and find grid rows, and every
 * window check is matched by a query on what was actually written. `FakeDialogs` stands in for
 * message boxes so each test can assert which warnings or confirmations appeared. The tests also
 * run the `140_rights.sql` upgrade script on seeded users and open a second connection to simulate
 * two desks editing one user's rights.
 */
#include "admin/core/password.h"
#include "admin/core/rights.h"
#include "admin/core/tflogin.h"
#include "admin/core/tfotoritasuser.h"
#include "admin/core/useraccounts.h"
#include "common/datagrid.h"
#include "database/queries.h"
#include "tests/editor/editorhelpers.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

using namespace testsupport;
using namespace editortest;

namespace otoritastest {

// One stored rights row reduced to what the tests compare: the menu name and whether it is ticked.
struct Right {
    QString namamenu;
    bool isstatus;
};

// Returns the user's `tmenu` rows ordered by key, so callers can compare them against an ordered
// list of names.
QList<Right> storedRights(db::Database& d, qint64 user) {
    QList<Right> out;
    for (const QSqlRecord& r : db::queryRows(d,
                                             QStringLiteral("select namamenu, isstatus from tmenu where kodeuser=:k "
                                                            "order by kode"),
                                             {{QStringLiteral("k"), user}}))
        out.append({r.value(0).toString(), r.value(1).toBool()});
    return out;
}

// namamenu of every stored row of the user with the given status.
QStringList withStatus(db::Database& d, qint64 user, bool status) {
    QStringList names;
    // Keeps the key order of `storedRights`, so results can be compared as ordered lists.
    for (const Right& r : storedRights(d, user))
        if (r.isstatus == status)
            names << r.namamenu;
    return names;
}

// Returns the first grid row whose `namamenu` matches, or -1 when none does.
int rowOf(DataGrid* grid, const QString& namamenu) {
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->value(row, QStringLiteral("namamenu")).toString() == namamenu)
            return row;
    return -1;
}

// Selects the user's row in the list and opens it with "Edit".
void editUser(Tfotoritasuser& w, qint64 key) {
    // If no row carries the key, the current row stays as it was and the `QCOMPARE` below fails,
    // returning from this helper before "Edit" is clicked.
    for (int row = 0; row < w.grid->rowCount(); ++row)
        if (w.grid->value(row, QStringLiteral("kode")).toLongLong() == key)
            w.grid->setCurrentRow(row);
    QCOMPARE(w.currentKey(), key);
    click(&w, QStringLiteral("Edit"));
}

} // namespace otoritastest

using namespace otoritastest;

// Each test builds its own `FakeDialogs` and `TestDatabase`, so no state carries over between
// tests.
class OtoritasUserTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newUserGetsEveryRightInRibbonOrder() {
        FakeDialogs dialogs;
        TestDatabase t;
        Tfotoritasuser w(t.db());
        w.show();
        // Only the placeholder user exists, and it is never listed.
        QCOMPARE(w.grid->rowCount(), 0);
        click(&w, QStringLiteral("Tambah"));
        QVERIFY(w.isPanelShown());
        // While inserting, the rights grid is empty; the saved user's rights rows are checked only
        // after "Simpan".
        QCOMPARE(w.rightsGrid->rowCount(), 0);
        typeInto(w.userBox, QStringLiteral("budi"));
        typeInto(w.nameBox, QStringLiteral("Budi Santoso"));
        typeInto(w.passwordBox, QStringLiteral("rahasia"));
        click(&w, QStringLiteral("Simpan"));
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(w.state(), MasterEditor::State::Browsing);
        QVERIFY(!w.isPanelShown());
        QCOMPARE(w.grid->rowCount(), 1);
        QCOMPARE(w.grid->value(0, QStringLiteral("usr")).toString(), QStringLiteral("budi"));
        // After the save, the new user is the current row, which is how its key is read.
        const qint64 key = w.currentKey();

        // Rows must match `rowsForNewUser` one for one in key order, and each one must be ticked.
        const QList<rights::Row> expected = rights::rowsForNewUser();
        const auto stored = db::queryRows(t.db(),
                                          QStringLiteral("select namamenu, captionmenu, lvl, isstatus from tmenu "
                                                         "where kodeuser=:k order by kode"),
                                          {{QStringLiteral("k"), key}});
        QCOMPARE(stored.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(stored.at(i).value(0).toString(), expected.at(i).namamenu);
            QCOMPARE(stored.at(i).value(1).toString(), expected.at(i).captionmenu);
            QCOMPARE(stored.at(i).value(2).toInt(), expected.at(i).lvl);
            QVERIFY(stored.at(i).value(3).toBool());
        }
        const QString pwd =
            db::queryValue(t.db(), QStringLiteral("select pwd from tuser where kode=:k"), {{QStringLiteral("k"), key}})
                .toString();
        QVERIFY(password::isHash(pwd));
        // The name and password are given in capitals, unlike what was typed, yet the login lookup
        // still finds the user by that key.
        QCOMPARE(findLoginUser(t.db(), QStringLiteral("BUDI"), QStringLiteral("RAHASIA")), std::optional<qint64>(key));
    }

    // Users made before their rights rows existed (the demo's staff, users added outside the program) get
    // every row by the upgrade, and the rights window can then tick them. What they could use stays: a
    // missing page comes unticked, a missing tool bar follows its page's row; a deleted user gets none.
    void usersWithoutRowsGetThemByTheUpgrade() {
        FakeDialogs dialogs;
        TestDatabase t;
        // User 501 has no rights rows, 502 has three (page ticked, one bar ticked, one bar
        // unticked), and 503 is marked deleted.
        t.asOwner(QStringLiteral(
            "insert into tuser (kode, usr, nama, isdelete) values (501, 'STAF', 'Staf Baru', false), "
            "(502, 'GURU', 'Guru Lama', false), (503, 'LAMA', 'Sudah Keluar', true); "
            "insert into tmenu (kode, kodeuser, captionmenu, namamenu, lvl, isstatus) values "
            "(9001, 502, 'MASTER', 'AdvPage2', 0, true), (9002, 502, '     Thn Pelajaran', 'AdvToolBar5', 1, true), "
            "(9003, 502, '     Kelas', 'AdvToolBar6', 1, false)"));
        // `KALVORO_SCHEMA_DIR` is a compile-time string macro joined with the file name by literal
        // concatenation.
        QFile upgrade(QStringLiteral(KALVORO_SCHEMA_DIR "/140_rights.sql"));
        QVERIFY(upgrade.open(QIODevice::ReadOnly));
        t.asOwner(QString::fromUtf8(upgrade.readAll()));

        // The reference rows are the rows of a new user.
        const QList<rights::Row> expected = rights::rowsForNewUser();
        const auto reference =
            db::queryRows(t.db(), QStringLiteral("select namamenu, captionmenu, lvl from tmenudefault order by kode"));
        QCOMPARE(reference.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(reference.at(i).value(0).toString(), expected.at(i).namamenu);
            QCOMPARE(reference.at(i).value(1).toString(), expected.at(i).captionmenu);
            QCOMPARE(reference.at(i).value(2).toInt(), expected.at(i).lvl);
        }

        QStringList allNames;
        for (const rights::Row& row : expected)
            allNames << row.namamenu;
        // The user with no rows gets every reference row, all unticked and in the same order.
        QCOMPARE(withStatus(t.db(), 501, false), allNames);
        QVERIFY(withStatus(t.db(), 501, true).isEmpty());
        QStringList masterBars;
        // Index 1 of the main ribbon is the page whose bars are expected under `AdvPage2`; its
        // bars follow the ticked page, except `AdvToolBar6`, which was stored unticked and keeps
        // that.
        for (const menu::ToolBar& bar : menu::mainRibbon().at(1).toolBars)
            masterBars << bar.name;
        masterBars.removeAll(QStringLiteral("AdvToolBar6"));
        QCOMPARE(withStatus(t.db(), 502, true), QStringList{QStringLiteral("AdvPage2")} + masterBars);
        QCOMPARE(storedRights(t.db(), 502).size(), expected.size());
        // The deleted user 503 receives no rows.
        QVERIFY(storedRights(t.db(), 503).isEmpty());
        // Run again, it adds nothing; keys handed out are retired with the rest.
        t.asOwner(QString::fromUtf8(upgrade.reset() ? upgrade.readAll() : QByteArray()));
        QCOMPARE(storedRights(t.db(), 501).size(), expected.size());
        // The next key handed out by `kodeberikut` must be above every key the script used.
        QVERIFY(db::queryValue(t.db(), QStringLiteral("select public.kodeberikut('tmenu')")).toLongLong() >
                db::queryValue(t.db(), QStringLiteral("select max(kode) from tmenu")).toLongLong());

        // The rights window lists the new staff user with every row and can give a right.
        Tfotoritasuser w(t.db());
        w.show();
        editUser(w, 501);
        QCOMPARE(w.rightsGrid->rowCount(), int(expected.size()));
        const int row = rowOf(w.rightsGrid, QStringLiteral("AdvPage11"));
        QVERIFY(row >= 0);
        // Ticking the page also stores a tick for `AdvToolBar38`, shown by the database check that
        // follows.
        QVERIFY(w.toggleRight(row));
        QVERIFY(withStatus(t.db(), 501, true).contains(QStringLiteral("AdvToolBar38")));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Each row gives the typed user name, the typed password and the one warning text expected.
    void refusedNewUserStaysInInsert_data() {
        QTest::addColumn<QString>("usr");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<QString>("warning");
        QTest::newRow("empty name") << "   "
                                    << "x"
                                    << "Isikan Dahulu Pengguna";
        QTest::newRow("empty password") << "budi"
                                        << "  "
                                        << "Isikan Dahulu Password";
        // Padded and in different case, this still matches the existing `ADMIN`, so the check is
        // expected to ignore spaces and case.
        QTest::newRow("name of an active user") << " Admin "
                                                << "x"
                                                << "Pengguna Sudah Ada";
    }

    void refusedNewUserStaysInInsert() {
        QFETCH(QString, usr);
        QFETCH(QString, pwd);
        QFETCH(QString, warning);
        FakeDialogs dialogs;
        TestDatabase t;
        // An existing active user is needed for the duplicate-name row; the other two rows are
        // refused before the name is compared.
        useraccounts::createUser(t.db(), QStringLiteral("ADMIN"), QStringLiteral("Admin"), QStringLiteral("a"));
        const qint64 rightsBefore = count(t.db(), QStringLiteral("select count(*) from tmenu"));
        Tfotoritasuser w(t.db());
        w.show();
        click(&w, QStringLiteral("Tambah"));
        typeInto(w.userBox, usr);
        typeInto(w.passwordBox, pwd);
        click(&w, QStringLiteral("Simpan"));
        // Exactly one dialog is shown, and its text is the expected warning.
        QCOMPARE(dialogs.texts(), QStringList{warning});
        QCOMPARE(w.state(), MasterEditor::State::Inserting);
        // Key 0 is left out of the count; only `ADMIN` may exist, so no refused user was written,
        // and no rights rows were added either.
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from tuser where kode<>0")), 1);
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from tmenu")), rightsBefore);
    }

    void rightsTicksKeepPageAndToolBarsTogether() {
        FakeDialogs dialogs;
        TestDatabase t;
        const qint64 admin =
            useraccounts::createUser(t.db(), QStringLiteral("ADMIN"), QStringLiteral("Admin"), QStringLiteral("a"));
        const qint64 other =
            useraccounts::createUser(t.db(), QStringLiteral("KASIR"), QStringLiteral("Kasir"), QStringLiteral("k"));
        Tfotoritasuser w(t.db());
        w.show();
        editUser(w, other);
        QCOMPARE(w.state(), MasterEditor::State::Editing);
        // Editing shows every rights row of the user, with the "MASTER" row first and the password
        // box empty.
        QCOMPARE(w.rightsGrid->rowCount(), rights::rowsForNewUser().size());
        QCOMPARE(w.rightsGrid->value(0, QStringLiteral("captionmenu")).toString(), QStringLiteral("MASTER"));
        QVERIFY(w.passwordBox->text().isEmpty());

        // The page and its six bars, in key order, as `withStatus` returns them.
        const QStringList adminPage{QStringLiteral("AdvPage15"),    QStringLiteral("AdvToolBar81"),
                                    QStringLiteral("AdvToolBar18"), QStringLiteral("AdvToolBar49"),
                                    QStringLiteral("AdvToolBar57"), QStringLiteral("AdvToolBar58"),
                                    QStringLiteral("AdvToolBar90")};
        const int page = rowOf(w.rightsGrid, QStringLiteral("AdvPage15"));
        // Unticking the page writes at once and unticks the page and all six bars; the grid keeps
        // the page selected and shows the bars unticked.
        clickCell(w.rightsGrid, page, QStringLiteral("isstatus"));
        QCOMPARE(withStatus(t.db(), other, false), adminPage);
        QCOMPARE(w.rightsGrid->currentRow(), page);
        QVERIFY(!w.rightsGrid->value(page + 2, QStringLiteral("isstatus")).toBool());

        const int identitas = rowOf(w.rightsGrid, QStringLiteral("AdvToolBar18"));
        // Ticking one bar under the closed page stores that bar and reopens the page, while the
        // other five bars stay unticked.
        clickCell(w.rightsGrid, identitas, QStringLiteral("isstatus"));
        QCOMPARE(
            withStatus(t.db(), other, false),
            (QStringList{QStringLiteral("AdvToolBar81"), QStringLiteral("AdvToolBar49"), QStringLiteral("AdvToolBar57"),
                         QStringLiteral("AdvToolBar58"), QStringLiteral("AdvToolBar90")}));
        QCOMPARE(w.rightsGrid->currentRow(), identitas);
        QVERIFY(w.rightsGrid->value(page, QStringLiteral("isstatus")).toBool());

        // Unticking the last allowed tool bar closes the page again.
        clickCell(w.rightsGrid, identitas, QStringLiteral("isstatus"));
        QCOMPARE(withStatus(t.db(), other, false), adminPage);

        // Batal drops the typed name but not the rights already stored.
        typeInto(w.nameBox, QStringLiteral("Nama Lain"));
        // Rights are written on each click, so cancelling reverts only the typed name; the user's
        // stored name stays "Kasir".
        click(&w, QStringLiteral("Batal"));
        QCOMPARE(w.state(), MasterEditor::State::Browsing);
        QCOMPARE(withStatus(t.db(), other, false), adminPage);
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select nama from tuser where kode=:k"),
                                {{QStringLiteral("k"), other}})
                     .toString(),
                 QStringLiteral("Kasir"));
        // Nobody else's rights moved.
        QVERIFY(withStatus(t.db(), admin, false).isEmpty());
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Two desks edit one user's rights. The page "AdvPage15" is open with one tool bar; desk A ticks a
    // second tool bar, then desk B, still showing the page with one bar, unticks the page: the page closes
    // with every bar, A's included (no bar is left allowed under a closed page). A tick shown stale is
    // refused with a message and the stored ticks are shown.
    void twoDesksTickingOneUsersRights() {
        FakeDialogs dialogs;
        TestDatabase t;
        const qint64 kasir =
            useraccounts::createUser(t.db(), QStringLiteral("KASIR"), QStringLiteral("Kasir"), QStringLiteral("k"));
        // Before either window opens, only `AdvToolBar18` is left allowed under `AdvPage15`.
        db::RunCommand(t.db(),
                       QStringLiteral("update tmenu set isstatus=false where kodeuser=:k and namamenu in "
                                      "('AdvToolBar81', 'AdvToolBar49', 'AdvToolBar57', 'AdvToolBar58', "
                                      "'AdvToolBar90')"),
                       {{QStringLiteral("k"), kasir}});
        // A second connection named "desk2" gives window `b` its own session on the same database.
        auto other = t.connectAgain(QStringLiteral("desk2"));
        Tfotoritasuser a(t.db());
        Tfotoritasuser b(*other);
        a.show();
        b.show();
        editUser(a, kasir);
        editUser(b, kasir);
        // Desk A ticks a second bar; desk B's grid does not show this.
        clickCell(a.rightsGrid, rowOf(a.rightsGrid, QStringLiteral("AdvToolBar49")), QStringLiteral("isstatus"));
        // B's grid is stale only on the bar A changed, not on the page row it clicks, so this
        // untick goes through and closes the page with every bar, A's included.
        clickCell(b.rightsGrid, rowOf(b.rightsGrid, QStringLiteral("AdvPage15")), QStringLiteral("isstatus"));
        const QStringList page{QStringLiteral("AdvPage15"),    QStringLiteral("AdvToolBar81"),
                               QStringLiteral("AdvToolBar18"), QStringLiteral("AdvToolBar49"),
                               QStringLiteral("AdvToolBar57"), QStringLiteral("AdvToolBar58"),
                               QStringLiteral("AdvToolBar90")};
        // No name from the page may remain ticked, and no message may have appeared.
        for (const QString& name : withStatus(t.db(), kasir, true))
            QVERIFY2(!page.contains(name), qPrintable(name));
        QVERIFY(dialogs.messages.isEmpty());

        // A's grid still shows the bar ticked: unticking it there is refused, the stored ticks shown.
        const int bar = rowOf(a.rightsGrid, QStringLiteral("AdvToolBar49"));
        QVERIFY(a.rightsGrid->value(bar, QStringLiteral("isstatus")).toBool());
        // A's grid shows the bar ticked while the stored row is unticked, so the click is refused
        // with one warning and the grid is reloaded from the stored rows.
        clickCell(a.rightsGrid, bar, QStringLiteral("isstatus"));
        QCOMPARE(dialogs.texts(QStringLiteral("warning")).size(), 1);
        QVERIFY(dialogs.texts(QStringLiteral("warning"))
                    .first()
                    .startsWith(QStringLiteral("Data sudah diubah di komputer lain: ")));
        QVERIFY(!a.rightsGrid->value(bar, QStringLiteral("isstatus")).toBool());
        for (const QString& name : withStatus(t.db(), kasir, true))
            QVERIFY2(!page.contains(name), qPrintable(name));
    }

    void editingWithoutAPasswordKeepsTheOldOne() {
        FakeDialogs dialogs;
        TestDatabase t;
        useraccounts::createUser(t.db(), QStringLiteral("ADMIN"), QStringLiteral("Admin"), QStringLiteral("a"));
        const qint64 key =
            useraccounts::createUser(t.db(), QStringLiteral("KASIR"), QStringLiteral("Kasir"), QStringLiteral("lama"));
        // Reads the stored password hash each time it is called, so the value can be compared
        // before and after a save.
        const auto hash = [&] {
            return db::queryValue(t.db(), QStringLiteral("select pwd from tuser where kode=:k"),
                                  {{QStringLiteral("k"), key}})
                .toString();
        };
        const QString before = hash();
        Tfotoritasuser w(t.db());
        w.show();
        editUser(w, key);
        typeInto(w.nameBox, QStringLiteral("Ibu Kasir"));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(w.state(), MasterEditor::State::Browsing);
        // Saving with an empty password box leaves the hash unchanged, and the old password still
        // logs in under a lower-case name.
        QCOMPARE(hash(), before);
        QCOMPARE(findLoginUser(t.db(), QStringLiteral("kasir"), QStringLiteral("lama")), std::optional<qint64>(key));

        // Renaming onto another active user is refused; a new password replaces the old one.
        editUser(w, key);
        // "admin" differs from `ADMIN` only in case, yet the save is refused and the window stays
        // in editing.
        typeInto(w.userBox, QStringLiteral("admin"));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Pengguna Sudah Ada")});
        QCOMPARE(w.state(), MasterEditor::State::Editing);
        typeInto(w.userBox, QStringLiteral("KASIR1"));
        typeInto(w.passwordBox, QStringLiteral("baru"));
        click(&w, QStringLiteral("Simpan"));
        // After the rename and the new password, the old password fails for the new name and the
        // new one succeeds.
        QCOMPARE(findLoginUser(t.db(), QStringLiteral("kasir1"), QStringLiteral("lama")), std::nullopt);
        QCOMPARE(findLoginUser(t.db(), QStringLiteral("kasir1"), QStringLiteral("baru")), std::optional<qint64>(key));
        // The name saved in the first edit is still the stored name after the second save.
        QCOMPARE(
            db::queryValue(t.db(), QStringLiteral("select nama from tuser where kode=:k"), {{QStringLiteral("k"), key}})
                .toString(),
            QStringLiteral("Ibu Kasir"));
    }

    void deletingAUserKeepsItsRightsRows() {
        FakeDialogs dialogs;
        TestDatabase t;
        const qint64 key =
            useraccounts::createUser(t.db(), QStringLiteral("KASIR"), QStringLiteral("Kasir"), QStringLiteral("k"));
        const qint64 rights =
            count(t.db(), QStringLiteral("select count(*) from tmenu where kodeuser=:k"), {{QStringLiteral("k"), key}});
        Tfotoritasuser w(t.db());
        w.show();
        // The first confirmation is answered no, so the user stays listed.
        dialogs.answers = {false};
        click(&w, QStringLiteral("Hapus"));
        QCOMPARE(w.grid->rowCount(), 1);
        // The answer queue is now empty, and the second confirmation lets the delete go ahead.
        click(&w, QStringLiteral("Hapus"));
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")),
                 (QStringList{QStringLiteral("Anda Ingin Hapus Data?"), QStringLiteral("Anda Ingin Hapus Data?")}));
        QCOMPARE(w.grid->rowCount(), 0);
        // The `tuser` row is gone, but its `tmenu` rows remain with the same count as before.
        QCOMPARE(
            count(t.db(), QStringLiteral("select count(*) from tuser where kode=:k"), {{QStringLiteral("k"), key}}), 0);
        QCOMPARE(
            count(t.db(), QStringLiteral("select count(*) from tmenu where kodeuser=:k"), {{QStringLiteral("k"), key}}),
            rights);
        // The placeholder user is still there, and still not listed.
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from tuser where kode=0")), 1);
    }
};

// Registers the test class with the shared test main; the `.moc` include supplies the meta-object
// code for the `Q_OBJECT` class defined in this file.
KALVORO_TEST_CLASS(OtoritasUserTest)
#include "tst_otoritasuser.moc"
