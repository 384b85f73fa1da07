/*
 * Drives the student-card windows against the `Cards` school and checks their output. `print`
 * clicks a print button while a `ModalScript` writes the modal `ReportPreview`'s document to a PDF
 * in a temporary folder. `scanned` renders that PDF to an image and decodes its barcodes with
 * external tools. The tests follow three paths: the card-flag column `iskartu` as set through the
 * class filter and the tick-all box, the text and barcodes on both printed cards, and the card
 * settings, including a stamp picture loaded through the fake file dialog.
 */
#include "admin/students/tfcetakkartupelajar.h"
#include "admin/students/tfskartupelajar.h"
#include "common/datagrid.h"
#include "common/format.h"
#include "common/lookupbox.h"
#include "common/report/render.h"
#include "common/report/reportpreview.h"
#include "tests/report/reporttests.h"
#include "tests/students/school.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

using namespace testsupport;
using namespace studenttest;
using reporttest::pdfPages;
using reporttest::tool;

namespace cardtest {

// Ahmad and Budi in VII (Budi only last year), Citra in VIII.
struct Cards : School {
    // Keys of the three students, filled by the constructor and used to tick or edit single rows.
    qint64 ahmad = 0, budi = 0, citra = 0;
    Cards() {
        // Ahmad's birth date is a `QDate` in `tgl_lhr`, and the printed card must show it as
        // `Kediri, 7 Maret 2009`.
        ahmad = student(columns({{"barcode", "S1001"},
                                 {"noinduk", "1001"},
                                 {"nama", "Ahmad Fauzi"},
                                 {"tmp_lhr", "Kediri"},
                                 {"tgl_lhr", QDate(2009, 3, 7)},
                                 {"alamat", "Jl. Melati 3"},
                                 {"wali", "Bapak Umar"}}),
                        vii);
        // Budi has his birth date only as text in `tgl_lahir`, and the card test still expects
        // `TTL : Blitar, 25 Desember 2008`. His one enrolment is in `lastYear`, not the session's
        // year.
        budi = student(columns({{"barcode", "S1002"},
                                {"noinduk", "1002"},
                                {"nama", "Budi Santoso"},
                                {"tmp_lhr", "Blitar"},
                                {"tgl_lahir", "25 Desember 2008"},
                                {"alamat", "Ds. Sumberejo"},
                                {"wali", "Ibu Aminah"}}),
                       vii, 0, lastYear);
        // Citra has only a barcode, number and name. She is left unticked in the printing test, so
        // her `S1003` must not be scanned there.
        citra = student(columns({{"barcode", "S1003"}, {"noinduk", "1003"}, {"nama", "Citra"}}), viii);
    }
    // Names of the students whose `iskartu` flag is set in the database, ordered by `noinduk`, so
    // Ahmad (1001) comes before Budi (1002).
    QStringList ticked() {
        QStringList names;
        for (const QSqlRecord& r :
             db::queryRows(t.db(), QStringLiteral("select nama from tsiswa where iskartu order by noinduk")))
            names << r.value(0).toString();
        return names;
    }
};

// Presses a print button and writes what the preview shows to a PDF.
QString print(QWidget& window, const QString& caption, const QTemporaryDir& dir) {
    // The PDF is named after the button caption, so the two prints in one test keep separate files
    // in the same folder.
    const QString pdf = dir.filePath(caption + QStringLiteral(".pdf"));
    // The script is set up before the click so that it handles the preview the click opens. If
    // that dialog is not a `ReportPreview`, the reference `dynamic_cast` throws `std::bad_cast`.
    ModalScript script([&](QDialog& d) {
        QString error;
        QVERIFY2(report::writePdf(dynamic_cast<ReportPreview&>(d).document(), pdf, &error), qPrintable(error));
    });
    click(&window, caption);
    return pdf;
}

// Decoded barcode payloads of the printed cards, sorted so the comparison does not depend on where
// each card sits on the page.
QStringList scanned(const QString& pdf, const QTemporaryDir& dir) {
    // At 300 dpi with `-singlefile`, `pdftoppm` renders only the first page, to `cards.png`. Every
    // expected card must therefore be on page one, and a second call overwrites the first image.
    tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                      QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("cards"))});
    // With `--raw`, `zbarimg` prints each decoded payload on its own line without a symbology
    // prefix. Splitting with `SkipEmptyParts` drops the trailing newline.
    QStringList codes = tool(QStringLiteral("zbarimg"),
                             {QStringLiteral("--raw"), QStringLiteral("-q"), dir.filePath(QStringLiteral("cards.png"))})
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    codes.sort();
    return codes;
}

} // namespace cardtest

