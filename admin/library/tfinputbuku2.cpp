#include "admin/library/tfinputbuku2.h"
#include "admin/core/tfmodul.h"
#include "common/barcode128.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/lookupbox.h"
#include "common/pictureframe.h"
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

QLineEdit* textBox(const char* objectName, int maxLength, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setMaxLength(maxLength);
    return box;
}

} // namespace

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
    classificationBox->bind(&modul.adoklasifikasi, QStringLiteral("kode"), QStringLiteral("tampil"));
    shelfBox->bind(&modul.adorak, QStringLiteral("kode"), QStringLiteral("rak"));
    sourceBox->bind(&modul.adosumber, QStringLiteral("kode"), QStringLiteral("sumberbuku"));
    // An existing book keeps its barcode.
    barcodeBox->setReadOnly(!isnew);

    auto* left = new FormRows(this);
    left->add(QStringLiteral("No. Induk Buku :"), noindukBox);
    left->add(QStringLiteral("Judul :"), titleBox);
    left->add(QStringLiteral("Pengarang :"), authorBox);
    left->add(QStringLiteral("Penerbit :"), publisherBox);
    left->add(QStringLiteral("Kota Terbit :"), cityBox);
    left->add(QStringLiteral("Thn Terbit :"), yearBox);
    left->add(QStringLiteral("ISBN :"), isbnBox);
    left->add(QStringLiteral("Cetakan Ke :"), editionBox);
    left->add(QStringLiteral("Jml Hal :"), pagesBox);
    left->add(QStringLiteral("Tebal Buku :"), thicknessBox);
    left->add(QStringLiteral("Klasifikasi Buku :"), classificationBox);
    left->add(QStringLiteral("Rak/Letak Buku :"), shelfBox);
    left->add(QStringLiteral("Sumber Buku :"), sourceBox);
    left->add(QStringLiteral("Deskripsi Buku :"), descriptionBox);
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
    setTabOrder(barcodeBox, noindukBox);

    connect(barcodeBox, &QLineEdit::textChanged, this, &Tfinputbuku2::showBarcode);
    // A scanned barcode ends with Enter: go on to the accession number instead of closing the form.
    connect(barcodeBox, &QLineEdit::returnPressed, noindukBox, qOverload<>(&QWidget::setFocus));
    connect(saveButton, &QPushButton::clicked, this, &Tfinputbuku2::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* b : {saveButton, closeButton})
        b->setAutoDefault(false);
}

void Tfinputbuku2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    guarded(this, [this] {
        readLookups();
        loadBook();
    });
    (isnew ? barcodeBox : noindukBox)->setFocus();
}

void Tfinputbuku2::readLookups() {
    m_modul.adoklasifikasi.requery(
        m_modul.Connection,
        QStringLiteral("select kode, idklas, klasifikasi, "
                       "concat_ws(' - ', nullif(btrim(idklas), ''), nullif(btrim(klasifikasi), '')) as tampil "
                       "from public.tmklasifikasi order by kode"));
    m_modul.adorak.requery(m_modul.Connection, QStringLiteral("select * from public.tmrak order by kode"));
    m_modul.adosumber.requery(m_modul.Connection, QStringLiteral("select * from public.tmsumberbuku order by kode"));
}

void Tfinputbuku2::loadBook() {
    if (isnew)
        return;
    const QList<QSqlRecord> rows =
        db::queryRows(m_modul.Connection, QStringLiteral("select * from public.tbuku where kode=:k"),
                      {{QStringLiteral("k"), m_book}});
    if (rows.isEmpty())
        throw db::Error(QStringLiteral("Data buku tidak ditemukan (kode %1).").arg(m_book));
    const QSqlRecord& row = rows.first();
    const auto text = [&](const char* column) { return row.value(QLatin1String(column)).toString(); };
    barcodeBox->setText(text("barcode"));
    noindukBox->setText(text("noinduk"));
    titleBox->setText(text("judul"));
    authorBox->setText(text("pengarang"));
    publisherBox->setText(text("penerbit"));
    isbnBox->setText(text("isbn"));
    yearBox->setText(text("thn_terbit"));
    cityBox->setText(text("kota_terbit"));
    editionBox->setText(text("edisi"));
    pagesBox->setText(text("jml_hal"));
    thicknessBox->setText(text("tbl_buku"));
    descriptionBox->setPlainText(text("deskripsi"));
    classificationBox->setKey(row.value(QStringLiteral("kodeklasifikasi")));
    shelfBox->setKey(row.value(QStringLiteral("koderak")));
    sourceBox->setKey(row.value(QStringLiteral("kodesumber")));
}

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
    const bool saved = guarded(this, [this] {
        QVariantMap row = values();
        if (isnew) {
            row.insert(QStringLiteral("barcode"), barcodeBox->text().trimmed());
            m_book = db::insertRow(m_modul.Connection, QStringLiteral("public.tbuku"), row);
        } else if (db::updateRow(m_modul.Connection, QStringLiteral("public.tbuku"), m_book, row) == 0) {
            throw db::Error(QStringLiteral("Data buku sudah tidak ada (kode %1).").arg(m_book));
        }
    });
    if (saved)
        accept();
}

void Tfinputbuku2::showBarcode() {
    const QImage symbol = barcode::renderCode128(barcodeBox->text().trimmed(), 2, 50, false);
    barcodePicture->setPicture(symbol.isNull() ? QPixmap() : QPixmap::fromImage(symbol));
}
