/*
 * Checks the generic MasterEditor behind the master-data windows: its states Browsing, Inserting,
 * Editing and Closed, the buttons each state shows, validation, deletion, lost connections and
 * what Simpan writes back. Most tests use the school-year window Tfmthnpelajaran on an owner-role
 * test database. The rest build a MasterEditor from an editor::Config, taken either from that
 * window's catalogue or from Ledger, whose table tuji has date, amount, look-up and password
 * boxes. FakeDialogs collects every message and answers confirms, so each test ends by comparing
 * the texts raised. Tests with two desks write through a second connection from connectAgain while
 * one editor holds the row.
 */
#include "admin/core/tfmthnpelajaran.h"
#include "common/datagrid.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "database/keys.h"
#include "database/queries.h"
#include "tests/editor/editorhelpers.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>

using namespace testsupport;
using namespace editortest;

namespace mastereditortest {

// Inserts a school year not flagged deleted and returns the key the database gave it.
qint64 addYear(db::Database& d, const QString& name) {
    return db::insertRow(d, QStringLiteral("tmthnpelajaran"),
                         {{QStringLiteral("thnpelajaran"), name}, {QStringLiteral("isdelete"), false}});
}

QLineEdit* yearBox(MasterEditor& w) {
    return static_cast<QLineEdit*>(w.input(QStringLiteral("thnpelajaran")));
}

// Reads the names in grid order, so the checks see the list as the user does.
QStringList listed(MasterEditor& w) {
    QStringList names;
    for (int row = 0; row < w.grid->rowCount(); ++row)
        names << w.grid->value(row, QStringLiteral("thnpelajaran")).toString();
    return names;
}

// A small ledger over its own table: a date, an amount, a class look-up and a password, the kinds of
// box whose untouched value must go back to the row as it was.
struct Ledger {
    // Kept in Ledger because its address goes into the look-up field of the config, so the Ledger
    // must outlive any editor built from that config.
    QSqlQueryModel kelas;

    explicit Ledger(db::Database& d) {
        // tuji is created with nullable columns, so each kind of box can meet a null value.
        // tmkelas already exists, which is why it is only filled.
        db::RunCommand(d, QStringLiteral("create table tuji (kode bigint primary key, nama varchar(40), tgl date, "
                                         "jumlah double precision, kodekelas bigint, pwd varchar(100))"));
        // Two classes with keys 1 and 2. The keys 0 and 99 used in the tests are not among them.
        db::RunCommand(d, QStringLiteral("insert into tmkelas (kode, kelas) values (1, 'VII A'), (2, 'VII B')"));
        db::RunQuery(kelas, d, QStringLiteral("select * from tmkelas order by kode"));
    }

    // With hashed set, the password field stores "h:" plus the typed text, so a test can tell a
    // hashed value from clear text.
    editor::Config config(bool hashed = false) {
        using editor::Field;
        editor::Config c;
        c.objectName = QStringLiteral("fuji");
        c.caption = QStringLiteral("Uji");
        c.table = QStringLiteral("tuji");
        c.listSql = QStringLiteral("select * from tuji order by kode");
        // Only the name is shown as a grid column.
        c.columns = {GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 200)};
        Field password = Field::password(QStringLiteral("Password :"), QStringLiteral("pwd"));
        if (hashed)
            password.hashedBy([](const QString& typed) { return QStringLiteral("h:") + typed; });
        c.fields = {
            Field::text(QStringLiteral("Nama :"), QStringLiteral("nama"), QStringLiteral("Isikan Dahulu Nama")),
            Field::date(QStringLiteral("Tanggal :"), QStringLiteral("tgl")),
            Field::money(QStringLiteral("Jumlah :"), QStringLiteral("jumlah")),
            Field::lookupBox(QStringLiteral("Kelas :"), QStringLiteral("kodekelas"), &kelas, QStringLiteral("kelas")),
            password};
        return c;
    }

