#pragma once

#include <QByteArray>
#include <QDialog>

class PictureEditor;
class QPushButton;

// "Open Foto Siswa": the student's photo from a JPEG file or the webcam, zoomed, resized and cropped.
// "Post" hands the picture back to the registration form; "Cancel" leaves the form's photo as it was.
class Tfopenfotosiswa : public QDialog {
    Q_OBJECT
public:
    // The webcam frame is written to "siswa.jpg" in the user's own data folder (the program's folder may
    // not be writable once installed); `photo` is shown to start with.
    explicit Tfopenfotosiswa(const QByteArray& photo, QWidget* parent = nullptr);

    PictureEditor* editor;
    QPushButton* postButton;
    QPushButton* cancelButton;

    // The picture "Post" handed back (JPEG bytes; the given photo itself when it was not changed).
    const QByteArray& photo() const { return m_photo; }

    void post();

protected:
    // The same dialog for another kind of person (teachers): window name, texts and webcam file.
    struct Texts {
        QString objectName;
        QString heading;
        QString line;
        QString webcamFile;
    };
    Tfopenfotosiswa(const Texts& texts, const QByteArray& photo, QWidget* parent = nullptr);

private:
    QByteArray m_photo;
    bool m_changed = false;
};
