/*
 * Edits the one card settings row of public.tskartu (kode 1): two text fields and three pictures
 * stored as raw bytes. refresh reads the row into m_settings, fills the line edits and copies each
 * picture column into m_bytes, which showPicture decodes into its frame. setEditing switches
 * between browsing and editing. While editing, loadPicture replaces only the bytes in m_bytes,
 * save writes the texts and all three byte columns back and reloads, and cancel discards by
 * reloading. The first showing of the dialog triggers the first load.
 */
#include "admin/students/tfskartupelajar.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/pictureframe.h"
#include "database/dberror.h"
#include "database/keys.h"
#include "database/queries.h"

#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Each pair is a picture column and its form caption. The order sets the order of the form rows,
// and the column names are the keys of pictures, pictureButtons and m_bytes.
const QList<std::pair<QString, QString>> kPictures = {
    {QStringLiteral("back_depan"), QStringLiteral("Background Depan :")},
    {QStringLiteral("back_belakang"), QStringLiteral("Background Belakang :")},
    {QStringLiteral("stempel"), QStringLiteral("Stempel dan ttd :")}};
} // namespace

Tfskartupelajar::Tfskartupelajar(db::Database& database, QWidget* parent) : QDialog(parent), m_database(database) {
    setObjectName(QStringLiteral("fskartupelajar"));
    setWindowTitle(QStringLiteral("Setting Kartu Pelajar"));
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setColumns({GridColumn::text(QStringLiteral("Ketua ZEMPA"), QStringLiteral("nama_direktur"), 220)});
    grid->setModel(&m_settings);
    grid->setMaximumWidth(300);

    auto* rows = new FormRows(this);
    signatoryBox = rows->add(QStringLiteral("Ketua ZEMPA :"), new QLineEdit(this));
    signatoryBox->setMaxLength(100);
    validityBox = rows->add(QStringLiteral("Keterangan Berlaku :"), new QLineEdit(this));
    validityBox->setMaxLength(100);
    for (const auto& [column, caption] : kPictures) {
        auto* frame = new PictureFrame(PictureFrame::Mode::Fit, this);
        frame->setFixedSize(180, 110);
        auto* button = new QPushButton(QStringLiteral("Load"), this);
        button->setAutoDefault(false);
        rows->add(caption, QList<QWidget*>{frame, button});
        pictures.insert(column, frame);
        pictureButtons.insert(column, button);
        // The init-capture copies the column name, so each button keeps its own column after the
        // loop. A structured binding cannot be captured by name before C++20.
        connect(button, &QPushButton::clicked, this, [this, column = column] { loadPicture(column); });
    }

    auto* body = new QHBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->addWidget(grid);
    body->addWidget(rows, 1);
    auto* buttons = new ButtonPanel(this);
    editButton = buttons->addButton(QStringLiteral("btnedit"), QStringLiteral("Edit"));
    saveButton = buttons->addButton(QStringLiteral("btnsimpan"), QStringLiteral("Simpan"));
    cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(QStringLiteral("Setting Kartu Pelajar"),
                                       QStringLiteral("Digunakan Untuk Menseting Kartu Pelajar"), this));
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    resize(820, 520);

    connect(editButton, &QPushButton::clicked, this, &Tfskartupelajar::edit);
    connect(grid, &DataGrid::activated, this, &Tfskartupelajar::edit);
    connect(saveButton, &QPushButton::clicked, this, &Tfskartupelajar::save);
    connect(cancelButton, &QPushButton::clicked, this, &Tfskartupelajar::cancel);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog starts read-only, and edit() refuses until a settings row has been loaded.
    setEditing(false);
}

void Tfskartupelajar::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The load happens only on the first showing, so hiding and showing the dialog again keeps
    // whatever is on screen.
    if (m_opened)
        return;
    m_opened = true;
    guarded(this, [this] { refresh(); });
}

void Tfskartupelajar::refresh() {
    db::RunQuery(m_settings, m_database, QStringLiteral("select * from public.tskartu where kode=1"));
    // With no row, the empty record gives invalid values, so both boxes become empty and every
    // picture is cleared.
    const QSqlRecord row = m_settings.rowCount() > 0 ? m_settings.record(0) : QSqlRecord();
    signatoryBox->setText(row.value(QStringLiteral("nama_direktur")).toString());
    validityBox->setText(row.value(QStringLiteral("berlaku")).toString());
    for (const auto& [column, caption] : kPictures) {
        // m_bytes is the working copy, and each refresh overwrites it, dropping pictures loaded
        // but not saved.
        m_bytes[column] = row.value(column).toByteArray();
        showPicture(column);
    }
}

void Tfskartupelajar::setEditing(bool editing) {
    m_editing = editing;
    signatoryBox->setReadOnly(!editing);
    validityBox->setReadOnly(!editing);
    for (QPushButton* button : std::as_const(pictureButtons))
        button->setEnabled(editing);
    editButton->setEnabled(!editing);
    saveButton->setEnabled(editing);
    cancelButton->setEnabled(editing);
    // The grid is disabled while editing, so activating a row cannot restart editing.
    grid->setEnabled(!editing);
}

void Tfskartupelajar::showPicture(const QString& column) {
    QPixmap picture;
    // Empty bytes, or bytes that fail to decode, leave a null pixmap, which clears the frame.
    if (!m_bytes.value(column).isEmpty())
        picture.loadFromData(m_bytes.value(column));
    pictures.value(column)->setPicture(picture);
}

void Tfskartupelajar::edit() {
    // Without a loaded row there is nothing for save() to update.
    if (m_settings.rowCount() == 0)
        return;
    setEditing(true);
    signatoryBox->setFocus();
}

void Tfskartupelajar::loadPicture(const QString& column) {
    // The buttons are already disabled outside editing, but loadPicture is public, so it checks
    // again.
    if (!m_editing)
        return;
    const QString path = FileChooser::instance().openFile(
        this, QStringLiteral("Gambar"), QStringLiteral("Gambar (*.jpg *.jpeg *.png *.bmp)|*.jpg;*.jpeg;*.png;*.bmp"));
    if (path.isEmpty())
        return;
    QFile file(path);
    // A file that cannot be opened yields empty bytes, and these fail the image check below with
    // the same warning.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (QImage::fromData(bytes).isNull()) {
        Dialogs::instance().warning(this, QStringLiteral("File '%1' Bukan Gambar").arg(path));
        return;
    }
    // The file's bytes are stored as read, not re-encoded, once they decode as an image.
    m_bytes[column] = bytes;
    showPicture(column);
}

void Tfskartupelajar::save() {
    if (!m_editing)
        return;
    guarded(this, [this] {
        QVariantMap values{{QStringLiteral("nama_direktur"), signatoryBox->text().trimmed()},
                           {QStringLiteral("berlaku"), validityBox->text().trimmed()}};
        for (const auto& [column, caption] : kPictures)
            values.insert(column, m_bytes.value(column).isEmpty() ? QVariant(QMetaType::fromType<QByteArray>())
                                                                  : QVariant(m_bytes.value(column)));
        if (db::updateRow(m_database, QStringLiteral("public.tskartu"), 1, values) == 0)
            throw db::Error(QStringLiteral("Setting kartu pelajar tidak ditemukan di database."));
        setEditing(false);
        // The reload shows what the database now holds, including the trimmed texts.
        refresh();
    });
}

void Tfskartupelajar::cancel() {
    setEditing(false);
    guarded(this, [this] { refresh(); });
}
