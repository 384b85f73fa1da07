/*
 * A form for entering or editing one book; a book key of 0 means a new book. On the first show it
 * refills the module's shared master models that its lookup boxes use, then loads the book.
 * values() collects the boxes into a column map, and m_loaded keeps those columns as they were
 * read. When saving an existing book, only the columns the user changed are written, and a column
 * someone else changed since the read is shown instead of overwritten. A new book is inserted with
 * its barcode; an existing book's barcode is never written. The barcode picture is redrawn on
 * every change of the barcode text.
 */
#include "admin/library/tfinputbuku2.h"
#include "admin/core/tfmodul.h"
#include "common/barcode128.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/lookupbox.h"
#include "common/mastereditor.h"
#include "common/pictureframe.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/keys.h"
#include "database/queries.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

// The length limits stop input in the box itself. Each object name is also the column name that
// showValue searches for.
QLineEdit* textBox(const char* objectName, int maxLength, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setMaxLength(maxLength);
    return box;
}

// The book as the form shows it: a book without a classification, shelf or source shows 0 as the form
// writes it, so an untouched box is not taken for a change.
const QString bookFormSql = QStringLiteral(
    "select kode, barcode, noinduk, judul, pengarang, penerbit, isbn, thn_terbit, kota_terbit, edisi, jml_hal, "
    "tbl_buku, deskripsi, coalesce(kodeklasifikasi, 0) as kodeklasifikasi, coalesce(koderak, 0) as koderak, "
    "coalesce(kodesumber, 0) as kodesumber from public.tbuku where kode=:kode");

} // namespace

