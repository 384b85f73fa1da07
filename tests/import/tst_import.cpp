#include "admin/core/password.h"
#include "admin/students/studentwindows.h"
#include "admin/students/tfimportdatasiswa.h"
#include "common/datagrid.h"
#include "common/ribbon.h"
#include "common/spreadsheet/sheetcells.h"
#include "tests/students/school.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QProgressBar>

using namespace testsupport;
using namespace studenttest;

namespace importtest {

QString fixture(const char* name) {
    return QStringLiteral(KALVORO_SOURCE "/tests/fixtures/") + QLatin1String(name);
}

// The import window of one workstation user, shown as the ribbon command shows it.
struct ImportDesk {
    School& school;
    FakeDialogs dialogs;
    FakeFiles files;
    std::unique_ptr<Tfimportdatasiswa> w;

    explicit ImportDesk(School& s, qint64 user = 1) : school(s) {
        school.session.kodeuserlogin = user;
        w = std::make_unique<Tfimportdatasiswa>(school.modul, school.session);
        w->show();
    }
    void load(const char* name) {
        files.paths << fixture(name);
        click(w.get(), QStringLiteral("Excel File"));
    }
    QStringList errors() const { return column(w->grid, QStringLiteral("keterangan")); }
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
        file.write("\xEF\xBB\xBFjudul,x,y\n\"a,1\",\"say \"\"hi\"\"\",\"two\nlines\"\n;b;,c\n");
        file.close();
        const auto fields = spreadsheet::fieldsFromPairs({"a=A", "b=B", "c=C"});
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
        QVERIFY(desk.files.filters.first().contains(QLatin1String("*.xlsx")));
        // Row 3 of the first file looks like a student but is a heading row.
        QCOMPARE(column(desk.w->grid, QStringLiteral("noinduk")),
                 (QStringList{"2001", "2002", "2003", "2004", "2005"}));
        QCOMPARE(desk.errors(), QStringList(5, QString()));
        click(desk.w.get(), QStringLiteral("Import"));
        QCOMPARE(desk.dialogs.texts(), QStringList{QStringLiteral("Proses Selesai")});
        QCOMPARE(desk.w->grid->rowCount(), 0);

        // "vii reguler a " matches "VII Reguler A"; "ali" the room "Ali"; an empty room is none.
        const QSqlRecord ahmad = school.row(
            QStringLiteral("select s.*, p.kodeskelas, p.kodekamar, p.kodethnpelajaran, p.isaktif from tsiswa s "
                           "join tperiode p on p.kodesiswa=s.kode where s.noinduk='2001'"));
        QCOMPARE(ahmad.value("kodeskelas").toLongLong(), school.vii);
        QCOMPARE(ahmad.value("kodekamar").toLongLong(), school.ali);
        QCOMPARE(ahmad.value("kodethnpelajaran").toLongLong(), school.year);
        QVERIFY(ahmad.value("isaktif").toBool());
        QCOMPARE(ahmad.value("tgl_lhr").toDate(), QDate(2009, 3, 7));
        QCOMPARE(ahmad.value("tgl_lahir").toString(), QStringLiteral("7 Maret 2009"));
        QCOMPARE(ahmad.value("sekolah_dari").toString(), QStringLiteral("SDN 1 Kediri"));
        QCOMPARE(ahmad.value("asal_daerah").toString(), QStringLiteral("Kediri"));
        QVERIFY(password::verify(ahmad.value("pass").toString(), QStringLiteral("2001123")));
        QCOMPARE(school.count(QStringLiteral("select kodekamar from tperiode p join tsiswa s on s.kode=p.kodesiswa "
                                             "where s.noinduk='2003'")),
                 0);
        QCOMPARE(school.count(QStringLiteral("select count(*) from tperiode where kodesiswa<>0")), 5);
        QCOMPARE(school.count(QStringLiteral("select count(*) from timportsiswa")), 0);

        // The same sheet again: every row is a duplicate of the register, nothing is written.
        desk.dialogs.clear();
        desk.load("import_siswa_1.xls");
        for (const QString& error : desk.errors())
            QVERIFY2(error.contains(QLatin1String("Sudah Ada Di Data Siswa")), qPrintable(error));
        click(desk.w.get(), QStringLiteral("Import"));
        QCOMPARE(desk.dialogs.texts(), QStringList{QStringLiteral("Masih Ada Baris Yang Salah")});
        QCOMPARE(desk.students(), 5);
    }

