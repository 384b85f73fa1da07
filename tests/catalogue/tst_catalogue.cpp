/*
 * Tests the catalogue editors (levels, majors, rooms, dormitory rooms, class settings and
 * accounting levels) through CatalogueDesk. seed writes fixture rows that include inactive and
 * deleted-flagged entries. The window is created through the registry and filled with fill(),
 * buttons are clicked by caption, and results are read back from the grid and from the table as
 * text. FakeDialogs records every message and supplies the answers to questions. Data-driven rows
 * pair a window class with its table, column and the expected texts.
 */
#include "admin/core/tfmodul.h"
#include "admin/core/useraccounts.h"
#include "common/headingpanel.h"
#include "common/ribbon.h"
#include "database/dberror.h"
#include "tests/catalogue/cataloguehelpers.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include <QLineEdit>

#include <QAction>
#include <QSqlRecord>
#include <QTest>

using namespace testsupport;
using namespace cataloguetest;

namespace catalogue {

// Levels (one for graduates, one flagged deleted), majors and rooms (one of each flagged deleted),
// dormitory rooms and class settings (one flagged deleted).
void seed(CatalogueDesk& d) {
    // ALUMNI has isaktif false and Lama has isdelete true. Neither may appear in the level
    // editor's list.
    d.run(QStringLiteral("insert into tmkelas (kode, kelas, isaktif, isdelete) values "
                         "(1, 'VII', true, false), (2, 'VIII', true, false), (3, 'ALUMNI', false, false), "
                         "(4, 'Lama', true, true)"));
    d.run(QStringLiteral("insert into tmjurusan (kode, jurusan, isdelete) values "
                         "(1, 'Reguler', false), (2, 'Tahfidz', false), (3, 'Bahasa', true)"));
    d.run(QStringLiteral("insert into tmruang (kode, ruang, isdelete) values "
                         "(1, 'A', false), (2, 'B', false), (3, 'Gudang', true)"));
    // The dormitory table has no isdelete column, so all three rooms are listed.
    d.run(QStringLiteral("insert into tmkamar (kode, kamar) values (1, 'Abu Bakar'), (2, 'Umar'), (3, 'Aisyah')"));
    // Class setting 3 is flagged deleted. Settings 1 and 2 point at active levels, majors and
    // rooms.
    d.run(QStringLiteral("insert into tskelas (kode, kodekelas, kodejurusan, koderuang, isdelete) values "
                         "(1, 1, 1, 1, false), (2, 2, 2, 2, false), (3, 1, 2, 1, true)"));
}

// Null when the column's input is not a LookupBox.
LookupBox* lookup(MasterEditor& w, const char* column) {
    return qobject_cast<LookupBox*>(w.input(QLatin1String(column)));
}

} // namespace catalogue

using namespace catalogue;

class CatalogueTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the window class, the grid field and the texts expected in it, in order.
    // Seeded rows flagged deleted or inactive must be missing.
    void listsLeaveOutWhatTheyDoNotEdit_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("levels: no graduates' level, nothing deleted") << "Tfmkelas"
                                                                      << "kelas" << QStringList{"VII", "VIII"};
        QTest::newRow("majors") << "Tfmjurusan"
                                << "jurusan" << QStringList{"Reguler", "Tahfidz"};
        QTest::newRow("rooms") << "Tfmruang"
                               << "ruang" << QStringList{"A", "B"};
        QTest::newRow("dormitory rooms: every row but kode 0") << "Tfmkamar"
                                                               << "kamar" << QStringList{"Abu Bakar", "Umar", "Aisyah"};
        // A class setting is shown as "level major room", built from the three referenced rows.
        QTest::newRow("class settings by their display text")
            << "Tfskelas"
            << "skelas" << QStringList{"VII Reguler A", "VIII Tahfidz B"};
    }

    void listsLeaveOutWhatTheyDoNotEdit() {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(QStringList, rows);
        FakeDialogs dialogs;
        CatalogueDesk d;
        seed(d);
        auto w = d.open(window);
        QVERIFY(w);
        QCOMPARE(gridTexts(*w, field), rows);
        // The first cell of the first row shows key 1, so the list starts with the lowest seeded
        // key.
        QCOMPARE(w->grid->text(0, 0), QStringLiteral("1"));
        // Opening an editor raises no message.
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Text made of spaces counts as empty, as the rows with "   " show.
    void emptyRequiredBoxIsRefusedAndNothingWritten_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<QString>("warning");
        QTest::newRow("level") << "Tfmkelas"
                               << "tmkelas" << true << "kelas=   "
                               << "Isikan Dahulu Kelas";
        QTest::newRow("level emptied on edit") << "Tfmkelas"
                                               << "tmkelas" << false << "kelas="
                                               << "Isikan Dahulu Kelas";
        QTest::newRow("major") << "Tfmjurusan"
                               << "tmjurusan" << true << "jurusan="
                               << "Isikan Dahulu Jurusan";
        QTest::newRow("room") << "Tfmruang"
                              << "tmruang" << true << "ruang= "
                              << "Isikan Dahulu Ruang";
        QTest::newRow("dormitory room") << "Tfmkamar"
                                        << "tmkamar" << true << "kamar="
                                        << "Isikan Dahulu Kamar";
        QTest::newRow("dormitory room emptied on edit") << "Tfmkamar"
                                                        << "tmkamar" << false << "kamar=  "
                                                        << "Isikan Dahulu Kamar";
        // An empty inputs string fills nothing, so every look-up box stays unchosen.
        QTest::newRow("class setting, nothing chosen") << "Tfskelas"
                                                       << "tskelas" << true << ""
                                                       << "Isikan Dahulu Kelas";
        // The three rows below each leave out a different box, and each gets the warning for the
        // box left out.
        QTest::newRow("class setting without a level") << "Tfskelas"
                                                       << "tskelas" << true << "kodejurusan=Reguler;koderuang=A"
                                                       << "Isikan Dahulu Kelas";
        QTest::newRow("class setting with a level but no major") << "Tfskelas"
                                                                 << "tskelas" << true << "kodekelas=VII;koderuang=A"
                                                                 << "Isikan Dahulu Jurusan";
        QTest::newRow("class setting without a room") << "Tfskelas"
                                                      << "tskelas" << true << "kodekelas=VII;kodejurusan=Reguler"
                                                      << "Isikan Dahulu Ruang";
        QTest::newRow("class setting, major taken away on edit") << "Tfskelas"
                                                                 << "tskelas" << false << "kodejurusan="
                                                                 << "Isikan Dahulu Jurusan";
        // An account needs the two parent look-ups chosen before its own name box is checked.
        QTest::newRow("account") << "Tfmrootakuntansi"
                                 << "troot3" << true << "koderoot1=Aktiva;kodetroot2=Aktiva Lancar;root3=  "
                                 << "Isikan Dahulu Level Akuntansi";
        QTest::newRow("account emptied on edit") << "Tfmrootakuntansi"
                                                 << "troot3" << false << "root3="
                                                 << "Isikan Dahulu Level Akuntansi";
    }

    void emptyRequiredBoxIsRefusedAndNothingWritten() {
        QFETCH(QString, window);
        QFETCH(QString, table);
        QFETCH(bool, adding);
        QFETCH(QString, inputs);
        QFETCH(QString, warning);
        FakeDialogs dialogs;
        CatalogueDesk d;
        seed(d);
        // A troot3 row, so the account editor has a row to edit in the "emptied on edit" case.
        d.run(QStringLiteral("insert into troot3 (kode, kodetroot2, root3) values (1, 1, 'Kas')"));
        // Snapshot of the table before the attempt. Comparing it afterwards proves nothing was
        // written.
        const QString before = tableText(d.db(), table);
        auto w = d.open(window);
        QVERIFY(w);
        // Editing applies to the current row, so the first row is selected.
        if (!adding)
            w->grid->setCurrentRow(0);
        click(w.get(), adding ? QStringLiteral("Tambah") : QStringLiteral("Edit"));
        fill(*w, inputs);
        click(w.get(), QStringLiteral("Simpan"));
        QCOMPARE(dialogs.texts(), QStringList{warning});
        // The editor stays in its input state with the panel shown, so the user can correct the
        // box.
        QCOMPARE(w->state(), adding ? MasterEditor::State::Inserting : MasterEditor::State::Editing);
        QVERIFY(w->isPanelShown());
        QCOMPARE(tableText(d.db(), table), before);
    }

    void editorsAddEditAndDeleteTheirRows_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("question");
        QTest::newRow("levels") << "Tfmkelas"
                                << "tmkelas"
                                << "kelas"
                                << "Master Kelas"
                                << "Anda Ingin Hapus Data Kelas?";
        QTest::newRow("majors") << "Tfmjurusan"
                                << "tmjurusan"
                                << "jurusan"
                                << "Master Jurusan"
                                << "Anda Ingin Hapus Data Jurusan?";
        QTest::newRow("rooms") << "Tfmruang"
                               << "tmruang"
                               << "ruang"
                               << "Master Ruang"
                               << "Anda Ingin Hapus Data Ruang?";
        QTest::newRow("dormitory rooms") << "Tfmkamar"
                                         << "tmkamar"
                                         << "kamar"
                                         << "Master Kamar"
                                         << "Anda Ingin Hapus Data?";
    }

    // Nothing is seeded, so each table starts with no listed rows.
    void editorsAddEditAndDeleteTheirRows() {
        QFETCH(QString, window);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, heading);
        QFETCH(QString, question);
        FakeDialogs dialogs;
        CatalogueDesk d;
        auto w = d.open(window);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), heading);
        QCOMPARE(w->heading->heading(), heading);
        QCOMPARE(w->heading->line(), QStringLiteral("Digunakan Untuk Mengisi ") + heading);
        QCOMPARE(w->grid->rowCount(), 0);

        click(w.get(), QStringLiteral("Tambah"));
        // After Tambah, focus lands on the editor's own text box.
        QCOMPARE(w->focusWidget(), w->input(column));
        // Surrounding spaces are trimmed on save, so "Al Fatih" is stored.
        fill(*w, column + QStringLiteral("=  Al Fatih  "));
        click(w.get(), QStringLiteral("Simpan"));
        QCOMPARE(w->state(), MasterEditor::State::Browsing);
        const auto rows =
            db::queryRows(d.db(), QStringLiteral("select * from ") + table + QStringLiteral(" where kode<>0"));
        QCOMPARE(rows.size(), 1);
        const QSqlRecord row = rows.first();
        QCOMPARE(row.value(QStringLiteral("kode")).toLongLong(), 1);
        QCOMPARE(row.value(column).toString(), QStringLiteral("Al Fatih"));
        if (row.contains(QStringLiteral("isdelete")))
            QCOMPARE(row.value(QStringLiteral("isdelete")).toBool(), false);
        if (row.contains(QStringLiteral("isaktif"))) // a new level is an ordinary one
            QCOMPARE(row.value(QStringLiteral("isaktif")).toBool(), true);
        QCOMPARE(gridTexts(*w, column), QStringList{QStringLiteral("Al Fatih")});

        click(w.get(), QStringLiteral("Edit"));
        fill(*w, column + QStringLiteral("=Al Furqon"));
        click(w.get(), QStringLiteral("Simpan"));
        QCOMPARE(db::queryValue(d.db(), QStringLiteral("select ") + column + QStringLiteral(" from ") + table +
                                            QStringLiteral(" where kode=1"))
                     .toString(),
                 QStringLiteral("Al Furqon"));

        // The first Hapus is declined and the row stays. The second is accepted and the row is
        // deleted.
        dialogs.answers = {false, true};
        click(w.get(), QStringLiteral("Hapus"));
        QCOMPARE(gridTexts(*w, column), QStringList{QStringLiteral("Al Furqon")});
        click(w.get(), QStringLiteral("Hapus"));
        QCOMPARE(dialogs.texts(), (QStringList{question, question}));
        QCOMPARE(w->grid->rowCount(), 0);
        QVERIFY(db::queryRows(d.db(), QStringLiteral("select 1 from ") + table + QStringLiteral(" where kode=1"))
                    .isEmpty());
        // With the list empty, Hapus is disabled.
        QVERIFY(!w->deleteButton->isEnabled());
    }

    // Two desks edit the same row's name: the second to save is told, sees the stored name and overwrites
    // nothing; saved again, its name is stored.
    void twoDesksEditingOneRow_data() { editorsAddEditAndDeleteTheirRows_data(); }
    void twoDesksEditingOneRow() {
        QFETCH(QString, window);
        QFETCH(QString, table);
        QFETCH(QString, column);
        FakeDialogs dialogs;
        CatalogueDesk d;
        d.run(QStringLiteral("insert into ") + table + QStringLiteral(" (kode, ") + column +
              QStringLiteral(") values (1, 'Al Fatih')"));
        // A second module reads the same connection file and opens its own connection, acting as
        // another workstation.
        Tfmodul otherModule(nullptr, QStringLiteral("desk2"));
        QString name;
        QVERIFY(otherModule.ReadDBFile(d.folder.path(), name) && otherModule.ConnectDB(name));
        auto a = d.open(window);
        // b is built like a, but on the other module's connection.
        std::unique_ptr<MasterEditor> b(
            dynamic_cast<MasterEditor*>(d.registry.create(window, {otherModule, d.w->session, nullptr})));
        QVERIFY(a && b);
        b->show();
        click(a.get(), QStringLiteral("Edit"));
        click(b.get(), QStringLiteral("Edit"));
        fill(*a, column + QStringLiteral("=Al Furqon"));
        click(a.get(), QStringLiteral("Simpan"));
        fill(*b, column + QStringLiteral("=Al Kahfi"));
        // b's first save meets a row a has changed since b began editing. b gets one warning,
        // keeps editing with the stored name reloaded, and overwrites nothing. Saved again, its
        // name is stored.
        click(b.get(), QStringLiteral("Simpan"));
        QCOMPARE(dialogs.texts(QStringLiteral("warning")).size(), 1);
        QVERIFY(dialogs.texts(QStringLiteral("warning"))
                    .first()
                    .startsWith(QStringLiteral("Data sudah diubah di komputer lain: ")));
        QCOMPARE(b->state(), MasterEditor::State::Editing);
        QCOMPARE(qobject_cast<QLineEdit*>(b->input(column))->text(), QStringLiteral("Al Furqon"));
        const QString stored =
            QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where kode=1");
        QCOMPARE(db::queryValue(d.db(), stored).toString(), QStringLiteral("Al Furqon"));
        fill(*b, column + QStringLiteral("=Al Kahfi"));
        click(b.get(), QStringLiteral("Simpan"));
        QCOMPARE(b->state(), MasterEditor::State::Browsing);
        QCOMPARE(db::queryValue(d.db(), stored).toString(), QStringLiteral("Al Kahfi"));
    }

    // A row something refers to is not deleted, through the window or through psql: the user is told
    // what holds it and the row stays listed.
    void rowsInUseAreNotDeleted_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("holder");
        QTest::newRow("level") << "Tfmkelas"
                               << "tmkelas"
                               << "kelas"
                               << "Setting Kelas";
        QTest::newRow("major") << "Tfmjurusan"
                               << "tmjurusan"
                               << "jurusan"
                               << "Setting Kelas";
        QTest::newRow("room") << "Tfmruang"
                              << "tmruang"
                              << "ruang"
                              << "Setting Kelas";
        QTest::newRow("dormitory room") << "Tfmkamar"
                                        << "tmkamar"
                                        << "kamar"
                                        << "Data Periode Siswa";
        QTest::newRow("class setting") << "Tfskelas"
                                       << "tskelas"
                                       << "skelas"
                                       << "Data Periode Siswa";
    }
    void rowsInUseAreNotDeleted() {
        QFETCH(QString, window);
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, holder);
        FakeDialogs dialogs;
        CatalogueDesk d;
        seed(d);
        // The period row refers to class setting 1 and dormitory room 1. Class setting 1 in turn
        // refers to level 1, major 1 and room 1, so key 1 of every table under test is in use.
        d.run(QStringLiteral("insert into tperiode (kode, kodethnpelajaran, kodesiswa, kodeskelas, kodekamar)"
                             " values (1, %1, 0, 1, 1)")
                  .arg(d.year));
        const QString message = QStringLiteral("Data Tidak Dapat Dihapus, Masih Dipakai: ") + holder;
        auto w = d.open(window);
        // Row 0 of each seeded list is key 1, the row the period refers to.
        w->grid->setCurrentRow(0);
        const QStringList before = gridTexts(*w, field);
        click(w.get(), QStringLiteral("Hapus"));
        QCOMPARE(dialogs.texts(QStringLiteral("warning")), QStringList{message});
        QCOMPARE(gridTexts(*w, field), before);
        QCOMPARE(
            db::queryValue(d.db(), QStringLiteral("select count(*) from ") + table + QStringLiteral(" where kode=1"))
                .toInt(),
            1);
        // A direct delete must raise db::Error carrying the same message, so the refusal also
        // holds outside the window.
        try {
            db::RunCommand(d.db(), QStringLiteral("delete from ") + table + QStringLiteral(" where kode=1"));
            QFAIL("the database deleted a row in use");
        } catch (const db::Error& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void classSettingCombinesLevelMajorAndRoom() {
        FakeDialogs dialogs;
        CatalogueDesk d;
        seed(d);
        auto w = d.open(QStringLiteral("Tfskelas"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Setting Kelas"));
        QCOMPARE(w->heading->line(), QStringLiteral("Digunakan Untuk Meseting Kelas"));
        // Graduates' levels are not offered; majors and rooms are offered whole.
        QVERIFY(!entries(lookup(*w, "kodekelas")).contains(QStringLiteral("ALUMNI")));
        // The first entry is the empty placeholder, followed by the active levels.
        QCOMPARE(entries(lookup(*w, "kodekelas")).mid(0, 3), (QStringList{"", "VII", "VIII"}));
        // Majors and rooms include the rows flagged deleted, here Bahasa and Gudang.
        QCOMPARE(entries(lookup(*w, "kodejurusan")), (QStringList{"", "Reguler", "Tahfidz", "Bahasa"}));
        QCOMPARE(entries(lookup(*w, "koderuang")), (QStringList{"", "A", "B", "Gudang"}));

        click(w.get(), QStringLiteral("Tambah"));
        QCOMPARE(w->focusWidget(), w->input(QStringLiteral("kodekelas")));
        fill(*w, QStringLiteral("kodekelas=VIII;kodejurusan=Reguler;koderuang=A"));
        click(w.get(), QStringLiteral("Simpan"));
        QCOMPARE(w->state(), MasterEditor::State::Browsing);
        // The new setting takes key 4 after the seeded 1 to 3. Level VIII is key 2, Reguler key 1
        // and room A key 1.
        QCOMPARE(tableText(d.db(), QStringLiteral("tskelas"), QStringLiteral("kode=4")),
                 QStringLiteral("(4,2,1,1,0,f)"));
        QCOMPARE(w->grid->value(QStringLiteral("skelas")).toString(), QStringLiteral("VIII Reguler A"));

        click(w.get(), QStringLiteral("Edit"));
        QCOMPARE(lookup(*w, "kodekelas")->text(), QStringLiteral("VIII"));
        QCOMPARE(lookup(*w, "kodejurusan")->text(), QStringLiteral("Reguler"));
        fill(*w, QStringLiteral("koderuang=B"));
        click(w.get(), QStringLiteral("Simpan"));
        // Only the room changes, from key 1 (A) to key 2 (B).
        QCOMPARE(tableText(d.db(), QStringLiteral("tskelas"), QStringLiteral("kode=4")),
                 QStringLiteral("(4,2,1,2,0,f)"));

        click(w.get(), QStringLiteral("Hapus"));
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Anda Ingin Hapus Data Kelas?")});
        // The row is gone, so the aggregate yields no text.
        QCOMPARE(tableText(d.db(), QStringLiteral("tskelas"), QStringLiteral("kode=4")), QString());

        // A level added meanwhile is offered the next time the window opens.
        {
            auto levels = d.open(QStringLiteral("Tfmkelas"));
            click(levels.get(), QStringLiteral("Tambah"));
            fill(*levels, QStringLiteral("kelas=IX"));
            click(levels.get(), QStringLiteral("Simpan"));
        }
        // A new Tfskelas reads its look-up lists again when it is opened.
        auto again = d.open(QStringLiteral("Tfskelas"));
        QVERIFY(entries(lookup(*again, "kodekelas")).contains(QStringLiteral("IX")));
    }

    void ribbonCommandsOpenTheEditors() {
        FakeDialogs dialogs;
        CatalogueDesk d;
        seed(d);
        // Created as ADMIN and logged in as "admin", so the login accepts the name in lower case.
        useraccounts::createUser(d.db(), QStringLiteral("ADMIN"), QStringLiteral("Admin"), QStringLiteral("a"));
        d.login(QStringLiteral("admin"), QStringLiteral("a"));
        QVERIFY(d.w->session.loggedIn);
        QStringList opened;
        // Records the class, title and row count of each editor the ribbon opens, as the dialog is
        // shown.
        ModalScript script([&](QDialog& dialog) {
            auto& w = dynamic_cast<MasterEditor&>(dialog);
            opened << QStringLiteral("%1 \"%2\" %3 rows")
                          .arg(QLatin1String(w.metaObject()->className()), w.windowTitle())
                          .arg(w.grid->rowCount());
        });
        for (const char* command : {"Tfmkelas", "Tfmjurusan", "Tfmruang", "Tfmkamar", "Tfskelas", "Tfmrootakuntansi"}) {
            QAction* action = d.w->ribbon->command(QLatin1String(command));
            QVERIFY2(action && action->isEnabled(), command);
            action->trigger();
        }
        // The counts follow seed: two listed levels, majors and rooms, three dormitory rooms and
        // two class settings. The accounting editor has no rows because no troot3 row was added in
        // this test.
        QCOMPARE(opened,
                 (QStringList{"Tfmkelas \"Master Kelas\" 2 rows", "Tfmjurusan \"Master Jurusan\" 2 rows",
                              "Tfmruang \"Master Ruang\" 2 rows", "Tfmkamar \"Master Kamar\" 3 rows",
                              "Tfskelas \"Setting Kelas\" 2 rows", "Tfmrootakuntansi \"Level Akuntansi\" 0 rows"}));
        // No command raised a message.
        QVERIFY(dialogs.messages.isEmpty());
    }
};

KALVORO_TEST_CLASS(CatalogueTest)
#include "tst_catalogue.moc"
