/*
 * Exercises the book import, which loads a spreadsheet or CSV into the staging table timportbuku
 * and checks each row. Import then turns staged rows into tbuku books, matching shelf,
 * classification and source masters by name. ImportDesk builds an administrator desk with those
 * masters, opens the import dialog from the ribbon, and runs each test's steps while the modal
 * dialog is open. One test calls the importing functions directly to see which staged rows an
 * import removes; the others use the dialog and then inspect the database once it has closed.
 */
#include "admin/library/librarywindows.h"
#include "admin/library/tfimportbuku.h"
#include "common/datagrid.h"
#include "common/ribbon.h"
#include "tests/library/libraryschool.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QSqlRecord>

using namespace testsupport;

namespace {

// KALVORO_SOURCE is joined as an adjacent string literal, so it must expand to a quoted directory;
// the result is the fixture's full path.
QString fixture(const char* name) {
    return QStringLiteral(KALVORO_SOURCE "/tests/fixtures/") + QLatin1String(name);
}

// A librarian's desk with the masters the fixture names; the import is opened from the ribbon and
// `inImport` runs while it is open.
struct ImportDesk {
    // Members are built in declaration order. desk must exist before school, which takes desk's
    // database and year, and the masters below are inserted through school.
    FakeDialogs dialogs;
    FakeFiles files;
    Desk desk{registerLibraryWindows};
    librarytest::LibrarySchool school{desk.t.db(), desk.year};
    qint64 fiqih = school.insert("tmklasifikasi", {{"idklas", "200"}, {"klasifikasi", "Fiqih"}});
    qint64 tafsir = school.insert("tmklasifikasi", {{"idklas", "210"}, {"klasifikasi", "Tafsir"}});
    // A second classification named TAFSIR in capitals. The first test expects books naming Tafsir
    // to get tafsir, the earlier entry.
    qint64 tafsirAgain = school.insert("tmklasifikasi", {{"idklas", "211"}, {"klasifikasi", "TAFSIR"}});
    qint64 shelf = school.insert("tmrak", {{"rak", "Rak A1"}});
    qint64 bought = school.insert("tmsumberbuku", {{"sumberbuku", "Pembelian"}});
    qint64 endowed = school.insert("tmsumberbuku", {{"sumberbuku", "Wakaf"}});

    // The administrator logs in before any test triggers the ribbon command.
    ImportDesk() { desk.loginAsAdministrator(); }

    // steps runs while the modal import dialog is open; the database checks written after inImport
    // run only once it returns. A failing QVERIFY here returns from this helper, and the failure
    // is still recorded for the test.
    void inImport(const std::function<void(Tfimportbuku&)>& steps) {
        bool opened = false;
        ModalScript script([&](QDialog& d) {
            opened = true;
            steps(dynamic_cast<Tfimportbuku&>(d));
        });
        desk.w->ribbon->command(QStringLiteral("Tfimportbuku"))->trigger();
        QVERIFY(opened);
    }
    // The queued path answers the file request made by Excel File; FakeFiles also records the
    // filters it was offered.
    void load(Tfimportbuku& w, const char* name) {
        files.paths << fixture(name);
        click(&w, QStringLiteral("Excel File"));
    }
    qint64 count(const char* sql) { return school.count(QLatin1String(sql)); }
};

} // namespace

class TestLibraryImport : public QObject {
    Q_OBJECT
private slots:
    // Loads the four-book fixture, imports it, and checks each column taken from the sheet,
    // including masters found despite differing case and surrounding blanks.
    void importsTheSheetWithMastersMatchedByName() {
        ImportDesk d;
        d.inImport([&](Tfimportbuku& w) {
            d.load(w, "import_buku.xls");
            QVERIFY(d.files.filters.first().contains(QLatin1String("*.xls")));
            QCOMPARE(w.grid->rowCount(), 4); // the three heading rows are not books
            // wrongRows() counts rows that failed the checks; any nonzero value makes Import
            // refuse, as the last test shows.
            QCOMPARE(w.wrongRows(), 0);
            QCOMPARE(w.grid->value(0, QStringLiteral("barcode")).toString(), QStringLiteral("880101"));
            click(&w, QStringLiteral("Import"));
            QCOMPARE(d.dialogs.texts(), QStringList{QStringLiteral("Proses Selesai: 4 baris diimpor")});
            // A successful import clears the grid; the staging table is emptied as well, as
            // checked after the dialog closes.
            QCOMPARE(w.grid->rowCount(), 0);
        });
        QCOMPARE(d.count("select count(*) from timportbuku"), 0);
        QCOMPARE(d.count("select count(*) from tbuku where kode<>0"), 4);

        struct Expected {
            const char* noinduk;
            const char* barcode;
            const char* judul;
            const char* year;
            const char* isbn;
            qint64 classification, shelf, source;
        };
        const QList<Expected> table = {
            // Numbers typed into barcode, year and ISBN come back as their digits; "  fiqih ", " rak a1"
            // and "PEMBELIAN " find their masters.
            {"P-0001", "880101", "Fathul Qorib", "2015", "9786021234567", d.fiqih, d.shelf, d.bought},
            // The quote is kept; a shelf nobody entered gives 0.
            {"P-0002", "880102", "Qur'an dan Terjemahnya", "2019", "978-602-00-0001-2", d.tafsir, 0, d.endowed},
            // "Tafsir" is entered twice: the first one counts.
            {"P-0003", "880103", "Tafsir Jalalain", "2008", "", d.tafsir, d.shelf, d.endowed},
            // Blank master names give 0.
            {"P-0004", "880104", "Ta'limul Muta'allim", "2012", "", 0, 0, 0},
        };
        for (const Expected& e : table) {
            // QList::value(0) gives an empty record when no book matches, so a missing book fails
            // the comparisons instead of crashing.
            const QSqlRecord book = db::queryRows(d.desk.t.db(), QStringLiteral("select * from tbuku where noinduk=:n"),
                                                  {{QStringLiteral("n"), QLatin1String(e.noinduk)}})
                                        .value(0);
            QCOMPARE(book.value("barcode").toString(), QLatin1String(e.barcode));
            QCOMPARE(book.value("judul").toString(), QString::fromUtf8(e.judul));
            QCOMPARE(book.value("thn_terbit").toString(), QLatin1String(e.year));
            QCOMPARE(book.value("isbn").toString(), QLatin1String(e.isbn));
            QCOMPARE(book.value("kodeklasifikasi").toLongLong(), e.classification);
            QCOMPARE(book.value("koderak").toLongLong(), e.shelf);
            QCOMPARE(book.value("kodesumber").toLongLong(), e.source);
        }
        const QSqlRecord first =
            db::queryRows(d.desk.t.db(), QStringLiteral("select * from tbuku where noinduk='P-0001'")).value(0);
        // Sheet columns not covered by the table, read from the first book.
        QCOMPARE(first.value("jml_hal").toString(), QStringLiteral("120"));
        QCOMPARE(first.value("kota_terbit").toString(), QStringLiteral("Surabaya"));
        QCOMPARE(first.value("edisi").toString(), QStringLiteral("Cetakan 3"));
        QCOMPARE(first.value("bahasa").toString(), QStringLiteral("Arab"));
        QCOMPARE(first.value("deskripsi").toString(), QStringLiteral("Kitab fiqih dasar"));
    }

