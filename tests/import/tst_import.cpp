/*
 * Tests the student import window and its spreadsheet reader by driving the window's own buttons,
 * with fake file and message dialogs standing in for the user. ImportDesk opens one user's window
 * over a School test database. Its load queues a fixture path in FakeFiles and clicks "Excel
 * File", so the window reads and stages the rows, and any per-row faults show in the grid's
 * keterangan column. Tests then click "Import" and check the dialog texts and what reached tsiswa,
 * tperiode and the staging table timportsiswa. Some tests add triggers that make one insert fail,
 * to show that a failed import or staging leaves nothing behind.
 */
#include "admin/core/password.h"
#include "admin/students/studentwindows.h"
#include "admin/students/tfimportdatasiswa.h"
#include "common/datagrid.h"
#include "common/import/importwindow.h"
#include "common/ribbon.h"
#include "common/spreadsheet/sheetcells.h"
#include "tests/students/school.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <sys/resource.h>

using namespace testsupport;
using namespace studenttest;

namespace importtest {

// Joins the compile-time KALVORO_SOURCE path with the fixtures folder, so
// fixture("import_siswa_1.xls") gives "<KALVORO_SOURCE>/tests/fixtures/import_siswa_1.xls"
// wherever the test is run from.
QString fixture(const char* name) {
    return QStringLiteral(KALVORO_SOURCE "/tests/fixtures/") + QLatin1String(name);
}

// The import window of one workstation user, shown as the ribbon command shows it.
struct ImportDesk {
    // Held by reference: the School must outlive the desk, and the constructor writes the login
    // into its shared session.
    School& school;
    // Declared before w, so both fakes are built before the window and destroyed after it.
    FakeDialogs dialogs;
    FakeFiles files;
    std::unique_ptr<Tfimportdatasiswa> w;

    // The user is set on the shared session before the window is built, because the window takes
    // the session at construction. A later desk on the same School sees whatever user was set
    // last, which is why anotherUsersStagedRowsAreLeftAlone passes user 1 again.
    explicit ImportDesk(School& s, qint64 user = 1) : school(s) {
        school.session.kodeuserlogin = user;
        w = std::make_unique<Tfimportdatasiswa>(school.modul, school.session);
        w->show();
    }
    // Paths accumulate in the fake, and consecutive loads add to the staged rows: loading
    // import_siswa_1 then import_siswa_2 shows 3 + 2 = 5 rows.
    void load(const char* name) {
        files.paths << fixture(name);
        click(w.get(), QStringLiteral("Excel File"));
    }
    // One text per grid row, empty where the row has no fault.
    QStringList errors() const { return column(w->grid, QStringLiteral("keterangan")); }
    // Counts registered students, leaving out the row whose kode is 0.
    qint64 students() { return school.count(QStringLiteral("select count(*) from tsiswa where kode<>0")); }
};

} // namespace importtest

using namespace importtest;