    // Always writes key 1 with the stored password "lama". The date, amount and class may each be
    // a null QVariant.
    static void addRow(db::Database& d, const QVariant& tgl, const QVariant& jumlah, const QVariant& kodekelas) {
        db::RunCommand(d,
                       QStringLiteral("insert into tuji (kode, nama, tgl, jumlah, kodekelas, pwd) "
                                      "values (1, 'Budi', :t, :j, :k, 'lama')"),
                       {{QStringLiteral("t"), tgl}, {QStringLiteral("j"), jumlah}, {QStringLiteral("k"), kodekelas}});
    }

    // Gives an empty record when no row has the key.
    static QSqlRecord row(db::Database& d, qint64 kode = 1) {
        const auto rows =
            db::queryRows(d, QStringLiteral("select * from tuji where kode=:k"), {{QStringLiteral("k"), kode}});
        return rows.isEmpty() ? QSqlRecord() : rows.first();
    }
};

QLineEdit* lineBox(MasterEditor& w, const QString& column) {
    return static_cast<QLineEdit*>(w.input(column));
}

} // namespace mastereditortest

using namespace mastereditortest;

class MasterEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void setButtonsFollowsTheState_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("expected");
        const auto closed = int(MasterEditor::State::Closed);
        const auto browsing = int(MasterEditor::State::Browsing);
        // The connection is closed before show, so the editor is Closed: the grid and every button
        // but Keluar are disabled.
        QTest::newRow("closed") << 2 << "lose connection" << closed
                                << "panel:0 grid:0 tambah:VD edit:VD simpan:H batal:H hapus:VD keluar:VE";
        // With no rows, Edit and Hapus are disabled, since there is nothing to act on.
        QTest::newRow("browsing, empty list")
            << 0 << "" << browsing << "panel:0 grid:1 tambah:VE edit:VD simpan:H batal:H hapus:VD keluar:VE";
        QTest::newRow("browsing with rows")
            << 2 << "" << browsing << "panel:0 grid:1 tambah:VE edit:VE simpan:H batal:H hapus:VE keluar:VE";
        // While a row is entered, the grid is disabled and only Simpan and Batal show.
        QTest::newRow("inserting") << 2 << "Tambah" << int(MasterEditor::State::Inserting)
                                   << "panel:1 grid:0 tambah:H edit:H simpan:VE batal:VE hapus:H keluar:H";
        QTest::newRow("inserting into an empty list")
            << 0 << "Tambah" << int(MasterEditor::State::Inserting)
            << "panel:1 grid:0 tambah:H edit:H simpan:VE batal:VE hapus:H keluar:H";
        QTest::newRow("editing") << 2 << "Edit" << int(MasterEditor::State::Editing)
                                 << "panel:1 grid:0 tambah:H edit:H simpan:VE batal:VE hapus:H keluar:H";
        QTest::newRow("back to browsing after Batal")
            << 2 << "Edit,Batal" << browsing << "panel:0 grid:1 tambah:VE edit:VE simpan:H batal:H hapus:VE keluar:VE";
    }

    void setButtonsFollowsTheState() {
        QFETCH(int, rows);
        QFETCH(QString, action);
        QFETCH(int, state);
        QFETCH(QString, expected);
        FakeDialogs dialogs;
        TestDatabase t(TestDatabase::Role::Owner);
        // Each row gets its own name: i = 0 gives 2020/2021, and i = 1 gives 2021/2022.
        for (int i = 0; i < rows; ++i)
            addYear(t.db(), QStringLiteral("20%1/20%2").arg(20 + i).arg(21 + i));
        Tfmthnpelajaran w(t.db());
        // The connection is closed after construction but before show, so the editor meets the
        // loss as it is shown.
        if (action == QLatin1String("lose connection"))
            t.db().close();
        w.show();
        // Steps run in the order listed; the lose connection step was already done above.
        for (const QString& step : action.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (step != QLatin1String("lose connection"))
                click(&w, step);
        QCOMPARE(int(w.state()), state);
        QCOMPARE(buttonStates(w), expected);
        // Only a Closed editor reports the loss, with exactly one message.
        if (state == int(MasterEditor::State::Closed))
            QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Koneksi ke server Terputus!")});
        else
            QVERIFY(dialogs.messages.isEmpty());
    }

    void addingAskesForTheRequiredBoxAndStoresTheRow() {
        FakeDialogs dialogs;
        TestDatabase t(TestDatabase::Role::Owner);
        Tfmthnpelajaran w(t.db());
        w.show();
        click(&w, QStringLiteral("Tambah"));
        // isnew marks that Simpan will insert rather than update.
        QVERIFY(w.isnew);
        QCOMPARE(w.focusWidget(), yearBox(w));
        QCOMPARE(yearBox(w)->maxLength(), 60); // the column's declared length
        // Spaces only count as empty for the required box.
        typeInto(yearBox(w), QStringLiteral("   "));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Isikan Dahulu Thn pelajaran")});
        QCOMPARE(w.state(), MasterEditor::State::Inserting);
        // The counts leave out kode 0, so only rows added by the tests are counted.
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from tmthnpelajaran where kode<>0")), 0);

        // The surrounding spaces are trimmed before the value is stored.
        typeInto(yearBox(w), QStringLiteral(" 2026/2027 "));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(w.state(), MasterEditor::State::Browsing);
        QCOMPARE(listed(w), QStringList{QStringLiteral("2026/2027")});
        // The first row of an empty table gets key 1 and the flag the lists filter on.
        const auto stored = db::queryRows(t.db(), QStringLiteral("select kode, thnpelajaran, isdelete from "
                                                                 "tmthnpelajaran where kode<>0"));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().value(0).toLongLong(), 1);
        QCOMPARE(stored.first().value(1).toString(), QStringLiteral("2026/2027"));
        QCOMPARE(stored.first().value(2).toBool(), false);
    }

    void enterOnARowEditsIt() {
        FakeDialogs dialogs;
        TestDatabase t(TestDatabase::Role::Owner);
        addYear(t.db(), QStringLiteral("2025/2026"));
        const qint64 second = addYear(t.db(), QStringLiteral("2026/2027"));
        Tfmthnpelajaran w(t.db());
        w.show();
        // Return on the second row opens it for editing, as the Edit button does.
        w.grid->setCurrentRow(1);
        QTest::keyClick(w.grid->view(), Qt::Key_Return);
        QCOMPARE(w.state(), MasterEditor::State::Editing);
        QVERIFY(!w.isnew);
        QCOMPARE(yearBox(w)->text(), QStringLiteral("2026/2027"));

        // Batal drops what was typed.
        typeInto(yearBox(w), QStringLiteral("salah"));
        click(&w, QStringLiteral("Batal"));
        QCOMPARE(listed(w), (QStringList{QStringLiteral("2025/2026"), QStringLiteral("2026/2027")}));

        // One click selects the second row, and a double click then opens it for editing.
        QWidget* rows = w.grid->view()->viewport();
        const QPoint second_row = w.grid->view()->visualRect(w.grid->view()->model()->index(1, 1)).center();
        QTest::mouseClick(rows, Qt::LeftButton, {}, second_row);
        QTest::mouseDClick(rows, Qt::LeftButton, {}, second_row);
        QCOMPARE(w.state(), MasterEditor::State::Editing);
        typeInto(yearBox(w), QStringLiteral("2026/2027 Genap"));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select thnpelajaran from tmthnpelajaran where kode=:k"),
                                {{QStringLiteral("k"), second}})
                     .toString(),
                 QStringLiteral("2026/2027 Genap"));
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from tmthnpelajaran where kode<>0")), 2);
        // The saved row stays the current one.
        QCOMPARE(w.currentKey(), second);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void deletingTheLastRowAsksFirstAndEmptiesTheList() {
        FakeDialogs dialogs;
        TestDatabase t(TestDatabase::Role::Owner);
        addYear(t.db(), QStringLiteral("2026/2027"));
        Tfmthnpelajaran w(t.db());
        w.show();
        // The first confirm is answered no, so the row stays. The next confirm, with no answer
        // left, deletes it.
        dialogs.answers = {false};
        click(&w, QStringLiteral("Hapus"));
        QCOMPARE(listed(w).size(), 1);
        click(&w, QStringLiteral("Hapus"));
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")),
                 (QStringList{QStringLiteral("Anda Ingin Hapus Data?"), QStringLiteral("Anda Ingin Hapus Data?")}));
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from tmthnpelajaran where kode<>0")), 0);
        QVERIFY(listed(w).isEmpty());
        // Once the list is empty, Edit and Hapus are disabled again while Tambah stays on.
        QCOMPARE(buttonStates(w),
                 QStringLiteral("panel:0 grid:1 tambah:VE edit:VD simpan:H batal:H hapus:VD keluar:VE"));
    }

    // However the loss shows up while a row is typed, the editor closes its list, says once that the
    // input was not saved, and always offers "Keluar".
    void lostConnectionWhileEditingOffersKeluar_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("found");
        // The session ends after typing, so the check Simpan makes before saving finds the loss.
        QTest::newRow("session ended while typing") << "Edit"
                                                    << "check before saving";
        // The trigger ends the session in the middle of the insert of PUTUS, so the loss appears
        // as a failed save.
        QTest::newRow("session ends during the save") << "Tambah"
                                                      << "failed save";
        // The loss happens outside the editor: no message is shown, yet the editor still closes.
        QTest::newRow("found by another window") << "Edit"
                                                 << "elsewhere";
    }
    void lostConnectionWhileEditingOffersKeluar() {
        QFETCH(QString, action);
        QFETCH(QString, found);
        FakeDialogs dialogs;
        TestDatabase t(TestDatabase::Role::Owner);
        addYear(t.db(), QStringLiteral("2026/2027"));
        // The server ends the session in the middle of storing this one value.
        db::RunCommand(t.db(), QStringLiteral("create function putus() returns trigger language plpgsql as $$ begin "
                                              "if new.thnpelajaran='PUTUS' then "
                                              "perform pg_terminate_backend(pg_backend_pid()); perform pg_sleep(5); "
                                              "end if; return new; end $$"));
        // pg_terminate_backend ends the backend of this very connection, and pg_sleep keeps the
        // statement from finishing before the server drops it.
        db::RunCommand(t.db(), QStringLiteral("create trigger putus before insert or update on tmthnpelajaran "
                                              "for each row execute function putus()"));
        Tfmthnpelajaran w(t.db());
        w.show();
        // connectionLost must fire exactly once however the loss is found, and not again on
        // Keluar.
        QSignalSpy lost(&t.db(), &db::Database::connectionLost);
        click(&w, action);
        typeInto(yearBox(w), QStringLiteral("PUTUS"));
        if (found == QLatin1String("elsewhere")) {
            endSession(t.db());
            QVERIFY(!t.db().isConnected());
            QVERIFY(dialogs.messages.isEmpty());
        } else {
            if (found == QLatin1String("check before saving"))
                endSession(t.db());
            click(&w, QStringLiteral("Simpan"));
            QCOMPARE(
                dialogs.texts(QStringLiteral("warning")),
                QStringList{QStringLiteral("Koneksi ke server Terputus!\nData yang sedang diisi belum tersimpan.")});
            // The warning is the only message; no error is added to it.
            QCOMPARE(dialogs.messages.size(), 1);
        }
        QCOMPARE(lost.count(), 1);
        QCOMPARE(w.state(), MasterEditor::State::Closed);
        QCOMPARE(w.grid->rowCount(), 0);
        QCOMPARE(buttonStates(w),
                 QStringLiteral("panel:0 grid:0 tambah:VD edit:VD simpan:H batal:H hapus:VD keluar:VE"));
        click(&w, QStringLiteral("Keluar"));
        QVERIFY(!w.isVisible());
        QCOMPARE(lost.count(), 1);
        // A fresh connection checks that PUTUS was never stored.
        auto other = t.connectAgain(QStringLiteral("check"));
        QCOMPARE(count(*other, QStringLiteral("select count(*) from tmthnpelajaran where thnpelajaran='PUTUS'")), 0);
    }

    void failedSaveKeepsTheRowInInsert() {
        FakeDialogs dialogs;
        TestDatabase t(TestDatabase::Role::Owner);
        db::RunCommand(t.db(),
                       QStringLiteral("alter table tmthnpelajaran add constraint no_x check (thnpelajaran<>'X')"));
        Tfmthnpelajaran w(t.db());
        w.show();
        click(&w, QStringLiteral("Tambah"));
        typeInto(yearBox(w), QStringLiteral("X"));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
        // The error text carries the database's own message, here naming the constraint.
        QVERIFY(dialogs.texts(QStringLiteral("error")).first().contains(QLatin1String("no_x")));
        QCOMPARE(w.state(), MasterEditor::State::Inserting);
        // The refused text stays in the box so the user can correct it.
        QCOMPARE(yearBox(w)->text(), QStringLiteral("X"));
        typeInto(yearBox(w), QStringLiteral("2026/2027"));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(w.state(), MasterEditor::State::Browsing);
        QCOMPARE(listed(w), QStringList{QStringLiteral("2026/2027")});
    }

    // Edit + Simpan with only the name changed: every other column is written back as it was.
    void editingWritesBackWhatTheUserLeftAlone_data() {
        QTest::addColumn<QVariant>("tgl");
        QTest::addColumn<QVariant>("jumlah");
        QTest::addColumn<QVariant>("kodekelas");
        const QVariant none;
        QTest::newRow("all empty") << none << none << none;
        QTest::newRow("all filled") << QVariant(QDate(2026, 1, 5)) << QVariant(1250000.0) << QVariant(qlonglong(2));
        // 1250.5 must keep its cents through the money box.
        QTest::newRow("amount with cents") << none << QVariant(1250.5) << none;
        // 99 is not a class in tmkelas, so the look-up has nothing to show, yet the key must be
        // written back unchanged.
        QTest::newRow("class no longer listed") << none << QVariant(0.0) << QVariant(qlonglong(99));
        // Key 0 and a null amount must also come back exactly as they were.
        QTest::newRow("placeholder class") << QVariant(QDate(2026, 1, 5)) << none << QVariant(qlonglong(0));
    }
    void editingWritesBackWhatTheUserLeftAlone() {
        QFETCH(QVariant, tgl);
        QFETCH(QVariant, jumlah);
        QFETCH(QVariant, kodekelas);
        FakeDialogs dialogs;
        TestDatabase t(TestDatabase::Role::Owner);
        Ledger ledger(t.db());
        Ledger::addRow(t.db(), tgl, jumlah, kodekelas);
        MasterEditor w(t.db(), ledger.config());
        w.show();
        click(&w, QStringLiteral("Edit"));
        QCOMPARE(w.state(), MasterEditor::State::Editing);
        // A row without a date shows none rather than today.
        const auto* date = static_cast<DateBox*>(w.input(QStringLiteral("tgl")));
        QCOMPARE(date->text(),
                 tgl.isNull() ? DateBox::noDateText() : tgl.toDate().toString(QStringLiteral("dd/MM/yyyy")));
        // Only the name is changed; every other box is left as loaded.
        typeInto(lineBox(w, QStringLiteral("nama")), QStringLiteral("Budi Santoso"));
        click(&w, QStringLiteral("Simpan"));
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(w.state(), MasterEditor::State::Browsing);

        const QSqlRecord row = Ledger::row(t.db());
        QCOMPARE(row.value(QStringLiteral("nama")).toString(), QStringLiteral("Budi Santoso"));
        QCOMPARE(row.isNull(QStringLiteral("tgl")), tgl.isNull());
        QCOMPARE(row.value(QStringLiteral("tgl")).toDate(), tgl.toDate());
        QCOMPARE(row.isNull(QStringLiteral("jumlah")), jumlah.isNull());
        QCOMPARE(row.value(QStringLiteral("jumlah")).toDouble(), jumlah.toDouble());
        QCOMPARE(row.isNull(QStringLiteral("kodekelas")), kodekelas.isNull());
        QCOMPARE(row.value(QStringLiteral("kodekelas")).toLongLong(), kodekelas.toLongLong());
        // The password box was left empty, so the stored password stays.
        QCOMPARE(row.value(QStringLiteral("pwd")).toString(), QStringLiteral("lama"));
    }

    // What the user does change in those boxes is written; a new row is still dated today.
    void editingWritesWhatTheUserChanged() {
        FakeDialogs dialogs;
        TestDatabase t(TestDatabase::Role::Owner);
        Ledger ledger(t.db());
        // No date, no amount, and a class key that tmkelas lacks.
        Ledger::addRow(t.db(), QVariant(), QVariant(), qlonglong(99));
        MasterEditor w(t.db(), ledger.config());
        w.show();
        // Waits until the window is shown, so key presses reach the look-up box.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        click(&w, QStringLiteral("Edit"));
        static_cast<DateBox*>(w.input(QStringLiteral("tgl")))->setDate(QDate(2026, 3, 4)); // a calendar pick
        // The dot is read as a thousands separator, so "7.500" is stored as 7500.
        typeInto(lineBox(w, QStringLiteral("jumlah")), QStringLiteral("7.500"));
        auto* kelas = static_cast<LookupBox*>(w.input(QStringLiteral("kodekelas")));
        kelas->setFocus();
        QTest::keyClick(kelas, Qt::Key_Down); // the placeholder
        QTest::keyClick(kelas, Qt::Key_Down); // "VII A"
        click(&w, QStringLiteral("Simpan"));
        QSqlRecord row = Ledger::row(t.db());
        QCOMPARE(row.value(QStringLiteral("tgl")).toDate(), QDate(2026, 3, 4));
        QCOMPARE(row.value(QStringLiteral("jumlah")).toDouble(), 7500.0);
        QCOMPARE(row.value(QStringLiteral("kodekelas")).toLongLong(), 1);

        click(&w, QStringLiteral("Tambah"));
        // A new row starts at today's date, unlike an edited row whose date is null.
        QCOMPARE(static_cast<DateBox*>(w.input(QStringLiteral("tgl")))->value(), QDate::currentDate());
        typeInto(lineBox(w, QStringLiteral("nama")), QStringLiteral("Citra"));
        click(&w, QStringLiteral("Simpan"));
        row = Ledger::row(t.db(), 2);
        QCOMPARE(row.value(QStringLiteral("tgl")).toDate(), QDate::currentDate());
        QCOMPARE(row.value(QStringLiteral("jumlah")).toDouble(), 0.0);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A typed password is never stored in clear: without the window's hashing step the column is not
    // written at all, and an empty box keeps the stored password.
    void passwordIsNeverStoredInClear_data() {
        QTest::addColumn<bool>("hashed");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        // Without a hashing step the typed text is dropped: the edit keeps "lama", and a new row
        // gets null.
        QTest::newRow("no hashing step, edit") << false << "Edit"
                                               << "rahasia" << QVariant(QStringLiteral("lama"));
        QTest::newRow("no hashing step, new row") << false << "Tambah"
                                                  << "rahasia" << QVariant();
        QTest::newRow("hashed, edit") << true << "Edit"
                                      << "rahasia" << QVariant(QStringLiteral("h:rahasia"));
        // An empty box on edit keeps the stored password instead of hashing an empty string.
        QTest::newRow("hashed, edit, empty box keeps it") << true << "Edit"
                                                          << "" << QVariant(QStringLiteral("lama"));
        QTest::newRow("hashed, new row") << true << "Tambah"
                                         << "rahasia" << QVariant(QStringLiteral("h:rahasia"));
    }
    void passwordIsNeverStoredInClear() {
        QFETCH(bool, hashed);
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        FakeDialogs dialogs;
        TestDatabase t(TestDatabase::Role::Owner);
        Ledger ledger(t.db());
        Ledger::addRow(t.db(), QVariant(), QVariant(), QVariant());
        MasterEditor w(t.db(), ledger.config(hashed));
        w.show();
        click(&w, action);
        typeInto(lineBox(w, QStringLiteral("nama")), QStringLiteral("Dewi"));
        typeInto(lineBox(w, QStringLiteral("pwd")), typed);
        click(&w, QStringLiteral("Simpan"));
        QVERIFY(dialogs.messages.isEmpty());
        // Tambah adds a second row with key 2 beside the one addRow made.
        const QSqlRecord row = Ledger::row(t.db(), action == QLatin1String("Edit") ? 1 : 2);
        QCOMPARE(row.value(QStringLiteral("nama")).toString(), QStringLiteral("Dewi"));
        QCOMPARE(row.isNull(QStringLiteral("pwd")), stored.isNull());
        QCOMPARE(row.value(QStringLiteral("pwd")).toString(), stored.toString());
    }

    // Another workstation deleted the row while it was edited here: Simpan says so and stays in edit,
    // also when the window writes the boxes itself.
    void savingARowDeletedElsewhereSaysSo_data() {
        QTest::addColumn<bool>("stored");
        QTest::newRow("boxes written here") << true;
        QTest::newRow("nothing written here") << false;
    }
    void savingARowDeletedElsewhereSaysSo() {
        QFETCH(bool, stored);
        FakeDialogs dialogs;
        TestDatabase t(TestDatabase::Role::Owner);
        const qint64 key = addYear(t.db(), QStringLiteral("2026/2027"));
        // The config is built from the school-year window's catalogue, and stored is toggled on
        // its first field for each case.
        editor::Config config = editor::catalogueConfig(Tfmthnpelajaran::catalogue());
        config.fields[0].stored = stored;
        MasterEditor w(t.db(), config);
        w.show();
        click(&w, QStringLiteral("Edit"));
        // A second connection deletes the row after Edit has read it.
        auto other = t.connectAgain(QStringLiteral("other"));
        db::RunCommand(*other, QStringLiteral("delete from tmthnpelajaran where kode=:k"),
                       {{QStringLiteral("k"), key}});
        typeInto(yearBox(w), QStringLiteral("2027/2028"));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(dialogs.texts(QStringLiteral("error")),
                 QStringList{QStringLiteral("Data tidak ditemukan lagi; mungkin sudah dihapus dari komputer lain.")});
        QCOMPARE(w.state(), MasterEditor::State::Editing);
        QCOMPARE(yearBox(w)->text(), QStringLiteral("2027/2028"));
        // The failed Simpan must not bring the row back.
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from tmthnpelajaran where kode<>0")), 0);
    }

    // Two desks edit the same row. A saves the name while B, which read the row before, changes the amount:
    // B writes only the amount and A's name stays. Then both change the name: B is told, its box shows A's
    // name, the row stays in edit and nothing is overwritten; saved again, B's name is stored.
    void twoDesksEditingOneRowKeepEachOthersChanges() {
        FakeDialogs dialogs;
        TestDatabase t(TestDatabase::Role::Owner);
        Ledger ledger(t.db());
        Ledger::addRow(t.db(), QDate(2026, 1, 5), 1000.0, qlonglong(1));
        auto other = t.connectAgain(QStringLiteral("desk2"));
        MasterEditor a(t.db(), ledger.config());
        // b runs on its own connection to the same database, as a second desk.
        MasterEditor b(*other, ledger.config());
        a.show();
        b.show();
        click(&a, QStringLiteral("Edit"));
        click(&b, QStringLiteral("Edit"));
        typeInto(lineBox(a, QStringLiteral("nama")), QStringLiteral("Budi Santoso"));
        click(&a, QStringLiteral("Simpan"));
        // "2.500" is read as 2500.
        typeInto(lineBox(b, QStringLiteral("jumlah")), QStringLiteral("2.500"));
        // b writes only the amount it changed, so a's name survives and no message is raised.
        click(&b, QStringLiteral("Simpan"));
        QVERIFY(dialogs.messages.isEmpty());
        QSqlRecord row = Ledger::row(t.db());
        QCOMPARE(row.value(QStringLiteral("nama")).toString(), QStringLiteral("Budi Santoso"));
        QCOMPARE(row.value(QStringLiteral("jumlah")).toDouble(), 2500.0);

        click(&a, QStringLiteral("Edit"));
        click(&b, QStringLiteral("Edit"));
        typeInto(lineBox(a, QStringLiteral("nama")), QStringLiteral("Budi A"));
        click(&a, QStringLiteral("Simpan"));
        typeInto(lineBox(b, QStringLiteral("nama")), QStringLiteral("Budi B"));
        click(&b, QStringLiteral("Simpan"));
        // b changed the same column as a after reading the older value. The save is refused, and
        // the message names the field that clashed by its caption.
        QCOMPARE(dialogs.texts(QStringLiteral("warning")),
                 QStringList{QStringLiteral("Data sudah diubah di komputer lain: Nama")});
        QCOMPARE(b.state(), MasterEditor::State::Editing);
        // b's box now shows a's value, so the user sees what they would overwrite.
        QCOMPARE(lineBox(b, QStringLiteral("nama"))->text(), QStringLiteral("Budi A"));
        QCOMPARE(Ledger::row(t.db()).value(QStringLiteral("nama")).toString(), QStringLiteral("Budi A"));
        // Typed again over the refreshed value, the save goes through because b now holds the
        // current row.
        typeInto(lineBox(b, QStringLiteral("nama")), QStringLiteral("Budi B"));
        click(&b, QStringLiteral("Simpan"));
        QCOMPARE(b.state(), MasterEditor::State::Browsing);
        row = Ledger::row(t.db());
        QCOMPARE(row.value(QStringLiteral("nama")).toString(), QStringLiteral("Budi B"));
        QCOMPARE(row.value(QStringLiteral("jumlah")).toDouble(), 2500.0);
    }

    // Esc while adding or editing acts as "Batal" and the window stays; the close button waits for
    // Simpan or Batal. While browsing, Esc closes the window as "Keluar" does.
    void escapeCancelsTheRowAndKeepsTheWindow_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("adding") << "Tambah";
        QTest::newRow("editing") << "Edit";
    }
    void escapeCancelsTheRowAndKeepsTheWindow() {
        QFETCH(QString, action);
        FakeDialogs dialogs;
        TestDatabase t(TestDatabase::Role::Owner);
        addYear(t.db(), QStringLiteral("2026/2027"));
        Tfmthnpelajaran w(t.db());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        click(&w, action);
        // Records which entry state this data row reached, Inserting or Editing.
        const MasterEditor::State editing = w.state();
        typeInto(yearBox(w), QStringLiteral("2099/2100"));
        // close() returns false while a row is open, and the window keeps the typed text.
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(w.state(), editing);
        QCOMPARE(yearBox(w)->text(), QStringLiteral("2099/2100"));

        // Esc in a box cancels the row as Batal does.
        QTest::keyClick(yearBox(w), Qt::Key_Escape);
        QVERIFY(w.isVisible());
        QCOMPARE(w.state(), MasterEditor::State::Browsing);
        QCOMPARE(listed(w), QStringList{QStringLiteral("2026/2027")});
        QCOMPARE(buttonStates(w),
                 QStringLiteral("panel:0 grid:1 tambah:VE edit:VE simpan:H batal:H hapus:VE keluar:VE"));

        // Esc on the grid while browsing closes the window, rejected as Keluar would.
        QTest::keyClick(w.grid->view(), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void aButtonShownWithoutActionDoesNothing() {
        FakeDialogs dialogs;
        TestDatabase t(TestDatabase::Role::Owner);
        addYear(t.db(), QStringLiteral("2026/2027"));
        editor::Config config = editor::catalogueConfig(Tfmthnpelajaran::catalogue());
        // ShownOnly shows Hapus, enabled but with no action behind it. Absent leaves Tambah off
        // the window.
        config.hapus = editor::ButtonUse::ShownOnly;
        config.tambah = editor::ButtonUse::Absent;
        MasterEditor w(t.db(), config);
        w.show();
        QVERIFY(!w.addButton->isVisible());
        QVERIFY(w.deleteButton->isVisible() && w.deleteButton->isEnabled());
        // The click asks nothing and deletes nothing.
        click(&w, QStringLiteral("Hapus"));
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(listed(w).size(), 1);
    }
};

KALVORO_TEST_CLASS(MasterEditorTest)
#include "tst_mastereditor.moc"
