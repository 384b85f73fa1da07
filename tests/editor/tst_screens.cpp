/*
 * Saves pictures of the core admin windows into the folder named by the KALVORO_SCREENS
 * environment variable, so they can be checked by eye. Each test builds a fresh TestDatabase,
 * fills it with sample rows where the window needs them, shows the window and saves a grab of it.
 * Most tests then press a button and save a second picture of the new state. FakeDialogs is
 * created first in each test.
 */
#include "admin/core/tfidentitas.h"
#include "admin/core/tfinfo.h"
#include "admin/core/tfmthnpelajaran.h"
#include "admin/core/tfotoritasuser.h"
#include "admin/core/tfsetserversms.h"
#include "admin/core/tfwalpaper.h"
#include "admin/core/useraccounts.h"
#include "database/keys.h"
#include "database/queries.h"
#include "tests/editor/editorhelpers.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;
using namespace editortest;

namespace screenstest {

// Draws a 160 by 160 white picture with a green disc and bold centred text. The identity test
// stores it as the logo in JPEG form.
QImage sampleLogo() {
    QImage image(160, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1b, 0x6e, 0x3c));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(10, 10, 140, 140));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(30);
    f.setBold(true);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("AH"));
    return image;
}

// Waits 20 ms so pending layout and paint events are handled before the grab. Without the wait the
// picture could show a half-drawn window. The file format follows the ".png" suffix of the name.
// The result is false when the folder is missing or not writable, and QVERIFY then fails.
bool save(QWidget& w, const QString& name) {
    QTest::qWait(20);
    return w.grab().save(qEnvironmentVariable("KALVORO_SCREENS") + QLatin1Char('/') + name);
}

} // namespace screenstest

using namespace screenstest;

// Pictures of the core windows for a look by eye; skipped unless KALVORO_SCREENS names a folder.
class CoreScreensTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init before every test slot, so an empty variable skips all of them.
    void init() {
        if (qEnvironmentVariable("KALVORO_SCREENS").isEmpty())
            QSKIP("set KALVORO_SCREENS to a folder to save pictures of the core windows");
    }

    void identity() {
        FakeDialogs dialogs;
        TestDatabase t;
        QByteArray logo;
        QBuffer buffer(&logo);
        buffer.open(QIODevice::WriteOnly);
        // Encodes the logo as JPEG bytes in memory, so it can be bound as a value for the logo
        // column.
        sampleLogo().save(&buffer, "JPEG");
        // The update only changes a row whose kode is 1; if the database has no such row, nothing
        // is written and the window shows empty fields.
        db::RunCommand(
            t.db(),
            QStringLiteral("update tidentitas set nrs='131235070001', nama='Pondok Pesantren Al Hikmah', "
                           "alamat='Jl. Pesantren No. 1, Desa Sukamaju', notelp='(0354) 123456', "
                           "fax='(0354) 123457', website='www.alhikmah.sch.id', email='info@alhikmah.sch.id', "
                           "kepsek='KH. Ahmad Fauzi', bendahara='Siti Aminah', kota='Kediri', logo=:l "
                           "where kode=1"),
            {{QStringLiteral("l"), logo}});
        Tfidentitas w(t.db());
        w.show();
        QVERIFY(save(w, QStringLiteral("core-identitas-list.png")));
        // The second picture is taken after "Edit" and is named as the detail view.
        click(&w, QStringLiteral("Edit"));
        QVERIFY(save(w, QStringLiteral("core-identitas-detail.png")));
    }

    void rights() {
        FakeDialogs dialogs;
        TestDatabase t;
        useraccounts::createUser(t.db(), QStringLiteral("ADMIN"), QStringLiteral("Administrator"), QStringLiteral("a"));
        const qint64 kasir = useraccounts::createUser(t.db(), QStringLiteral("KASIR"), QStringLiteral("Siti Kasir"),
                                                      QStringLiteral("k"));
        useraccounts::createUser(t.db(), QStringLiteral("TU"), QStringLiteral("Tata Usaha"), QStringLiteral("t"));
        // Sets isstatus to false on nine menu rows of the second user only. That user's rights
        // then differ from the other two accounts.
        db::RunCommand(t.db(),
                       QStringLiteral("update tmenu set isstatus=false where kodeuser=:k and namamenu in "
                                      "('AdvPage3','AdvToolBar8','AdvToolBar10','AdvToolBar11','AdvToolBar12',"
                                      "'AdvToolBar56','AdvToolBar77','AdvToolBar80','AdvToolBar13')"),
                       {{QStringLiteral("k"), kasir}});
        Tfotoritasuser w(t.db());
        w.show();
        QVERIFY(save(w, QStringLiteral("core-otoritasuser-list.png")));
        // Selects the second grid row before "Edit", so the detail picture shows that row's user.
        w.grid->setCurrentRow(1);
        click(&w, QStringLiteral("Edit"));
        QVERIFY(save(w, QStringLiteral("core-otoritasuser-detail.png")));
    }

    void serverSetting() {
        FakeDialogs dialogs;
        TestDatabase t;
        Tfsetserversms w(t.db());
        w.show();
        QVERIFY(save(w, QStringLiteral("core-setserversms-list.png")));
        click(&w, QStringLiteral("Edit"));
        QVERIFY(save(w, QStringLiteral("core-setserversms-edit.png")));
    }

    void academicYears() {
        FakeDialogs dialogs;
        TestDatabase t;
        for (const char* year : {"2024/2025", "2025/2026", "2026/2027"})
            db::insertRow(t.db(), QStringLiteral("tmthnpelajaran"),
                          {{QStringLiteral("thnpelajaran"), QLatin1String(year)}});
        Tfmthnpelajaran w(t.db());
        w.show();
        QVERIFY(save(w, QStringLiteral("core-mthnpelajaran-list.png")));
        click(&w, QStringLiteral("Tambah"));
        QVERIFY(save(w, QStringLiteral("core-mthnpelajaran-insert.png")));
    }

    void wallpaperAndInfo() {
        QTemporaryDir program;
        // The picture goes into a "Walpaper" subfolder of a temporary folder. QTemporaryDir
        // deletes the folder when the test ends.
        QDir(program.path()).mkdir(QStringLiteral("Walpaper"));
        QImage picture(800, 500, QImage::Format_RGB32);
        QPainter p(&picture);
        QLinearGradient sky(0, 0, 0, 500);
        sky.setColorAt(0, QColor(0x87, 0xb5, 0xe8));
        sky.setColorAt(1, QColor(0x2f, 0x6d, 0x3a));
        p.fillRect(picture.rect(), sky);
        p.setBrush(QColor(0xf4, 0xe3, 0xb1));
        p.drawRect(300, 250, 200, 160);
        p.setBrush(QColor(0x1b, 0x6e, 0x3c));
        p.drawEllipse(QRect(350, 170, 100, 100));
        // Ends painting before the save, so the saved image holds every shape drawn.
        p.end();
        picture.save(program.filePath(QStringLiteral("Walpaper/walpaper.png")));
        // The window receives the temporary folder as its program path. Tfinfo below takes no
        // database and no path.
        Tfwalpaper w(program.path());
        w.show();
        QVERIFY(save(w, QStringLiteral("core-walpaper.png")));
        Tfinfo info;
        info.show();
        QVERIFY(save(info, QStringLiteral("core-info.png")));
    }
};

KALVORO_TEST_CLASS(CoreScreensTest)
#include "tst_screens.moc"
