/*
 * Manages active teachers. The list window shows tguru rows and deletes through
 * db::deleteUnlessHeld. Tfinputguru2 edits one teacher's barcode, NIP, name, address, phone and
 * photo. The barcode is drawn as Code 128 whenever its text changes, and the photo is picked in
 * Tfopenfotoguru. save checks the required boxes, then calls staff::saveTeacher with m_kode (0 for
 * a new teacher), turning any refusal into a message and a focused box.
 */
#include "admin/students/tfinputguru.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/students/staff.h"
#include "common/barcode128.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/pictureframe.h"
#include "database/keys.h"
#include "database/queries.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The name, heading and line are parameters, so other windows can show the same teacher list. Only
// rows with isaktif set and kode not 0 are listed, sorted by name. No parameters are bound besides
// the search pattern.
SearchListConfig teacherList(const QString& objectName, const QString& heading, const QString& line) {
    SearchListConfig c;
    c.objectName = objectName;
    c.heading = heading;
    c.line = line;
    c.searchLabel = QStringLiteral("NIP/ Nama Guru :");
    c.columns = {GridColumn::text(QStringLiteral("NIP"), QStringLiteral("nip"), 150),
                 GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 220),
                 GridColumn::text(QStringLiteral("Alamat"), QStringLiteral("alamat"), 240),
                 GridColumn::text(QStringLiteral("No. HP"), QStringLiteral("notelp"), 120)};
    c.allSql = QStringLiteral("select * from tguru where kode<>0 and isaktif order by nama");
    c.matchSql = QStringLiteral("select * from tguru where kode<>0 and isaktif and "
                                "(upper(nip) like :p or upper(nama) like :p) order by nama");
    c.size = QSize(860, 540);
    return c;
}

