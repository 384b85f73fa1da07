
/*
 * Tests the picture tools and the picture editor: the resizing rule, PictureView loading, zoom,
 * rubber-band selection and crop, and PictureEditor's buttons, size readout, warnings and webcam
 * handling. Helpers build synthetic pictures. One is a coordinate-coded image whose pixels name
 * their own position, so crops can be checked pixel by pixel. The other is a JPEG written into a
 * temporary folder for the file paths. Warnings and file choices go through FakeDialogs and
 * FakeFiles, and screenshots are saved only when an environment variable names a folder. cleanup
 * drops any faked camera list after every test, so no later test inherits it.
 */
#include "common/picturetools.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoWidget>

namespace {

// Every pixel tells where it came from: red = x, green = y, so a crop can be checked exactly.
QImage coordinateImage(int width, int height) {
    // RGB32 has no alpha channel, so each pixel compares equal to the plain qRgb values used in
    // the checks. Channels wrap at 256, so positions stay unique only up to 256 pixels per side,
    // and the crop tests use 200×100.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 100));
    return image;
}

// A photo-like JPEG for the file tests and the screenshot.
QString writeJpeg(const QTemporaryDir& dir, const QString& name, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(90, 150, 220));
    sky.setColorAt(1, QColor(230, 240, 250));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(60, 80, 120));
    painter.setPen(Qt::NoPen);
    // The centre sits at 1.05 of the height, below the bottom edge, so only the upper part of this
    // ellipse lands in the picture.
    painter.drawEllipse(QPointF(size.width() / 2.0, size.height() * 1.05), size.width() * 0.38, size.height() * 0.45);
    painter.setBrush(QColor(235, 195, 160));
    painter.drawEllipse(QPointF(size.width() / 2.0, size.height() * 0.4), size.width() * 0.18, size.height() * 0.2);
    // The painter is ended before saving, so all drawing is finished on the image that gets
    // written.
    painter.end();
    const QString path = dir.filePath(name);
    // Quality is 90. A failed write aborts the whole run through qFatal, since every later check
    // on the file would rest on it.
    if (!image.save(path, "JPG", 90))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Press, two moves and release. The midpoint move gives the view real motion between press and
// release, which a plain click lacks. All points are in the widget's own coordinates, not picture
// pixels.
void drag(QWidget* widget, const QPoint& from, const QPoint& to) {
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    QTest::mouseMove(widget, (from + to) / 2);
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

// Empty when the variable is unset, which turns every screenshot save below off.
QString screensDir() {
    return qEnvironmentVariable("KALVORO_SCREENS");
}

} // namespace

class TestPicture : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void resizedSize_data();
    void resizedSize();
    void loadsJpegFromFileAndBytes();
    void zoomSizesTheView();
    void rubberBandCropsExactly_data();
    void rubberBandCropsExactly();
    void clickWithoutDragSelectsNothing();
    void editorButtonsAndReadout();
    void editorRefusesHugeGrowth();
    void noCameraIsReportedWithoutCrash();
    void systemCameraListingDoesNotCrash();
};

// Runs after each test function. Passing nullptr drops the faked camera list set in
// noCameraIsReportedWithoutCrash, so later tests do not inherit it.
void TestPicture::cleanup() {
    Webcam::setDeviceSource(nullptr);
}

// Each side becomes side × (100 + percent) / 100 when larger, or side × (100 − percent) / 100 when
// not. The result is rounded to nearest with halves going up, and never falls below one pixel.
void TestPicture::resizedSize_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("larger");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("even halves") << QSize(100, 60) << 50 << false << QSize(50, 30);
    QTest::newRow("odd width shrinks half up") << QSize(101, 75) << 50 << false << QSize(51, 38); // 50.5, 37.5
    QTest::newRow("odd width grows half up") << QSize(101, 75) << 50 << true << QSize(152, 113);  // 151.5, 112.5
    QTest::newRow("fractions to nearest") << QSize(640, 480) << 33 << false << QSize(429, 322);   // 428.8, 321.6
    QTest::newRow("small growth") << QSize(10, 10) << 4 << true << QSize(10, 10);                 // 10.4
    QTest::newRow("double") << QSize(320, 240) << 100 << true << QSize(640, 480);
    // 3 × 1% = 0.03 and 1 × 1% = 0.01 both round to 0, so both sides are raised to the one-pixel
    // minimum.
    QTest::newRow("never below one pixel") << QSize(3, 1) << 99 << false << QSize(1, 1);
}

