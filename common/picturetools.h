#pragma once

#include <QCameraDevice>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QRubberBand;
class QScrollArea;
class QSpinBox;
class QVideoWidget;
class QCamera;
class QImageCapture;
class QMediaCaptureSession;

// Picture tools of the photo dialogs: a picture box with zoom, rubber-band crop and resize, the
// webcam (live preview and frame capture), and the editor panel that puts both together.
namespace picture {

// The largest side a resize may produce; beyond it the picture is left as it is.
constexpr int maxSide = 10000;

// Size after shrinking (larger false: w - w*p/100) or growing (larger true: w + w*p/100) by
// percent, each side rounded to the nearest whole pixel with halves going up (101 px shrunk by 50 %
// is 51 px), never below 1 px.
QSize resizedSize(const QSize& size, int percent, bool larger);

// JPEG file contents of the image; empty for a null image.
QByteArray jpegBytes(const QImage& image, int quality = 90);

} // namespace picture

// The picture box: shows the picture at a zoom percentage and lets the user draw a selection
// rectangle with the mouse. Its size is the zoomed picture's, so it sits in a scroll area.
class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);
    ~PictureView() override;

    // Loading replaces the picture and clears the selection; false (picture unchanged) when the
    // data is not a readable image.
    bool loadFile(const QString& path);
    bool loadBytes(const QByteArray& bytes);
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    QByteArray jpeg(int quality = 90) const { return picture::jpegBytes(m_image, quality); }

    // 100 shows the picture pixel for pixel; kept within 1..1000.
    void setZoom(int percent);
    int zoom() const { return m_zoom; }

    // The selection in picture pixels; empty when there is none.
    QRect selection() const { return m_selection; }
    void clearSelection();
    // Crops to the selection; false when there is none.
    bool cropToSelection();
    // Resizes by a percentage (see picture::resizedSize); false when there is no picture or the
    // result would exceed picture::maxSide.
    bool resizeByPercent(int percent, bool larger);

    QSize sizeHint() const override;

signals:
    // After every change of the picture (load, crop, resize): its size in pixels.
    void imageChanged(const QSize& size);
    void selectionChanged(const QRect& selection);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint toImage(const QPoint& widgetPoint) const;
    QRect toWidget(const QRect& imageRect) const;
    void updateDrag(const QPoint& widgetPoint);
    void pictureChanged();

    QImage m_image;
    int m_zoom = 100;
    QRect m_selection;
    QPoint m_dragStart;
    bool m_dragging = false;
    QRubberBand* m_band = nullptr;
};

// The computer's video capture devices with a live preview and capture of single frames to a JPEG
// file. Problems are reported through failed() in words for the user; nothing throws.
class Webcam : public QObject {
    Q_OBJECT
public:
    explicit Webcam(QObject* parent = nullptr);
    ~Webcam() override;

    static QList<QCameraDevice> devices();
    static QStringList deviceNames();
    // Replaces the device listing (tests); an empty function restores the system's list.
    static void setDeviceSource(std::function<QList<QCameraDevice>()> source);

    // Starts the live preview of device number index (of devices()) in view; false and failed()
    // when there is no such device.
    bool start(int index, QVideoWidget* view);
    void stop();
    bool isActive() const;
    // Captures the next frame and writes it as JPEG to path; captured(path) when written, failed()
    // otherwise. False at once when the preview is not running.
    bool capture(const QString& path);

signals:
    void captured(const QString& path);
    void failed(const QString& message);

private:
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QImageCapture> m_capture;
    QString m_pendingPath;
};

// Where a webcam frame named `name` is written: the user's own data folder (made when missing), else the
// temporary folder. Never the program's folder, which an installed program may not write to.
QString webcamCaptureFile(const QString& name);

// The body of the photo dialogs: picture box, zoom, size readout, shrink and grow, crop ("Align")
// and the webcam controls. The dialog adds its own "Post" and "Cancel".
class PictureEditor : public QWidget {
    Q_OBJECT
public:
    // captureFile: where "Insert Image" writes the webcam frame (webcamCaptureFile("siswa.jpg")).
    explicit PictureEditor(const QString& captureFile, QWidget* parent = nullptr);

    PictureView* view() const { return m_view; }
    const QString& captureFile() const { return m_captureFile; }
    Webcam* webcam() const { return m_webcam; }
    QByteArray jpeg() const { return m_view->jpeg(); }
    // The file filter of "Open" ("JPEG (*.jpg)|*.jpg" unless set).
    void setOpenFilter(const QString& filter) { m_openFilter = filter; }
    // Fills the "Device :" list again (done once when built).
    void refreshDevices();

    // The actions behind the buttons, callable from the dialogs and tests.
    void openClicked();
    void shrinkClicked();
    void growClicked();
    void alignClicked();
    void executeClicked();
    void stopClicked();
    void insertImageClicked();

private:
    void showSize(const QSize& size);

    PictureView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVideoWidget* m_video = nullptr;
    Webcam* m_webcam = nullptr;
    QSpinBox* m_zoom = nullptr;
    QSpinBox* m_shrink = nullptr;
    QSpinBox* m_grow = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QComboBox* m_devices = nullptr;
    QString m_captureFile;
    QString m_openFilter;
};
