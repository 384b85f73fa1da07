/*
 * Shows a photo in a PictureEditor, whose webcam captures go to the file named in Texts, and hands
 * a picture back when Post is pressed. The public constructor fills Texts with the student's
 * names, and the protected constructor serves other kinds of person. imageChanged sets m_changed,
 * and post uses that flag to decide whether the editor's JPEG replaces the bytes the dialog was
 * given.
 */
#include "admin/students/tfopenfotosiswa.h"
#include "common/buttonpanel.h"
#include "common/headingpanel.h"
#include "common/picturetools.h"

#include <QPushButton>
#include <QVBoxLayout>

Tfopenfotosiswa::Tfopenfotosiswa(const QByteArray& photo, QWidget* parent)
    : Tfopenfotosiswa({QStringLiteral("fopenfotosiswa"), QStringLiteral("Open Foto Siswa"),
                       QStringLiteral("Digunakan Untuk Memasukkan Foto Siswa"), QStringLiteral("siswa.jpg")},
                      photo, parent) {}

Tfopenfotosiswa::Tfopenfotosiswa(const Texts& texts, const QByteArray& photo, QWidget* parent)
    : QDialog(parent), editor(new PictureEditor(webcamCaptureFile(texts.webcamFile), this)), m_photo(photo) {
    setObjectName(texts.objectName);
    setWindowTitle(texts.heading);
    editor->setObjectName(QStringLiteral("editor"));
    // Empty bytes leave the editor without a starting picture.
    if (!photo.isEmpty())
        editor->view()->loadBytes(photo);
    // Only a picture the user changed is encoded again; an untouched photo goes back byte for byte.
    connect(editor->view(), &PictureView::imageChanged, this, [this] { m_changed = true; });

    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    postButton = buttons->addButton(QStringLiteral("btnpost"), QStringLiteral("Post"));
    cancelButton = buttons->addButton(QStringLiteral("btncancel"), QStringLiteral("Cancel"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new HeadingPanel(texts.heading, texts.line, this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->addWidget(editor);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    resize(860, 600);

    connect(postButton, &QPushButton::clicked, this, &Tfopenfotosiswa::post);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Cancel keeps m_photo as it was given; the registration form reads photo() only after Accepted.
void Tfopenfotosiswa::post() {
    if (m_changed)
        m_photo = editor->jpeg();
    accept();
}