// isnew comes only from the key, so constructing with 0 always gives an insert on save.
Tfinputbuku2::Tfinputbuku2(Tfmodul& modul, qint64 book, QWidget* parent)
    : QDialog(parent), isnew(book == 0), barcodePicture(new PictureFrame(PictureFrame::Mode::Fit, this)),
      barcodeBox(textBox("edtbarcode", 75, this)), noindukBox(textBox("noinduk", 75, this)),
      titleBox(textBox("judul", 300, this)), authorBox(textBox("pengarang", 75, this)),
      publisherBox(textBox("penerbit", 75, this)), isbnBox(textBox("isbn", 75, this)),
      yearBox(textBox("thn_terbit", 10, this)), cityBox(textBox("kota_terbit", 75, this)),
      editionBox(textBox("edisi", 25, this)), pagesBox(textBox("jml_hal", 30, this)),
      thicknessBox(textBox("tbl_buku", 30, this)), descriptionBox(new QPlainTextEdit(this)),
      classificationBox(new LookupBox(this)), shelfBox(new LookupBox(this)), sourceBox(new LookupBox(this)),
      m_modul(modul), m_book(book) {
    setObjectName(QStringLiteral("finputbuku2"));
    setWindowTitle(QStringLiteral("Input Data Buku"));
    barcodePicture->setObjectName(QStringLiteral("imgbarcode"));
    barcodePicture->setFixedSize(260, 70);
    barcodePicture->setBackground(Qt::white);
    descriptionBox->setObjectName(QStringLiteral("deskripsi"));
    descriptionBox->setTabChangesFocus(true);
    descriptionBox->setFixedHeight(70);
    classificationBox->setObjectName(QStringLiteral("kodeklasifikasi"));
    shelfBox->setObjectName(QStringLiteral("koderak"));
    sourceBox->setObjectName(QStringLiteral("kodesumber"));
    // Each box is bound to a module model that stays empty of fresh rows until readLookups refills
    // it on the first show. The last argument names the column shown: "tampil" is built in
    // readLookups for the classification box.
    classificationBox->bind(&modul.adoklasifikasi, QStringLiteral("kode"), QStringLiteral("tampil"));
    shelfBox->bind(&modul.adorak, QStringLiteral("kode"), QStringLiteral("rak"));
    sourceBox->bind(&modul.adosumber, QStringLiteral("kode"), QStringLiteral("sumberbuku"));
    // An existing book keeps its barcode.
    barcodeBox->setReadOnly(!isnew);

    auto* left = new FormRows(this);
    // m_labels maps a box's object name, which is its column, to its label. save() uses it to name
    // the fields changed elsewhere.
    const auto addRow = [&](const QString& label, QWidget* box) {
        left->add(label, box);
        m_labels.insert(box->objectName(), label);
    };
    addRow(QStringLiteral("No. Induk Buku :"), noindukBox);
    addRow(QStringLiteral("Judul :"), titleBox);
    addRow(QStringLiteral("Pengarang :"), authorBox);
    addRow(QStringLiteral("Penerbit :"), publisherBox);
    addRow(QStringLiteral("Kota Terbit :"), cityBox);
    addRow(QStringLiteral("Thn Terbit :"), yearBox);
    addRow(QStringLiteral("ISBN :"), isbnBox);
    addRow(QStringLiteral("Cetakan Ke :"), editionBox);
    addRow(QStringLiteral("Jml Hal :"), pagesBox);
    addRow(QStringLiteral("Tebal Buku :"), thicknessBox);
    addRow(QStringLiteral("Klasifikasi Buku :"), classificationBox);
    addRow(QStringLiteral("Rak/Letak Buku :"), shelfBox);
    addRow(QStringLiteral("Sumber Buku :"), sourceBox);
    addRow(QStringLiteral("Deskripsi Buku :"), descriptionBox);
    auto* code = new QVBoxLayout;
    code->addWidget(barcodePicture);
    code->addWidget(barcodeBox);
    code->addStretch(1);

    auto* buttons = new ButtonPanel(this);
    saveButton = buttons->addButton(QStringLiteral("btnsimpan"), QStringLiteral("Simpan"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->addWidget(left, 1);
    body->addSpacing(12);
    body->addLayout(code);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new HeadingPanel(QStringLiteral("Input Data Buku"), QStringLiteral("Digunakan Untuk Mengisi Data Buku"), this));
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    resize(820, 560);
    // The barcode box sits in a separate layout added after the rows, so without this Tab would
    // reach it last.
    setTabOrder(barcodeBox, noindukBox);

    connect(barcodeBox, &QLineEdit::textChanged, this, &Tfinputbuku2::showBarcode);
    // A scanned barcode ends with Enter: go on to the accession number instead of closing the form.
    connect(barcodeBox, &QLineEdit::returnPressed, noindukBox, qOverload<>(&QWidget::setFocus));
    connect(saveButton, &QPushButton::clicked, this, &Tfinputbuku2::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // With auto-default off, Enter in a line edit does not press Simpan or Keluar, which lets the
    // scanner's Enter go only to the returnPressed connection.
    for (QPushButton* b : {saveButton, closeButton})
        b->setAutoDefault(false);
}

void Tfinputbuku2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // readLookups must run before loadBook so that setKey finds the book's keys among the
    // refreshed model rows.
    guarded(this, [this] {
        readLookups();
        loadBook();
    });
    (isnew ? barcodeBox : noindukBox)->setFocus();
}

// concat_ws skips nulls, and nullif turns blanks into null: idklas "800" with "Sastra" shows "800
// - Sastra", while a blank idklas shows only "Sastra" without a dangling dash.
void Tfinputbuku2::readLookups() {
    m_modul.adoklasifikasi.requery(
        m_modul.Connection,
        QStringLiteral("select kode, idklas, klasifikasi, "
                       "concat_ws(' - ', nullif(btrim(idklas), ''), nullif(btrim(klasifikasi), '')) as tampil "
                       "from public.tmklasifikasi order by kode"));
    m_modul.adorak.requery(m_modul.Connection, QStringLiteral("select * from public.tmrak order by kode"));
    m_modul.adosumber.requery(m_modul.Connection, QStringLiteral("select * from public.tmsumberbuku order by kode"));
}

// A new book has nothing to load. A missing row throws rather than leaving an empty form that
// would save over nothing.
void Tfinputbuku2::loadBook() {
    if (isnew)
        return;
    const QList<QSqlRecord> rows = db::queryRows(m_modul.Connection, bookFormSql, {{QStringLiteral("kode"), m_book}});
    if (rows.isEmpty())
        throw db::Error(QStringLiteral("Data buku tidak ditemukan (kode %1).").arg(m_book));
    const QSqlRecord& row = rows.first();
    barcodeBox->setText(row.value(QStringLiteral("barcode")).toString());
    m_loaded.clear();
    // Going over the keys of values() gives m_loaded the same columns as the map save() builds, so
    // the two compare column by column. The barcode is not among them and is set directly above.
    for (const QString& column : values().keys()) {
        m_loaded.insert(column, row.value(column));
        showValue(column, row.value(column));
    }
}

// The description box is checked by name first. A lookup box takes a key, a line edit takes text,
// and a column with no box is ignored.
void Tfinputbuku2::showValue(const QString& column, const QVariant& value) {
    if (column == descriptionBox->objectName())
        descriptionBox->setPlainText(value.toString());
    else if (auto* lookup = findChild<LookupBox*>(column))
        lookup->setKey(value);
    else if (auto* box = findChild<QLineEdit*>(column))
        box->setText(value.toString());
}

// An empty lookup box yields 0, like the coalesce in bookFormSql, so a book read without a shelf
// and left untouched compares equal to its loaded 0.
QVariantMap Tfinputbuku2::values() const {
    const auto key = [](const LookupBox* box) {
        const QVariant k = box->key();
        return k.isNull() ? QVariant(qint64(0)) : k;
    };
    return {{QStringLiteral("noinduk"), noindukBox->text().trimmed()},
            {QStringLiteral("judul"), titleBox->text().trimmed()},
            {QStringLiteral("pengarang"), authorBox->text().trimmed()},
            {QStringLiteral("penerbit"), publisherBox->text().trimmed()},
            {QStringLiteral("isbn"), isbnBox->text().trimmed()},
            {QStringLiteral("thn_terbit"), yearBox->text().trimmed()},
            {QStringLiteral("kota_terbit"), cityBox->text().trimmed()},
            {QStringLiteral("edisi"), editionBox->text().trimmed()},
            {QStringLiteral("jml_hal"), pagesBox->text().trimmed()},
            {QStringLiteral("tbl_buku"), thicknessBox->text().trimmed()},
            {QStringLiteral("deskripsi"), descriptionBox->toPlainText()},
            {QStringLiteral("kodeklasifikasi"), key(classificationBox)},
            {QStringLiteral("koderak"), key(shelfBox)},
            {QStringLiteral("kodesumber"), key(sourceBox)}};
}

// The required boxes are checked in order, and only the first empty one is reported and focused;
// nothing touches the database until all three are filled.
void Tfinputbuku2::save() {
    const struct {
        QLineEdit* box;
        const char* message;
    } required[] = {{barcodeBox, "Barcode Buku Harus Diisi"},
                    {noindukBox, "No. Induk Buku Harus Diisi"},
                    {titleBox, "Judul Buku Harus Diisi"}};
    for (const auto& r : required) {
        if (r.box->text().trimmed().isEmpty()) {
            Dialogs::instance().information(this, QString::fromUtf8(r.message));
            r.box->setFocus();
            return;
        }
    }
    QStringList changedElsewhere;
    // If the guarded block does not succeed, save() returns and the form stays open.
    const bool saved = guarded(this, [&] {
        QVariantMap row = values();
        if (isnew) {
            row.insert(QStringLiteral("barcode"), barcodeBox->text().trimmed());
            // The new key is kept in m_book; the form then closes through accept() below.
            m_book = db::insertRow(m_modul.Connection, QStringLiteral("public.tbuku"), row);
            return;
        }
        db::Transaction transaction(m_modul.Connection);
        QList<editor::ChangedElsewhere> conflicts;
        const QVariantMap changed = editor::changedSinceRead(m_modul.Connection, QStringLiteral("public.tbuku"),
                                                             bookFormSql, m_book, row, m_loaded, conflicts);
        // Each conflicting column takes the stored value in both m_loaded and its box, so the next
        // Simpan compares against what is now in the database.
        for (const editor::ChangedElsewhere& conflict : conflicts) {
            m_loaded.insert(conflict.column, conflict.stored);
            showValue(conflict.column, conflict.stored);
            changedElsewhere << m_labels.value(conflict.column);
        }
        if (!changedElsewhere.isEmpty())
            return; // nothing written; the form stays open on the stored values
        // When nothing changed, no update is sent, but the transaction is still committed.
        if (!changed.isEmpty())
            db::updateRow(m_modul.Connection, QStringLiteral("public.tbuku"), m_book, changed);
        transaction.commit();
    });
    if (!saved)
        return;
    if (!changedElsewhere.isEmpty()) {
        // Told after the transaction, so the row is not locked while the message is open.
        editor::warnChangedElsewhere(this, changedElsewhere);
        return;
    }
    accept();
}

void Tfinputbuku2::showBarcode() {
    // A null image clears the picture instead of leaving the previous symbol on show.
    const QImage symbol = barcode::renderCode128(barcodeBox->text().trimmed(), 2, 50, false);
    barcodePicture->setPicture(symbol.isNull() ? QPixmap() : QPixmap::fromImage(symbol));
}