void TestPicture::resizedSize() {
    QFETCH(QSize, size);
    QFETCH(int, percent);
    QFETCH(bool, larger);
    QFETCH(QSize, expected);
    QCOMPARE(picture::resizedSize(size, percent, larger), expected);

    // The same rule must hold for PictureView::resizeByPercent. It also emits imageChanged exactly
    // once, with the new size as its first argument.
    PictureView view;
    view.setImage(coordinateImage(size.width(), size.height()));
    QSignalSpy changed(&view, &PictureView::imageChanged);
    QVERIFY(view.resizeByPercent(percent, larger));
    QCOMPARE(view.image().size(), expected);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toSize(), expected);
}

void TestPicture::loadsJpegFromFileAndBytes() {
    QTemporaryDir dir;
    const QString path = writeJpeg(dir, QStringLiteral("foto.jpg"), QSize(240, 320));
    PictureView view;
    QVERIFY(view.loadFile(path));
    QCOMPARE(view.image().size(), QSize(240, 320));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    PictureView fromBytes;
    QVERIFY(fromBytes.loadBytes(bytes));
    QCOMPARE(fromBytes.image().size(), QSize(240, 320));

    // The result comes back as JPEG bytes that read as the same picture size.
    const QByteArray out = fromBytes.jpeg();
    // jpeg() must yield bytes with the expected leading pair, and they must decode back as JPG at
    // the original size.
    QVERIFY(out.startsWith("\xFF\xD8"));
    QCOMPARE(QImage::fromData(out, "JPG").size(), QSize(240, 320));

    // Unreadable data leaves the picture as it was.
    QVERIFY(!fromBytes.loadBytes(QByteArray("not a picture")));
    // A missing file fails the same way as unreadable bytes.
    QVERIFY(!fromBytes.loadFile(dir.filePath(QStringLiteral("missing.jpg"))));
    QCOMPARE(fromBytes.image().size(), QSize(240, 320));
    // A fresh view holds no picture, so jpeg() returns empty bytes.
    QVERIFY(PictureView().jpeg().isEmpty());
}

void TestPicture::zoomSizesTheView() {
    PictureView view;
    view.setImage(coordinateImage(200, 100));
    // The widget is sized to the picture scaled by the zoom percent: 200×100 at 50 gives 100×50,
    // and at 150 gives 300×150.
    view.setZoom(50);
    QCOMPARE(view.size(), QSize(100, 50));
    view.setZoom(150);
    QCOMPARE(view.size(), QSize(300, 150));
    // Zero is raised to the minimum zoom of 1 percent.
    view.setZoom(0);
    QCOMPARE(view.zoom(), 1);
    QCOMPARE(view.image().size(), QSize(200, 100)); // zoom never changes the picture itself
}

void TestPicture::rubberBandCropsExactly_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("selection");
    // The end point is exclusive: a drag from (10, 20) to (60, 80) covers 50×60 pixels.
    QTest::newRow("full size") << 100 << QPoint(10, 20) << QPoint(60, 80) << QRect(10, 20, 50, 60);
    // At zoom 50 the view is 100×50. The drag corners (10, 20) and (60, 45) are doubled to picture
    // pixels (20, 40) and (120, 90), a 100×50 rectangle.
    QTest::newRow("half zoom maps to picture pixels")
        << 50 << QPoint(10, 20) << QPoint(60, 45) << QRect(20, 40, 100, 50);
    // The rectangle is normalised, so the drag direction does not matter.
    QTest::newRow("dragged up and left") << 100 << QPoint(60, 80) << QPoint(10, 20) << QRect(10, 20, 50, 60);
    // At zoom 200 the view is 400×200. (300, 100) maps to (150, 50), and (900, 900) maps to (450,
    // 450), which is cut to the 200×100 picture, leaving 50×50.
    QTest::newRow("beyond the picture is clipped")
        << 200 << QPoint(300, 100) << QPoint(900, 900) << QRect(150, 50, 50, 50);
}

