/*
 * Saves pictures of the student register's windows and of its three report previews, as PNG and
 * PDF, into the folder named by KALVORO_SCREENS. registerWindows seeds five fully filled students
 * sharing one generated photo, shows the list and directory windows, every tab of the edit form, a
 * blank form and the photo dialog, and saves each with save. The three print buttons are then
 * clicked while a modal script writes each preview's document and a picture of the preview. init
 * runs before each test and skips it when the folder is not set, so folder is never empty inside a
 * test.
 */
#include "admin/students/studentregister.h"
#include "admin/students/tfdatasiswa.h"
#include "admin/students/tfinputdatasiswa.h"
#include "admin/students/tfinputsiswa.h"
#include "admin/students/tfopenfotosiswa.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "common/picturetools.h"
#include "common/report/render.h"
#include "common/report/reportpreview.h"
#include "tests/students/school.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QTabWidget>

using namespace testsupport;
using namespace studenttest;

namespace studentscreens {

// Empty when the variable is unset, which init turns into a skip.
QString folder() {
    return qEnvironmentVariable("KALVORO_SCREENS");
}

void save(QWidget& w, const QString& name) {
    // The short wait lets pending layout and paint events run so the grab shows the finished
    // window; the test fails if the file cannot be written.
    QTest::qWait(30);
    QVERIFY(w.grab().save(folder() + QLatin1Char('/') + name));
}

// Builds a 300 x 400 portrait in memory as a JPEG at quality 90: a vertical gradient background, a
// body ellipse centred below the bottom edge at y = 430 so only its top shows, and a head ellipse
// above it.
QByteArray portrait() {
    QImage image(300, 400, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 400);
    sky.setColorAt(0, QColor(90, 150, 220));
    sky.setColorAt(1, QColor(230, 240, 250));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 90, 60));
    p.drawEllipse(QPointF(150, 430), 120, 170);
    p.setBrush(QColor(235, 195, 160));
    p.drawEllipse(QPointF(150, 170), 60, 75);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

} // namespace studentscreens

using namespace studentscreens;

// Pictures of the register's windows and reports for a look by eye; skipped unless KALVORO_SCREENS
// names a folder.
class StudentScreensTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        if (folder().isEmpty())
            QSKIP("KALVORO_SCREENS is not set");
    }

    void registerWindows() {
        FakeDialogs dialogs;
        School s;
        const QByteArray photo = portrait();
        const char* names[] = {"Ahmad Fauzi", "Siti Nur'aini", "Muhammad Rizky Ramadhan", "Dewi Lestari", "Umar Said"};
        // For i = 0..4 codes run S26001..S26005 and numbers 2026001..2026005; the first two go to
        // s.vii, the rest to s.viii, and odd i get "P" and s.aisyah, even i "L" and s.ali; the
        // last student's birth date is QDate(2012, 5, 7).
        for (int i = 0; i < 5; ++i)
            studentregister::registerStudent(s.t.db(),
                                             columns({{"barcode", QStringLiteral("S2600%1").arg(i + 1)},
                                                      {"noinduk", QStringLiteral("202600%1").arg(i + 1)},
                                                      {"nisn", QStringLiteral("008123456%1").arg(i)},
                                                      {"nama", names[i]},
                                                      {"tmp_lhr", "Kediri"},
                                                      {"tgl_lhr", QDate(2012, 1 + i, 3 + i)},
                                                      {"alamat", "Ds. Sumberejo RT 02/RW 05, Kec. Pare"},
                                                      {"jeniskel", i % 2 ? "P" : "L"},
                                                      {"asal_daerah", "Kediri"},
                                                      {"konsulat", "Konsulat Kediri"},
                                                      {"wali", "Slamet Riyadi"},
                                                      {"wali_notelp", "081234567890"},
                                                      {"nohpwali", "081234567890"},
                                                      {"anak_ke", "2"},
                                                      {"jml_sdr", "4"},
                                                      {"ayah_nama", "Slamet Riyadi"},
                                                      {"ibu_nama", "Sumiati"},
                                                      {"photo", photo}}),
                                             s.year, {i < 2 ? s.vii : s.viii, i % 2 ? s.aisyah : s.ali});

        Tfinputdatasiswa list(s.modul, s.session);
        list.show();
        save(list, QStringLiteral("inputdatasiswa.png"));
        Tfdatasiswa directory(s.modul, s.session);
        directory.show();
        save(directory, QStringLiteral("datasiswa.png"));

        // The filled form edits the list's current record (false), while the blank one is opened
        // with true; FormShow must succeed before the form is shown.
        TfInputsiswa form(s.modul, s.session, false, list.grid->currentRecord());
        QVERIFY(form.FormShow());
        form.show();
        // One picture per tab, numbered from 1, e.g. inputsiswa_tab1.png for the first tab.
        for (int tab = 0; tab < form.tabs->count(); ++tab) {
            form.tabs->setCurrentIndex(tab);
            save(form, QStringLiteral("inputsiswa_tab%1.png").arg(tab + 1));
        }
        TfInputsiswa blank(s.modul, s.session, true);
        QVERIFY(blank.FormShow());
        blank.show();
        save(blank, QStringLiteral("inputsiswa_baru.png"));

        Tfopenfotosiswa photoDialog(photo);
        photoDialog.show();
        // The zoom box is found by object name and set to 80 before the grab.
        photoDialog.findChild<QSpinBox*>(QStringLiteral("zoom"))->setValue(80);
        save(photoDialog, QStringLiteral("openfotosiswa.png"));

        // The three reports as PDF, to read back and render.
        ModalScript script([&](QDialog& d) {
            auto& preview = dynamic_cast<ReportPreview&>(d);
            report::writePdf(preview.document(), folder() + QLatin1Char('/') + preview.definition().title + ".pdf");
            save(preview, preview.definition().title + QStringLiteral(" preview.png"));
        });
        click(&directory, QStringLiteral("Print"));
        click(&directory, QStringLiteral("Print Barcode"));
        click(&directory, QStringLiteral("Print Buku Induk"));
    }
};

KALVORO_TEST_CLASS(StudentScreensTest)
#include "tst_studentscreens.moc"
