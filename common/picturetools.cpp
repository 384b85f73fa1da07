/*
 * Holds the picture box, the webcam wrapper and the editor panel that joins them. PictureView
 * keeps a QImage, draws it at a zoom percentage and turns left-button drags into a selection in
 * picture pixels, shown by a rubber band. Every change of the picture runs through pictureChanged,
 * which drops the selection, refits the widget and emits imageChanged. Webcam builds its capture
 * session, camera and image capture in start() and tears them down in stop(); capture() leaves a
 * pending path that the imageCaptured handler uses once to write a JPEG. PictureEditor lays out
 * the controls, sends zoom changes to the view, shows the picture size and loads captured frames.
 */
#include "common/picturetools.h"

#include "common/dialogs.h"

#include <QBuffer>
#include <QCamera>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRubberBand>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <cmath>

namespace picture {

QSize resizedSize(const QSize& size, int percent, bool larger) {
    // In hundredths of a pixel, so the rounding is exact: (w*100 +- w*p + 50) / 100.
    const auto side = [percent, larger](int length) {
        // Example: a 101 px side by 50 % gives 10100 - 5050 = 5050; adding 50 gives 5100, and /100
        // gives 51. Grown, it gives 15150 + 50 = 15200, so 152 px. qint64 keeps length times
        // percent from overflowing int.
        const qint64 hundredths = qint64(length) * 100 + (larger ? 1 : -1) * qint64(length) * percent;
        // A shrink of 100 % or more leaves zero or less, which is raised to 1 px.
        return int(std::max<qint64>(1, (hundredths + 50) / 100));
    };
    return {side(size.width()), side(size.height())};
}

QByteArray jpegBytes(const QImage& image, int quality) {
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save returns an empty array rather than whatever reached the buffer.
    if (!image.save(&buffer, "JPG", quality))
        return {};
    return bytes;
}

} // namespace picture

namespace {

QString noCameraText() {
    return QStringLiteral("Tidak ada kamera (webcam) yang terpasang pada komputer ini");
}

std::function<QList<QCameraDevice>()>& webcamDeviceSource() {
    // Empty by default, so devices() falls back to the system's list until setDeviceSource gives
    // it a function.
    static std::function<QList<QCameraDevice>()> source;
    return source;
}

} // namespace

// ---- PictureView ----

PictureView::PictureView(QWidget* parent) : QWidget(parent), m_band(new QRubberBand(QRubberBand::Rectangle, this)) {
    // The band exists from the start but stays hidden until a drag spans a non-empty area.
    m_band->hide();
    setCursor(Qt::CrossCursor);
    // Runs the usual change path on the null image, which fixes the widget at the 1x1 hint.
    pictureChanged();
}

PictureView::~PictureView() = default;

bool PictureView::loadFile(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true); // camera photos carry their orientation in EXIF
    const QImage loaded = reader.read();
    if (loaded.isNull())
        return false;
    setImage(loaded);
    return true;
}

bool PictureView::loadBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    // Reads from an in-memory buffer, so encoded bytes are decoded like a file, with the EXIF
    // orientation applied.
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QImage loaded = reader.read();
    if (loaded.isNull())
        return false;
    setImage(loaded);
    return true;
}

void PictureView::setImage(const QImage& image) {
    m_image = image;
    pictureChanged();
}

void PictureView::setZoom(int percent) {
    // The lower bound of 1 keeps toImage from dividing by zero.
    m_zoom = std::clamp(percent, 1, 1000);
    // The widget takes the zoomed size so the scroll area scrolls it. The selection is stored in
    // picture pixels, so only its on-screen band is moved.
    setFixedSize(sizeHint());
    if (!m_selection.isEmpty())
        m_band->setGeometry(toWidget(m_selection));
    update();
}

void PictureView::clearSelection() {
    m_dragging = false;
    m_band->hide();
    // Emits only when a selection really existed, so repeated clears stay quiet.
    if (m_selection.isEmpty())
        return;
    m_selection = QRect();
    emit selectionChanged(m_selection);
}

