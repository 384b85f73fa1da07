/*
 * Exercises the academic master windows. It covers the subject editor, the class-subject setting
 * with its duplicate check, the delete guard on subjects in use, the single-row KKM and weight
 * settings, and the ribbon wiring of every academics command. Each case builds a fresh School
 * database and drives the editors through their buttons, input widgets and setInputValue. It then
 * reads the outcome back both from the database and from the window's grid or state. FakeDialogs
 * collects every message text, so each refusal is checked by its exact wording and order.
 */
#include "admin/academics/academicwindows.h"
#include "admin/academics/subjecteditors.h"
#include "common/datagrid.h"
#include "common/lookupbox.h"
#include "tests/academics/school.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include <QLineEdit>
#include <QPushButton>

using namespace testsupport;
using namespace academicstest;

namespace subjectstest {

// Looks up the editor's input for the column and casts it to a line edit before typing, so only
// columns shown as line edits can be filled this way.
void type(MasterEditor& w, const char* column, const QString& text) {
    typeInto(qobject_cast<QLineEdit*>(w.input(QLatin1String(column))), text);
}

} // namespace subjectstest

using namespace subjectstest;

class SubjectsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A subject is made, then set for class VII with its teacher and card position; the same setting
    // twice is refused.
    void subjectSetForAClassWithTeacherAndOrder() {
        FakeDialogs dialogs;
        School s;
        {
            // Scoped, so this editor is closed before the key is read back and the setting window
            // opens.
            Tfmpelajaran w(s.modul);
            w.show();
            w.addButton->click();
            type(w, "pelajaran", QStringLiteral("Fiqih"));
            // The category is a choice, so it is set by value rather than typed; the 2 is read
            // back from tmpelajaran below.
            w.setInputValue(QStringLiteral("kodekategori"), 2);
            w.saveButton->click();
            QCOMPARE(w.list.rowCount(), 1);
        }
        // The new subject's key is looked up by name, because the editor does not hand it back.
        const qint64 fiqih =
            s.value(QStringLiteral("select kode from tmpelajaran where pelajaran='Fiqih'")).toLongLong();
        QCOMPARE(s.value(QStringLiteral("select kodekategori from tmpelajaran where kode=:k"), {{"k", fiqih}}).toInt(),
                 2);

        Tfspelajaran w(s.modul);
        w.show();
        // Only active teachers are offered, "no teacher" first; the one who left is not.
        auto* teacherBox = qobject_cast<LookupBox*>(w.input(QStringLiteral("kodeguru")));
        QStringList offered;
        for (int i = 0; i < teacherBox->count(); ++i)
            offered << teacherBox->itemText(i);
        // Index 0 is the empty text that stands for "no teacher". The two active teachers follow
        // it, and the departed one is absent.
        QCOMPARE(offered,
                 (QStringList{QString(), QStringLiteral("Ustadz Hasan Basri"), QStringLiteral("Ustadzah Nur Aini")}));

        // One lambda fills the same class, major, subject, teacher and position each time, so
        // calling it twice reproduces an exact duplicate.
        const auto fill = [&] {
            w.addButton->click();
            w.setInputValue(QStringLiteral("kodekelas"), s.kelasVii);
            w.setInputValue(QStringLiteral("kodejurusan"), s.reguler);
            w.setInputValue(QStringLiteral("kodepelajaran"), fiqih);
            w.setInputValue(QStringLiteral("kodeguru"), s.wali);
            type(w, "noraport", QStringLiteral("3"));
            w.saveButton->click();
        };
        fill();
        QVERIFY(dialogs.texts().isEmpty());
        // Rows with key 0 are left out, so the single row found is the one just saved.
        const QSqlRecord set = s.row(QStringLiteral("select * from tspelajaran where kode<>0"));
        QCOMPARE(set.value("kodekelas").toLongLong(), s.kelasVii);
        QCOMPARE(set.value("kodepelajaran").toLongLong(), fiqih);
        QCOMPARE(set.value("kodeguru").toLongLong(), s.wali);
        QCOMPARE(set.value("noraport").toInt(), 3);
        // The grid shows the teacher's name looked up from the key, not the key itself.
        QCOMPARE(w.grid->value(0, QStringLiteral("guru")).toString(), QStringLiteral("Ustadz Hasan Basri"));

        fill();
        // The second identical save raises one warning. The window stays in Inserting so the user
        // can correct the values, and the table still holds one non-zero row.
        QCOMPARE(dialogs.texts(QStringLiteral("warning")),
                 QStringList{QStringLiteral("Pelajaran Sudah Ada Untuk Kelas Ini")});
        QCOMPARE(w.state(), MasterEditor::State::Inserting);
        QCOMPARE(s.count(QStringLiteral("select count(*) from tspelajaran where kode<>0")), 1);
        // Cancelling drops the refused insert, so the edit below acts on the saved row.
        w.cancelButton->click();

        // Editing the setting itself is not a duplicate.
        dialogs.clear();
        // The edit keeps class and subject unchanged, so the duplicate check must not match the
        // row against itself. Only the card position moves from 3 to 1.
        w.editButton->click();
        type(w, "noraport", QStringLiteral("1"));
        w.saveButton->click();
        QVERIFY(dialogs.texts().isEmpty());
        QCOMPARE(s.value(QStringLiteral("select noraport from tspelajaran where kode<>0")).toInt(), 1);
    }

    // A subject still set for a class or holding grades stays; an unused one goes.
    void subjectInUseIsNotDeleted() {
        FakeDialogs dialogs;
        School s;
        // Matematika is placed in a class, Bahasa Arab only has a grade row, and Seni Budaya is
        // referenced nowhere.
        const qint64 set = s.subject("Matematika", 1, 1);
        const qint64 graded = s.add("tmpelajaran", {{"pelajaran", "Bahasa Arab"}, {"kodekategori", 2}});
        s.add("tnilai", {{"kodeperiode", s.ahmad}, {"kodesemester", 1}, {"kodepelajaran", graded}});
        const qint64 unused = s.add("tmpelajaran", {{"pelajaran", "Seni Budaya"}, {"kodekategori", 1}});
        Tfmpelajaran w(s.modul);
        w.show();
        // The grid's order is not assumed: each key's row is searched for and made current before
        // Delete is clicked.
        for (qint64 key : {set, graded, unused}) {
            for (int row = 0; row < w.grid->rowCount(); ++row)
                if (w.grid->value(row, QStringLiteral("kode")).toLongLong() == key)
                    w.grid->setCurrentRow(row);
            w.deleteButton->click();
        }
        // Two identical warnings, one for the placed subject and one for the graded one. The
        // unused subject goes without any warning.
        QCOMPARE(dialogs.texts(QStringLiteral("warning")), (QStringList{QStringLiteral("Pelajaran Masih Digunakan"),
                                                                        QStringLiteral("Pelajaran Masih Digunakan")}));
        QCOMPARE(s.count(QStringLiteral("select count(*) from tmpelajaran where kode in (:a, :b)"),
                         {{"a", set}, {"b", graded}}),
                 2);
        QCOMPARE(s.count(QStringLiteral("select count(*) from tmpelajaran where kode=:k"), {{"k", unused}}), 0);
    }

    // KKM and weights are one row each: edited, never a second row, never deleted; refused values.
    void kkmAndWeightsAreSingleRowSettings() {
        FakeDialogs dialogs;
        School s;
        {
            Tfskkm w(s.modul);
            w.show();
            // KKM starts with its single row. Add is disabled and Delete is hidden, so no second
            // row can appear and the only one cannot be removed.
            QCOMPARE(w.list.rowCount(), 1);
            QVERIFY(!w.addButton->isEnabled());
            QVERIFY(!w.deleteButton->isVisible());
            w.editButton->click();
            // Empty text is refused as missing and 101 as out of range. The window stays in edit
            // mode after each refusal, so the 70 typed next is saved within the same edit.
            for (const char* typed : {"", "101"}) {
                type(w, "kkm", QLatin1String(typed));
                w.saveButton->click();
            }
            QCOMPARE(dialogs.texts(QStringLiteral("warning")),
                     (QStringList{QStringLiteral("Isikan Dahulu KKM"), QStringLiteral("KKM Harus Antara 0 Dan 100")}));
            type(w, "kkm", QStringLiteral("70"));
            w.saveButton->click();
            QCOMPARE(s.value(QStringLiteral("select kkm from tkkm where kode=1")).toInt(), 70);
        }
        dialogs.clear();
        {
            Tfsbobot w(s.modul);
            w.show();
            w.editButton->click();
            // An empty KD weight is refused first. Then 0 + 0 gives a total of 0, which the sum
            // rule refuses; neither refusal leaves Editing.
            type(w, "bobotkd", QString());
            w.saveButton->click();
            type(w, "bobotkd", QStringLiteral("0"));
            type(w, "bobotakhir", QStringLiteral("0"));
            w.saveButton->click();
            QCOMPARE(dialogs.texts(QStringLiteral("warning")),
                     (QStringList{QStringLiteral("Isikan Dahulu Bobot KD"),
                                  QStringLiteral("Jumlah Bobot Harus Lebih Dari 0")}));
            QCOMPARE(w.state(), MasterEditor::State::Editing);
            // 70 + 30 is a positive total and is accepted.
            type(w, "bobotkd", QStringLiteral("70"));
            type(w, "bobotakhir", QStringLiteral("30"));
            w.saveButton->click();
            QCOMPARE(s.row(QStringLiteral("select * from tbobotnilai where kode=1")).value("bobotkd").toInt(), 70);
        }
        // A school whose row 1 is missing gets it back through "Tambah", as row 1.
        db::RunCommand(s.t.db(), QStringLiteral("delete from tbobotnilai"));
        db::RunCommand(s.t.db(),
                       QStringLiteral("insert into tbobotnilai (kode, bobotkd, bobotakhir) values (2, 1, 1)"));
        Tfsbobot w(s.modul);
        w.show();
        QVERIFY(w.addButton->isEnabled());
        // The added values land in the key-1 row. Afterwards the list shows one row and Add is
        // disabled again.
        w.addButton->click();
        type(w, "bobotkd", QStringLiteral("60"));
        type(w, "bobotakhir", QStringLiteral("40"));
        w.saveButton->click();
        QCOMPARE(s.row(QStringLiteral("select * from tbobotnilai where kode=1")).value("bobotakhir").toInt(), 40);
        QCOMPARE(w.list.rowCount(), 1);
        QVERIFY(!w.addButton->isEnabled());
    }

    // Every command of the academics and attendance pages opens its window.
    void ribbonOpensTheWindows() {
        FakeDialogs dialogs;
        // The desk registers the academic windows with its ribbon and is logged in as
        // administrator before any command is triggered.
        Desk desk(registerAcademicWindows);
        desk.loginAsAdministrator();
        QVERIFY(desk.w->session.loggedIn);
        const QStringList windows{QStringLiteral("Tfmpelajaran"),
                                  QStringLiteral("Tfspelajaran"),
                                  QStringLiteral("Tfskkm"),
                                  QStringLiteral("Tfsbobot"),
                                  QStringLiteral("Tfinputnilai"),
                                  QStringLiteral("Tfnilaikehadiran"),
                                  QStringLiteral("Tfnilaikepribadian"),
                                  QStringLiteral("Tfcetakraport"),
                                  QStringLiteral("Tfpresensisiswa"),
                                  QStringLiteral("Tfcetakabsensihariansiswa"),
                                  QStringLiteral("Tfcetakabsensirekapsiswa")};
        QStringList opened;
        // Records the class name of every dialog opened modally while the script lives, so the
        // list shows which window each command opened and in what order.
        ModalScript script([&](QDialog& d) { opened << d.metaObject()->className(); });
        for (const QString& window : windows)
            desk.w->ribbon->command(window)->trigger();
        QCOMPARE(opened, windows);
        // No error message may appear; on failure, all collected texts are printed.
        QVERIFY2(dialogs.texts(QStringLiteral("error")).isEmpty(), qPrintable(dialogs.texts().join('\n')));
    }
};

KALVORO_TEST_CLASS(SubjectsTest)
#include "tst_subjects.moc"
