/*
 * Works through the core administration windows on a test database: the identity editor, the SMS
 * server setting, the wallpaper picker, and which windows the menu lets a user reach after login.
 * FakeDialogs records every message and answers confirms, and FakeFiles supplies the picked paths
 * and records the filters asked for. The tests list one path in files.paths for each pick they
 * expect. The helpers in corewindowstest reach editor boxes by column name and write small picture
 * files, so stored bytes can be compared with what is on disk.
 */
#include "admin/core/corewindows.h"
#include "admin/core/tfidentitas.h"
#include "admin/core/tflogin.h"
#include "admin/core/tfmain.h"
#include "admin/core/tfmodul.h"
#include "admin/core/tfmthnpelajaran.h"
#include "admin/core/tfotoritasuser.h"
#include "admin/core/tfsetserversms.h"
#include "admin/core/tfwalpaper.h"
#include "admin/core/useraccounts.h"
#include "admin/core/windowregistry.h"
#include "common/lookupbox.h"
#include "common/ribbon.h"
#include "database/keys.h"
#include "database/queries.h"
#include "tests/editor/editorhelpers.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;
using namespace editortest;

namespace corewindowstest {

// The cast assumes the column's input is a QLineEdit; the columns passed here are text boxes.
QLineEdit* box(MasterEditor& w, const char* column) {
    return static_cast<QLineEdit*>(w.input(QLatin1String(column)));
}

// A file that cannot be opened gives an empty array, which never equals a picture that was
// written.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small picture file of the given format; returns its contents.
QByteArray writePicture(const QString& path, const char* format, QColor colour) {
    // A 40 by 30 image of one colour is enough to produce a real file in the format asked for.
    // Reading the bytes back from disk gives exactly what a window would load.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, format);
    return readFile(path);
}

} // namespace corewindowstest

using namespace corewindowstest;

class CoreWindowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void identityRefusesBlankNamesAndStoresTheLogo() {
        FakeDialogs dialogs;
        FakeFiles files;
        TestDatabase t;
        QTemporaryDir dir;
        const QByteArray jpeg = writePicture(dir.filePath(QStringLiteral("logo.jpeg")), "JPEG", Qt::darkGreen);
        // An empty file with a picture extension, used to check that a file which is not a picture
        // is refused.
        QFile(dir.filePath(QStringLiteral("bukan.jpeg"))).open(QIODevice::WriteOnly);
        QVERIFY(!jpeg.isEmpty());

        Tfidentitas w(t.db());
        w.show();
        QCOMPARE(w.grid->rowCount(), 1);
        // Identity keeps a single row, so only Edit and Keluar are offered while browsing.
        QCOMPARE(buttonStates(w), QStringLiteral("panel:0 grid:1 tambah:H edit:VE simpan:H batal:H hapus:H keluar:VE"));
        click(&w, QStringLiteral("Edit"));
        QVERIFY(w.isPanelShown());

        // A name of spaces only counts as blank.
        typeInto(box(w, "nama"), QStringLiteral("    "));
        click(&w, QStringLiteral("Simpan"));
        typeInto(box(w, "nama"), QStringLiteral("Pondok Pesantren Al Hikmah"));
        // With the name filled, the address check stops the save. Both refusals leave the editor
        // in Editing.
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(dialogs.texts(), (QStringList{QStringLiteral("Isikan Dahulu Nama Sekolah"),
                                               QStringLiteral("Isikan Dahulu Alamat Sekolah")}));
        QCOMPARE(w.state(), MasterEditor::State::Editing);

        typeInto(box(w, "alamat"), QStringLiteral("Jl. Pesantren 1"));
        typeInto(box(w, "kota"), QStringLiteral("Kediri"));
        // The two Logo clicks below take these paths in order.
        files.paths = {dir.filePath(QStringLiteral("logo.jpeg")), dir.filePath(QStringLiteral("bukan.jpeg"))};
        click(&w, QStringLiteral("Logo"));
        click(&w, QStringLiteral("Logo")); // not a picture: the logo stays
        QCOMPARE(files.filters.first(), QStringLiteral("Jpg (*.jpeg)|*.jpeg"));
        // The logo still holds the first file's bytes after the empty file was offered.
        QCOMPARE(w.logo(), jpeg);
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(w.state(), MasterEditor::State::Browsing);
        QVERIFY(!w.isPanelShown());
        QCOMPARE(w.grid->value(0, QStringLiteral("nama")).toString(), QStringLiteral("Pondok Pesantren Al Hikmah"));

