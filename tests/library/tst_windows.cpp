/*
 * Drives the library's windows the way a librarian would. Each test builds a Librarian, sets
 * inWindow, opens a window by its ribbon command and then checks a done flag. The checks live
 * inside the callback, so without that flag a window that never opened would pass silently.
 * Messages go to FakeDialogs: tests compare its texts() and script its answers to questions.
 * Prints are checked by exporting the preview to PDF and reading its text with pdftotext. Two
 * tests open a second database connection to see how a desk reacts to another desk's work.
 */
#include "admin/core/session.h"
#include "admin/core/tfmain.h"
#include "admin/library/booklists.h"
#include "admin/library/bookmasters.h"
#include "admin/library/libraryrules.h"
#include "admin/library/librarywindows.h"
#include "admin/library/loanlists.h"
#include "admin/library/tfinputbuku2.h"
#include "admin/library/tftransaksipeminjamanbuku.h"
#include "admin/library/tftransaksipengembalianbuku.h"
#include "common/datagrid.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "common/report/reportpreview.h"
#include "common/ribbon.h"
#include "tests/library/libraryschool.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;
using librarytest::LibrarySchool;

namespace {

// Runs program to completion and returns what it wrote to standard output. A program that cannot
// start, or writes nothing, gives an empty string, and the callers' contains checks then fail.
// waitForFinished uses Qt's default limit of 30 seconds.
QString tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A logged-in main window with the library's windows, a school with two students and three books.
struct Librarian {
    FakeDialogs dialogs;
    // Members are built in declaration order, and that order is needed. school reads desk's
    // database and year, and the enrolment and books below call school. So desk must stay above
    // school, and school above them.
    Desk desk{registerLibraryWindows};
    LibrarySchool school{desk.t.db(), desk.year};
    // Ids of the fixture's student and books. Grid rows come in no fixed order, so tests pick rows
    // by comparing their kode with these ids.
    qint64 ahmad = school.enrol(QStringLiteral("S001"), QStringLiteral("9001"), QStringLiteral("Ahmad Fauzi"));
    qint64 fiqih = school.book(QStringLiteral("BK-001"), QStringLiteral("P001"), QStringLiteral("Fiqih Dasar"),
                               QStringLiteral("Ust. Hasan"));
    qint64 nahwu = school.book(QStringLiteral("BK-002"), QStringLiteral("P002"), QStringLiteral("Nahwu Wadhih"),
                               QStringLiteral("Ali Jarim"));
    qint64 tajwid = school.book(QStringLiteral("BK-003"), QStringLiteral("P003"), QStringLiteral("Tajwid Praktis"),
                                QStringLiteral("Ust. Umar"));
    // Holds the PDF that printed() writes; it is removed together with the fixture.
    QTemporaryDir out;
    // Set by each test before it opens a window. script passes every dialog it is given to this
    // one, except a ReportPreview.
    std::function<void(QDialog&)> inWindow;
    std::function<void(ReportPreview&)> inPreview;
    std::unique_ptr<ModalScript> script;