bool PictureView::cropToSelection() {
    if (m_image.isNull() || m_selection.isEmpty())
        return false;
    // toImage clamps both drag corners to the picture, so the selection never reaches outside it.
    m_image = m_image.copy(m_selection);
    pictureChanged();
    return true;
}

bool PictureView::resizeByPercent(int percent, bool larger) {
    if (m_image.isNull())
        return false;
    const QSize size = picture::resizedSize(m_image.size(), percent, larger);
    // Checked before scaling, so a refused resize leaves the picture and its selection untouched.
    if (size.width() > picture::maxSide || size.height() > picture::maxSide)
        return false;
    // Each side was computed on its own with the same percentage, so ignoring the aspect just uses
    // them as given.
    const QImage scaled = m_image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull())
        return false;
    m_image = scaled;
    pictureChanged();
    return true;
}

QSize PictureView::sizeHint() const {
    if (m_image.isNull())
        return {1, 1};
    // Example: 640x480 at zoom 50 gives 320x240. At zoom 1 a 30 px side rounds from 0.3 to 0 and
    // is raised to 1.
    return {std::max(1, int(std::lround(m_image.width() * m_zoom / 100.0))),
            std::max(1, int(std::lround(m_image.height() * m_zoom / 100.0)))};
}

void PictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_image.isNull())
        return;
    // Smoothing is on only below 100 %; at 100 % and above the hint is off.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom < 100);
    painter.drawImage(QRect(QPoint(0, 0), sizeHint()), m_image);
}

void PictureView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_image.isNull())
        return;
    clearSelection();
    m_dragging = true;
    // The start is kept in picture pixels, so a zoom change during the drag does not move it.
    m_dragStart = toImage(event->position().toPoint());
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging)
        updateDrag(event->position().toPoint());
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    // The release point completes the rectangle even when no move event reached that spot.
    updateDrag(event->position().toPoint());
    m_dragging = false;
    // A click without a real drag selects nothing.
    if (m_selection.width() < 2 || m_selection.height() < 2) {
        m_selection = QRect();
        m_band->hide();
    }
    // Emitted even when the click selected nothing, so listeners see the cleared state.
    emit selectionChanged(m_selection);
}

QPoint PictureView::toImage(const QPoint& widgetPoint) const {
    // floor maps a widget pixel to the picture pixel it falls in: at zoom 200, widget x 5 gives
    // 2.5, so 2. The clamp allows the width itself, one past the last pixel, so a drag can reach
    // the far border.
    const int x = int(std::floor(widgetPoint.x() * 100.0 / m_zoom));
    const int y = int(std::floor(widgetPoint.y() * 100.0 / m_zoom));
    return {std::clamp(x, 0, m_image.width()), std::clamp(y, 0, m_image.height())};
}

QRect PictureView::toWidget(const QRect& imageRect) const {
    // Both edges are scaled and then subtracted, instead of scaling the width. At zoom 50, a
    // rectangle from x 3 with width 3 gives left lround(1.5) = 2 and right 3, so width 1; the
    // minimum of 1 keeps a band visible.
    const auto scaled = [this](int v) { return int(std::lround(v * m_zoom / 100.0)); };
    const int left = scaled(imageRect.left());
    const int top = scaled(imageRect.top());
    return {left, top, std::max(1, scaled(imageRect.left() + imageRect.width()) - left),
            std::max(1, scaled(imageRect.top() + imageRect.height()) - top)};
}

void PictureView::updateDrag(const QPoint& widgetPoint) {
    const QPoint end = toImage(widgetPoint);
    // Normalised from the two corners, so dragging up or left gives the same rectangle as dragging
    // down or right.
    m_selection = QRect(std::min(m_dragStart.x(), end.x()), std::min(m_dragStart.y(), end.y()),
                        std::abs(end.x() - m_dragStart.x()), std::abs(end.y() - m_dragStart.y()));
    // A drag with no width or no height has no band to show.
    if (m_selection.isEmpty()) {
        m_band->hide();
        return;
    }
    m_band->setGeometry(toWidget(m_selection));
    m_band->show();
}