        // The row is read back to prove Simpan wrote all four columns, the logo as the raw file
        // bytes.
        const auto row = db::queryRows(t.db(), QStringLiteral("select nama, alamat, kota, logo from tidentitas"));
        QCOMPARE(row.size(), 1);
        QCOMPARE(row.first().value(0).toString(), QStringLiteral("Pondok Pesantren Al Hikmah"));
        QCOMPARE(row.first().value(1).toString(), QStringLiteral("Jl. Pesantren 1"));
        QCOMPARE(row.first().value(2).toString(), QStringLiteral("Kediri"));
        QCOMPARE(row.first().value(3).toByteArray(), jpeg);

        // Opened again, the window shows the stored logo.
        Tfidentitas again(t.db());
        again.show();
        click(&again, QStringLiteral("Edit"));
        QCOMPARE(again.logo(), jpeg);
        // A window opened later decodes the stored bytes into the logo picture.
        QVERIFY(!again.logoPicture->pixmap().isNull());
        QCOMPARE(box(again, "kota")->text(), QStringLiteral("Kediri"));
    }

    void serverSettingChecksHostAndPort_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("warning");
        QTest::newRow("empty host") << "   "
                                    << "5000"
                                    << "Isikan Dahulu Host Server SMS";
        QTest::newRow("empty port") << "10.0.0.2"
                                    << ""
                                    << "Isikan Dahulu Port Server SMS";
        // Ports outside 1 to 65535 get the same message as an empty port.
        QTest::newRow("port 0") << "10.0.0.2"
                                << "0"
                                << "Isikan Dahulu Port Server SMS";
        QTest::newRow("port too large") << "10.0.0.2"
                                        << "65536"
                                        << "Isikan Dahulu Port Server SMS";
        // The spaces around the host are trimmed before storing, as the check against
        // host.trimmed() below expects.
        QTest::newRow("valid") << " 10.0.0.2 "
                               << "6000"
                               << "";
        // 65535 is the highest port accepted, and a host name is taken as readily as an address.
        QTest::newRow("highest port") << "gateway"
                                      << "65535"
                                      << "";
    }

    void serverSettingChecksHostAndPort() {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, warning);
        FakeDialogs dialogs;
        TestDatabase t;
        Tfsetserversms w(t.db());
        w.show();
        QCOMPARE(w.grid->text(0, 1), QStringLiteral("127.0.0.1"));
        QCOMPARE(w.grid->text(0, 2), QStringLiteral("5000"));
        click(&w, QStringLiteral("Edit"));
        typeInto(box(w, "ipserversms"), host);
        typeInto(box(w, "portserversms"), port);
        click(&w, QStringLiteral("Simpan"));
        const auto row = db::queryRows(t.db(), QStringLiteral("select ipserversms, portserversms from tsethardware"));
        // A refusal shows only its warning, keeps the editor in Editing and writes nothing.
        if (!warning.isEmpty()) {
            QCOMPARE(dialogs.texts(), QStringList{warning});
            QCOMPARE(w.state(), MasterEditor::State::Editing);
            QCOMPARE(row.first().value(0).toString(), QStringLiteral("127.0.0.1"));
            QCOMPARE(row.first().value(1).toInt(), 5000);
            return;
        }
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(w.state(), MasterEditor::State::Browsing);
        QCOMPARE(row.first().value(0).toString(), host.trimmed());
        // The port column is compared as text with the digits typed.
        QCOMPARE(row.first().value(1).toString(), port);
    }

    void wallpaperIsSavedIntoTheProgramFolder() {
        FakeDialogs dialogs;
        FakeFiles files;
        QTemporaryDir program;
        QTemporaryDir pictures;
        const QByteArray png = writePicture(pictures.filePath(QStringLiteral("baru.png")), "PNG", Qt::darkBlue);
        // A file with a png name but no image data in it.
        QFile broken(pictures.filePath(QStringLiteral("rusak.png")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("bukan gambar");
        broken.close();

        // No wallpaper folder yet: it is made.
        {
            // Scoped so this window is gone before the second one is made.
            Tfwalpaper w(program.path());
            w.show();
            // The fresh program folder has no wallpaper yet, so no picture is shown.
            QVERIFY(w.pictureFrame->picture().isNull());
            files.paths = {pictures.filePath(QStringLiteral("baru.png")),
                           pictures.filePath(QStringLiteral("rusak.png"))};
            click(&w, QStringLiteral("Open"));
            click(&w, QStringLiteral("Open")); // unreadable: the picture stays
            // Each Open asks for png files with the same filter.
            QCOMPARE(files.filters,
                     (QStringList{QStringLiteral("Image (*.png)|*.png"), QStringLiteral("Image (*.png)|*.png")}));
            QCOMPARE(w.pictureData(), png);
            QVERIFY(!w.pictureFrame->picture().isNull());
            // The caption is matched as it stands, double space included.
            click(&w, QStringLiteral("Set  As Walpaper"));
        }
        // The Walpaper folder is created under the program folder and the picture is written there
        // as walpaper.png.
        QCOMPARE(readFile(program.filePath(QStringLiteral("Walpaper/walpaper.png"))), png);
        QCOMPARE(dialogs.texts(),
                 QStringList{QStringLiteral("Walpaper tersimpan, tampil saat program dibuka kembali")});

        // An existing folder of the other spelling is used, and its file replaced.
        QTemporaryDir other;
        // This program folder already has a lower-case walpaper folder holding a red picture.
        QVERIFY(QDir(other.path()).mkdir(QStringLiteral("walpaper")));
        const QByteArray old = writePicture(other.filePath(QStringLiteral("walpaper/walpaper.png")), "PNG", Qt::red);
        Tfwalpaper w(other.path());
        w.show();
        // The window loads the existing picture when it opens.
        QCOMPARE(w.pictureData(), old);
        files.paths = {pictures.filePath(QStringLiteral("baru.png"))};
        click(&w, QStringLiteral("Open"));
        click(&w, QStringLiteral("Set  As Walpaper"));
        QCOMPARE(readFile(other.filePath(QStringLiteral("walpaper/walpaper.png"))), png);
        // No second folder of the capitalised spelling is made next to it.
        QVERIFY(!QFileInfo::exists(other.filePath(QStringLiteral("Walpaper"))));
    }

    void rightsDecideWhoReachesTheRightsWindow() {
        FakeDialogs dialogs;
        Desk desk(registerCoreWindows);
        // createUser returns the new user's key, which is used to switch off one menu page for
        // that user only.
        const qint64 kasir = useraccounts::createUser(desk.t.db(), QStringLiteral("KASIR"), QStringLiteral("Kasir"),
                                                      QStringLiteral("k"));
        useraccounts::createUser(desk.t.db(), QStringLiteral("ADMIN"), QStringLiteral("Admin"), QStringLiteral("a"));
        db::RunCommand(desk.t.db(),
                       QStringLiteral("update tmenu set isstatus=false where kodeuser=:k and namamenu='AdvPage15'"),
                       {{QStringLiteral("k"), kasir}});
        Ribbon* ribbon = desk.w->ribbon;
        QStringList opened;

        // The login name is typed in lower case, though the account was created in upper case.
        desk.login(QStringLiteral("kasir"), QStringLiteral("k"));
        QVERIFY(desk.w->session.loggedIn);
        // The page whose tmenu row has isstatus false is hidden, and the other page stays visible.
        QVERIFY(!ribbon->isPageVisible(QStringLiteral("AdvPage15")));
        QVERIFY(ribbon->isPageVisible(QStringLiteral("AdvPage16")));

        // The log-out asks for confirmation, answered yes here.
        dialogs.answers = {true};
        desk.w->loginCommand->trigger(); // log out
        desk.login(QStringLiteral("admin"), QStringLiteral("a"));
        QVERIFY(ribbon->isPageVisible(QStringLiteral("AdvPage15")));
        // Records the class of each modal dialog opened while it lives, and checks that the rights
        // window lists both users.
        ModalScript rights([&](QDialog& d) {
            opened << d.metaObject()->className();
            if (auto* w = qobject_cast<Tfotoritasuser*>(&d))
                QCOMPARE(w->grid->rowCount(), 2);
        });
        ribbon->command(QStringLiteral("Tfotoritasuser"))->trigger();
        // The quick-access button is a second route to a window, here the school-year one.
        desk.w->quickAccess->button(QStringLiteral("btnqthnpelajaran"))->trigger();
        QCOMPARE(opened, (QStringList{QStringLiteral("Tfotoritasuser"), QStringLiteral("Tfmthnpelajaran")}));
    }
};

KALVORO_TEST_CLASS(CoreWindowsTest)
#include "tst_corewindows.moc"
