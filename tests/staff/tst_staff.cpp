/*
 * Tests the teacher register windows on the `Staff` school: the active-only list and its search,
 * the add form's input checks, Excel import through staged rows, the printed teacher list, and the
 * ribbon commands that open these and other register windows. Dialogs and file choices go through
 * `FakeDialogs` and `FakeFiles`. Modal forms and previews are filled or saved by a `ModalScript`
 * that exists before the click that opens them.
 */
#include "admin/students/studentwindows.h"
#include "admin/students/tfdaftarguru.h"
#include "admin/students/tfinputguru.h"
#include "common/datagrid.h"
#include "common/report/render.h"
#include "common/report/reportpreview.h"
#include "common/ribbon.h"
#include "tests/report/reporttests.h"
#include "tests/students/school.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using namespace testsupport;
using namespace studenttest;

namespace stafftest {

// Path of a test fixture inside the source tree. `KALVORO_SOURCE` is pasted onto the literal at
// compile time.
QString fixture(const char* name) {
    return QStringLiteral(KALVORO_SOURCE "/tests/fixtures/") + QLatin1String(name);
}

// Three teachers with the numbers 1971 to 1973. Only the second is inactive, and all share the
// NUPTK `NU-1`.
struct Staff : School {
    Staff() {
        teacher("G1", "1971", "Ahmad Dahlan", true);
        teacher("G2", "1972", "Ahmad Sholeh", false); // left the school
        teacher("G3", "1973", "Siti Maryam", true);
    }
    void teacher(const char* barcode, const char* nip, const char* nama, bool active) {
        add("tguru", {{"barcode", barcode}, {"nip", nip}, {"nama", nama}, {"isaktif", active}, {"nuptk", "NU-1"}});
    }
    QSqlRecord byNip(const QString& nip) {
        return row(QStringLiteral("select * from tguru where nip=:n"), {{QStringLiteral("n"), nip}});
    }
};

} // namespace stafftest

using namespace stafftest;

class StaffTest : public QObject {
    Q_OBJECT
private slots:
    // Checks that inactive Ahmad Sholeh is left out both before and after a search. The lowercase
    // `ahmad` still finds `Ahmad Dahlan`.
    void searchListsActiveTeachersOnly() {
        Staff school;
        Tfinputguru w(school.modul, school.session);
        w.show();
        QCOMPARE(column(w.grid, QStringLiteral("nama")), (QStringList{"Ahmad Dahlan", "Siti Maryam"}));
        typeInto(w.searchBox, QStringLiteral("ahmad"));
        QTest::keyClick(w.searchBox, Qt::Key_Return);
        QCOMPARE(column(w.grid, QStringLiteral("nama")), QStringList{QStringLiteral("Ahmad Dahlan")});
    }

    void theFormRefusesMissingInputsAndStoresTheNumberInBothColumns() {
        Staff school;
        FakeDialogs dialogs;
        Tfinputguru w(school.modul, school.session);
        w.show();
        QStringList seen;
        QString barcode, nip, nama;
        // The form is filled from the captured `barcode`, `nip` and `nama` each time `Tambah`
        // opens it, so the loop only changes these variables. The phone number carries spaces on
        // both sides to check trimming.
        ModalScript script([&](QDialog& d) {
            auto& form = dynamic_cast<Tfinputguru2&>(d);
            typeInto(form.barcodeBox, barcode);
            typeInto(form.nipBox, nip);
            typeInto(form.nameBox, nama);
            form.addressBox->setPlainText(QStringLiteral("Jl. Kenanga 2"));
            typeInto(form.phoneBox, QStringLiteral(" 081355556666 "));
            click(&form, QStringLiteral("Simpan"));
        });
        // Each case must yield exactly its own message. A NIP of one space counts as missing. `g1
        // ` clashes with `G1` despite case and the trailing space. NIP 1972 clashes with the
        // inactive teacher.
        const struct {
            const char *barcode, *nip, *nama, *message;
        } refused[] = {{"", "1980", "Umar", "Barcode Guru Harus Diisi"},
                       {"G9", " ", "Umar", "NIP Guru Harus Diisi"},
                       {"G9", "1980", "", "Nama Guru Harus Diisi"},
                       {"g1 ", "1980", "Umar", "Barcode Sudah Dipakai Guru Lain"},
                       {"G9", "1972", "Umar", "NIP Sudah Dipakai Guru Lain"}};
        for (const auto& c : refused) {
            dialogs.clear();
            barcode = QLatin1String(c.barcode), nip = QLatin1String(c.nip), nama = QLatin1String(c.nama);
            click(&w, QStringLiteral("Tambah"));
            QCOMPARE(dialogs.texts(), QStringList{QLatin1String(c.message)});
        }
        // After all refusals there are still only the three fixture teachers; the count leaves out
        // any row with `kode` 0.
        QCOMPARE(school.count(QStringLiteral("select count(*) from tguru where kode<>0")), 3);

        barcode = QStringLiteral("G9"), nip = QStringLiteral("1980"), nama = QStringLiteral("Umar Said");
        dialogs.clear();
        click(&w, QStringLiteral("Tambah"));
        QVERIFY(dialogs.messages.isEmpty());
        const QSqlRecord umar = school.byNip(QStringLiteral("1980"));
        // The trimmed phone number goes into both `notelp` and `nohp`, and a new teacher is stored
        // as active.
        QCOMPARE(umar.value("notelp").toString(), QStringLiteral("081355556666"));
        QCOMPARE(umar.value("nohp").toString(), QStringLiteral("081355556666"));
        QVERIFY(umar.value("isaktif").toBool());
        QVERIFY(column(w.grid, QStringLiteral("nama")).contains(QStringLiteral("Umar Said")));
    }