    // A trigger makes the database refuse only P-0003. The books inserted before it must vanish
    // too, so the whole import is expected to succeed or fail as one.
    void aFailureAtTheThirdBookSavesNoBookAndKeepsTheRowsStaged() {
        ImportDesk d;
        d.desk.t.asOwner(QStringLiteral(R"(
            create function refuse_p0003() returns trigger language plpgsql as $$
            begin
                if new.noinduk = 'P-0003' then raise exception 'rak penuh'; end if;
                return new;
            end $$;
            create trigger refuse_p0003 before insert on tbuku for each row execute function refuse_p0003();)"));
        d.inImport([&](Tfimportbuku& w) {
            d.load(w, "import_buku.xls");
            click(&w, QStringLiteral("Import"));
            // The trigger's message reaches the user in one error dialog, and no completion
            // message follows.
            QCOMPARE(d.dialogs.texts(QStringLiteral("error")).size(), 1);
            QVERIFY(d.dialogs.texts(QStringLiteral("error")).first().contains(QLatin1String("rak penuh")));
            QVERIFY(d.dialogs.texts(QStringLiteral("information")).isEmpty());
            // All four rows stay in the grid, ready for another attempt.
            QCOMPARE(w.grid->rowCount(), 4);
        });
        // P-0001 and P-0002 were inserted before the failure, yet no book remains, and all four
        // staged rows stay.
        QCOMPARE(d.count("select count(*) from tbuku where kode<>0"), 0);
        QCOMPARE(d.count("select count(*) from timportbuku"), 4);
    }

    void onlyTheRowsItImportedLeaveStaging() {
        // Rows another user staged, and a row of the same user staged after the check began, stay.
        ImportDesk d;
        // Stages the same fixture for users 7 and 1 and imports only user 1's rows. After the
        // first book, the callback inserts one more user-1 row; the added flag stops a repeated
        // call with done 1 from inserting twice.
        const importing::Config config = Tfimportbuku::config();
        importing::stageFile(d.desk.t.db(), config, 7, fixture("import_buku.xls"));
        importing::stageFile(d.desk.t.db(), config, 1, fixture("import_buku.xls"));
        bool added = false;
        const importing::Outcome outcome = importing::importStaged(d.desk.t.db(), config, 1, [&](int done, int) {
            if (done == 1 && !added) {
                added = true;
                db::RunCommand(d.desk.t.db(),
                               QStringLiteral("insert into timportbuku (kodeuser, judul) values (1, 'Baru')"));
            }
        });
        // Only the four rows staged before the run are imported; the late Baru row is the single
        // user-1 row left.
        QCOMPARE(outcome.imported, 4);
        QCOMPARE(d.count("select count(*) from timportbuku where kodeuser=7"), 4);
        QCOMPARE(d.count("select count(*) from timportbuku where kodeuser=1"), 1);
    }

    // Writes a CSV with a title line, a blank line and a header before the data. The second book
    // has a barcode of one blank and an empty title.
    void aRowWithoutBarcodeOrTitleIsShownAndNothingIsWritten() {
        ImportDesk d;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("buku.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("DATA BUKU\n\nNo;Barcode;No. Induk;Judul\n1;880201;P-0201;Bulughul Maram\n2; ;P-0202;\n");
        file.close();
        d.inImport([&](Tfimportbuku& w) {
            d.files.paths << path;
            click(&w, QStringLiteral("Excel File"));
            // Row 1 is the second book: both checks fail and their messages are joined with a
            // semicolon, the blank barcode counting as empty.
            QCOMPARE(w.grid->value(1, QStringLiteral("keterangan")).toString(),
                     QStringLiteral("Barcode Buku Harus Diisi; Judul Buku Harus Diisi"));
            // Import is refused while any row is wrong, and no book is written.
            click(&w, QStringLiteral("Import"));
            QCOMPARE(d.dialogs.texts(), QStringList{QStringLiteral("Masih Ada Baris Yang Salah")});
        });
        QCOMPARE(d.count("select count(*) from tbuku where kode<>0"), 0);
    }
};

KALVORO_TEST_CLASS(TestLibraryImport)
#include "tst_import.moc"