using namespace cardtest;

class CardTest : public QObject {
    Q_OBJECT
private slots:
    // Checks that the tick-all box writes `iskartu` for the students listed in the grid, and that
    // `Reset` clears the flag for every student whatever class is chosen.
    void tickingAllWithAndWithoutClassAndReset() {
        Cards school;
        FakeDialogs dialogs;
        Tfcetakkartupelajar w(school.modul);
        w.show();
        // Before any search the grid lists all three students.
        QCOMPARE(w.grid->rowCount(), 3);
        w.classBox->setKey(school.vii);
        click(&w, QStringLiteral("Cari"));
        // Budi's enrolment in VII is of last year: still listed under VII.
        QCOMPARE(column(w.grid, QStringLiteral("nama")), (QStringList{"Ahmad Fauzi", "Budi Santoso"}));
        // Ticking all while VII is listed sets the flag for the two VII students only and
        // refreshes their grid cells to `true`.
        w.allBox->click();
        QCOMPARE(school.ticked(), (QStringList{"Ahmad Fauzi", "Budi Santoso"}));
        QCOMPARE(column(w.grid, QStringLiteral("iskartu")), QStringList(2, QStringLiteral("true")));
        w.classBox->setKey(school.viii);
        click(&w, QStringLiteral("Reset")); // every student, not only the chosen class
        QVERIFY(school.ticked().isEmpty());
        // With no class chosen, ticking all reaches all three students, Citra included.
        w.classBox->clearChoice();
        w.allBox->click();
        QCOMPARE(school.ticked().size(), 3);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void bothCardsPrintTheirTextsAndScannableCodes() {
        Cards school;
        // Row `kode=1` of `tskartu` holds the card settings, the same row the settings test edits.
        // The signatory name must appear on both cards.
        db::RunCommand(school.t.db(),
                       QStringLiteral("update tskartu set nama_direktur='Ust. Hasan Basri' where kode=1"));
        // Only Ahmad and Budi are ticked, so each card prints exactly the codes `S1001` and
        // `S1002`.
        db::RunCommand(school.t.db(), QStringLiteral("update tsiswa set iskartu=true where kode in (:a,:b)"),
                       {{QStringLiteral("a"), school.ahmad}, {QStringLiteral("b"), school.budi}});
        FakeDialogs dialogs;
        QTemporaryDir dir;
        Tfcetakkartupelajar w(school.modul);
        w.show();
        // Both cards are expected to carry `Kediri, ` followed by today's long date, so this
        // string is built at test time.
        const QString today = QStringLiteral("Kediri, ") + fmt::longDate(QDate::currentDate());

        const QString kta = print(w, QStringLiteral("Cetak KTA"), dir);
        QString text = pdfPages(kta).join(QString()).simplified();
        for (const QString& expected :
             {QStringLiteral("NIS : 1001"), QStringLiteral("Nama : Ahmad Fauzi"),
              QStringLiteral("TTL : Kediri, 7 Maret 2009"), QStringLiteral("TTL : Blitar, 25 Desember 2008"),
              QStringLiteral("Alamat : Jl. Melati 3"), QStringLiteral("Ketua ZEMPA"),
              QStringLiteral("Ust. Hasan Basri"), today})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
        // Each ticked student's barcode must decode from the rendered page, not merely appear as
        // text.
        QCOMPARE(scanned(kta, dir), (QStringList{"S1001", "S1002"}));

        // The second card goes through the same window and folder. Its own check of `cards.png`
        // replaces the image from the first scan.
        const QString muhrim = print(w, QStringLiteral("Cetak Kartu Mahrom"), dir);
        text = pdfPages(muhrim).join(QString()).simplified();
        // `Nama : Bapak Umar` is Ahmad's guardian from the `wali` column. The card also shows
        // Budi's number and name.
        for (const QString& expected :
             {QStringLiteral("KARTU MUHRIM"), QStringLiteral("Nama : Bapak Umar"), QStringLiteral("Muhrim Dari :"),
              QStringLiteral("NIS : 1002"), QStringLiteral("Nama : Budi Santoso"), QStringLiteral("Ketua ZEMPA"),
              QStringLiteral("Ust. Hasan Basri"), today})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
        QCOMPARE(scanned(muhrim, dir), (QStringList{"S1001", "S1002"}));
        // Each print first says how many cards it makes.
        QCOMPARE(dialogs.texts(), (QStringList{"Cetak 2 kartu?", "Cetak 2 kartu?"}));
    }

    void aCodeOutsideCodeSetAIsNamedAfterThePreview() {
        Cards school;
        // Only Citra is ticked, and her barcode is replaced by a value the test name places
        // outside code set A.
        db::RunCommand(school.t.db(),
                       QStringLiteral("update tsiswa set barcode='S\u00c91', iskartu=true where kode=:k"),
                       {{QStringLiteral("k"), school.citra}});
        FakeDialogs dialogs;
        QTemporaryDir dir;
        Tfcetakkartupelajar w(school.modul);
        w.show();
        const QString pdf = print(w, QStringLiteral("Cetak KTA"), dir);
        // The preview still prints the barcode text as stored.
        QVERIFY(pdfPages(pdf).join(QString()).contains(QStringLiteral("S\u00c91")));
        // Exactly one warning is shown, and it names the student as number and name, `1003 Citra`.
        QCOMPARE(dialogs.texts(QStringLiteral("warning")).size(), 1);
        QVERIFY(dialogs.texts(QStringLiteral("warning")).first().contains(QLatin1String("1003 Citra")));
    }

    // Checks that the card settings window asks for a picture only while editing, and saves both
    // the signatory name and the picture bytes.
    void settingsAreEditedWithPicturesFromFiles() {
        Cards school;
        FakeDialogs dialogs;
        FakeFiles files;
        QTemporaryDir dir;
        // A small solid image saved as PNG becomes the file the fake dialog returns.
        QImage stamp(60, 30, QImage::Format_RGB32);
        stamp.fill(Qt::blue);
        const QString path = dir.filePath(QStringLiteral("stempel.png"));
        QVERIFY(stamp.save(path));
        Tfskartupelajar w(school.t.db());
        w.show();
        w.pictureButtons.value(QStringLiteral("stempel"))->click(); // not editing: no file asked
        // `FakeFiles` records a filter for each file dialog it is asked to show; none was shown.
        QVERIFY(files.filters.isEmpty());
        click(&w, QStringLiteral("Edit"));
        typeInto(w.signatoryBox, QStringLiteral("Ust. Hasan Basri"));
        // The queued path is the answer to the next file dialog, the one the stamp button opens
        // while editing.
        files.paths << path;
        w.pictureButtons.value(QStringLiteral("stempel"))->click();
        click(&w, QStringLiteral("Simpan"));
        const QSqlRecord row = school.row(QStringLiteral("select * from tskartu where kode=1"));
        QCOMPARE(row.value("nama_direktur").toString(), QStringLiteral("Ust. Hasan Basri"));
        // The stored `stempel` bytes must decode back into an image.
        QVERIFY(!QImage::fromData(row.value("stempel").toByteArray()).isNull());
        // After saving, the grid shows the new name, so it was refreshed from the database.
        QCOMPARE(column(w.grid, QStringLiteral("nama_direktur")), QStringList{QStringLiteral("Ust. Hasan Basri")});
    }
};

KALVORO_TEST_CLASS(CardTest)
#include "tst_cards.moc"