    Librarian() {
        // The school identity that loanDesk looks for on the printed loan slip.
        db::RunCommand(desk.t.db(), QStringLiteral("update tidentitas set nama='Pondok Pesantren Darul Ilmi', "
                                                   "alamat='Jl. Pesantren No. 12', notelp='0341-555123' where kode=1"));
        desk.loginAsAdministrator();
        // A report preview goes to inPreview and any other dialog to inWindow. If that callback is
        // unset, the dialog is left alone.
        script = std::make_unique<ModalScript>([this](QDialog& d) {
            if (auto* p = qobject_cast<ReportPreview*>(&d)) {
                if (inPreview)
                    inPreview(*p);
            } else if (inWindow) {
                inWindow(d);
            }
        });
    }
    // Triggers the ribbon action with that command name. Tests rely on inWindow having run by the
    // time this returns, which is why they check done right after.
    void open(const char* command) { desk.w->ribbon->command(QLatin1String(command))->trigger(); }
    db::Database& db() { return desk.t.db(); }
    // Returns the single value of a query. loanDesk also uses it to run an update through its
    // returning clause.
    qint64 count(const QString& sql, const db::Params& params = {}) { return school.count(sql, params); }
    // The text of the PDF the next preview exports.
    QString printed(const std::function<void()>& press, QString* pageSize = nullptr) {
        const QString pdf = out.filePath(QStringLiteral("print.pdf"));
        // The old file is removed first. A failed export then leaves no file and yields empty
        // text, not an earlier print's.
        QFile::remove(pdf);
        // pdf is captured by reference, so inPreview is cleared after press and the lambda never
        // outlives pdf. FakeFiles supplies pdf as the path for the export.
        inPreview = [&](ReportPreview& p) {
            FakeFiles files;
            files.paths = {pdf};
            p.exportPdf();
        };
        press();
        inPreview = {};
        // pdfinfo's output includes the page size, which loanLists checks.
        if (pageSize)
            *pageSize = tool(QStringLiteral("pdfinfo"), {pdf});
        // -layout keeps each table row on one line, so a date and its day count stay side by side
        // for loanLists' pattern.
        return tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }
};

// Types the text and presses Return; the tests rely on Return to start a lookup or search in these
// boxes.
void enter(QLineEdit* box, const QString& text) {
    typeInto(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

class TestLibraryWindows : public QObject {
    Q_OBJECT
private slots:
    void mastersRefuseEmptyNames_data();
    void mastersRefuseEmptyNames();
    void bookForm();
    void twoDesksEditingOneBookKeepEachOthersChanges();
    void loanDesk();
    void twoDesksLendOneBookAtTheDesk();
    void returnDesk();
    void loanLists();
};

// Each row gives the ribbon command, the column to fill, the master table and the message expected
// for an empty name.
void TestLibraryWindows::mastersRefuseEmptyNames_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");
    QTest::newRow("klasifikasi") << "Tfklasifikasibuku"
                                 << "idklas"
                                 << "tmklasifikasi"
                                 << "Isikan Dahulu ID Klasifikasi";
    QTest::newRow("rak") << "Tfrakbuku"
                         << "rak"
                         << "tmrak"
                         << "Isikan Dahulu Rak Buku";
    QTest::newRow("sumber") << "Tfsumberbuku"
                            << "sumberbuku"
                            << "tmsumberbuku"
                            << "Isikan Dahulu Sumber Buku";
}

// Each master, opened from the ribbon, refuses an empty name and saves a filled one.
void TestLibraryWindows::mastersRefuseEmptyNames() {
    QFETCH(QString, command);
    QFETCH(QString, column);
    QFETCH(QString, table);
    QFETCH(QString, message);
    Librarian l;
    // The row with kode 0 is not counted, so a master with no saved names counts 0.
    const QString rows = QStringLiteral("select count(*) from ") + table + QStringLiteral(" where kode<>0");
    bool opened = false;
    l.inWindow = [&](QDialog& d) {
        // A reference dynamic_cast throws std::bad_cast if the ribbon opened some other window,
        // and that fails the test.
        auto& editor = dynamic_cast<MasterEditor&>(d);
        opened = true;
        // Saving the new empty row must show the message and write nothing.
        editor.addRow();
        editor.saveRow();
        QCOMPARE(l.dialogs.texts().last(), message);
        QCOMPARE(l.count(rows), 0);
        // A name padded with spaces must still save exactly one row, and that row must show in the
        // list.
        editor.setInputValue(column, QStringLiteral("  Umum "));
        editor.saveRow();
        QCOMPARE(l.count(rows), 1);
        QCOMPARE(editor.list.rowCount(), 1);
        editor.closeWindow();
    };
    l.open(qPrintable(command));
    QVERIFY(opened);
}

// "Input Data Buku": the form's checks in order, a new book, an edit that keeps the barcode, two books
// with one barcode, and a search with a quote.
void TestLibraryWindows::bookForm() {
    Librarian l;
    // A shelf to pick for the new book; the book's stored koderak is later compared with it.
    const qint64 shelf = l.school.insert("tmrak", {{"rak", "Rak Fiqih"}});
    bool done = false;
    l.inWindow = [&](QDialog& d) {
        // This callback sees both the list window and the entry form that addBook and editBook
        // open from it. isnew tells the two form steps apart.
        if (auto* form = qobject_cast<Tfinputbuku2*>(&d)) {
            // Filled by the step of the test that opened it.
            if (form->isnew) {
                QVERIFY(!form->barcodeBox->isReadOnly());
                // Each save must stop at the first empty required box, in this order: barcode,
                // then number, then title. The form must stay open, and a box is filled only after
                // its message has been checked.
                const struct {
                    QLineEdit* box;
                    QString value;
                    QString message;
                } order[] = {
                    {form->barcodeBox, QStringLiteral("BK-001"), QStringLiteral("Barcode Buku Harus Diisi")},
                    {form->noindukBox, QStringLiteral("P009"), QStringLiteral("No. Induk Buku Harus Diisi")},
                    {form->titleBox, QStringLiteral("Sirah Nabawiyah"), QStringLiteral("Judul Buku Harus Diisi")}};
                for (const auto& step : order) {
                    form->save();
                    QCOMPARE(l.dialogs.texts().last(), step.message);
                    QVERIFY(form->isVisible());
                    typeInto(step.box, step.value);
                }
                // With all three boxes filled and a shelf set, this save adds the book. Its
                // barcode BK-001 is already Fiqih's, and the list later expects two rows with that
                // barcode.
                form->shelfBox->setKey(shelf);
                form->save();
            } else {
                QCOMPARE(form->barcodeBox->text(), QStringLiteral("BK-001"));
                // In an edit the barcode box is read-only. setText puts XXX in it anyway, yet the
                // stored barcode is still expected to be BK-001.
                QVERIFY(form->barcodeBox->isReadOnly());
                form->barcodeBox->setText(QStringLiteral("XXX"));
                typeInto(form->titleBox, QStringLiteral("Sirah Nabawiyah Jilid 1"));
                form->save();
            }
            return;
        }
        auto& list = dynamic_cast<Tfinputbuku&>(d);
        // These are the fixture's three books; the book added next makes four.
        QCOMPARE(list.grid->rowCount(), 3);
        list.addBook();
        QCOMPARE(list.grid->rowCount(), 4);
        QCOMPARE(l.count(QStringLiteral("select count(*) from tbuku where barcode='BK-001'")), 2);
        QCOMPARE(l.count(QStringLiteral("select koderak from tbuku where noinduk='P009'")), shelf);
        // The search ignores case: sirah finds the one new title.
        enter(list.searchBox, QStringLiteral("sirah"));
        QCOMPARE(list.grid->rowCount(), 1);
        list.editBook();
        QCOMPARE(db::queryValue(l.db(), QStringLiteral("select barcode||'|'||judul from tbuku where noinduk='P009'"))
                     .toString(),
                 QStringLiteral("BK-001|Sirah Nabawiyah Jilid 1"));
        // A quote is searched for as it stands.
        l.school.book(QStringLiteral("BK-010"), QStringLiteral("P010"), QStringLiteral("Qur'an Terjemah"));
        enter(list.searchBox, QStringLiteral("qur'an"));
        QCOMPARE(list.grid->rowCount(), 1);
        // p00 matches P001, P002, P003 and P009 but not P010, which gives four rows.
        enter(list.searchBox, QStringLiteral("p00"));
        QCOMPARE(list.grid->rowCount(), 4);
        done = true;
        list.closeButton->click();
    };
    l.open("Tfinputbuku");
    QVERIFY(done);
}

// The loan desk as a librarian uses it: card, book code, Enter, Enter; the book leaves the offer; the
// same book again that day; the next day's receipt; "Batal"; the receipt's print.
void TestLibraryWindows::loanDesk() {
    Librarian l;
    // The server on UTC, this workstation's clock hours off: the desk offers the school's day.
    ClockOffByHours clock(l.desk.t);
    QVERIFY(l.desk.modul.ConnectDB(l.desk.t.name()));
    bool done = false;
    l.inWindow = [&](QDialog& d) {
        auto& w = dynamic_cast<Tftransaksipeminjamanbuku&>(d);
        // The date box starts on the school's day taken from the shifted clock, not on the
        // workstation's day.
        QCOMPARE(w.dateBox->value(), clock.schoolToday());
        w.lend();
        // No card yet: it says so, and nothing is lent.
        QCOMPARE(l.dialogs.texts(), QStringList{QStringLiteral("Silahkan Isi Barcode Siswa")});
        enter(w.barcodeBox, QStringLiteral("x9"));
        QCOMPARE(l.dialogs.texts().last(),
                 QStringLiteral("Barcode Siswa Tidak Ditemukan.\nCoba Periksa Kembali Inputan Anda"));
        // Spaces and lower case in the card number still find S001.
        enter(w.barcodeBox, QStringLiteral(" s001 "));
        QCOMPARE(w.nameBox->text(), QStringLiteral("Ahmad Fauzi"));
        QCOMPARE(w.classBox->text(), QStringLiteral("VII Reguler A"));
        w.dateBox->setValue(QDate(2027, 1, 25));
        // The expected receipt number is a leading 5, then the chosen day as 25012027, then the
        // card number 9001. The next day's number, checked later, differs only in the day digits.
        QCOMPARE(w.receiptBox->text(), QStringLiteral("5250120279001"));
        // Focus moves to the book box. If no widget has focus at all, the check also passes.
        QVERIFY(w.bookBox->hasFocus() || !QApplication::focusWidget());

        // Lending with an empty book box finds no book.
        w.lend();
        QCOMPARE(l.dialogs.texts().last(), QStringLiteral("Buku Tidak Ditemukan"));
        enter(w.bookBox, QStringLiteral("bk-002"));
        QCOMPARE(w.bookGrid->rowCount(), 1);
        // Return on the offered book lends it, and it moves from the offer to the loan lines.
        QTest::keyClick(w.bookGrid->view(), Qt::Key_Return);
        QCOMPARE(w.loanGrid->rowCount(), 1);
        QCOMPARE(w.bookGrid->rowCount(), 0);
        // The book is due seven days after the loan date: 25 January gives 1 February.
        QCOMPARE(w.loanGrid->value(0, QStringLiteral("tgl_kembali")).toDate(), QDate(2027, 2, 1));
        // Typed text finds titles; a book out on loan is no longer offered.
        enter(w.bookBox, QStringLiteral("a"));
        // All three titles contain an a, but Nahwu is already lent, so only two are offered. Their
        // order is not fixed, so Fiqih's row is chosen by its kode.
        QCOMPARE(w.bookGrid->rowCount(), 2);
        w.bookGrid->setCurrentRow(w.bookGrid->value(0, QStringLiteral("kode")).toLongLong() == l.fiqih ? 0 : 1);
        w.lendButton->click();
        QCOMPARE(w.loanGrid->rowCount(), 2);
        // Both lines are on one receipt header.
        QCOMPARE(l.count(QStringLiteral("select count(*) from tmpeminjaman")), 1);

        // Returned at the other desk the same day, then lent again: it is on today's receipt already.
        l.count(QStringLiteral("update tdpeminjaman set iskembali=true, tgl_pengembalian='2027-01-25' "
                               "where kodebuku=:k returning 1"),
                {{"k", l.fiqih}});
        // The update above marked Fiqih returned on the 25th. Lending P001 again that same day is
        // refused because it is already on that day's receipt.
        enter(w.bookBox, QStringLiteral("P001"));
        w.lend();
        QCOMPARE(l.dialogs.texts().last(), QStringLiteral("Buku Sudah Dimasukkan"));
        // The next day it makes a second receipt.
        w.dateBox->setValue(QDate(2027, 1, 26));
        // Moving to the next day makes a second receipt header instead of adding to the first one.
        w.lend();
        QCOMPARE(l.count(QStringLiteral("select count(*) from tmpeminjaman")), 2);
        QCOMPARE(l.count(QStringLiteral("select faktur from tmpeminjaman where tgl='2027-01-26'")), 5260120279001);
        QCOMPARE(w.loanGrid->rowCount(), 2);

        // The slip is checked for the identity set in the constructor, the student, the first
        // receipt's date and both books.
        const QString slip = l.printed([&] { w.printButton->click(); });
        for (const char* text :
             {"Pondok Pesantren Darul Ilmi", "Bukti Peminjaman Buku", "9001", "Ahmad Fauzi", "VII Reguler A",
              "25/01/2027", "P001", "Fiqih Dasar", "P002", "Nahwu Wadhih", "Ali Jarim"})
            QVERIFY2(slip.contains(QLatin1String(text)), text);

        // "Batal" on the first line after the question.
        w.loanGrid->setCurrentRow(0);
        // The first question is answered no, so nothing is removed. The second is answered yes,
        // which removes the selected line and leaves one open loan line in the table.
        l.dialogs.answers = {false, true};
        w.cancelButton->click();
        QCOMPARE(w.loanGrid->rowCount(), 2);
        w.cancelButton->click();
        QCOMPARE(w.loanGrid->rowCount(), 1);
        QCOMPARE(l.count(QStringLiteral("select count(*) from tdpeminjaman where not iskembali")), 1);
        done = true;
        w.closeButton->click();
    };
    QString pageSize;
    l.open("Tftransaksipeminjamanbuku");
    QVERIFY(done);
}

// The return desk: the scanned book is returned whatever row is selected; an unknown code changes
// nothing; a double click returns that copy; "Batal" takes the chosen return back.
void TestLibraryWindows::returnDesk() {
    Librarian l;
    const QDate day(2027, 1, 25);
    // Three open loans for Ahmad, dated 25 January, written straight to the database before the
    // window opens.
    for (qint64 book : {l.fiqih, l.nahwu, l.tajwid})
        library::lendBook(l.db(), {l.ahmad, QStringLiteral("9001"), day, book});
    bool done = false;
    l.inWindow = [&](QDialog& d) {
        auto& w = dynamic_cast<Tftransaksipengembalianbuku&>(d);
        enter(w.barcodeBox, QStringLiteral("S001"));
        QCOMPARE(w.outGrid->rowCount(), 3);
        w.returnButton->click(); // an empty book box does nothing
        QCOMPARE(w.outGrid->rowCount(), 3);
        w.dateBox->setValue(QDate(2027, 1, 30));
        // Row 0 is selected on purpose: the scanned code decides which book comes back, not the
        // selection. The return takes its date from the date box.
        w.outGrid->setCurrentRow(0);
        enter(w.bookBox, QStringLiteral("bk-002"));
        QCOMPARE(w.outGrid->rowCount(), 2);
        QCOMPARE(w.returnedGrid->rowCount(), 1);
        QCOMPARE(w.returnedGrid->value(0, QStringLiteral("judul")).toString(), QStringLiteral("Nahwu Wadhih"));
        QCOMPARE(w.returnedGrid->value(0, QStringLiteral("tgl_pengembalian")).toDate(), QDate(2027, 1, 30));
        // An unknown code shows a message and leaves the two remaining loans out.
        enter(w.bookBox, QStringLiteral("BK-999"));
        QCOMPARE(l.dialogs.texts().last(), QStringLiteral("Buku Tidak Ditemukan"));
        QCOMPARE(w.outGrid->rowCount(), 2);
        w.bookBox->clear();
        // With the book box cleared, returnRow returns the copy on row 1, which leaves Fiqih as
        // the only book out.
        w.returnRow(1);
        QCOMPARE(w.outGrid->rowCount(), 1);
        QCOMPARE(w.outGrid->value(0, QStringLiteral("judul")).toString(), QStringLiteral("Fiqih Dasar"));

        // "Batal" takes back the return chosen below.
        const int nahwuRow = w.returnedGrid->value(0, QStringLiteral("kodebuku")).toLongLong() == l.nahwu ? 0 : 1;
        w.returnedGrid->setCurrentRow(nahwuRow);
        // After the question, the undone return puts Nahwu back among the books out, with its
        // return flag and date cleared.
        w.cancelButton->click();
        QCOMPARE(l.dialogs.texts().last(), QStringLiteral("Anda Ingin Membatalkan?"));
        QCOMPARE(w.outGrid->rowCount(), 2);
        QCOMPARE(l.count(QStringLiteral("select count(*) from tdpeminjaman where kodebuku=:k and not iskembali "
                                        "and tgl_pengembalian is null"),
                         {{"k", l.nahwu}}),
                 1);
        done = true;
        w.closeButton->click();
    };
    l.open("Tftransaksipengembalianbuku");
    QVERIFY(done);
}

// Two desks have the same book open. B saves the author, then A, which read the book before, saves the
// title: both stay. Then both change the publisher: A is told, its box shows B's publisher and nothing
// A typed is written, not even the page count it changed beside it.
void TestLibraryWindows::twoDesksEditingOneBookKeepEachOthersChanges() {
    Librarian l;
    // A second connection to the same database file, standing for another workstation.
    Tfmodul otherDesk(nullptr, QStringLiteral("desk2"));
    QString name;
    QVERIFY(otherDesk.ReadDBFile(l.desk.folder.path(), name) && otherDesk.ConnectDB(name));
    // Reads the book afresh through this desk's connection, so it sees what either desk saved.
    const auto stored = [&](const char* column) {
        return db::queryRows(l.db(), QStringLiteral("select * from tbuku where kode=:k"), {{"k", l.fiqih}})
            .first()
            .value(QLatin1String(column))
            .toString();
    };
    l.dialogs.clear();
    {
        // The first pair of forms lives in this block, so both are destroyed before the second
        // pair reads the book again.
        Tfinputbuku2 a(l.desk.modul, l.fiqih);
        Tfinputbuku2 b(otherDesk, l.fiqih);
        a.show();
        b.show();
        // B and A change different fields. A's save of the title must keep B's author, show no
        // message and accept A's form.
        typeInto(b.authorBox, QStringLiteral("Ust. Hasan Basri"));
        b.save();
        typeInto(a.titleBox, QStringLiteral("Fiqih Dasar Jilid 1"));
        a.save();
        QCOMPARE(l.dialogs.texts(), QStringList());
        QCOMPARE(a.result(), int(QDialog::Accepted));
        QCOMPARE(stored("pengarang"), QStringLiteral("Ust. Hasan Basri"));
        QCOMPARE(stored("judul"), QStringLiteral("Fiqih Dasar Jilid 1"));
    }
    // Both forms read the book before either one saves.
    Tfinputbuku2 a(l.desk.modul, l.fiqih);
    Tfinputbuku2 b(otherDesk, l.fiqih);
    a.show();
    b.show();
    typeInto(b.publisherBox, QStringLiteral("Pustaka B"));
    b.save();
    // A changes the publisher that B has just saved, and also the page count, which B left alone.
    typeInto(a.publisherBox, QStringLiteral("Pustaka A"));
    typeInto(a.pagesBox, QStringLiteral("120"));
    a.save();
    // A is warned with the name of the clashing field and stays open showing B's value. None of
    // A's changes is written, so jml_hal is still empty.
    QCOMPARE(l.dialogs.texts(QStringLiteral("warning")),
             QStringList{QStringLiteral("Data sudah diubah di komputer lain: Penerbit")});
    QVERIFY(a.isVisible());
    QCOMPARE(a.publisherBox->text(), QStringLiteral("Pustaka B"));
    QCOMPARE(stored("penerbit"), QStringLiteral("Pustaka B"));
    QCOMPARE(stored("jml_hal"), QString());
    QCOMPARE(stored("pengarang"), QStringLiteral("Ust. Hasan Basri"));
    QCOMPARE(stored("judul"), QStringLiteral("Fiqih Dasar Jilid 1"));
}

// Another desk is lending Fiqih to Ahmad (its loan written, not yet committed) when this desk lends it to
// Budi: this desk waits for it, then says the book is out; the book has one loan.
void TestLibraryWindows::twoDesksLendOneBookAtTheDesk() {
    Librarian l;
    l.school.enrol(QStringLiteral("S002"), QStringLiteral("9002"), QStringLiteral("Budi Santoso"));
    // Runs another desk's transaction on a second connection.
    OtherDesk other(l.desk.t, QStringLiteral("desk2"));
    bool done = false;
    l.inWindow = [&](QDialog& d) {
        auto& w = dynamic_cast<Tftransaksipeminjamanbuku&>(d);
        enter(w.barcodeBox, QStringLiteral("S002"));
        enter(w.bookBox, QStringLiteral("BK-001"));
        QCOMPARE(w.bookGrid->rowCount(), 1);
        const QDate day = w.dateBox->value();
        // The other desk writes Ahmad's loan of Fiqih but does not commit it.
        other.begin([&](db::Database& d2) { library::lendBook(d2, {l.ahmad, QStringLiteral("9001"), day, l.fiqih}); });
        // Lets that transaction commit once one session is waiting on it, so w.lend below waits
        // first and then finds the book out.
        other.commitWhenWaitedOn(1);
        w.lend();
        // An empty string means the other desk's work ended without error.
        QCOMPARE(other.finish(), QString());
        QCOMPARE(l.dialogs.texts().last(), QStringLiteral("Buku Sedang Dipinjam"));
        QCOMPARE(w.loanGrid->rowCount(), 0);
        done = true;
        w.closeButton->click();
    };
    l.open("Tftransaksipeminjamanbuku");
    QVERIFY(done);
    // Only Ahmad's loan of Fiqih exists, so Budi's attempt wrote nothing.
    QCOMPARE(l.count(QStringLiteral("select count(*) from tdpeminjaman where kodebuku=:k"), {{"k", l.fiqih}}), 1);
}

// Both loan lists and their prints on landscape 330 x 210 mm paper.
void TestLibraryWindows::loanLists() {
    Librarian l;
    const qint64 budi = l.school.enrol(QStringLiteral("S002"), QStringLiteral("9002"), QStringLiteral("Budi Santoso"));
    // The loan dates below count back from the school's day.
    const QDate today = db::schoolToday(l.db());
    // Ahmad borrows Fiqih ten days ago, so it fell due three days ago. Budi borrows Nahwu two days
    // ago, not yet due, and Tajwid ten days ago, returned today. Only Ahmad's loan is overdue.
    library::lendBook(l.db(), {l.ahmad, QStringLiteral("9001"), today.addDays(-10), l.fiqih});
    library::lendBook(l.db(), {budi, QStringLiteral("9002"), today.addDays(-2), l.nahwu});
    library::lendBook(l.db(), {budi, QStringLiteral("9002"), today.addDays(-10), l.tajwid});
    // count returns the kode of Tajwid's loan line, which returnBook closes as of today.
    library::returnBook(
        l.db(), l.count(QStringLiteral("select kode from tdpeminjaman where kodebuku=:k"), {{"k", l.tajwid}}), today);
    QString overdueText, reportText, paper;
    l.inWindow = [&](QDialog& d) {
        auto& w = dynamic_cast<LoanList&>(d);
        // Both windows are LoanLists, so the overdue list is told apart by its own type.
        if (qobject_cast<Tftunggakanbuku*>(&d)) {
            QCOMPARE(w.grid->rowCount(), 1);
            QCOMPARE(w.grid->value(0, QStringLiteral("nama")).toString(), QStringLiteral("Ahmad Fauzi"));
            // Lent ten days ago for seven: three days overdue.
            QCOMPARE(w.grid->value(0, QStringLiteral("hariterlambat")).toInt(), 3);
            overdueText = l.printed([&] { w.printButton->click(); }, &paper);
        } else {
            // The report shows no rows until its start date is moved back ten days.
            QCOMPARE(w.grid->rowCount(), 0);
            w.fromBox->setValue(today.addDays(-10));
            w.showButton->click();
            QCOMPARE(w.grid->rowCount(), 3);
            QStringList back;
            // Rows come in no fixed order, so each is reduced to its title's first word, an equals
            // sign and its return status, and the list is sorted.
            for (int r = 0; r < 3; ++r)
                back << w.grid->value(r, QStringLiteral("judul")).toString().section(QLatin1Char(' '), 0, 0) +
                            QLatin1Char('=') + w.grid->value(r, QStringLiteral("dikembalikan")).toString();
            back.sort();
            const QString returned = today.toString(QStringLiteral("dd/MM/yyyy"));
            QCOMPARE(back, (QStringList{QStringLiteral("Fiqih=Belum"), QStringLiteral("Nahwu=Belum"),
                                        QStringLiteral("Tajwid=") + returned}));
            reportText = l.printed([&] { w.printButton->click(); });
        }
        w.closeButton->click();
    };
    l.open("Tftunggakanbuku");
    l.open("Tflaporanpeminjamanbuku");
    // Landscape 330 x 210 mm comes to about 935 x 595 points at 72 points per inch.
    QVERIFY2(paper.contains(QStringLiteral("935 x 595 pts")), qPrintable(paper));
    const QString f = QStringLiteral("dd/MM/yyyy");
    for (const QString& text : {QStringLiteral("TUNGGAKAN PEMINJAMAN BUKU"), QStringLiteral("Ahmad Fauzi"),
                                QStringLiteral("Fiqih Dasar"), QStringLiteral("P001"), QStringLiteral("Tgl Kembali"),
                                QStringLiteral("Terlambat"), QStringLiteral("Per Tanggal : ") + today.toString(f)})
        QVERIFY2(overdueText.contains(text), qPrintable(text + QStringLiteral(" in:\n") + overdueText));
    // The due date, three days ago, must be followed on the same line by 3 days late.
    QVERIFY(QRegularExpression(QStringLiteral("%1\\s+3\\b").arg(today.addDays(-3).toString(f)))
                .match(overdueText)
                .hasMatch());
    // Budi's loans, one returned and one not yet due, stay off the overdue print.
    QVERIFY(!overdueText.contains(QStringLiteral("Budi")));
    for (const QString& text :
         {QStringLiteral("LAPORAN PEMINJAMAN BUKU"), QStringLiteral("Ahmad Fauzi"), QStringLiteral("Budi Santoso"),
          QStringLiteral("Nahwu Wadhih"), QStringLiteral("Tajwid Praktis"), QStringLiteral("Dikembalikan"),
          QStringLiteral("Belum"),
          QStringLiteral("Tanggal : %1 S/D %2").arg(today.addDays(-10).toString(f), today.toString(f))})
        QVERIFY2(reportText.contains(text), qPrintable(text + QStringLiteral(" in:\n") + reportText));
}

KALVORO_TEST_CLASS(TestLibraryWindows)
#include "tst_windows.moc"
