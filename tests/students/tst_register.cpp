/*
 * Tests registering, editing and deleting students, both through the list window and input form
 * and through the studentregister rules directly. Each test builds a fresh School and checks its
 * effect on the tsiswa and tperiode rows. Window tests script each modal dialog with ModalScript
 * and read shown messages from FakeDialogs, whose texts can be filtered by kind ("information",
 * "warning", "error", "confirm"). Server faults and delays are injected by creating trigger
 * functions as the database owner. The race test calls the rule directly on two desks, each with
 * its own connection.
 */
#include "admin/core/savingspassword.h"
#include "admin/core/useraccounts.h"
#include "admin/students/studentregister.h"
#include "admin/students/studentwindows.h"
#include "admin/students/tfdatasiswa.h"
#include "admin/students/tfinputdatasiswa.h"
#include "admin/students/tfinputsiswa.h"
#include "admin/students/tfopenfotosiswa.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "common/ribbon.h"
#include "tests/students/school.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace testsupport;
using namespace studenttest;

namespace registertest {

// Writes a 120×160 image filled with one colour as "foto.jpg" in the given folder and returns its
// path. The fake file picker hands this path to the photo dialog. Whether the save succeeded is
// not checked here; the later assertion that the stored photo decodes as an image covers it.
QString writeJpeg(const QTemporaryDir& dir) {
    QImage image(120, 160, QImage::Format_RGB32);
    image.fill(QColor(0x44, 0x77, 0xaa));
    const QString path = dir.filePath(QStringLiteral("foto.jpg"));
    image.save(path, "JPG");
    return path;
}

// The form as it stands after "Tambah": types the student the tests register, required inputs last.
void fillOptional(TfInputsiswa& form) {
    typeInto(form.box(QStringLiteral("tmp_lhr")), QStringLiteral("Kediri"));
    form.dateBox(QStringLiteral("tgl_lhr"))->setValue(QDate(2012, 3, 4));
    typeInto(form.box(QStringLiteral("alamat")), QStringLiteral("Ds. Sumberejo RT 02/RW 05, Kec. Pare"));
    // Room and gender are lookup boxes and are set by text. The gender "Perempuan" is expected to
    // be stored as "P".
    form.roomBox->setText(QStringLiteral("Aisyah"));
    form.genderBox->setText(QStringLiteral("Perempuan"));
    typeInto(form.box(QStringLiteral("anak_ke")), QStringLiteral("2"));
    typeInto(form.box(QStringLiteral("ayah_nama")), QStringLiteral("Slamet Riyadi"));
    typeInto(form.box(QStringLiteral("wali")), QStringLiteral("Slamet Riyadi"));
    // This number must also reach "nohpwali", as the assertions after saving check.
    typeInto(form.box(QStringLiteral("wali_notelp")), QStringLiteral("081234567890"));
}

// A trigger function that always raises with a fixed message. The failed-enrolment test installs
// it before insert on tperiode and then looks for this message in the error dialog.
const QString kFailingFunction = QStringLiteral("create function public.gagal() returns trigger language plpgsql as "
                                                "$$ begin raise exception 'penyimpanan periode gagal'; end $$");

} // namespace registertest

using namespace registertest;

class RegisterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void registrationRefusesMissingInputsThenSavesStudentWithOneEnrolment() {
        FakeDialogs dialogs;
        FakeFiles files;
        School s;
        const QString jpeg = writeJpeg(s.folder);
        // A register with no students: the grid is empty, and with no row chosen both the edit and
        // delete buttons are disabled.
        Tfinputdatasiswa list(s.modul, s.session);
        list.show();
        QCOMPARE(list.grid->rowCount(), 0);
        QVERIFY(!list.editButton->isEnabled());
        QVERIFY(!list.deleteButton->isEnabled());