    void everyFaultIsShownOnItsRowAndNothingIsWritten() {
        School school;
        school.student(columns({{"barcode", "S5001"}, {"noinduk", "5001"}, {"nama", "Terdaftar"}}), school.vii);
        ImportDesk desk(school);
        desk.load("import_siswa_salah.xls");
        const QStringList expected = {
            "Tanggal '31/02/2010' di kolom G tidak dapat dibaca",
            "Barcode Kosong",
            "No. Induk Kosong",
            "Nama Kosong",
            "Kelas 'X IPA 9' Tidak Ada",
            "Kamar 'Kamar Hilang' Tidak Ada",
            "No. Induk Sudah Ada Di Data Siswa",
            "Barcode Sudah Ada Di Data Siswa",
            "No. Induk Ganda Di File",
            "No. Induk Ganda Di File",
            "",
        };
        QCOMPARE(desk.errors(), expected);
        QCOMPARE(desk.w->wrongRows(), 10);
        QVERIFY(desk.dialogs.messages.isEmpty());
        click(desk.w.get(), QStringLiteral("Import"));
        QCOMPARE(desk.dialogs.texts(), QStringList{QStringLiteral("Masih Ada Baris Yang Salah")});
        QCOMPARE(desk.students(), 1);
        QCOMPARE(desk.w->grid->rowCount(), 11); // still staged, to be corrected in the sheet
    }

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
        QCOMPARE(desk.dialogs.texts(QStringLiteral("error")).size(), 1);
        QVERIFY(desk.dialogs.texts(QStringLiteral("error")).first().contains(QLatin1String("disk penuh")));
        QCOMPARE(desk.students(), 0);
        QCOMPARE(school.count(QStringLiteral("select count(*) from tperiode where kodesiswa<>0")), 0);
        QCOMPARE(desk.w->grid->rowCount(), 5);
        QVERIFY(desk.w->progress->isHidden());
    }

    void anotherUsersStagedRowsAreLeftAlone() {
        School school;
        {
            ImportDesk other(school, 7);
            other.load("import_siswa_2.xls");
        }
        ImportDesk desk(school, 1); // opening clears the user's own rows only
        QCOMPARE(desk.w->grid->rowCount(), 0);
        desk.load("import_siswa_1.xls");
        click(desk.w.get(), QStringLiteral("Import"));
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
        QCOMPARE(first.grid->rowCount(), 0);
        files.paths << fixture("import_siswa_1.xls");
        click(&first, QStringLiteral("Excel File"));
        QCOMPARE(first.grid->rowCount(), 3);
        click(&first, QStringLiteral("Import"));
        QCOMPARE(school.count(QStringLiteral("select count(*) from tsiswa where kode<>0")), 3);
        QCOMPARE(school.count(QStringLiteral("select count(*) from timportsiswa where komputer='PC-2'")), 2);
        QCOMPARE(school.count(QStringLiteral("select count(*) from timportsiswa where komputer='PC-1'")), 0);

        second.refresh();
        QCOMPARE(second.grid->rowCount(), 2);
        click(&second, QStringLiteral("Import"));
        QCOMPARE(school.count(QStringLiteral("select count(*) from tsiswa where kode<>0")), 5);
        QCOMPARE(school.count(QStringLiteral("select count(*) from timportsiswa")), 0);
        QCOMPARE(dialogs.texts(QStringLiteral("information")),
                 (QStringList{QStringLiteral("Proses Selesai"), QStringLiteral("Proses Selesai")}));
    }

    void xlsxAndCsvImportLikeXls() {
        School school;
        ImportDesk desk(school);
        desk.load("import_siswa.xlsx");
        desk.load("import_siswa.csv");
        QCOMPARE(column(desk.w->grid, QStringLiteral("noinduk")), (QStringList{"4001", "4002", "5101", "5102"}));
        QCOMPARE(desk.errors(), QStringList(4, QString()));
        QCOMPARE(desk.w->grid->value(0, QStringLiteral("tgl_lhr")).toDate(), QDate(2009, 8, 17)); // date cell
        QCOMPARE(desk.w->grid->value(1, QStringLiteral("tgl_lhr")).toDate(), QDate(2009, 8, 17)); // text
        click(desk.w.get(), QStringLiteral("Import"));
        QCOMPARE(desk.dialogs.texts(), QStringList{QStringLiteral("Proses Selesai")});
        const QSqlRecord zulaikha = school.row(QStringLiteral("select * from tsiswa where noinduk='5101'"));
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

    void ribbonCommandOpensTheImport() {
        FakeDialogs dialogs;
        Desk desk(registerStudentWindows);
        desk.loginAsAdministrator();
        QStringList opened;
        ModalScript script([&](QDialog& d) { opened << d.metaObject()->className(); });
        desk.w->ribbon->command(QStringLiteral("Tfimportdatasiswa"))->trigger();
        QCOMPARE(opened, QStringList{QStringLiteral("Tfimportdatasiswa")});
    }
};

KALVORO_TEST_CLASS(ImportTest)
#include "tst_import.moc"