    void importKeepsStagedRowsAcrossOpeningsAndRefusesDuplicates() {
        Staff school;
        // The user key is set before either import window opens.
        school.session.kodeuserlogin = 3;
        FakeDialogs dialogs;
        FakeFiles files;
        {
            Tfimportdataguru w(school.modul, school.session);
            w.show();
            files.paths << fixture("import_guru.xls");
            click(&w, QStringLiteral("Excel File"));
        }
        Tfimportdataguru w(school.modul, school.session);
        w.show();
        QCOMPARE(column(w.grid, QStringLiteral("nip")), (QStringList{"196501011990031001", "ID-002"}));
        click(&w, QStringLiteral("Import"));
        // Importing reports the number of rows moved into `tguru`.
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Proses Selesai: 2 baris diimpor")});
        const QSqlRecord karim = school.byNip(QStringLiteral("196501011990031001"));
        QCOMPARE(karim.value("notelp").toString(), QStringLiteral("081233334444"));
        QCOMPARE(karim.value("nohp").toString(), QStringLiteral("081233334444"));
        QVERIFY(karim.value("isaktif").toBool());
        // An imported teacher is active and not flagged `ismutasi`.
        QVERIFY(!karim.value("ismutasi").toBool());

        dialogs.clear();
        files.paths << fixture("import_guru.xls");
        click(&w, QStringLiteral("Excel File"));
        // Loading the same file again flags both rows with both clashes, joined by `; `.
        QCOMPARE(column(w.grid, QStringLiteral("keterangan")),
                 QStringList(2, QStringLiteral("Barcode Sudah Ada Di Data Guru; NIP Sudah Ada Di Data Guru")));
        click(&w, QStringLiteral("Import"));
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Masih Ada Baris Yang Salah")});
        // The refused import adds nothing: 3 fixture teachers plus the 2 imported earlier make 5.
        QCOMPARE(school.count(QStringLiteral("select count(*) from tguru where kode<>0")), 5);
    }

    void daftarGuruPrintsTheListedTeachers() {
        Staff school;
        // A phone number and address on Ahmad Dahlan give the printed list values to show.
        db::RunCommand(school.t.db(),
                       QStringLiteral("update tguru set notelp='0811', alamat='Kediri' where nip='1971'"));
        FakeDialogs dialogs;
        QTemporaryDir dir;
        Tfdaftarguru w(school.modul.Connection);
        w.show();
        const QString pdf = dir.filePath(QStringLiteral("guru.pdf"));
        ModalScript script([&](QDialog& d) {
            QString error;
            QVERIFY2(report::writePdf(dynamic_cast<ReportPreview&>(d).document(), pdf, &error), qPrintable(error));
        });
        click(&w, QStringLiteral("Print"));
        const QStringList pages = reporttest::pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        const QString page = pages.first();
        // The school name comes from the `tidentitas` row that `School` fills. `NU-1` is the NUPTK
        // of every teacher.
        for (const char* expected : {"DAFTAR GURU", "Pondok Pesantren Al Hikmah", "NIP", "NUPTK", "Ahmad Dahlan",
                                     "Siti Maryam", "0811", "NU-1"})
            QVERIFY2(page.contains(QLatin1String(expected)), expected);
        // The inactive teacher must not be printed.
        QVERIFY(!page.contains(QLatin1String("Ahmad Sholeh")));
    }

    void ribbonCommandsOpenTheStaffWindows() {
        FakeDialogs dialogs;
        // `Desk` builds its own program with the student windows registered, so no `Staff` fixture
        // is used.
        Desk desk(registerStudentWindows);
        desk.loginAsAdministrator();
        QStringList opened;
        // Each command must open its window modally, since only modal dialogs reach the script,
        // and the class names record the order they were opened in.
        ModalScript script([&](QDialog& d) { opened << d.metaObject()->className(); });
        for (const char* name :
             {"Tfinputguru", "Tfdaftarguru", "Tfimportdataguru", "Tfpostingnaikkelas", "Tfinputdatamutasisiswakeluar",
              "Tfdaftarsiswaalumni", "Tfskartupelajar", "Tfcetakkartupelajar"})
            desk.w->ribbon->command(QLatin1String(name))->trigger();
        QCOMPARE(opened, (QStringList{"Tfinputguru", "Tfdaftarguru", "Tfimportdataguru", "Tfpostingnaikkelas",
                                      "Tfinputdatamutasisiswakeluar", "Tfdaftarsiswaalumni", "Tfskartupelajar",
                                      "Tfcetakkartupelajar"}));
        QVERIFY(dialogs.texts(QStringLiteral("error")).isEmpty());
    }
};

KALVORO_TEST_CLASS(StaffTest)
#include "tst_staff.moc"