        // Counts tsiswa rows. It is called after every refused save to prove that nothing was
        // written.
        const auto students = [&] { return s.count(QStringLiteral("select count(*) from tsiswa")); };
        const qint64 before = students();
        QList<qint64> countsAfterRefusal;
        // The same script serves two dialogs. The photo picker opens from inside the form's
        // "Photo" click, and it must be handled and left with "return" before the dynamic_cast
        // below. A reference cast to the wrong type would throw.
        ModalScript script([&](QDialog& d) {
            if (auto* photo = qobject_cast<Tfopenfotosiswa*>(&d)) {
                // The fake file picker returns this path when "Open" is clicked.
                files.paths = {jpeg};
                click(photo, QStringLiteral("Open"));
                click(photo, QStringLiteral("Post"));
                return;
            }
            auto& form = dynamic_cast<TfInputsiswa&>(d);
            QVERIFY(form.isNew());
            QVERIFY(!form.barcodeBox->isReadOnly());
            fillOptional(form);
            // Each call clicks "Simpan" with one required input still missing. Together, the four
            // calls produce the four messages in the order barcode, number, name, class.
            const auto refused = [&] {
                click(&form, QStringLiteral("Simpan"));
                countsAfterRefusal << students();
            };
            refused();
            // Surrounding spaces are typed on purpose; the stored barcode is expected trimmed to
            // "S26001".
            typeInto(form.barcodeBox, QStringLiteral(" S26001 "));
            QTest::keyClick(form.barcodeBox, Qt::Key_Return); // as a scanner ends the code
            // Return in the barcode box moves the focus to the number box and does not save or
            // close the form.
            QCOMPARE(form.focusWidget(), form.box(QStringLiteral("noinduk")));
            QVERIFY(form.isVisible());
            refused();
            typeInto(form.box(QStringLiteral("noinduk")), QStringLiteral("2026101"));
            refused();
            typeInto(form.box(QStringLiteral("nama")), QStringLiteral("Siti Nur'aini"));
            refused();
            // The class box opens on an empty entry, so a class must be chosen before the fourth
            // save can succeed.
            QCOMPARE(form.classBox->text(), QString()); // the empty first entry
            form.classBox->setText(QStringLiteral("VIII Reguler A"));
            click(&form, QStringLiteral("Photo"));
            QVERIFY(!form.photo().isEmpty());
            click(&form, QStringLiteral("Simpan"));
            QCOMPARE(form.result(), int(QDialog::Accepted));
        });
        click(&list, QStringLiteral("Tambah"));

        // The messages appear in the order the inputs were filled, one per refused save.
        QCOMPARE(
            dialogs.texts(),
            (QStringList{QStringLiteral("Barcode Siswa Harus Diisi"), QStringLiteral("No. Induk Siswa Harus Diisi"),
                         QStringLiteral("Nama Siswa Harus Diisi"), QStringLiteral("Kelas Harus Dipilih")}));
        // All four are information boxes, not warnings or errors.
        QCOMPARE(dialogs.texts(QStringLiteral("information")).size(), 4);
        // The count stayed at its starting value after every refusal.
        QCOMPARE(countsAfterRefusal, (QList<qint64>{before, before, before, before}));

        const QSqlRecord st = s.row(QStringLiteral("select * from tsiswa where noinduk='2026101'"));
        QCOMPARE(st.value("barcode").toString(), QStringLiteral("S26001"));
        QCOMPARE(st.value("nama").toString(), QStringLiteral("Siti Nur'aini"));
        // The chosen "Perempuan" is stored as the code "P".
        QCOMPARE(st.value("jeniskel").toString(), QStringLiteral("P"));
        QCOMPARE(st.value("tgl_lhr").toDate(), QDate(2012, 3, 4));
        QCOMPARE(st.value("wali").toString(), QStringLiteral("Slamet Riyadi"));
        // The guardian's number reaches nohpwali, where SMS notices go.
        QCOMPARE(st.value("wali_notelp").toString(), QStringLiteral("081234567890"));
        QCOMPARE(st.value("nohpwali").toString(), QStringLiteral("081234567890"));
        // The photo bytes must decode as an image, so the JPEG chosen in the picker was stored.
        QVERIFY(!QImage::fromData(st.value("photo").toByteArray()).isNull());
        // The default savings password is the number and the suffix, kept only as a hash.
        const QString pass = st.value("pass").toString();
        // The plain number does not appear in the stored hash.
        QVERIFY(!pass.contains(QLatin1String("2026101")));
        // The default password is the number followed by the suffix "123": "2026101" + "123". A
        // different suffix must fail verification.
        QVERIFY(savingspassword::verify(pass, QStringLiteral("2026101123")));
        QVERIFY(!savingspassword::verify(pass, QStringLiteral("2026101124")));
        // The default is no secret and is hashed at the least cost (a 500-student import spent minutes
        // on it); a chosen password takes the full cost.
        QVERIFY2(pass.startsWith(QLatin1String("$argon2id$v=19$m=8,t=1,")), qPrintable(pass));
        QVERIFY(!savingspassword::hash(QStringLiteral("Rahasia")).startsWith(QLatin1String("$argon2id$v=19$m=8,")));