class ImportTest : public QObject {
    Q_OBJECT
private slots:
    void csvFieldsAndSeparators() {
        // Quoted separators and quotes, a byte-order mark, "," as separator when the first line has more of them.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A byte-order mark, then a heading line with two commas and no semicolon, which makes ","
        // the separator. The second line's fields hold a quoted comma, doubled quotes and a quoted
        // line break; the last line has ";b;" as its first field.
        file.write("\xEF\xBB\xBFjudul,x,y\n\"a,1\",\"say \"\"hi\"\"\",\"two\nlines\"\n;b;,c\n");
        file.close();
        const auto fields = spreadsheet::fieldsFromPairs({"a=A", "b=B", "c=C"});
        // Reading starts at sheet row 2, so the heading line is skipped. The quoted line break
        // keeps the first record to one row, which is why the second record reports sheetRow 3.
        const spreadsheet::SheetRead read = spreadsheet::readSheet(path, fields, 2);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.rows.size(), 2);
        QCOMPARE(read.rows[0].values.value("a").toString(), QStringLiteral("a,1"));
        QCOMPARE(read.rows[0].values.value("b").toString(), QStringLiteral("say \"hi\""));
        QCOMPARE(read.rows[0].values.value("c").toString(), QStringLiteral("two\nlines"));
        QCOMPARE(read.rows[1].values.value("a").toString(), QStringLiteral(";b;"));
        QCOMPARE(read.rows[1].sheetRow, 3);
    }

    void importsTwoFilesFromRowFourWithClassAndRoomMatched() {
        School school;
        ImportDesk desk(school);
        desk.load("import_siswa_1.xls");
        desk.load("import_siswa_2.xls");
        // The file dialog is offered a filter that takes .xlsx as well as .xls.
        QVERIFY(desk.files.filters.first().contains(QLatin1String("*.xlsx")));
        // Row 3 of the first file looks like a student but is a heading row.
        QCOMPARE(column(desk.w->grid, QStringLiteral("noinduk")),
                 (QStringList{"2001", "2002", "2003", "2004", "2005"}));
        // Five staged rows, none with a fault.
        QCOMPARE(desk.errors(), QStringList(5, QString()));
        click(desk.w.get(), QStringLiteral("Import"));
        QCOMPARE(desk.dialogs.texts(), QStringList{QStringLiteral("Proses Selesai: 5 baris diimpor")});
        // A successful import empties the grid.
        QCOMPARE(desk.w->grid->rowCount(), 0);

        // "vii reguler a " matches "VII Reguler A"; "ali" the room "Ali", "aisyah" the room "Aisyah".
        const QSqlRecord ahmad = school.row(
            QStringLiteral("select s.*, p.kodeskelas, p.kodekamar, p.kodethnpelajaran, p.isaktif from tsiswa s "
                           "join tperiode p on p.kodesiswa=s.kode where s.noinduk='2001'"));
        QCOMPARE(ahmad.value("kodeskelas").toLongLong(), school.vii);
        QCOMPARE(ahmad.value("kodekamar").toLongLong(), school.ali);
        QCOMPARE(ahmad.value("kodethnpelajaran").toLongLong(), school.year);
        QVERIFY(ahmad.value("isaktif").toBool());
        QCOMPARE(ahmad.value("tgl_lhr").toDate(), QDate(2009, 3, 7));
        // The birth date is stored once, as a date; the sheet's text is not kept beside it.
        QVERIFY(ahmad.value("tgl_lahir").toString().isEmpty());
        QCOMPARE(ahmad.value("sekolah_dari").toString(), QStringLiteral("SDN 1 Kediri"));
        QCOMPARE(ahmad.value("asal_daerah").toString(), QStringLiteral("Kediri"));
        // The stored password is checked through password::verify rather than compared as text.
        QVERIFY(password::verify(ahmad.value("pass").toString(), QStringLiteral("2001123")));
        // count returns the first value of the query, here the room code of student 2003, compared
        // with the Aisyah room.
        QCOMPARE(school.count(QStringLiteral("select kodekamar from tperiode p join tsiswa s on s.kode=p.kodesiswa "
                                             "where s.noinduk='2003'")),
                 school.aisyah);
        QCOMPARE(school.count(QStringLiteral("select count(*) from tperiode where kodesiswa<>0")), 5);
        // Imported rows are removed from the staging table.
        QCOMPARE(school.count(QStringLiteral("select count(*) from timportsiswa")), 0);

        // The same sheet again: every row is a duplicate of the register, nothing is written.
        desk.dialogs.clear();
        desk.load("import_siswa_1.xls");
        for (const QString& error : desk.errors())
            QVERIFY2(error.contains(QLatin1String("Sudah Ada Di Data Siswa")), qPrintable(error));
        click(desk.w.get(), QStringLiteral("Import"));
        QCOMPARE(desk.dialogs.texts(), QStringList{QStringLiteral("Masih Ada Baris Yang Salah")});
        // The refused second import leaves the five students from the first.
        QCOMPARE(desk.students(), 5);
    }

    void everyFaultIsShownOnItsRowAndNothingIsWritten() {
        School school;
        // A student with No. Induk 5001 and barcode S5001 is registered beforehand, so the file's
        // rows carrying those values hit the "Sudah Ada Di Data Siswa" checks.
        school.student(columns({{"barcode", "S5001"}, {"noinduk", "5001"}, {"nama", "Terdaftar"}}), school.vii);
        ImportDesk desk(school);
        desk.load("import_siswa_salah.xls");
        const QStringList expected = {
            "Baris 4, kolom G: tanggal '31/02/2010' tidak dapat dibaca",
            "Barcode Kosong",
            "No. Induk Kosong",
            "Nama Kosong",
            "Kelas 'X IPA 9' Tidak Ada",
            "Kamar 'Kamar Hilang' Tidak Ada",
            "No. Induk Sudah Ada Di Data Siswa",
            "Barcode Sudah Ada Di Data Siswa",
            "No. Induk Ganda Di File",
            "No. Induk Ganda Di File",
            "Kelas Kosong",
            "Kamar Kosong",
            "",
        };
        // Thirteen rows, twelve with a fault, and a last row with none. A cell that cannot be
        // read, such as the date 31/02/2010, is reported with its sheet row and column letter.
        QCOMPARE(desk.errors(), expected);
        QCOMPARE(desk.w->wrongRows(), 12);
        // Faults go to the grid only; loading opens no message box.
        QVERIFY(desk.dialogs.messages.isEmpty());
        click(desk.w.get(), QStringLiteral("Import"));
        QCOMPARE(desk.dialogs.texts(), QStringList{QStringLiteral("Masih Ada Baris Yang Salah")});
        QCOMPARE(desk.students(), 1);
        QCOMPARE(desk.w->grid->rowCount(), 13); // still staged, to be corrected in the sheet
    }

    // The trigger refuses No. Induk 2005, the last of the five rows across the two files.
    void aFailureAtTheLastRowLeavesNoStudent() {
        School school;
        school.t.asOwner(QStringLiteral(R"(
            create function refuse_2005() returns trigger language plpgsql as $$
            begin
                if new.noinduk = '2005' then raise exception 'disk penuh'; end if;
                return new;
            end $$;
            create trigger refuse_2005 before insert on tsiswa for each row execute function refuse_2005();)"));
        ImportDesk desk(school);
        desk.load("import_siswa_1.xls");
        desk.load("import_siswa_2.xls");
        click(desk.w.get(), QStringLiteral("Import"));
        // Exactly one error dialog appears, and it carries the server's own message.
        QCOMPARE(desk.dialogs.texts(QStringLiteral("error")).size(), 1);
        QVERIFY(desk.dialogs.texts(QStringLiteral("error")).first().contains(QLatin1String("disk penuh")));
        // Rows 2001 to 2004 were inserted before the failure, yet neither students nor periods
        // remain, so the import is all-or-nothing.
        QCOMPARE(desk.students(), 0);
        QCOMPARE(school.count(QStringLiteral("select count(*) from tperiode where kodesiswa<>0")), 0);
        // The five rows stay staged, and the progress bar is hidden again after the failure.
        QCOMPARE(desk.w->grid->rowCount(), 5);
        QVERIFY(desk.w->progress->isHidden());
    }

    void anotherUsersStagedRowsAreLeftAlone() {
        School school;
        {
            // User 7 stages two rows and then closes the window in this inner scope; the staged
            // rows stay in timportsiswa.
            ImportDesk other(school, 7);
            other.load("import_siswa_2.xls");
        }
        ImportDesk desk(school, 1); // opening clears the user's own rows only
        QCOMPARE(desk.w->grid->rowCount(), 0);
        desk.load("import_siswa_1.xls");
        click(desk.w.get(), QStringLiteral("Import"));
        // Only the three rows of user 1's file are imported; user 7's two rows are not.
        QCOMPARE(desk.students(), 3);
        QCOMPARE(school.count(QStringLiteral("select count(*) from timportsiswa where kodeuser=7")), 2);
        QCOMPARE(school.count(QStringLiteral("select count(*) from timportsiswa where kodeuser=1")), 0);
    }

    // The same login at two computers. PC-2 has staged a sheet when PC-1 opens the window: PC-1 starts
    // empty, stages and imports only its own rows; PC-2's rows stay staged, shown there, and its own import
    // brings in exactly them.
    void sameLoginAtTwoComputersKeepsEachOnesRows() {
        School school;
        FakeDialogs dialogs;
        FakeFiles files;
        // The login is set before the session is copied, so both sessions share user 1 and differ
        // only by workstation.
        school.session.kodeuserlogin = 1;
        Session secondPc = school.session;
        school.session.workstation = QStringLiteral("PC-1");
        secondPc.workstation = QStringLiteral("PC-2");
        Tfimportdatasiswa second(school.modul, secondPc);
        second.show();
        files.paths << fixture("import_siswa_2.xls");
        click(&second, QStringLiteral("Excel File"));
        QCOMPARE(second.grid->rowCount(), 2);

        Tfimportdatasiswa first(school.modul, school.session);
        first.show();
        // PC-2's two rows were staged under the same login, yet PC-1's window opens empty, so
        // staged rows are kept apart by workstation as well as by user.
        QCOMPARE(first.grid->rowCount(), 0);
        files.paths << fixture("import_siswa_1.xls");
        click(&first, QStringLiteral("Excel File"));
        QCOMPARE(first.grid->rowCount(), 3);
        click(&first, QStringLiteral("Import"));
        QCOMPARE(school.count(QStringLiteral("select count(*) from tsiswa where kode<>0")), 3);
        QCOMPARE(school.count(QStringLiteral("select count(*) from timportsiswa where komputer='PC-2'")), 2);
        QCOMPARE(school.count(QStringLiteral("select count(*) from timportsiswa where komputer='PC-1'")), 0);

        // Reloading from the staging table still shows PC-2's two rows, because PC-1's import
        // touched only its own.
        second.refresh();
        QCOMPARE(second.grid->rowCount(), 2);
        click(&second, QStringLiteral("Import"));
        QCOMPARE(school.count(QStringLiteral("select count(*) from tsiswa where kode<>0")), 5);
        QCOMPARE(school.count(QStringLiteral("select count(*) from timportsiswa")), 0);
        // Both completion messages, in the order the two imports ran: 3 rows, then 2.
        QCOMPARE(dialogs.texts(QStringLiteral("information")),
                 (QStringList{QStringLiteral("Proses Selesai: 3 baris diimpor"),
                              QStringLiteral("Proses Selesai: 2 baris diimpor")}));
    }

    void xlsxAndCsvImportLikeXls() {
        School school;
        ImportDesk desk(school);
        desk.load("import_siswa.xlsx");
        desk.load("import_siswa.csv");
        QCOMPARE(column(desk.w->grid, QStringLiteral("noinduk")), (QStringList{"4001", "4002", "5101", "5102"}));
        QCOMPARE(desk.errors(), QStringList(4, QString()));
        // In the .xlsx the birth date is a date cell; in the CSV it is text. Both give the same
        // date.
        QCOMPARE(desk.w->grid->value(0, QStringLiteral("tgl_lhr")).toDate(), QDate(2009, 8, 17)); // date cell
        QCOMPARE(desk.w->grid->value(1, QStringLiteral("tgl_lhr")).toDate(), QDate(2009, 8, 17)); // text
        click(desk.w.get(), QStringLiteral("Import"));
        QCOMPARE(desk.dialogs.texts(), QStringList{QStringLiteral("Proses Selesai: 4 baris diimpor")});
        const QSqlRecord zulaikha = school.row(QStringLiteral("select * from tsiswa where noinduk='5101'"));
        // An apostrophe, an accented letter, a semicolon and quotes from the sheets are stored
        // unchanged.
        QCOMPARE(zulaikha.value("nama").toString(), QStringLiteral("Zulaikha Nur'aini \u00c9"));
        QCOMPARE(zulaikha.value("alamat").toString(), QStringLiteral("Jl. Mawar 5; RT 02"));
        QCOMPARE(zulaikha.value("wali").toString(), QStringLiteral("Bapak \"Haji\" Umar"));
        QCOMPARE(school.count(QStringLiteral("select p.kodeskelas from tperiode p join tsiswa s on s.kode=p.kodesiswa "
                                             "where s.noinduk='5102'")),
                 school.viii);
        QCOMPARE(school.count(QStringLiteral("select p.kodekamar from tperiode p join tsiswa s on s.kode=p.kodesiswa "
                                             "where s.noinduk='5101'")),
                 school.aisyah);
    }

    // Lists as offices make them, each through the window: what each shows in the preview and, when no row
    // is wrong, what it stores.
    void sheetsAsOfficesMakeThem_data() {
        // induk, names and errors each list the grid rows in order; errors holds the expected
        // keterangan text of each row, which may combine several faults and notes joined by "; ".
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("induk");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("errors");
        // Indented XML: the names are the text of their <t> parts only.
        QTest::newRow("Gnumeric .xlsx") << "siswa_gnumeric.xlsx" << QStringList{"6001", "6002"}
                                        << QStringList{"Ahmad Gnumeric", "Siti Gnumeric"} << QStringList{"", ""};
        // The data sheet behind the instructions; zeros the format shows, a phone's lost 0 and a short NISN
        // mended and marked, the list read on after a blank row, a formula never calculated refused.
        QTest::newRow("openpyxl .xlsx, instructions in front")
            << "siswa_petunjuk.xlsx" << QStringList{"000000007001", "000000007002", "7003"}
            << QStringList{"Ahmad Openpyxl", "Siti Openpyxl", "Rumus Tanpa Hasil"}
            << QStringList{"Catatan: Baris 4, kolom NISN: dilengkapi angka 0 di depan (0012345678); Catatan: Baris 4, "
                           "kolom No. HP: angka 0 di depan dikembalikan (081234567890)",
                           "",
                           "Baris 7, kolom B: berisi rumus tanpa hasil tersimpan; buka dan simpan file di "
                           "Excel/LibreOffice, atau salin sebagai nilai; Barcode Kosong"};
        // Formula cells of a legacy .xls give the results stored with them (a text, a number, a date); a
        // formula stored without one is a fault naming its cell.
        QTest::newRow("xlwt .xls with formulas")
            << "siswa_rumus.xls" << QStringList{"9001", "9002", "9003"}
            << QStringList{"Ahmad Rumus", "Siti Rumus", "Rumus Tanpa Hasil"}
            << QStringList{"", "",
                           "Baris 6, kolom B: berisi rumus tanpa hasil tersimpan; buka dan simpan file di "
                           "Excel/LibreOffice, atau salin sebagai nilai; Barcode Kosong"};
        // A title line without commas, dates year first, a No. Induk saved in scientific notation.
        QTest::newRow("CSV with a title line")
            << "siswa_judul.csv" << QStringList{"8001", ""} << QStringList{"Ahmad Csv", "Siti Csv"}
            << QStringList{"", "Baris 5, kolom No. Induk: '2.03E+12' tidak lengkap, simpan kolom sebagai teks; "
                               "No. Induk Kosong"};
    }
    void sheetsAsOfficesMakeThem() {
        QFETCH(QString, file);
        QFETCH(QStringList, induk);
        QFETCH(QStringList, names);
        QFETCH(QStringList, errors);
        School school;
        ImportDesk desk(school);
        // The temporary from qPrintable lives until load returns, and load copies it into a
        // QString through fixture straight away.
        desk.load(qPrintable(file));
        QCOMPARE(desk.dialogs.texts(), QStringList{});
        QCOMPARE(column(desk.w->grid, QStringLiteral("noinduk")), induk);
        QCOMPARE(column(desk.w->grid, QStringLiteral("nama")), names);
        QCOMPARE(desk.errors(), errors);
        if (const QString shots = qEnvironmentVariable("KALVORO_SHOTS"); !shots.isEmpty())
            desk.w->grab().save(shots + QStringLiteral("/import-%1.png").arg(QFileInfo(file).completeBaseName()));
        if (file.endsWith(QLatin1String(".xls"))) {
            // The .xls values here come from stored formula results; the third row's formula has
            // no stored result, so its barcode is empty.
            QCOMPARE(column(desk.w->grid, QStringLiteral("barcode")), (QStringList{"F9001", "F9002", ""}));
            QCOMPARE(desk.w->grid->value(0, QStringLiteral("tgl_lhr")).toDate(), QDate(2010, 3, 7));
        }
        if (file.endsWith(QLatin1String(".csv"))) {
            QCOMPARE(desk.w->grid->value(0, QStringLiteral("tgl_lhr")).toDate(), QDate(2009, 8, 17));
            // The CSV writes dates year first; both rows read as real dates.
            QCOMPARE(desk.w->grid->value(1, QStringLiteral("tgl_lhr")).toDate(), QDate(2010, 1, 2));
        }
        click(desk.w.get(), QStringLiteral("Import"));
        // Every file except the first has a row with a fault, so for those the refused import must
        // leave no student, and the test ends here.
        if (desk.w->wrongRows() > 0) {
            QCOMPARE(desk.students(), 0);
            return;
        }
        QCOMPARE(desk.dialogs.texts(), QStringList{importing::ImportWindow::doneText(int(names.size()))});
        // The names are joined with "|" and split again in SQL with string_to_array, so the count
        // matches only while no name contains "|". Each student must be in class vii and room ali
        // with gender L or P.
        QCOMPARE(school.count(QStringLiteral("select count(*) from tsiswa s join tperiode p on p.kodesiswa = s.kode "
                                             "where s.nama = any(string_to_array(:n, '|')) and p.kodeskelas = :k "
                                             "and p.kodekamar = :r and s.jeniskel in ('L', 'P')"),
                              {{QStringLiteral("n"), names.join(QLatin1Char('|'))},
                               {QStringLiteral("k"), school.vii},
                               {QStringLiteral("r"), school.ali}}),
                 names.size());
    }

    // A workbook where no sheet holds the list from its data row: the user is asked which sheet it is, from
    // the sheet names; the chosen sheet is read and, being empty, named in the message; cancelling stages
    // nothing and says nothing more.
    void noMatchingSheetLetsTheUserChoose() {
        School school;
        ImportDesk desk(school);
        // The fake answers the first question with index 1, which is "Data Santri", the second of
        // the listed sheet names.
        desk.dialogs.choices << 1;
        desk.load("siswa_tanpa_data.xlsx");
        const QStringList asked = desk.dialogs.texts(QStringLiteral("choose"));
        QCOMPARE(asked.size(), 1);
        // The question ends with the prompt followed by the workbook's sheet names, one per line,
        // in order.
        QVERIFY2(asked.first().endsWith(QStringLiteral("Pilih sheet yang berisi data:\nPetunjuk\nData Santri")),
                 qPrintable(asked.first()));
        // The chosen sheet is empty from row 4, so a warning names both the sheet and the file.
        QCOMPARE(desk.dialogs.texts(QStringLiteral("warning")),
                 QStringList{QStringLiteral("Sheet 'Data Santri' file 'siswa_tanpa_data.xlsx' tidak berisi data mulai "
                                            "baris 4. Letakkan data mulai baris 4, kolom B dan seterusnya.")});
        desk.dialogs.clear();
        // The single queued choice was used by the first load, so this question goes unanswered
        // and counts as cancelled.
        desk.load("siswa_tanpa_data.xlsx"); // no choice given: cancelled
        QCOMPARE(desk.dialogs.texts(QStringLiteral("choose")).size(), 1);
        QCOMPARE(desk.dialogs.texts(QStringLiteral("warning")), QStringList{});
        QCOMPARE(desk.w->grid->rowCount(), 0);
        // A sheet that does hold the list is taken without a question.
        desk.dialogs.clear();
        desk.load("siswa_petunjuk.xlsx");
        QCOMPARE(desk.dialogs.texts(QStringLiteral("choose")), QStringList{});
        QCOMPARE(desk.w->grid->rowCount(), 3);
    }

    // A cell the register cannot take is a fault of its row that names the row and the column; the other
    // rows are read and nothing reaches the server as a raw error.
    void badCellsNameTheirRowAndColumn() {
        // 101 letters, one past the 100-letter limit that the expected message names.
        const QString longName(101, QLatin1Char('a'));
        // Each case fills the columns from Barcode to L/P. A case is paired with text that its
        // row's keterangan must contain.
        const QList<std::pair<QByteArray, QString>> cases = {
            {"S1;1001;;Laki Laki;Kediri;1/1/2010;Laki-laki", "Baris 4, kolom Jenis Kelamin: paling banyak 1 huruf"},
            {"S2;1002;;" + longName.toUtf8() + ";Kediri;1/1/2010;L", "Baris 5, kolom Nama: paling banyak 100 huruf"},
            {"\"S3\t3\";1003;;Tab Di Barcode;Kediri;1/1/2010;L",
             "Baris 6, kolom Barcode: berisi karakter kendali (tab, baris baru); ketik ulang isinya"},
            {"S4;\"10\n04\";;Baris Di Induk;Kediri;1/1/2010;L",
             "Baris 7, kolom No. Induk: berisi karakter kendali (tab, baris baru); ketik ulang isinya"},
            {"S5;1005;;Tahun Salah;Kediri;1/1/1850;L",
             "Baris 8, kolom G: tanggal '01/01/1850' di luar tahun 1900-2100"},
            {QByteArray("S6;1006;;Nul") + '\0' + QByteArray("Byte;Kediri;1/1/2010;L"),
             "Baris 9, kolom Nama: berisi karakter NUL; ketik ulang isinya"},
            {"S7;1007;123;Benar;Kediri;1/1/2010;P", "Catatan: Baris 10, kolom NISN: dilengkapi angka 0 di depan "
                                                    "(0000000123)"},
        };
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sel.csv"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The title, the blank line and the heading take rows 1 to 3, so case k lands on sheet row
        // k + 4 (case 0 is "Baris 4"). Counting A for No, the birth date falls in column G.
        out.write("DATA\n\nNo;Barcode;No. Induk;NISN;Nama;Tmp Lahir;Tgl Lahir;L/P\n");
        for (int k = 0; k < cases.size(); ++k)
            out.write(QByteArray::number(k + 1) + ';' + cases[k].first + ";VII Reguler A;;;;;;;;Ali\n");
        out.close();
        School school;
        ImportDesk desk(school);
        desk.files.paths << path;
        click(desk.w.get(), QStringLiteral("Excel File"));
        QCOMPARE(desk.dialogs.texts(), QStringList{});
        const QStringList shown = desk.errors();
        QCOMPARE(shown.size(), cases.size());
        for (int k = 0; k < cases.size(); ++k)
            QVERIFY2(shown[k].contains(cases[k].second), qPrintable(shown[k]));
        // Seven rows but six wrong: the NISN row carries only a note, and notes do not count as
        // faults.
        QCOMPARE(desk.w->wrongRows(), cases.size() - 1);
    }

    // A row the server still refuses while staging is named in the message; nothing of the file is staged
    // and the window stays usable for the next file.
    void stagingFailureNamesTheRow() {
        School school;
        // The trigger refuses 2002 on staging rather than on the register. That value is the
        // second row of import_siswa_1, sheet row 5, since data starts at row 4.
        school.t.asOwner(QStringLiteral(R"(
            create function refuse_2002() returns trigger language plpgsql as $$
            begin
                if new.noinduk = '2002' then raise exception 'ruang disk penuh'; end if;
                return new;
            end $$;
            create trigger refuse_2002 before insert on timportsiswa for each row execute function refuse_2002();)"));
        ImportDesk desk(school);
        desk.load("import_siswa_1.xls");
        const QStringList shown = desk.dialogs.texts(QStringLiteral("error"));
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QStringLiteral("Baris 5")) &&
                     shown.first().contains(QStringLiteral("ruang disk")),
                 qPrintable(shown.first()));
        // Even row 2001, read before the refused row, is not staged.
        QCOMPARE(desk.w->grid->rowCount(), 0);
        desk.load("import_siswa_2.xls");
        // The next file stages normally, so the failure left the window usable.
        QCOMPARE(column(desk.w->grid, QStringLiteral("noinduk")), (QStringList{"2004", "2005"}));
    }

    // A file that unpacks to far more than any school list is refused at once, without filling the memory.
    void decompressionBombIsRefused() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bom.xlsx"));
        QProcess python;
        // Writes a zip whose sheet1.xml is two opening tags followed by 256 chunks of 1 MiB of
        // spaces, deflated. force_zip64 is needed because the entry's size is not known when it is
        // opened. The test runs /usr/bin/python3.
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys, zipfile\n"
                                     "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                                     "with z.open('xl/worksheets/sheet1.xml', 'w', force_zip64=True) as f:\n"
                                     "    f.write(b'<worksheet><sheetData>')\n"
                                     "    for _ in range(256): f.write(b' ' * (1 << 20))\n"
                                     "z.close()\n"),
                      path});
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(python.exitCode(), 0);
        // ru_maxrss is a peak, so the difference measures how far the peak rose during the read.
        // On Linux it is counted in kilobytes, making 100 * 1024 a limit of about 100 MB.
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        QElapsedTimer clock;
        clock.start();
        const spreadsheet::SheetRead read =
            spreadsheet::readSheet(path, spreadsheet::fieldsFromPairs({QStringLiteral("nama=B")}), 4);
        // The read must give up within two seconds rather than unpack the whole entry.
        QVERIFY(clock.elapsed() < 2000);
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        QVERIFY(after.ru_maxrss - before.ru_maxrss < 100 * 1024);
        // The 256 MiB entry is over the 64 MB limit named in the error, and no row is returned.
        QVERIFY2(read.error.contains(QStringLiteral("lebih dari 64 MB")), qPrintable(read.error));
        QVERIFY(read.rows.isEmpty());
    }

    void ribbonCommandOpensTheImport() {
        FakeDialogs dialogs;
        Desk desk(registerStudentWindows);
        desk.loginAsAdministrator();
        QStringList opened;
        // Records the class name of each dialog handed to the script's callback while the command
        // runs.
        ModalScript script([&](QDialog& d) { opened << d.metaObject()->className(); });
        desk.w->ribbon->command(QStringLiteral("Tfimportdatasiswa"))->trigger();
        // Triggering the ribbon command opens exactly one dialog, the import window.
        QCOMPARE(opened, QStringList{QStringLiteral("Tfimportdatasiswa")});
    }
};

KALVORO_TEST_CLASS(ImportTest)
#include "tst_import.moc"