void PictureView::pictureChanged() {
    // Clearing first means a selection made on the old picture can never be cropped from the new
    // one.
    clearSelection();
    setFixedSize(sizeHint());
    update();
    emit imageChanged(m_image.size());
}

// ---- Webcam ----

Webcam::Webcam(QObject* parent) : QObject(parent) {}

Webcam::~Webcam() {
    stop();
}

QList<QCameraDevice> Webcam::devices() {
    const auto& source = webcamDeviceSource();
    return source ? source() : QMediaDevices::videoInputs();
}

QStringList Webcam::deviceNames() {
    QStringList names;
    for (const QCameraDevice& device : devices())
        names << device.description();
    return names;
}

void Webcam::setDeviceSource(std::function<QList<QCameraDevice>()> source) {
    webcamDeviceSource() = std::move(source);
}

bool Webcam::start(int index, QVideoWidget* view) {
    const QList<QCameraDevice> list = devices();
    // Checked before stop(), so a failed start with no devices leaves a running preview alone.
    if (list.isEmpty()) {
        emit failed(noCameraText());
        return false;
    }
    stop();
    m_session = std::make_unique<QMediaCaptureSession>();
    // An index outside the list, such as -1 from an empty combo box, falls back to the first
    // device.
    m_camera = std::make_unique<QCamera>(list.value(index, list.first()));
    m_capture = std::make_unique<QImageCapture>();
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& text) {
        emit failed(QStringLiteral("Kamera tidak dapat dijalankan: %1").arg(text));
    });
    connect(m_capture.get(), &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString& text) {
                // Clearing the pending path means a frame arriving after the error is not written.
                m_pendingPath.clear();
                emit failed(QStringLiteral("Gambar dari kamera gagal diambil: %1").arg(text));
            });
    connect(m_capture.get(), &QImageCapture::imageCaptured, this, [this](int, const QImage& frame) {
        // The path is taken and cleared before anything else, so each capture() writes at most one
        // frame, and frames with no pending request are dropped.
        const QString path = m_pendingPath;
        m_pendingPath.clear();
        if (path.isEmpty())
            return;
        // The target folder is created first so the save can succeed on a fresh location.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (frame.isNull() || !frame.save(path, "JPG", 90)) {
            emit failed(QStringLiteral("Gambar dari kamera tidak dapat disimpan ke '%1'").arg(path));
            return;
        }
        emit captured(path);
    });
    // The camera and capture are joined to the session and the preview attached before the camera
    // starts.
    m_session->setCamera(m_camera.get());
    m_session->setImageCapture(m_capture.get());
    m_session->setVideoOutput(view);
    m_camera->start();
    return true;
}

void Webcam::stop() {
    if (!m_session)
        return;
    m_camera->stop();
    // Detach before deleting, so the session never refers to a destroyed part.
    m_session->setVideoOutput(nullptr);
    m_session->setImageCapture(nullptr);
    m_session->setCamera(nullptr);
    m_capture.reset();
    m_camera.reset();
    m_session.reset();
    // A frame from a later start is never written to a path requested before this stop.
    m_pendingPath.clear();
}

bool Webcam::isActive() const {
    // False before start() and after stop(), because stop() resets the camera pointer.
    return m_camera && m_camera->isActive();
}

bool Webcam::capture(const QString& path) {
    if (!isActive() || !m_capture) {
        // Reports through failed() as well as returning false, so the editor shows the warning
        // without checking the result.
        emit failed(QStringLiteral("Kamera belum dijalankan, tekan Execute terlebih dahulu"));
        return false;
    }
    m_pendingPath = path;
    // QImageCapture::capture gives a request id, negative when the capture could not be queued.
    return m_capture->capture() >= 0;
}

// ---- PictureEditor ----