        const auto enrolments = db::queryRows(s.t.db(), QStringLiteral("select * from tperiode where kodesiswa=:k"),
                                              {{QStringLiteral("k"), st.value("kode")}});
        // Exactly one enrolment was written: login year, class VIII, room Aisyah, active, and with
        // neither mutation flag set.
        QCOMPARE(enrolments.size(), 1);
        const QSqlRecord& e = enrolments.first();
        QCOMPARE(e.value("kodethnpelajaran").toLongLong(), s.year);
        QCOMPARE(e.value("kodeskelas").toLongLong(), s.viii);
        QCOMPARE(e.value("kodekamar").toLongLong(), s.aisyah);
        QVERIFY(e.value("isaktif").toBool());
        QVERIFY(!e.value("ismutasimasuk").toBool());
        QVERIFY(!e.value("ismutasikeluar").toBool());

        // The list shows the new student, chosen.
        QCOMPARE(column(list.grid, QStringLiteral("nama")), QStringList{QStringLiteral("Siti Nur'aini")});
        // currentStudent() returns the chosen row, and its class column shows the class picked in
        // the form.
        QCOMPARE(list.currentStudent().value("skelas").toString(), QStringLiteral("VIII Reguler A"));
        QVERIFY(list.editButton->isEnabled());
    }

    // The suffix is read from tstabungan row 1. Set to "456", the number " 77 " is trimmed to
    // "77", and the password becomes "77456".
    void defaultPasswordFollowsTheSuffixSetting() {
        School s;
        db::RunCommand(s.t.db(), QStringLiteral("update tstabungan set sufikspassword='456' where kode=1"));
        const auto saved = studentregister::registerStudent(
            s.t.db(), columns({{"barcode", "S1"}, {"noinduk", " 77 "}, {"nama", "Hasan"}}), s.year, {s.vii, 0});
        // Refusal::None is the outcome of a save that went through.
        QVERIFY(saved.refusal == studentregister::Refusal::None);
        const QSqlRecord st = s.row(QStringLiteral("select noinduk, pass from tsiswa where kode=:k"),
                                    {{QStringLiteral("k"), saved.kodesiswa}});
        QCOMPARE(st.value("noinduk").toString(), QStringLiteral("77"));
        QVERIFY(savingspassword::verify(st.value("pass").toString(), QStringLiteral("77456")));
    }

    void editingKeepsBarcodeAndPasswordHash() {
        FakeDialogs dialogs;
        School s;
        const auto saved = studentregister::registerStudent(
            s.t.db(), columns({{"barcode", "S26002"}, {"noinduk", "2026102"}, {"nama", "Ahmad Fauzi"}}), s.year,
            {s.vii, s.ali});
        // The hash is read before editing so it can be compared afterwards.
        const QString hash =
            s.row(QStringLiteral("select pass from tsiswa where kode=:k"), {{QStringLiteral("k"), saved.kodesiswa}})
                .value(0)
                .toString();

        // Umar holds "2025001", the number the edit tries to take first.
        s.student(columns({{"barcode", "S25001"}, {"noinduk", "2025001"}, {"nama", "Umar Said"}}), s.ix);
        Tfinputdatasiswa list(s.modul, s.session);
        list.show();
        // selectStudent returns true only if the student is found in the list.
        QVERIFY(list.selectStudent(saved.kodesiswa));
        ModalScript script([&](QDialog& d) {
            auto& form = dynamic_cast<TfInputsiswa&>(d);
            QVERIFY(!form.isNew());
            QCOMPARE(form.barcodeBox->text(), QStringLiteral("S26002"));
            // The barcode box is read-only when editing. The setText below writes into it from
            // code anyway, and the stored barcode must still stay "S26002".
            QVERIFY(form.barcodeBox->isReadOnly());
            QCOMPARE(form.classBox->text(), QStringLiteral("VII Reguler A"));
            QCOMPARE(form.roomBox->text(), QStringLiteral("Ali"));
            form.barcodeBox->setText(QStringLiteral("S99999"));
            typeInto(form.box(QStringLiteral("nama")), QStringLiteral("Ahmad Fauzi Rahman"));
            typeInto(form.box(QStringLiteral("wali_notelp")), QStringLiteral("085600001111"));
            // The class change to IX must rewrite the existing enrolment; the checks after saving
            // find exactly one tperiode row for the student.
            form.classBox->setText(QStringLiteral("IX Reguler A"));
            // Another student's number is refused, and nothing is written.
            typeInto(form.box(QStringLiteral("noinduk")), QStringLiteral("2025001"));
            click(&form, QStringLiteral("Simpan"));
            // The refused save leaves the form rejected and open. The second "Simpan" with a free
            // number then completes the edit.
            QCOMPARE(form.result(), int(QDialog::Rejected));
            // The old name is still the only one stored, so the refused save wrote nothing.
            QCOMPARE(s.count(QStringLiteral("select count(*) from tsiswa where nama='Ahmad Fauzi'")), 1);
            typeInto(form.box(QStringLiteral("noinduk")), QStringLiteral("2026200"));
            click(&form, QStringLiteral("Simpan"));
        });
        click(&list, QStringLiteral("Edit"));

        // Only the refusal shows a message; the successful save shows none.
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("No. Induk Sudah Dipakai Siswa Lain")});
        const QSqlRecord st =
            s.row(QStringLiteral("select * from tsiswa where kode=:k"), {{QStringLiteral("k"), saved.kodesiswa}});
        QCOMPARE(st.value("barcode").toString(), QStringLiteral("S26002"));
        // The password hash is untouched by the edit.
        QCOMPARE(st.value("pass").toString(), hash);
        QCOMPARE(st.value("noinduk").toString(), QStringLiteral("2026200"));
        QCOMPARE(st.value("nama").toString(), QStringLiteral("Ahmad Fauzi Rahman"));
        QCOMPARE(st.value("nohpwali").toString(), QStringLiteral("085600001111"));
        QCOMPARE(s.count(QStringLiteral("select count(*) from tperiode where kodesiswa=:k and kodeskelas=:c"),
                         {{QStringLiteral("k"), saved.kodesiswa}, {QStringLiteral("c"), s.ix}}),
                 1);
        // Still one enrolment, now in IX, not a second one added.
        QCOMPARE(s.count(QStringLiteral("select count(*) from tperiode where kodesiswa=:k"),
                         {{QStringLiteral("k"), saved.kodesiswa}}),
                 1);
        QCOMPARE(list.currentStudent().value("nama").toString(), QStringLiteral("Ahmad Fauzi Rahman"));
    }

    void editingLeavesWhatTheUserDidNotTouch() {
        // An imported student: the guardian's number only in nohpwali, several columns NULL, a room that
        // has since been removed from the list.
        FakeDialogs dialogs;
        School s;
        // An imported row with jeniskel in lower case, the guardian's number only in "nohpwali",
        // and room 99, which is not in the room list.
        const qint64 kode = s.student(columns({{"barcode", "s25001"},
                                               {"noinduk", "2025001"},
                                               {"nama", "Umar Said"},
                                               {"jeniskel", "l"},
                                               {"nohpwali", "085712345678"}}),
                                      s.vii, 99);
        // A second student so that the search for "umar" has something to filter out.
        s.student(columns({{"barcode", "A1"}, {"noinduk", "2025000"}, {"nama", "Ahmad"}}), s.vii);
        Tfinputdatasiswa list(s.modul, s.session);
        list.show();
        ModalScript script([&](QDialog& d) {
            auto& form = dynamic_cast<TfInputsiswa&>(d);
            QCOMPARE(form.box(QStringLiteral("nama"))->text(), QStringLiteral("Umar Said"));
            // With "wali_notelp" NULL, the form shows the number from "nohpwali" in that box.
            QCOMPARE(form.box(QStringLiteral("wali_notelp"))->text(), QStringLiteral("085712345678"));
            // The lower-case "l" is still shown as "Laki-laki".
            QCOMPARE(form.genderBox->text(), QStringLiteral("Laki-laki"));
            QVERIFY(form.dateBox(QStringLiteral("tgl_lhr"))->isNull());
            typeInto(form.box(QStringLiteral("konsulat")), QStringLiteral("Konsulat Kediri"));
            click(&form, QStringLiteral("Simpan"));
        });
        // From the keyboard: search, arrow down into the list, Enter on the row is "Edit".
        typeInto(list.searchBox, QStringLiteral("umar"));
        QTest::keyClick(list.searchBox, Qt::Key_Return);
        // Down in the search box moves focus into the grid, and Return on the row opens the edit
        // form.
        QTest::keyClick(list.searchBox, Qt::Key_Down);
        QCOMPARE(list.focusWidget(), list.grid->view());
        QTest::keyClick(list.grid->view(), Qt::Key_Return);

        QVERIFY(dialogs.messages.isEmpty());
        const QSqlRecord st =
            s.row(QStringLiteral("select * from tsiswa where kode=:k"), {{QStringLiteral("k"), kode}});
        QCOMPARE(st.value("konsulat").toString(), QStringLiteral("Konsulat Kediri"));
        // Only the "konsulat" value changed. Each column below keeps exactly what it had:
        // "wali_notelp" stays NULL although the form showed a number in it, no password is made,
        // and "jeniskel" keeps its lower-case "l".
        QCOMPARE(st.value("nohpwali").toString(), QStringLiteral("085712345678"));
        QVERIFY(st.value("wali_notelp").isNull());
        QVERIFY(st.value("nisn").isNull());
        QVERIFY(st.value("tgl_lhr").isNull());
        QVERIFY(st.value("pass").isNull());
        QCOMPARE(st.value("jeniskel").toString(), QStringLiteral("l"));
        // s.count returns the single value selected, here the room key, which stays 99 although
        // that room cannot be chosen in the form.
        QCOMPARE(
            s.count(QStringLiteral("select kodekamar from tperiode where kodesiswa=:k"), {{QStringLiteral("k"), kode}}),
            99);
    }

    void deletingRemovesTheStudentWithEveryEnrolment() {
        FakeDialogs dialogs;
        School s;
        // Enrolled in VII last year and then in VIII this year, so the student has two tperiode
        // rows.
        const qint64 promoted =
            s.student(columns({{"barcode", "A1"}, {"noinduk", "1"}, {"nama", "Ahmad"}}), s.vii, s.ali, s.lastYear);
        const qint64 thisYear = s.enrol(promoted, s.viii, s.ali);
        const qint64 other = s.student(columns({{"barcode", "B2"}, {"noinduk", "2"}, {"nama", "Budi"}}), s.viii);
        Tfinputdatasiswa list(s.modul, s.session);
        list.show();
        QVERIFY(list.selectStudent(promoted));

        // Confirm answers are used in order: "No" for the first "Hapus", "Yes" for the second.
        dialogs.answers = {false, true};
        click(&list, QStringLiteral("Hapus")); // "No": nothing happens
        // The count leaves out any row with key 0; both students are still there after "No".
        QCOMPARE(s.count(QStringLiteral("select count(*) from tsiswa where kode<>0")), 2);
        click(&list, QStringLiteral("Hapus"));
        // Both clicks asked the same confirmation question.
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")),
                 QStringList(2, QStringLiteral("Anda Ingin Hapus Data Siswa?")));

        QCOMPARE(
            s.count(QStringLiteral("select count(*) from tsiswa where kode=:k"), {{QStringLiteral("k"), promoted}}), 0);
        QCOMPARE(
            s.count(QStringLiteral("select count(*) from tperiode where kode=:p"), {{QStringLiteral("p"), thisYear}}),
            0);
        // The earlier year's enrolment goes too (it would name nobody); the other student stays.
        QCOMPARE(s.count(QStringLiteral("select count(*) from tperiode where kodesiswa=:k"),
                         {{QStringLiteral("k"), promoted}}),
                 0);
        QCOMPARE(
            s.count(QStringLiteral("select count(*) from tperiode where kodesiswa=:k"), {{QStringLiteral("k"), other}}),
            1);
        // The list drops the deleted student and shows only Budi.
        QCOMPARE(column(list.grid, QStringLiteral("nama")), QStringList{QStringLiteral("Budi")});
    }

    // Each row gives SQL inserting records that refer to Ahmad and the warning expected when
    // deleting him. An empty warning means the delete must go through.
    void studentWithRecordsIsNotDeleted_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("warning");
        // A payment header with a money line, in this year's enrolment through ":p".
        const QString payment =
            QStringLiteral("insert into tmtransaksi (kode, tgl, kodeperiode, ke) values (1, current_date, :p, 1);"
                           "insert into tdtransaksi (kode, kodemtransaksi, debet, kredit, ispembayaran) values (1, 1, "
                           "150000, 0, true)");
        QTest::newRow("payment line this year")
            << payment << "Data Tidak Dapat Dihapus, Masih Dipakai: Transaksi Pembayaran";
        // The same payment, tied to last year's enrolment through ":last".
        QTest::newRow("payment line last year") << QString(payment).replace(QLatin1String(":p"), QLatin1String(":last"))
                                                << "Data Tidak Dapat Dihapus, Masih Dipakai: Transaksi Pembayaran";
        QTest::newRow("savings row") << "insert into ttabungan (kode, kodeperiode, tgl, ke, debet, kredit, isdebet) "
                                        "values (1, :p, current_date, 1, 50000, 0, true)"
                                     << "Data Tidak Dapat Dihapus, Masih Dipakai: Tabungan";
        QTest::newRow("loan") << "insert into tmpeminjaman (kode, kodeperiode, tgl) values (1, :p, current_date)"
                              << "Data Tidak Dapat Dihapus, Masih Dipakai: Peminjaman Buku";
        QTest::newRow("violation last year") << "insert into tdpelanggaran (kode, kodeperiode) values (1, :last)"
                                             << "Data Tidak Dapat Dihapus, Masih Dipakai: Pelanggaran";
        // Two kinds of records together are named in one warning, separated by a comma.
        QTest::newRow("marks and attendance") << "insert into tnilai (kode, kodeperiode) values (1, :p);"
                                                 "insert into tabsensisiswa (kode, kodeperiode) values (1, :p)"
                                              << "Data Tidak Dapat Dihapus, Masih Dipakai: Nilai, Absensi";
        QTest::newRow("leave-out permit") << "insert into tijinkeluar (kode, kodeperiode) values (1, :p)"
                                          << "Data Tidak Dapat Dihapus, Masih Dipakai: Ijin Keluar";
        // A visit header without lines holds no money: the student is deleted.
        QTest::newRow("visit without lines") << "insert into tmtransaksi (kode, tgl, kodeperiode, ke) "
                                                "values (1, current_date, :p, 1)"
                                             << "";
    }

    void studentWithRecordsIsNotDeleted() {
        QFETCH(QString, rows);
        QFETCH(QString, warning);
        FakeDialogs dialogs;
        School s;
        const qint64 kode =
            s.student(columns({{"barcode", "A1"}, {"noinduk", "1"}, {"nama", "Ahmad"}}), s.vii, 0, s.lastYear);
        // One enrolment in this year and one in the earlier year. "last" reads the earlier one's
        // key.
        const qint64 enrolment = s.enrol(kode, s.viii);
        const qint64 last =
            s.count(QStringLiteral("select kode from tperiode where kodesiswa=:k and kodethnpelajaran=:y"),
                    {{QStringLiteral("k"), kode}, {QStringLiteral("y"), s.lastYear}});
        // Rows may hold several statements separated by ';'. Each statement is given only the
        // parameters it names.
        for (const QString& statement : rows.split(QLatin1Char(';'))) {
            db::Params params;
            if (statement.contains(QLatin1String(":p")))
                params.append({QStringLiteral("p"), enrolment});
            if (statement.contains(QLatin1String(":last")))
                params.append({QStringLiteral("last"), last});
            db::exec(s.t.db(), statement, params);
        }
        Tfinputdatasiswa list(s.modul, s.session);
        list.show();
        // No row is chosen explicitly; Ahmad is the only student in the list.
        click(&list, QStringLiteral("Hapus"));

        const qint64 left =
            s.count(QStringLiteral("select count(*) from tsiswa where kode=:k"), {{QStringLiteral("k"), kode}});
        if (warning.isEmpty()) {
            QCOMPARE(dialogs.texts(QStringLiteral("warning")), QStringList());
            QCOMPARE(left, 0);
            return;
        }
        QCOMPARE(dialogs.texts(QStringLiteral("warning")), QStringList{warning});
        QCOMPARE(left, 1);
        // A refused delete keeps both enrolments as well as the student.
        QCOMPARE(
            s.count(QStringLiteral("select count(*) from tperiode where kodesiswa=:k"), {{QStringLiteral("k"), kode}}),
            2);
        QCOMPARE(list.grid->rowCount(), 1);
    }

    void failedEnrolmentLeavesNoStudentAndKeepsTheForm() {
        FakeDialogs dialogs;
        School s;
        // The enrolment write fails on the server, after the student row was written.
        s.t.asOwner(kFailingFunction);
        s.t.asOwner(
            QStringLiteral("create trigger gagal before insert on tperiode for each row execute function gagal()"));

        TfInputsiswa form(s.modul, s.session, true);
        QVERIFY(form.FormShow());
        form.show();
        typeInto(form.barcodeBox, QStringLiteral("S26009"));
        typeInto(form.box(QStringLiteral("noinduk")), QStringLiteral("2026109"));
        typeInto(form.box(QStringLiteral("nama")), QStringLiteral("Zainab"));
        form.classBox->setText(QStringLiteral("VII Reguler A"));
        click(&form, QStringLiteral("Simpan"));

        // Exactly one error dialog, carrying the server's message.
        QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
        QVERIFY(dialogs.texts(QStringLiteral("error")).first().contains(QLatin1String("penyimpanan periode gagal")));
        QCOMPARE(s.count(QStringLiteral("select count(*) from tsiswa where kode<>0")), 0);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        // The rejected form stays open with its inputs kept.
        QVERIFY(form.isVisible());

        // Nothing typed is lost: once the fault is gone the same form saves.
        s.t.asOwner(QStringLiteral("drop trigger gagal on tperiode"));
        click(&form, QStringLiteral("Simpan"));
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(s.count(QStringLiteral("select count(*) from tsiswa where kode<>0 and nama='Zainab'")), 1);
        // Exactly one enrolment after the retry, so the failed attempt left none.
        QCOMPARE(s.count(QStringLiteral("select count(*) from tperiode where kode<>0")), 1);
    }

    void codesAnotherStudentHasAreRefused_data() {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("noinduk");
        QTest::addColumn<QString>("warning");
        // The barcode matches Ahmad's "S00001" in another letter case, so the comparison ignores
        // case.
        QTest::newRow("same barcode in small letters") << "s00001"
                                                       << "2026001"
                                                       << "Barcode Sudah Dipakai Siswa Lain";
        // The leading space is trimmed before the number is compared with Ahmad's.
        QTest::newRow("same number") << "S00002"
                                     << " 2025001"
                                     << "No. Induk Sudah Dipakai Siswa Lain";
        // "É" is outside Code 128 set A. The warning is matched with startsWith, so only its
        // opening text is fixed.
        QTest::newRow("letter outside code set A") << QStringLiteral("S0000É") << "2026001"
                                                   << "Barcode 'S0000É' memuat karakter 'É' yang tidak ada dalam Code "
                                                      "128 set A";
    }

    void codesAnotherStudentHasAreRefused() {
        QFETCH(QString, barcode);
        QFETCH(QString, noinduk);
        QFETCH(QString, warning);
        FakeDialogs dialogs;
        School s;
        s.student(columns({{"barcode", "S00001"}, {"noinduk", "2025001"}, {"nama", "Ahmad"}}), s.vii);
        TfInputsiswa form(s.modul, s.session, true);
        QVERIFY(form.FormShow());
        form.show();
        typeInto(form.barcodeBox, barcode);
        typeInto(form.box(QStringLiteral("noinduk")), noinduk);
        typeInto(form.box(QStringLiteral("nama")), QStringLiteral("Budi"));
        form.classBox->setText(QStringLiteral("VII Reguler A"));
        click(&form, QStringLiteral("Simpan"));
        QCOMPARE(dialogs.texts(QStringLiteral("warning")).size(), 1);
        QVERIFY2(dialogs.texts(QStringLiteral("warning")).first().startsWith(warning),
                 qPrintable(dialogs.texts().join(QLatin1Char('|'))));
        QCOMPARE(form.result(), int(QDialog::Rejected));
        // Only Ahmad's student and enrolment rows remain.
        QCOMPARE(s.count(QStringLiteral("select count(*) from tsiswa where kode<>0")), 1);
        QCOMPARE(s.count(QStringLiteral("select count(*) from tperiode where kode<>0")), 1);
    }

    // Two desks edit two students to one free No. Induk at the same moment. The form's "Simpan" runs on
    // the GUI thread only, so the desks race through the rule the form calls, each on its own connection.
    // A slow write of tsiswa holds the first desk between its check and its commit, the worst interleaving.
    void twoDesksGivingOneNoIndukStoreItOnce() {
        School s;
        const qint64 ahmad = s.student(columns({{"noinduk", "2026001"}, {"nama", "Ahmad"}}), s.vii);
        const qint64 budi = s.student(columns({{"noinduk", "2026002"}, {"nama", "Budi"}}), s.vii);
        const QList<qint64> students{ahmad, budi};
        QList<qint64> enrolments;
        for (const qint64 kode : {ahmad, budi})
            enrolments << s.count(QStringLiteral("select kode from tperiode where kodesiswa=:s"),
                                  {{QStringLiteral("s"), kode}});
        // The trigger sleeps 0.3 s on each tsiswa update, holding the first writer in the middle
        // of its save.
        s.t.asOwner(QStringLiteral("create function public.lambat() returns trigger language plpgsql as "
                                   "$$ begin perform pg_sleep(0.3); return new; end $$"));
        s.t.asOwner(QStringLiteral("create trigger lambat before update on tsiswa for each row "
                                   "execute function public.lambat()"));
        // Desks are numbered 1 and 2, so each writes its outcome at index desk − 1.
        QList<studentregister::Refusal> refusals(2, studentregister::Refusal::None);
        QVERIFY(onTwoDesks([&](int desk) {
            auto d = s.t.connectAgain(QStringLiteral("induk%1").arg(desk));
            // Each desk gives its own student the number "2026009", keeping class VII and no room.
            refusals[desk - 1] = studentregister::updateStudent(
                                     *d, students[desk - 1], {{QStringLiteral("noinduk"), QStringLiteral("2026009")}},
                                     enrolments[desk - 1], {s.vii, QVariant()})
                                     .refusal;
        }));
        // Exactly one desk is refused and the other saves, so the number is stored once.
        QCOMPARE(refusals.count(studentregister::Refusal::NoindukTaken), 1);
        QCOMPARE(refusals.count(studentregister::Refusal::None), 1);
        QCOMPARE(s.count(QStringLiteral("select count(*) from tsiswa where noinduk='2026009'")), 1);
        // The refused desk's student keeps the number it had.
        const int refused = refusals.indexOf(studentregister::Refusal::NoindukTaken);
        QCOMPARE(db::queryValue(s.t.db(), QStringLiteral("select noinduk from tsiswa where kode=:k"),
                                {{QStringLiteral("k"), students[refused]}})
                     .toString(),
                 refused == 0 ? QStringLiteral("2026001") : QStringLiteral("2026002"));
    }

    void upgradeGivesGuardiansTheirSmsNumber() {
        School s;
        // Three guardians: a padded number only in "wali_notelp" with "nohpwali" empty, numbers in
        // both columns, and no number at all.
        const qint64 formOnly = s.student(
            columns({{"noinduk", "1"}, {"nama", "A"}, {"wali_notelp", " 0812111 "}, {"nohpwali", ""}}), s.vii);
        const qint64 both = s.student(
            columns({{"noinduk", "2"}, {"nama", "B"}, {"wali_notelp", "0812222"}, {"nohpwali", "0857999"}}), s.vii);
        const qint64 neither = s.student(columns({{"noinduk", "3"}, {"nama", "C"}}), s.vii);
        QFile file(QStringLiteral(KALVORO_SOURCE "/database/schema/108_students.sql"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The script is read from the source tree and run as the owner.
        s.t.asOwner(QString::fromUtf8(file.readAll())); // the upgrade runs as the owner

        const auto number = [&](qint64 kode) {
            return db::queryValue(s.t.db(), QStringLiteral("select nohpwali from tsiswa where kode=:k"),
                                  {{QStringLiteral("k"), kode}});
        };
        // The upgrade trims and copies "wali_notelp" into an empty "nohpwali", keeps a number
        // already there, and leaves NULL when there is none.
        QCOMPARE(number(formOnly).toString(), QStringLiteral("0812111"));
        QCOMPARE(number(both).toString(), QStringLiteral("0857999"));
        QVERIFY(number(neither).isNull());
        // After the upgrade, the password suffix reads "123".
        QCOMPARE(savingspassword::suffix(s.t.db()), QStringLiteral("123"));
    }

    void ribbonCommandsOpenTheRegisterWindows() {
        FakeDialogs dialogs;
        Desk desk(registerStudentWindows);
        // The user is created as "ADMIN"; the login with "admin" below must still succeed.
        useraccounts::createUser(desk.t.db(), QStringLiteral("ADMIN"), QStringLiteral("Admin"), QStringLiteral("a"));
        const qint64 kode =
            db::insertRow(desk.t.db(), QStringLiteral("tsiswa"),
                          columns({{"barcode", "S1"}, {"noinduk", "2026001"}, {"nama", "Ahmad Fauzi"}}));
        // An enrolment in the desk's year, so Ahmad appears in the list.
        db::insertRow(desk.t.db(), QStringLiteral("tperiode"),
                      columns({{"kodesiswa", kode}, {"kodethnpelajaran", desk.year}}));
        desk.login(QStringLiteral("admin"), QStringLiteral("a"));
        QVERIFY(desk.w->session.loggedIn);

        QStringList opened;
        ModalScript script([&](QDialog& d) {
            // Records each opened dialog's class name. For a StudentList it also checks that the
            // grid shows Ahmad.
            opened << d.metaObject()->className();
            if (auto* list = qobject_cast<StudentList*>(&d))
                QCOMPARE(column(list->grid, QStringLiteral("nama")), QStringList{QStringLiteral("Ahmad Fauzi")});
        });
        Ribbon* ribbon = desk.w->ribbon;
        ribbon->command(QStringLiteral("Tfinputdatasiswa"))->trigger();
        ribbon->command(QStringLiteral("Tfdatasiswa"))->trigger();
        // The two ribbon commands opened their windows in the order they were triggered, with no
        // error shown.
        QCOMPARE(opened, (QStringList{QStringLiteral("Tfinputdatasiswa"), QStringLiteral("Tfdatasiswa")}));
        QVERIFY(dialogs.texts(QStringLiteral("error")).isEmpty());
    }
};

KALVORO_TEST_CLASS(RegisterTest)
#include "tst_register.moc"