Tfinputguru::Tfinputguru(Tfmodul& modul, Session& session, QWidget* parent)
    : SearchList(modul.Connection,
                 teacherList(QStringLiteral("finputguru"), QStringLiteral("Input Data Guru"),
                             QStringLiteral("Digunakan Untuk Memasukkan Data Guru")),
                 parent),
      m_session(session) {
    addButton = buttons->addButton(QStringLiteral("btntambah"), QStringLiteral("Tambah"));
    editButton = buttons->addButton(QStringLiteral("btnedit"), QStringLiteral("Edit"));
    deleteButton = buttons->addButton(QStringLiteral("btnhapus"), QStringLiteral("Hapus"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    connect(addButton, &QPushButton::clicked, this, [this] { openForm(true); });
    connect(editButton, &QPushButton::clicked, this, [this] { openForm(false); });
    connect(grid, &DataGrid::activated, this, [this] { openForm(false); });
    connect(deleteButton, &QPushButton::clicked, this, &Tfinputguru::deleteTeacher);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// An empty record tells Tfinputguru2 to add a teacher. For an edit with no current row, nothing
// opens. An accepted save is followed by a new search.
void Tfinputguru::openForm(bool isNew) {
    isnew = isNew;
    const QSqlRecord row = isNew ? QSqlRecord() : grid->currentRecord();
    if (!isNew && row.isEmpty())
        return;
    Tfinputguru2 form(database(), m_session, row, this);
    if (openModal(form) == QDialog::Accepted)
        search();
}

// A null kode means no current row; the || stops before the confirmation is asked. The list is
// searched again after the delete whether or not deleteUnlessHeld returned a refusal.
void Tfinputguru::deleteTeacher() {
    const QVariant kode = grid->value(QStringLiteral("kode"));
    if (kode.isNull() || !Dialogs::instance().confirm(this, QStringLiteral("Anda Ingin Hapus Data?")))
        return;
    guarded(this, [this, &kode] {
        const QString refusal = db::deleteUnlessHeld(database(), QStringLiteral("tguru"), kode.toLongLong(),
                                                     QStringLiteral("delete from tguru where kode=:kode and kode<>0"));
        if (!refusal.isEmpty())
            Dialogs::instance().warning(this, refusal);
        search();
    });
}

Tfinputguru2::Tfinputguru2(db::Database& database, Session& session, const QSqlRecord& teacher, QWidget* parent)
    : QDialog(parent), m_database(database), m_session(session) {
    setObjectName(QStringLiteral("finputguru2"));
    setWindowTitle(QStringLiteral("Input Data Guru"));
    // The barcode box is made outside the form rows so the textChanged hook can redraw the picture
    // beside the form.
    barcodeBox = new QLineEdit(this);
    barcodeBox->setObjectName(QStringLiteral("edtbarcode"));
    barcodeBox->setMaxLength(75);
    barcodePicture = new QLabel(this);
    barcodePicture->setFixedSize(220, 56);
    barcodePicture->setAlignment(Qt::AlignCenter);
    photoFrame = new PictureFrame(PictureFrame::Mode::Fit, this);
    photoFrame->setFixedSize(150, 190);
    photoFrame->setBackground(QColor(0xee, 0xee, 0xee));
    photoButton = new QPushButton(QStringLiteral("Photo"), this);
    photoButton->setAutoDefault(false);

    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("Barcode :"), barcodeBox);
    nipBox = rows->add(QStringLiteral("NIP/ID Guru :"), new QLineEdit(this));
    nipBox->setMaxLength(75);
    nameBox = rows->add(QStringLiteral("Nama :"), new QLineEdit(this));
    nameBox->setMaxLength(250);
    addressBox = rows->add(QStringLiteral("Alamat :"), new QPlainTextEdit(this));
    // The address box is a QPlainTextEdit, which the returnPressed hook below does not reach. Tab
    // moves focus out of it instead of inserting a tab.
    addressBox->setTabChangesFocus(true);
    addressBox->setMaximumHeight(90);
    phoneBox = rows->add(QStringLiteral("No. HP :"), new QLineEdit(this));
    phoneBox->setMaxLength(50);

    auto* pictures = new QVBoxLayout;
    pictures->addWidget(barcodePicture);
    pictures->addWidget(photoFrame, 0, Qt::AlignHCenter);
    pictures->addWidget(photoButton);
    pictures->addStretch();
    auto* body = new QHBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->addLayout(pictures);
    body->addWidget(rows, 1);

    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    saveButton = buttons->addButton(QStringLiteral("btnsimpan"), QStringLiteral("Simpan"));
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(QStringLiteral("Input Data Guru"),
                                       QStringLiteral("Digunakan Untuk Memasukkan Data Guru"), this));
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    resize(700, 440);

    connect(barcodeBox, &QLineEdit::textChanged, this, &Tfinputguru2::showBarcode);
    connect(photoButton, &QPushButton::clicked, this, &Tfinputguru2::choosePhoto);
    connect(saveButton, &QPushButton::clicked, this, &Tfinputguru2::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // A scanner ends the code with Enter, and typists go from box to box the same way.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

    // For a new teacher, m_kode stays 0. Setting the barcode text fires textChanged, so the stored
    // code is drawn at once. The phone comes from notelp; if notelp is blank after trimming, nohp
    // is shown instead.
    if (!teacher.isEmpty()) {
        m_kode = teacher.value(QStringLiteral("kode")).toLongLong();
        barcodeBox->setText(teacher.value(QStringLiteral("barcode")).toString());
        barcodeBox->setReadOnly(true); // a teacher's barcode is kept as issued
        nipBox->setText(teacher.value(QStringLiteral("nip")).toString());
        nameBox->setText(teacher.value(QStringLiteral("nama")).toString());
        addressBox->setPlainText(teacher.value(QStringLiteral("alamat")).toString());
        QString phone = teacher.value(QStringLiteral("notelp")).toString().trimmed();
        phoneBox->setText(phone.isEmpty() ? teacher.value(QStringLiteral("nohp")).toString() : phone);
        setPhoto(teacher.value(QStringLiteral("photo")).toByteArray());
    }
}

// The code is trimmed and upper-cased before drawing, so " ab12 " is drawn as "AB12".
void Tfinputguru2::showBarcode() {
    barcode::showCode128(barcodePicture, barcodeBox->text().trimmed().toUpper());
}

// Empty bytes leave the pixmap null, which clears the frame. m_photo keeps the bytes as given, and
// save writes exactly those bytes.
void Tfinputguru2::setPhoto(const QByteArray& photo) {
    m_photo = photo;
    QPixmap picture;
    if (!m_photo.isEmpty())
        picture.loadFromData(m_photo);
    photoFrame->setPicture(picture);
}

// The picker starts from the current photo, and only an accepted choice replaces it.
void Tfinputguru2::choosePhoto() {
    Tfopenfotoguru dialog(m_photo, this);
    if (openModal(dialog) == QDialog::Accepted)
        setPhoto(dialog.photo());
}

// The checks run in order: barcode, then NIP, then name. The first blank one shows a message and
// takes focus. An empty photo is passed as a null QByteArray variant, not as empty bytes. The
// phone text and barcode are passed untrimmed. A BarcodeTaken refusal focuses the barcode box; any
// other refusal focuses NIP.
void Tfinputguru2::save() {
    const auto refuse = [this](const QString& text, QWidget* box) {
        Dialogs::instance().information(this, text);
        box->setFocus();
    };
    if (barcodeBox->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Barcode Guru Harus Diisi"), barcodeBox);
    if (nipBox->text().trimmed().isEmpty())
        return refuse(QStringLiteral("NIP Guru Harus Diisi"), nipBox);
    if (nameBox->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Nama Guru Harus Diisi"), nameBox);
    guarded(this, [this] {
        QVariantMap values{{QStringLiteral("nip"), nipBox->text().trimmed()},
                           {QStringLiteral("nama"), nameBox->text().trimmed()},
                           {QStringLiteral("alamat"), addressBox->toPlainText().trimmed()},
                           {QStringLiteral("photo"),
                            m_photo.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(m_photo)}};
        staff::putPhone(values, phoneBox->text());
        const staff::Saved saved = staff::saveTeacher(m_database, m_kode, barcodeBox->text(), values);
        if (saved.refusal != staff::Refusal::None) {
            Dialogs::instance().warning(this, staff::refusalText(saved.refusal));
            (saved.refusal == staff::Refusal::BarcodeTaken ? static_cast<QWidget*>(barcodeBox) : nipBox)->setFocus();
            return;
        }
        accept();
    });
}

// Reuses the student photo dialog with its own object name, title, line and the file name
// guru.jpg.
Tfopenfotoguru::Tfopenfotoguru(const QByteArray& photo, QWidget* parent)
    : Tfopenfotosiswa({QStringLiteral("fopenfotoguru"), QStringLiteral("Open Foto Guru"),
                       QStringLiteral("Digunakan Untuk Memasukkan Foto Guru"), QStringLiteral("guru.jpg")},
                      photo, parent) {}
