/*
 * Drives the fee catalogue windows through their buttons, drop-downs and keys, the way a user
 * would. Each test runs over a fresh database holding CatalogueSchool. The tests check two things:
 * the message texts recorded by FakeDialogs, and the rows that end up stored. Office opens the
 * data module's connection before the school rows are written through it. pick, selectRow, column
 * and shown move through and read lookups and grids. Two tests open extra connections: one thread
 * holds an uncommitted insert to race a save, and one connection ends the module's server session.
 */
#include "admin/core/tfmodul.h"
#include "admin/core/useraccounts.h"
#include "admin/fees/feecatalogue.h"
#include "admin/fees/feewindows.h"
#include "admin/fees/tfduplikatsettingpembayaran.h"
#include "admin/fees/tfmjenispembayaran.h"
#include "admin/fees/tfmuraianpembayaran.h"
#include "admin/fees/tfspembayaran.h"
#include "admin/fees/tfspembayaranpersiswa.h"
#include "common/datagrid.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "common/ribbon.h"
#include "database/database.h"
#include "database/keys.h"
#include "database/queries.h"
#include "tests/fees/catalogueschool.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <chrono>
#include <future>
#include <thread>

using namespace testsupport;
using namespace cataloguetest;

namespace cataloguewindowstest {
// Opens the module's connection with the test database's settings and returns it. This lets a
// member initialiser build the school on an open connection.
db::Database& opened(Tfmodul& modul, TestDatabase& t) {
    modul.Connection.open(t.settings());
    return modul.Connection;
}

// The data module connected to a fresh database holding the small school.
struct Office {
    // Members are built in declaration order. The database must exist before the module connects
    // to it, and the module must be connected before the school inserts its rows, so this order
    // must be kept.
    TestDatabase t;
    Tfmodul modul;
    CatalogueSchool s{opened(modul, t)};
    db::Database& d() { return modul.Connection; }
};

// Returns the first column of the first row as a whole number. The tests also use it to read
// single amounts, for example a besar of 125000.
qint64 count(db::Database& d, const QString& sql, const db::Params& params = {}) {
    return db::queryValue(d, sql, params).toLongLong();
}

// The cast assumes the input for that column is a QLineEdit; nothing checks the widget's type.
QLineEdit* textBox(MasterEditor& w, const char* column) {
    return static_cast<QLineEdit*>(w.input(QLatin1String(column)));
}
// Same as textBox; the input for the column is assumed to be a LookupBox.
LookupBox* lookup(MasterEditor& w, const char* column) {
    return static_cast<LookupBox*>(w.input(QLatin1String(column)));
}

// Picks the entry showing `text` from a drop-down with the keyboard, as a user does.
void pick(LookupBox* box, const QString& text) {
    // Key presses go to the focused widget, so the box takes focus first.
    box->setFocus();
    // findText returns -1 when no entry shows the text, and the check below then fails. A failed
    // check ends only this helper, not the calling test.
    const int target = box->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    // Home goes to the first entry, then one Down per step. For a target of 2: Home, then Down,
    // then Down reaches entry 2.
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < target; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), text);
}

// Makes the first row whose value equals the given value the current row, comparing by QVariant
// equality. The test fails if no row matches.
void selectRow(DataGrid* grid, const QString& field, const QVariant& value) {
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->value(row, field) == value) {
            grid->setCurrentRow(row);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no row with %1 = %2").arg(field, value.toString())));
}

// Stored values as text, such as keys, for comparing with QString::number.
QStringList column(DataGrid* grid, const QString& field) {
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row)
        out << grid->value(row, field).toString();
    return out;
}

// A column as the user reads it.
QStringList shown(DataGrid* grid, const QString& field) {
    // Reads the displayed text, with the grid's own formatting. A stored 110000 reads as
    // "110.000".
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row)
        out << grid->text(row, grid->columnOf(field));
    return out;
}
} // namespace cataloguewindowstest

using namespace cataloguewindowstest;

class CatalogueWindowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Kind choices: none, one, switched; a new row never inherits the kind of the row edited before.
    void feeTypeKindsAndAccount() {
        FakeDialogs dialogs;
        Office o;
        Tfmjenispembayaran w(o.modul);
        w.show();
        // The two fee types come from CatalogueSchool.
        QCOMPARE(column(w.grid, QStringLiteral("jenispembayaran")),
                 (QStringList{QStringLiteral("SPP"), QStringLiteral("Uang Gedung")}));

        click(&w, QStringLiteral("Tambah"));
        // Spaces only count as an empty name: the save is refused and the window stays in
        // Inserting.
        typeInto(textBox(w, "jenispembayaran"), QStringLiteral("   "));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Isikan Dahulu Jenis Pembayaran")});
        QCOMPARE(w.state(), MasterEditor::State::Inserting);
        pick(lookup(w, "koderoot3"), QStringLiteral("Pendapatan SPP"));
        typeInto(textBox(w, "jenispembayaran"), QStringLiteral("Infaq"));
        QTest::mouseClick(w.voluntaryChoice, Qt::LeftButton);
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(w.state(), MasterEditor::State::Browsing);

        const QString stored = QStringLiteral(
            "select koderoot3, isbulanan, isangsuran, isperitem, issukarela, isdelete from tmjenispembayaran "
            "where jenispembayaran=:n");
        // Joins the stored flags of the named type with spaces. If no row matches, value(0) gives
        // an empty record and the result is an empty string.
        const auto row = [&](const QString& name) {
            const QSqlRecord r = db::queryRows(o.d(), stored, {{QStringLiteral("n"), name}}).value(0);
            QStringList cells;
            for (int i = 0; i < r.count(); ++i)
                cells << r.value(i).toString();
            return cells.join(QLatin1Char(' '));
        };
        // The account key is followed by the flags; only issukarela is true, from the voluntary
        // choice.
        QCOMPARE(row(QStringLiteral("Infaq")), QStringLiteral("%1 false false false true false").arg(o.s.account));

        // Editing shows the stored kind; "Tambah" afterwards starts with none.
        selectRow(w.grid, QStringLiteral("jenispembayaran"), QStringLiteral("Infaq"));
        click(&w, QStringLiteral("Edit"));
        QVERIFY(w.voluntaryChoice->isChecked());
        QCOMPARE(lookup(w, "koderoot3")->currentText(), QStringLiteral("Pendapatan SPP"));
        click(&w, QStringLiteral("Batal"));
        click(&w, QStringLiteral("Tambah"));
        // None of the four kind buttons keeps the choice shown for the previously edited row.
        for (QRadioButton* choice : {w.monthlyChoice, w.installmentChoice, w.perItemChoice, w.voluntaryChoice})
            QVERIFY(!choice->isChecked());
        typeInto(textBox(w, "jenispembayaran"), QStringLiteral("Lain-lain"));
        click(&w, QStringLiteral("Simpan"));
        // With no account picked, koderoot3 is stored as 0.
        QCOMPARE(row(QStringLiteral("Lain-lain")), QStringLiteral("0 false false false false false"));

        // Switching the kind of an existing type leaves exactly the new flag set.
        selectRow(w.grid, QStringLiteral("jenispembayaran"), QStringLiteral("Infaq"));
        click(&w, QStringLiteral("Edit"));
        QTest::mouseClick(w.perItemChoice, Qt::LeftButton);
        click(&w, QStringLiteral("Simpan"));
        // Choosing per item clears the voluntary flag and sets only isperitem.
        QCOMPARE(row(QStringLiteral("Infaq")), QStringLiteral("%1 false false true false false").arg(o.s.account));
    }

    // A fee type or item still named by tariffs, per-student amounts or journal lines is kept; an unused
    // one is removed from the table after the question.
    void inUseTypesAndItemsAreKept() {
        FakeDialogs dialogs;
        Office o;
        // The tariff puts the first fee type and its item in use.
        o.s.tariff(o.s.year1, o.s.vii, o.s.reguler, o.s.spp, o.s.sppItem, 100000);
        const qint64 ahmad = o.s.student(QStringLiteral("001"), QStringLiteral("Ahmad"), o.s.year1, o.s.viiReguler);
        // A per-student amount alone keeps the second type and item in use, even though they have
        // no tariff.
        fees::setPersonalAmount(o.d(), {ahmad, o.s.gedung, o.s.gedungItem}, 5000);
        // A journal line with fee type 0 puts only the "Makan" item in use.
        o.s.add("tdtransaksi", {{"kodejenispembayaran", 0}, {"kodeuraianpembayaran", o.s.makan}, {"debet", 1000}});
        const qint64 unusedType = o.s.add("tmjenispembayaran", {{"jenispembayaran", "Lama"}});
        const qint64 unusedItem = o.s.add("tmuraianpembayaran", {{"uraianpembayaran", "Lama"}});

        Tfmjenispembayaran types(o.modul);
        types.show();
        // For each type in use, "Hapus" first asks the question, then shows the warning.
        for (const qint64 used : {o.s.spp, o.s.gedung}) {
            selectRow(types.grid, QStringLiteral("kode"), used);
            click(&types, QStringLiteral("Hapus"));
        }
        selectRow(types.grid, QStringLiteral("kode"), unusedType);
        click(&types, QStringLiteral("Hapus"));
        const QString typeWarning =
            QStringLiteral("Jenis Pembayaran Masih Dipakai Setting Atau Transaksi, Tidak Dapat Dihapus");
        // For the unused type only the question appears, with no warning. The grid check below
        // shows it was removed.
        QCOMPARE(dialogs.texts(), (QStringList{QStringLiteral("Anda Ingin Hapus Data Jenis Pembayaran?"), typeWarning,
                                               QStringLiteral("Anda Ingin Hapus Data Jenis Pembayaran?"), typeWarning,
                                               QStringLiteral("Anda Ingin Hapus Data Jenis Pembayaran?")}));
        // Only the two types in use remain listed.
        QCOMPARE(column(types.grid, QStringLiteral("kode")),
                 (QStringList{QString::number(o.s.spp), QString::number(o.s.gedung)}));

        dialogs.clear();
        Tfmuraianpembayaran items(o.d());
        items.show();
        for (const qint64 used : {o.s.sppItem, o.s.makan, o.s.gedungItem}) {
            selectRow(items.grid, QStringLiteral("kode"), used);
            click(&items, QStringLiteral("Hapus"));
        }
        selectRow(items.grid, QStringLiteral("kode"), unusedItem);
        click(&items, QStringLiteral("Hapus"));
        // There is one warning for each of the three items in use; the unused item is removed
        // without one.
        QCOMPARE(dialogs.texts(QStringLiteral("warning")),
                 QStringList(3, QStringLiteral("Uraian Pembayaran Masih Dipakai Setting Atau Transaksi, Tidak Dapat "
                                               "Dihapus")));
        // kode 0 is left out of the count, so the 3 counted are the three items in use.
        QCOMPARE(count(o.d(), QStringLiteral("select count(*) from tmuraianpembayaran where kode<>0")), 3);
    }

    // Fee items: the description is required, the account number is not.
    void feeItemNeedsADescription() {
        FakeDialogs dialogs;
        Office o;
        Tfmuraianpembayaran w(o.d());
        w.show();
        // The three items from CatalogueSchool.
        QCOMPARE(w.grid->rowCount(), 3);
        click(&w, QStringLiteral("Tambah"));
        // An account number alone is refused; the warning names the missing description.
        typeInto(textBox(w, "norek"), QStringLiteral("4104.01"));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Isikan Dahulu Uraian Pembayaran")});
        typeInto(textBox(w, "uraianpembayaran"), QStringLiteral("Seragam"));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(w.grid->rowCount(), 4);
        // The account number is stored exactly as typed, "4104.01".
        QCOMPARE(db::queryRows(o.d(), QStringLiteral("select norek, isdelete from tmuraianpembayaran "
                                                     "where uraianpembayaran='Seragam'"))
                     .value(0)
                     .value(0)
                     .toString(),
                 QStringLiteral("4104.01"));
    }

    // The first missing choice is named, in the order class, major, fee type, item; nothing is saved.
    void tariffNeedsEveryChoice_data() {
        // chosen is how many of the four lookups are filled, in list order. For chosen 2, class
        // and major are picked, so the warning names the fee type.
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("warning");
        QTest::newRow("nothing") << 0 << "Isikan Dahulu Kelas";
        QTest::newRow("class") << 1 << "Isikan Dahulu Jurusan";
        QTest::newRow("class, major") << 2 << "Isikan Dahulu Jenis Pembayaran";
        QTest::newRow("class, major, type") << 3 << "Isikan Dahulu Uraian Pembayaran";
    }
    void tariffNeedsEveryChoice() {
        QFETCH(int, chosen);
        QFETCH(QString, warning);
        FakeDialogs dialogs;
        Office o;
        Tfspembayaran w(o.modul, o.s.year2);
        w.show();
        click(&w, QStringLiteral("Tambah"));
        const QList<std::pair<const char*, QString>> choices{{"kodekelas", QStringLiteral("VII")},
                                                             {"kodejurusan", QStringLiteral("Reguler")},
                                                             {"kodejenispembayaran", QStringLiteral("SPP")},
                                                             {"kodeuraianpembayaran", QStringLiteral("SPP")}};
        for (int i = 0; i < chosen; ++i)
            pick(lookup(w, choices[i].first), choices[i].second);
        // The amount is always typed, so only the missing choices can cause the refusal.
        typeInto(static_cast<QLineEdit*>(w.input(QStringLiteral("besar"))), QStringLiteral("100000"));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(dialogs.texts(), QStringList{warning});
        QCOMPARE(w.state(), MasterEditor::State::Inserting);
        // kode 0 is left out; no tariff was stored.
        QCOMPARE(count(o.d(), QStringLiteral("select count(*) from tspembayaran where kode<>0")), 0);
    }

    // The list holds the login year's tariffs only; a new one is stored in that year with its amount; a
    // second tariff for the same class, major, type and item is refused, the row itself may be edited.
    void tariffsOfTheLoginYear() {
        FakeDialogs dialogs;
        Office o;
        o.s.tariff(o.s.year1, o.s.vii, o.s.reguler, o.s.spp, o.s.sppItem, 100000);
        const qint64 own = o.s.tariff(o.s.year2, o.s.vii, o.s.reguler, o.s.spp, o.s.sppItem, 110000);
        // The window is opened with year2 as the login year.
        Tfspembayaran w(o.modul, o.s.year2);
        w.show();
        // The year1 tariff has the same class, major, type and item, but it is not listed.
        QCOMPARE(column(w.grid, QStringLiteral("kode")), QStringList{QString::number(own)});
        QCOMPARE(w.grid->text(0, w.grid->columnOf(QStringLiteral("jurusan"))), QStringLiteral("Reguler"));
        QCOMPARE(w.grid->text(0, w.grid->columnOf(QStringLiteral("besar"))), QStringLiteral("110.000"));

        // These four choices match the listed row, so the save is refused as a duplicate.
        click(&w, QStringLiteral("Tambah"));
        pick(lookup(w, "kodekelas"), QStringLiteral("VII"));
        pick(lookup(w, "kodejurusan"), QStringLiteral("Reguler"));
        pick(lookup(w, "kodejenispembayaran"), QStringLiteral("SPP"));
        pick(lookup(w, "kodeuraianpembayaran"), QStringLiteral("SPP"));
        typeInto(static_cast<QLineEdit*>(w.input(QStringLiteral("besar"))), QStringLiteral("125000"));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral(
                                      "Setting Pembayaran Untuk Kelas, Jurusan, Jenis Dan Uraian Ini Sudah Ada")});
        QCOMPARE(w.state(), MasterEditor::State::Inserting);

        // Changing only the item makes the combination new. The amount 125000 typed before is
        // saved with it.
        pick(lookup(w, "kodeuraianpembayaran"), QStringLiteral("Makan"));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(w.state(), MasterEditor::State::Browsing);
        QCOMPARE(w.grid->rowCount(), 2);
        // The new row is stored in the login year, year2.
        QCOMPARE(db::queryRows(o.d(),
                               QStringLiteral("select kodethnpelajaran, besar, isdelete from tspembayaran "
                                              "where kodeuraianpembayaran=:u"),
                               {{QStringLiteral("u"), o.s.makan}})
                     .value(0)
                     .value(0)
                     .toLongLong(),
                 o.s.year2);
        QCOMPARE(count(o.d(), QStringLiteral("select besar from tspembayaran where kodeuraianpembayaran=:u"),
                       {{QStringLiteral("u"), o.s.makan}}),
                 125000);

        dialogs.clear();
        // Saving the row's own combination is not counted as a duplicate, so no message appears.
        selectRow(w.grid, QStringLiteral("kode"), own);
        click(&w, QStringLiteral("Edit"));
        typeInto(static_cast<QLineEdit*>(w.input(QStringLiteral("besar"))), QStringLiteral("115000"));
        click(&w, QStringLiteral("Simpan"));
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(
            count(o.d(), QStringLiteral("select besar from tspembayaran where kode=:k"), {{QStringLiteral("k"), own}}),
            115000);
    }

    // The per-student window end to end: find the student, open the line, set the amount (an empty box is
    // refused), set it again (same row), remove it (the tariff shows again).
    void perStudentAmountReplacesTheTariff() {
        FakeDialogs dialogs;
        Office o;
        o.s.tariff(o.s.year1, o.s.vii, o.s.reguler, o.s.spp, o.s.sppItem, 100000);
        o.s.tariff(o.s.year1, o.s.vii, o.s.reguler, o.s.spp, o.s.makan, 300000);
        o.s.tariff(o.s.year2, o.s.viii, o.s.reguler, o.s.spp, o.s.sppItem, 120000);
        // The name contains an apostrophe, so the search below must handle a quote inside the
        // search text.
        const qint64 ahmad = o.s.student(QStringLiteral("001"), QStringLiteral("Ahmad O'Neil"), o.s.year1,
                                         o.s.viiReguler, QStringLiteral("Jl. Kenanga 2"));
        // count is used here to fetch the student key of that enrolment.
        const qint64 siswa = count(o.d(), QStringLiteral("select kodesiswa from tperiode where kode=:p"),
                                   {{QStringLiteral("p"), ahmad}});
        // A second enrolment of the same student, in year2 and class VIII Reguler.
        o.s.enrol(siswa, o.s.year2, o.s.viiiReguler);
        o.s.student(QStringLiteral("002"), QStringLiteral("Budi"), o.s.year1, o.s.viiTahfidz);

        Tfspembayaranpersiswa w(o.d());
        w.show();
        // The list shows this student's two enrolments and the other student's one.
        QCOMPARE(w.studentGrid->rowCount(), 3); // every year's enrolments
        // Lower-case text still finds the capitalised name. Both enrolments of the student match,
        // so two rows are left.
        typeInto(w.searchBox, QStringLiteral("o'neil"));
        QTest::keyClick(w.searchBox, Qt::Key_Return);
        QCOMPARE(w.studentGrid->rowCount(), 2);
        // Searching by address through the "Cari" button gives the same two rows.
        typeInto(w.searchBox, QStringLiteral("kenanga"));
        click(&w, QStringLiteral("Cari"));
        QCOMPARE(w.studentGrid->rowCount(), 2);

        // Keyboard: down into the list, to the 2025/2026 row, Enter opens its fee lines.
        w.searchBox->setFocus();
        // Down in the search box moves focus into the list; a further Down moves one row.
        QTest::keyClick(w.searchBox, Qt::Key_Down);
        QTest::keyClick(w.studentGrid->view(), Qt::Key_Down);
        // The selected row is the first-year enrolment.
        QCOMPARE(w.studentGrid->value(QStringLiteral("kodeperiode")).toLongLong(), ahmad);
        QTest::keyClick(w.studentGrid->view(), Qt::Key_Return);
        QVERIFY(w.onLinesPage());
        QCOMPARE(w.nameBox->text(), QStringLiteral("Ahmad O'Neil"));
        // No per-student amount exists yet, so each line shows its tariff.
        QCOMPARE(shown(w.lineGrid, QStringLiteral("besarpersiswa")),
                 (QStringList{QStringLiteral("100.000"), QStringLiteral("300.000")}));

        const QString amounts = QStringLiteral("select kode, besar from tspembayaranpersiswa");
        // `before`: the amount the dialog shows on opening, -1 for an empty box.
        const auto setAmount = [&](const QString& typed, double before) {
            ModalScript script([&](QDialog& d) {
                auto& dialog = dynamic_cast<Tfsbesarpembayaranpersiswa1&>(d);
                QCOMPARE(dialog.itemBox->text(), QStringLiteral("SPP"));
                QCOMPARE(dialog.amountBox->isEmpty(), before < 0);
                if (before < 0) {
                    click(&dialog, QStringLiteral("Simpan"));
                    QCOMPARE(dialog.result(), int(QDialog::Rejected)); // refused, still open
                } else {
                    QCOMPARE(dialog.amountBox->value(), before);
                }
                typeInto(dialog.amountBox, typed);
                QTest::keyClick(dialog.amountBox, Qt::Key_Return);
            });
            w.lineGrid->setCurrentRow(0);
            QTest::keyClick(w.lineGrid->view(), Qt::Key_Return);
        };
        setAmount(QStringLiteral("50000"), -1);
        // The single warning comes from pressing "Simpan" on the empty box.
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Isikan Dahulu Besar Pembayaran")});
        QCOMPARE(shown(w.lineGrid, QStringLiteral("besarpersiswa")),
                 (QStringList{QStringLiteral("50.000"), QStringLiteral("300.000")}));
        // On the second opening the box shows the stored 50000.
        setAmount(QStringLiteral("60000"), 50000);
        // Saving again updates the one row instead of adding a second.
        QCOMPARE(db::queryRows(o.d(), amounts).size(), 1);
        QCOMPARE(shown(w.lineGrid, QStringLiteral("besarpersiswa")).first(), QStringLiteral("60.000"));

        dialogs.clear();
        // The first question is answered no and the second yes. The first "Hapus" therefore keeps
        // the row and the second removes it.
        dialogs.answers = {false, true};
        click(&w, QStringLiteral("Hapus"));
        QCOMPARE(db::queryRows(o.d(), amounts).size(), 1);
        click(&w, QStringLiteral("Hapus"));
        QCOMPARE(dialogs.texts(), QStringList(2, QStringLiteral("Anda Ingin Hapus?")));
        QVERIFY(db::queryRows(o.d(), amounts).isEmpty());
        // With the amount removed, the tariffs show again.
        QCOMPARE(shown(w.lineGrid, QStringLiteral("besarpersiswa")),
                 (QStringList{QStringLiteral("100.000"), QStringLiteral("300.000")}));

        // Esc goes back to the list; the 2026/2027 enrolment shows that year's line.
        QTest::keyClick(w.lineGrid->view(), Qt::Key_Escape);
        // Esc returns to the student list and leaves the window open.
        QVERIFY(!w.onLinesPage());
        QVERIFY(w.isVisible());
        w.studentGrid->setCurrentRow(0);
        click(&w, QStringLiteral("Edit"));
        // The single 120.000 line is the year2 tariff for VIII Reguler, so row 0 is the year2
        // enrolment.
        QCOMPARE(shown(w.lineGrid, QStringLiteral("besarpersiswa")), QStringList{QStringLiteral("120.000")});
    }

    // Two desks add the same tariff at once, the worst way round: the other desk has stored its row (not
    // yet committed) when this desk presses "Simpan". This desk waits for it, then finds the duplicate and
    // refuses; one tariff is stored. An amount that is not whole rupiah is refused before anything is asked.
    void twoDesksCannotSaveOneTariffTwice() {
        FakeDialogs dialogs;
        Office o;
        Tfspembayaran w(o.modul, o.s.year2);
        w.show();
        click(&w, QStringLiteral("Tambah"));
        pick(lookup(w, "kodekelas"), QStringLiteral("VII"));
        pick(lookup(w, "kodejurusan"), QStringLiteral("Reguler"));
        pick(lookup(w, "kodejenispembayaran"), QStringLiteral("SPP"));
        pick(lookup(w, "kodeuraianpembayaran"), QStringLiteral("SPP"));
        auto* amount = static_cast<QLineEdit*>(w.input(QStringLiteral("besar")));
        // "150.00" is not a whole rupiah amount. The warning comes from MoneyBox, and the window
        // stays in Inserting with nothing stored.
        typeInto(amount, QStringLiteral("150.00"));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(dialogs.texts(), QStringList{MoneyBox::unreadableText(QStringLiteral("150.00"))});
        QCOMPARE(w.state(), MasterEditor::State::Inserting);
        // This form raises no unreadable-amount message; the only message below is the duplicate
        // warning.
        typeInto(amount, QStringLiteral("Rp 150.000"));
        dialogs.clear();

        // Set once the other desk's row is inserted but not yet committed.
        std::promise<void> stored;
        std::thread otherDesk([&] {
            auto d = o.t.connectAgain(QStringLiteral("desk2"));
            db::Transaction transaction(*d);
            db::insertRow(*d, QStringLiteral("tspembayaran"),
                          {{QStringLiteral("kodethnpelajaran"), o.s.year2},
                           {QStringLiteral("kodekelas"), o.s.vii},
                           {QStringLiteral("kodejurusan"), o.s.reguler},
                           {QStringLiteral("kodejenispembayaran"), o.s.spp},
                           {QStringLiteral("kodeuraianpembayaran"), o.s.sppItem},
                           {QStringLiteral("besar"), 140000.0}});
            stored.set_value();
            // Keeps the transaction open while this desk's save runs. The save has to wait for the
            // commit before it can see the duplicate.
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            transaction.commit();
        });
        // The click happens only after the other desk's insert, which gives the race its worst
        // order.
        stored.get_future().wait();
        click(&w, QStringLiteral("Simpan"));
        otherDesk.join();
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral(
                                      "Setting Pembayaran Untuk Kelas, Jurusan, Jenis Dan Uraian Ini Sudah Ada")});
        QCOMPARE(w.state(), MasterEditor::State::Inserting);
        // The one stored tariff is the other desk's, with 140000.
        QCOMPARE(count(o.d(), QStringLiteral("select count(*) from tspembayaran where kode<>0")), 1);
        QCOMPARE(count(o.d(), QStringLiteral("select besar from tspembayaran where kode<>0")), 140000);
    }

    // "Duplikat": a year must be chosen; a login year with tariffs refuses whatever the source; from a
    // year without tariffs the run completes and creates nothing; otherwise the tariffs are copied.
    void duplicateTariffs() {
        FakeDialogs dialogs;
        Office o;
        const qint64 year3 = o.s.add("tmthnpelajaran", {{"thnpelajaran", "2027/2028"}});
        o.s.tariff(o.s.year1, o.s.vii, o.s.reguler, o.s.spp, o.s.sppItem, 100000);
        o.s.tariff(o.s.year1, o.s.viii, o.s.reguler, o.s.spp, o.s.sppItem, 120000);
        const QString tariffsOf = QStringLiteral("select count(*) from tspembayaran where kodethnpelajaran=:y");

        // The target is year3, which has no tariffs at the start.
        Tfduplikatsettingpembayaran w(o.modul, year3);
        w.show();
        QCOMPARE(w.targetYearBox->text(), QStringLiteral("2027/2028"));
        // With no source picked, the only message is the request to choose a year.
        click(&w, QStringLiteral("Duplikat"));
        // The source year2 has no tariffs: the run reports completion and year3 still has none.
        pick(w.sourceYearBox, QStringLiteral("2026/2027"));
        click(&w, QStringLiteral("Duplikat"));
        QCOMPARE(count(o.d(), tariffsOf, {{QStringLiteral("y"), year3}}), 0);
        pick(w.sourceYearBox, QStringLiteral("2025/2026"));
        click(&w, QStringLiteral("Duplikat"));
        QCOMPARE(count(o.d(), tariffsOf, {{QStringLiteral("y"), year3}}), 2);
        // year3 now holds rows, so the run is refused and the count stays at 2.
        pick(w.sourceYearBox, QStringLiteral("2026/2027"));
        click(&w, QStringLiteral("Duplikat"));
        QCOMPARE(dialogs.texts(),
                 (QStringList{QStringLiteral("Pilih Dahulu Thn Pelajaran"), QStringLiteral("Proses Create Selesai"),
                              QStringLiteral("Proses Create Selesai"),
                              QStringLiteral("Setting Pembayaran Sudah Di Duplikat")}));
        QCOMPARE(dialogs.messages.at(1).kind, QStringLiteral("information"));
        QCOMPARE(dialogs.messages.at(3).kind, QStringLiteral("warning"));
        QCOMPARE(count(o.d(), tariffsOf, {{QStringLiteral("y"), year3}}), 2);
    }

    // A connection lost while the window is open is reported, and nothing is written.
    void lostConnectionIsReported() {
        FakeDialogs dialogs;
        Office o;
        o.s.tariff(o.s.year1, o.s.vii, o.s.reguler, o.s.spp, o.s.sppItem, 100000);
        Tfspembayaranpersiswa students(o.d());
        students.show();
        Tfduplikatsettingpembayaran copy(o.modul, o.s.year2);
        copy.show();
        pick(copy.sourceYearBox, QStringLiteral("2025/2026"));
        // pg_backend_pid gives the server process of the module's connection.
        const qint64 pid = count(o.d(), QStringLiteral("select pg_backend_pid()"));
        auto other = o.t.connectAgain(QStringLiteral("killer"));
        // Ends that server process from a second connection. Both windows lose their connection
        // while they are still open.
        db::exec(*other, QStringLiteral("select pg_terminate_backend(:p)"), {{QStringLiteral("p"), pid}});

        // Each window reports the lost connection once, which gives two identical messages.
        click(&students, QStringLiteral("Cari"));
        click(&copy, QStringLiteral("Duplikat"));
        QCOMPARE(dialogs.texts(), QStringList(2, QStringLiteral("Koneksi ke server Terputus!")));
        // The count uses the second connection because the module's is closed. It finds only the
        // year1 tariff, so nothing was copied.
        QCOMPARE(count(*other, QStringLiteral("select count(*) from tspembayaran where kode<>0")), 1);
    }

    // The ribbon's commands open the catalogue windows; the tariff window works in the login year.
    void ribbonOpensTheCatalogue() {
        FakeDialogs dialogs;
        // The Desk is built with the fee windows registered.
        Desk desk(registerFeeWindows);
        CatalogueSchool s(desk.t.db());
        // The desk's own year is the login year; the school's years come after it.
        const qint64 own = s.tariff(desk.year, s.vii, s.reguler, s.spp, s.sppItem, 90000);
        s.tariff(s.year1, s.vii, s.reguler, s.spp, s.sppItem, 100000);
        useraccounts::createUser(desk.t.db(), QStringLiteral("BENDAHARA"), QStringLiteral("Bendahara"),
                                 QStringLiteral("b"));
        // The account was created in upper case and the login uses lower case; the check below
        // shows the login still succeeds.
        desk.login(QStringLiteral("bendahara"), QStringLiteral("b"));
        QVERIFY(desk.w->session.loggedIn);

        QStringList opened;
        // Records the class of each dialog the ribbon opens. For the tariff window it also checks
        // that only the login year's tariff is listed.
        ModalScript script([&](QDialog& d) {
            opened << d.metaObject()->className();
            if (auto* tariffs = qobject_cast<Tfspembayaran*>(&d))
                QCOMPARE(column(tariffs->grid, QStringLiteral("kode")), QStringList{QString::number(own)});
        });
        // Each trigger opens its window; the recorded order must match this list.
        for (const char* window : {"Tfmjenispembayaran", "Tfmuraianpembayaran", "Tfspembayaran",
                                   "Tfspembayaranpersiswa", "Tfduplikatsettingpembayaran"})
            desk.w->ribbon->command(QLatin1String(window))->trigger();
        QCOMPARE(opened, (QStringList{QStringLiteral("Tfmjenispembayaran"), QStringLiteral("Tfmuraianpembayaran"),
                                      QStringLiteral("Tfspembayaran"), QStringLiteral("Tfspembayaranpersiswa"),
                                      QStringLiteral("Tfduplikatsettingpembayaran")}));
        // None of the five windows reported an error.
        QVERIFY(dialogs.texts(QStringLiteral("error")).isEmpty());
    }
};

KALVORO_TEST_CLASS(CatalogueWindowsTest)
#include "tst_catalogue_windows.moc"
