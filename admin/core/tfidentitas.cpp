/*
 * Edits the school identity row through the generic master editor set up by identitas::config, and
 * places a logo beside the text boxes. The logo is kept in m_logo as raw file bytes. loadRecord
 * fills it from the row's logo column, chooseLogo replaces it from a picture file, and rowValues
 * adds it to the saved values. showLogo redraws the label after each change. Before a save the
 * time zone is checked against the database, and after an update the connection's time zone is
 * applied again.
 */
#include "admin/core/tfidentitas.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "database/queries.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace identitas {

// Side of the square logo label in pixels; showLogo fits pictures into this square less 2 pixels
// on each side.
constexpr int logoSide = 150;

editor::Config config() {
    using editor::Field;
    editor::Config c;
    c.objectName = QStringLiteral("fidentitas");
    c.caption = QStringLiteral("Identitas Sekolah");
    c.heading = QStringLiteral("Identitas Sekolah");
    c.line = QStringLiteral("Digunakan Untuk Mengisi Identitas Sekolah");
    c.table = QStringLiteral("public.tidentitas");
    // The list reads only the row with kode 1, which is the single row this window edits.
    c.listSql = QStringLiteral("select * from public.tidentitas where kode=1");
    c.columns = {GridColumn::text(QStringLiteral("Nama Sekolah"), QStringLiteral("nama"), 220),
                 GridColumn::text(QStringLiteral("Alamat"), QStringLiteral("alamat"), 260),
                 GridColumn::text(QStringLiteral("No. Telepon"), QStringLiteral("notelp"), 120)};
    c.fields = {
        Field::text(QStringLiteral("No. Induk Sekolah :"), QStringLiteral("nrs")),
        Field::text(QStringLiteral("Nama Sekolah :"), QStringLiteral("nama"),
                    QStringLiteral("Isikan Dahulu Nama Sekolah")),
        Field::text(QStringLiteral("Alamat Sekolah :"), QStringLiteral("alamat"),
                    QStringLiteral("Isikan Dahulu Alamat Sekolah")),
        Field::text(QStringLiteral("No. Telepon Sekolah :"), QStringLiteral("notelp")),
        Field::text(QStringLiteral("No. Fax Sekolah :"), QStringLiteral("fax")),
        Field::text(QStringLiteral("Website Sekolah :"), QStringLiteral("website")),
        Field::text(QStringLiteral("Email Sekolah :"), QStringLiteral("email")),
        Field::text(QStringLiteral("Nama Kepala Sekolah :"), QStringLiteral("kepsek")),
        Field::text(QStringLiteral("Nama Bendahara Sekolah :"), QStringLiteral("bendahara")),
        Field::text(QStringLiteral("Kota/Kabupaten :"), QStringLiteral("kota")),
        Field::text(QStringLiteral("Zona Waktu :"), QStringLiteral("zonawaktu"),
                    QStringLiteral("Isikan Dahulu Zona Waktu")),
    };
    c.tambah = editor::ButtonUse::Absent;
    c.hapus = editor::ButtonUse::Absent;
    c.body = editor::Body::Pages;
    c.size = QSize(720, 470);
    return c;
}

} // namespace identitas

Tfidentitas::Tfidentitas(db::Database& database, QWidget* parent)
    : MasterEditor(database, identitas::config(), parent), logoPicture(new QLabel(editPanel)),
      logoButton(new QPushButton(QStringLiteral("Logo"), editPanel)) {
    logoPicture->setObjectName(QStringLiteral("imglogo"));
    logoPicture->setFixedSize(identitas::logoSide, identitas::logoSide);
    logoPicture->setAlignment(Qt::AlignCenter);
    logoPicture->setFrameShape(QFrame::StyledPanel);
    logoPicture->setStyleSheet(QStringLiteral("QLabel#imglogo { background: white; }"));
    logoButton->setObjectName(QStringLiteral("btnlogo"));
    logoButton->setIcon(ButtonPanel::iconFor(QStringLiteral("Open")));
    logoButton->setAutoDefault(false);

    // Each text box in rows gets at least 330 pixels, so the boxes stay usable next to the fixed
    // 150-pixel logo column.
    for (QLineEdit* box : rows->findChildren<QLineEdit*>())
        box->setMinimumWidth(330);
    // The boxes on the left, the logo with its button on the right.
    detailLayout()->removeWidget(rows);
    auto* side = new QVBoxLayout;
    side->setContentsMargins(8, 6, 8, 6);
    side->addWidget(logoPicture);
    side->addWidget(logoButton);
    side->addStretch(1);
    auto* line = new QHBoxLayout;
    line->addWidget(rows, 1);
    line->addLayout(side);
    // Inserting at index 0 puts the boxes and logo where rows used to be. The stretch added after
    // them keeps them at the top when the window is taller.
    detailLayout()->insertLayout(0, line);
    detailLayout()->addStretch(1);

    connect(logoButton, &QPushButton::clicked, this, &Tfidentitas::chooseLogo);
}

void Tfidentitas::chooseLogo() {
    const QString path =
        FileChooser::instance().openFile(this, QStringLiteral("Logo"), QStringLiteral("Jpg (*.jpeg)|*.jpeg"));
    // An empty path, a file that cannot be opened, or bytes that do not load as a picture each
    // leave m_logo and the label unchanged.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    QPixmap picture;
    // Only a readable picture replaces the working logo.
    if (!picture.loadFromData(bytes))
        return;
    // The raw file bytes are kept rather than the decoded pixmap, so the saved logo is the chosen
    // file exactly.
    m_logo = bytes;
    showLogo();
}

void Tfidentitas::loadRecord(const QSqlRecord& row) {
    MasterEditor::loadRecord(row);
    // A missing or null logo column gives an empty array, which showLogo turns into a cleared
    // label.
    m_logo = row.value(QStringLiteral("logo")).toByteArray();
    showLogo();
}

QVariantMap Tfidentitas::rowValues() const {
    QVariantMap values = MasterEditor::rowValues();
    // With no logo, no logo key is added at all, so the values carry nothing for that column.
    if (!m_logo.isEmpty())
        values.insert(QStringLiteral("logo"), m_logo);
    return values;
}

void Tfidentitas::showLogo() {
    QPixmap picture;
    if (m_logo.isEmpty() || !picture.loadFromData(m_logo)) {
        logoPicture->clear();
        return;
    }
    // The picture is scaled into 146 by 146 pixels with its aspect ratio kept; for example, 600 by
    // 300 becomes 146 by 73.
    logoPicture->setPixmap(
        picture.scaled(logoPicture->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool Tfidentitas::checkBeforeSave() {
    // db::isTimeZone decides against the database whether the typed text is a zone. The warning
    // gives the user sample zone names.
    if (db::isTimeZone(database(), inputValue(QStringLiteral("zonawaktu")).toString()))
        return true;
    Dialogs::instance().warning(this, QStringLiteral("Zona Waktu Tidak Dikenal (contoh: Asia/Jakarta, Asia/Makassar, "
                                                     "Asia/Jayapura)"));
    return false;
}

void Tfidentitas::updateRecord(qint64 key, const QVariantMap& values) {
    // The zone is applied only after the base update returns; if that update throws,
    // applySchoolTimeZone is skipped.
    MasterEditor::updateRecord(key, values);
    // This desk's clock follows at once; the other programs take the zone when they connect next.
    database().applySchoolTimeZone();
}