QString webcamCaptureFile(const QString& name) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Falls back to the temporary folder when the data location is unknown, cannot be made or is
    // not writable.
    if (folder.isEmpty() || !QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
        folder = QDir::tempPath();
    return QDir(folder).filePath(name);
}

PictureEditor::PictureEditor(const QString& captureFile, QWidget* parent)
    : QWidget(parent), m_captureFile(captureFile), m_openFilter(QStringLiteral("JPEG (*.jpg)|*.jpg")) {
    // Created without parents; the layouts built below reparent them to this panel.
    m_view = new PictureView;
    m_scroll = new QScrollArea;
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setMinimumSize(320, 320);
    m_video = new QVideoWidget;
    m_video->setMinimumSize(320, 240);
    m_video->hide();
    m_webcam = new Webcam(this);

    // Makes a push button wired to one of the panel's slots, so each button is built in one call.
    const auto button = [this](const QString& caption, void (PictureEditor::*slot)()) {
        auto* b = new QPushButton(caption);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    const auto spin = [](int minimum, int maximum, int value) {
        auto* s = new QSpinBox;
        s->setRange(minimum, maximum);
        s->setValue(value);
        s->setSuffix(QStringLiteral(" %"));
        return s;
    };

    // Zoom shares the view's 1..1000 range. Shrink stops at 99 % so a shrink always leaves a
    // picture, and grow allows up to 1000 %.
    m_zoom = spin(1, 1000, 50);
    m_shrink = spin(1, 99, 50);
    m_grow = spin(1, 1000, 50);
    m_width = new QLineEdit;
    m_height = new QLineEdit;
    // Read-only readouts filled only by showSize.
    for (QLineEdit* box : {m_width, m_height}) {
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
    }
    m_devices = new QComboBox;
    m_zoom->setObjectName(QStringLiteral("zoom"));
    m_shrink->setObjectName(QStringLiteral("perkecil"));
    m_grow->setObjectName(QStringLiteral("perbesar"));
    m_width->setObjectName(QStringLiteral("lebar"));
    m_height->setObjectName(QStringLiteral("tinggi"));
    m_devices->setObjectName(QStringLiteral("device"));
    m_video->setObjectName(QStringLiteral("webcam"));

    // The controls keep their fixed captions; what each does is said in Indonesian on the tool tip.
    const auto tip = [](QPushButton* b, const QString& text) {
        b->setToolTip(text);
        return b;
    };
    auto* picture = new QGroupBox(QStringLiteral("Gambar"));
    auto* form = new QFormLayout(picture);
    form->addRow(tip(button(QStringLiteral("Open"), &PictureEditor::openClicked), QStringLiteral("Buka file foto")));
    form->addRow(QStringLiteral("Zoom :"), m_zoom);
    form->addRow(QStringLiteral("Lebar :"), m_width);
    form->addRow(QStringLiteral("Tinggi :"), m_height);
    auto* shrinkRow = new QHBoxLayout;
    shrinkRow->addWidget(m_shrink);
    shrinkRow->addWidget(button(QStringLiteral("Perkecil"), &PictureEditor::shrinkClicked));
    form->addRow(QStringLiteral("Perkecil :"), shrinkRow);
    auto* growRow = new QHBoxLayout;
    growRow->addWidget(m_grow);
    growRow->addWidget(
        tip(button(QStringLiteral("Zoom In"), &PictureEditor::growClicked), QStringLiteral("Perbesar gambar")));
    form->addRow(QStringLiteral("Perbesar:"), growRow);
    form->addRow(tip(button(QStringLiteral("Align"), &PictureEditor::alignClicked),
                     QStringLiteral("Potong gambar sesuai kotak pilihan")));

    auto* camera = new QGroupBox(QStringLiteral("Webcam"));
    auto* cameraForm = new QFormLayout(camera);
    cameraForm->addRow(QStringLiteral("Device :"), m_devices);
    auto* cameraButtons = new QHBoxLayout;
    cameraButtons->addWidget(
        tip(button(QStringLiteral("Execute"), &PictureEditor::executeClicked), QStringLiteral("Nyalakan kamera")));
    cameraButtons->addWidget(
        tip(button(QStringLiteral("Error"), &PictureEditor::stopClicked), QStringLiteral("Matikan kamera")));
    cameraButtons->addWidget(tip(button(QStringLiteral("Insert Image"), &PictureEditor::insertImageClicked),
                                 QStringLiteral("Ambil gambar dari kamera")));
    cameraForm->addRow(cameraButtons);

    auto* controls = new QVBoxLayout;
    controls->addWidget(picture);
    controls->addWidget(camera);
    controls->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_video, 1);
    layout->addLayout(controls);

    // Each zoom change resizes the view at once; the selection keeps its place in picture pixels.
    connect(m_zoom, &QSpinBox::valueChanged, m_view, &PictureView::setZoom);
    connect(m_view, &PictureView::imageChanged, this, &PictureEditor::showSize);
    connect(m_webcam, &Webcam::failed, this, [this](const QString& message) {
        // The camera may be the sender: it is not deleted here, only its view is hidden.
        if (!m_webcam->isActive())
            m_video->hide();
        Dialogs::instance().warning(this, message);
    });
    connect(m_webcam, &Webcam::captured, this, [this](const QString& path) {
        if (!m_view->loadFile(path))
            Dialogs::instance().warning(this, QStringLiteral("File '%1' tidak dapat dibuka sebagai gambar").arg(path));
    });

    // Applies the spin box's starting 50 % so the view and the control agree. The null picture has
    // an empty size, so both readouts start blank.
    m_view->setZoom(m_zoom->value());
    showSize(m_view->image().size());
    refreshDevices();
}