void TestPicture::rubberBandCropsExactly() {
    QFETCH(int, zoom);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, selection);
    PictureView view;
    view.setImage(coordinateImage(200, 100));
    view.setZoom(zoom);
    view.show();
    // Mouse events only reach the view once its window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    drag(&view, from, to);
    QCOMPARE(view.selection(), selection);

    QVERIFY(view.cropToSelection());
    QCOMPARE(view.image().size(), selection.size());
    // In coordinateImage each pixel names its source, so the crop's first and last pixels show
    // that exactly the selected rectangle was kept. QRect::right and bottom are inclusive, so they
    // match the last pixel.
    QCOMPARE(view.image().pixel(0, 0), qRgb(selection.left(), selection.top(), 100));
    QCOMPARE(view.image().pixel(selection.width() - 1, selection.height() - 1),
             qRgb(selection.right(), selection.bottom(), 100));
    // A crop clears the selection.
    QVERIFY(view.selection().isEmpty());
    QVERIFY(!view.cropToSelection()); // a second crop needs a new selection
}

void TestPicture::clickWithoutDragSelectsNothing() {
    testsupport::FakeDialogs dialogs;
    // The editor gets an empty path, and the picture is set directly on its view.
    PictureEditor editor(QString{});
    editor.view()->setImage(coordinateImage(200, 100));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // A press and release at one point is not a drag, so no selection results.
    QTest::mouseClick(editor.view(), Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(editor.view()->selection().isEmpty());
    // Align is the crop button. With nothing selected it warns once and leaves the picture
    // untouched.
    testsupport::click(&editor, QStringLiteral("Align"));
    QCOMPARE(dialogs.texts(QStringLiteral("warning")), QStringList{"Select Dahulu Gambar Yang Akan Di Crop"});
    QCOMPARE(editor.view()->image().size(), QSize(200, 100));
}

void TestPicture::editorButtonsAndReadout() {
    testsupport::FakeDialogs dialogs;
    testsupport::FakeFiles files;
    QTemporaryDir dir;
    // This is the path the faked file dialog returns when Open is clicked. The odd sides 301×401
    // make each halving land on .5.
    files.paths << writeJpeg(dir, QStringLiteral("foto.jpg"), QSize(301, 401));

    // The editor gets a target path inside the temporary folder. The readouts stay blank until a
    // picture is loaded.
    PictureEditor editor(dir.filePath(QStringLiteral("siswa.jpg")));
    editor.resize(900, 640);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto* width = editor.findChild<QLineEdit*>(QStringLiteral("lebar"));
    auto* height = editor.findChild<QLineEdit*>(QStringLiteral("tinggi"));
    auto* zoom = editor.findChild<QSpinBox*>(QStringLiteral("zoom"));
    auto* grow = editor.findChild<QSpinBox*>(QStringLiteral("perbesar"));
    QVERIFY(width && height && zoom && grow);
    QCOMPARE(width->text(), QString());

    testsupport::click(&editor, QStringLiteral("Open"));
    QCOMPARE(files.filters, QStringList{"JPEG (*.jpg)|*.jpg"});
    QCOMPARE(width->text(), QStringLiteral("301"));
    QCOMPARE(height->text(), QStringLiteral("401"));
    QCOMPARE(zoom->value(), 50); // shown at the initial zoom
    // At zoom 50 the view shows 150.5×200.5, rounded up to 151×201.
    QCOMPARE(editor.view()->size(), QSize(151, 201));

    testsupport::click(&editor, QStringLiteral("Perkecil")); // 50 %: 150.5 -> 151, 200.5 -> 201
    QCOMPARE(width->text(), QStringLiteral("151"));
    QCOMPARE(height->text(), QStringLiteral("201"));
    // Growing by 100% doubles the 151×201 picture to 302×402.
    grow->setValue(100);
    testsupport::click(&editor, QStringLiteral("Zoom In"));
    QCOMPARE(width->text(), QStringLiteral("302"));
    QCOMPARE(height->text(), QStringLiteral("402"));

    zoom->setValue(100);
    QCOMPARE(editor.view()->size(), QSize(302, 402));
    // At zoom 100 widget and picture pixels match, so the drag from (51, 61) to (251, 311) selects
    // 200×250.
    drag(editor.view(), QPoint(51, 61), QPoint(251, 311));
    if (!screensDir().isEmpty())
        editor.grab().save(screensDir() + QStringLiteral("/picture_editor_selection.png"));
    testsupport::click(&editor, QStringLiteral("Align"));
    QCOMPARE(width->text(), QStringLiteral("200"));
    QCOMPARE(height->text(), QStringLiteral("250"));
    if (!screensDir().isEmpty())
        editor.grab().save(screensDir() + QStringLiteral("/picture_editor_cropped.png"));

    // editor.jpeg() encodes the cropped picture, so it decodes at the cropped size.
    QCOMPARE(QImage::fromData(editor.jpeg(), "JPG").size(), QSize(200, 250));
    QVERIFY(dialogs.messages.isEmpty());

    // A file that is no picture is refused with a message; the picture stays.
    const QString broken = dir.filePath(QStringLiteral("rusak.jpg"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("rusak");
    file.close();
    // The second Open is expected to receive this appended path, a file holding five bytes of
    // text.
    files.paths << broken;
    testsupport::click(&editor, QStringLiteral("Open"));
    QCOMPARE(dialogs.texts(QStringLiteral("warning")),
             QStringList{QStringLiteral("File '%1' tidak dapat dibuka sebagai gambar").arg(broken)});
    // The failed load keeps the cropped picture, so the readout still shows 200.
    QCOMPARE(width->text(), QStringLiteral("200"));
}

void TestPicture::editorRefusesHugeGrowth() {
    testsupport::FakeDialogs dialogs;
    PictureEditor editor(QString{});
    // Doubling 6000 gives 12000 on one side, above the 10000-pixel limit the warning names.
    // Calling growClicked directly needs no shown window.
    editor.view()->setImage(coordinateImage(6000, 10));
    editor.findChild<QSpinBox*>(QStringLiteral("perbesar"))->setValue(100);
    editor.growClicked();
    QCOMPARE(editor.view()->image().size(), QSize(6000, 10));
    QCOMPARE(dialogs.texts(QStringLiteral("warning")),
             QStringList{"Gambar tidak dapat diperbesar lebih dari 10000 piksel"});
}

void TestPicture::noCameraIsReportedWithoutCrash() {
    // The faked source returns an empty camera list, so the device box starts with no entries.
    Webcam::setDeviceSource([] { return QList<QCameraDevice>{}; });
    testsupport::FakeDialogs dialogs;
    PictureEditor editor(QString{});
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto* devices = editor.findChild<QComboBox*>(QStringLiteral("device"));
    auto* video = editor.findChild<QVideoWidget*>(QStringLiteral("webcam"));
    QVERIFY(devices && video);
    QCOMPARE(devices->count(), 0);

    // With no camera, Execute warns, keeps the video widget hidden and never starts the webcam.
    testsupport::click(&editor, QStringLiteral("Execute"));
    QCOMPARE(dialogs.texts(QStringLiteral("warning")),
             QStringList{"Tidak ada kamera (webcam) yang terpasang pada komputer ini"});
    QVERIFY(!video->isVisible());
    QVERIFY(!editor.webcam()->isActive());

    dialogs.clear();
    // dialogs.clear() above lets this check see only the warning from Insert Image, which needs a
    // running camera.
    testsupport::click(&editor, QStringLiteral("Insert Image"));
    QCOMPARE(dialogs.texts(QStringLiteral("warning")),
             QStringList{"Kamera belum dijalankan, tekan Execute terlebih dahulu"});
    // The Error button must also leave the video widget hidden.
    testsupport::click(&editor, QStringLiteral("Error"));
    QVERIFY(!video->isVisible());
    QCoreApplication::processEvents(); // let the layout settle before the grab
    if (!screensDir().isEmpty())
        editor.grab().save(screensDir() + QStringLiteral("/picture_editor_nocamera.png"));
}

void TestPicture::systemCameraListingDoesNotCrash() {
    // The real device listing of this computer; on a machine without camera the preview says so.
    const QStringList names = Webcam::deviceNames();
    if (!names.isEmpty())
        QSKIP("this computer has a camera");
    testsupport::FakeDialogs dialogs;
    PictureEditor editor(QString{});
    // executeClicked is called directly, without showing the editor.
    editor.executeClicked();
    QCOMPARE(dialogs.texts(QStringLiteral("warning")),
             QStringList{"Tidak ada kamera (webcam) yang terpasang pada komputer ini"});
}

KALVORO_TEST_CLASS(TestPicture)

#include "tst_picture.moc"