void PictureEditor::refreshDevices() {
    m_devices->clear();
    m_devices->addItems(Webcam::deviceNames());
    // With no devices the combo stays at index -1, and start() then reports that no camera is
    // present.
    if (m_devices->count() > 0)
        m_devices->setCurrentIndex(0);
}

void PictureEditor::openClicked() {
    const QString path = FileChooser::instance().openFile(this, QStringLiteral("Buka Foto"), m_openFilter);
    if (path.isEmpty())
        return;
    if (!m_view->loadFile(path))
        Dialogs::instance().warning(this, QStringLiteral("File '%1' tidak dapat dibuka sebagai gambar").arg(path));
}

void PictureEditor::shrinkClicked() {
    // The result is not checked: with no picture nothing happens, and a shrink cannot exceed the
    // largest side.
    m_view->resizeByPercent(m_shrink->value(), false);
}

void PictureEditor::growClicked() {
    // The null check keeps the size warning from appearing when there is simply no picture to
    // grow.
    if (!m_view->image().isNull() && !m_view->resizeByPercent(m_grow->value(), true))
        Dialogs::instance().warning(
            this, QStringLiteral("Gambar tidak dapat diperbesar lebih dari %1 piksel").arg(picture::maxSide));
}

void PictureEditor::alignClicked() {
    // cropToSelection also fails with no picture; both cases get the same warning.
    if (!m_view->cropToSelection())
        Dialogs::instance().warning(this, QStringLiteral("Select Dahulu Gambar Yang Akan Di Crop"));
}

void PictureEditor::executeClicked() {
    // Shown first and hidden again when start() fails, for example when no device exists.
    m_video->show();
    if (!m_webcam->start(m_devices->currentIndex(), m_video))
        m_video->hide();
}

void PictureEditor::stopClicked() {
    m_webcam->stop();
    m_video->hide();
}

void PictureEditor::insertImageClicked() {
    // Failures arrive through Webcam::failed, which the constructor turns into a warning.
    m_webcam->capture(m_captureFile);
}

void PictureEditor::showSize(const QSize& size) {
    // An empty size, as for no picture, blanks both fields instead of showing zeros.
    m_width->setText(size.isEmpty() ? QString() : QString::number(size.width()));
    m_height->setText(size.isEmpty() ? QString() : QString::number(size.height()));
}
