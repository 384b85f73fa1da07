/*
 * Builds a two-page dialog for setting per-student fee amounts. Page one searches the qrsiswa2
 * enrolments, and page two lists the fee lines of one chosen enrolment from qrpembayaransiswa,
 * with the tariff beside the student's own amount. editStudent copies the row's period and year
 * into m_period and m_periodYear, which refreshLines and currentLine then read, so it must run
 * before any page-two action. editLine opens Tfsbesarpembayaranpersiswa1 on the current line; that
 * dialog reads the existing amount when shown and writes a new one on save. removeLine deletes the
 * student's amount through fees::removePersonalAmount, and both then reload the lines and keep the
 * cursor near its old row.
 */
#include "admin/fees/tfspembayaranpersiswa.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "database/database.h"
#include "database/queries.h"
#include "database/searchpattern.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace persiswawindow {
// Builds one page: the top form and the grid, with 6-pixel margins, above a button panel that runs
// edge to edge, where the grid takes the spare height through its stretch factor 1. Each call
// appends to pages, so call order sets the index: the first call is page 0 and the second is page
// 1, which onLinesPage relies on.
QWidget* page(QStackedWidget* pages, QWidget* top, DataGrid* grid, ButtonPanel* buttons) {
    auto* w = new QWidget(pages);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->addWidget(top);
    body->addWidget(grid, 1);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    pages->addWidget(w);
    return w;
}
} // namespace persiswawindow

using namespace persiswawindow;

Tfspembayaranpersiswa::Tfspembayaranpersiswa(db::Database& database, QWidget* parent)
    : QDialog(parent), m_db(database) {
    setObjectName(QStringLiteral("fspembayaranpersiswa"));
    setWindowTitle(QStringLiteral("Setting Pembayaran Per Siswa"));
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("cxPageControl1"));

    // Page one: the students.
    auto* searchRows = new FormRows(this);
    searchBox = new QLineEdit(this);
    searchBox->setObjectName(QStringLiteral("edtcari"));
    searchBox->setMinimumWidth(260);
    // The dialog filters this box's keys so that arrow down can move into the list; see
    // eventFilter.
    searchBox->installEventFilter(this);
    searchButton = new QPushButton(ButtonPanel::iconFor(QStringLiteral("Cari")), QStringLiteral("Cari"), this);
    searchButton->setObjectName(QStringLiteral("btncari"));
    searchRows->add(QStringLiteral("No. Induk/Nama Siswa/Alamat :"), {searchBox, searchButton});
    studentGrid = new DataGrid(this);
    studentGrid->setObjectName(QStringLiteral("cxGrid1"));
    studentGrid->setColumns({GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 90),
                             GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 180),
                             GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 110),
                             GridColumn::text(QStringLiteral("Thn Pelajaran"), QStringLiteral("thnpelajaran"), 90),
                             GridColumn::text(QStringLiteral("Alamat"), QStringLiteral("alamat"), 200)});
    studentGrid->setModel(&students);
    auto* listButtons = new ButtonPanel(this);
    editStudentButton = listButtons->addButton(QStringLiteral("btnedit"), QStringLiteral("Edit"));
    listButtons->addStretch();
    closeButton = listButtons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    // Added first, so the student list is page index 0.
    page(pages, searchRows, studentGrid, listButtons);

    // Page two: the fee lines of one enrolment.
    auto* studentRows = new FormRows(this);
    noindukBox = studentRows->add(QStringLiteral("No. Induk :"), readOnlyBox(QStringLiteral("noinduk"), this));
    nameBox = studentRows->add(QStringLiteral("Nama :"), readOnlyBox(QStringLiteral("nama"), this));
    classBox = studentRows->add(QStringLiteral("Kelas :"), readOnlyBox(QStringLiteral("skelas"), this));
    lineGrid = new DataGrid(this);
    lineGrid->setObjectName(QStringLiteral("cxGrid2"));
    // The fee type and the tariff beside the amount: an item may belong to several types, and the tariff
    // is what the line goes back to when the student's own amount is removed.
    lineGrid->setColumns(
        {GridColumn::text(QStringLiteral("Jenis Pembayaran"), QStringLiteral("jenispembayaran"), 130),
         GridColumn::text(QStringLiteral("No. Rekening"), QStringLiteral("norek"), 90),
         GridColumn::text(QStringLiteral("Uraian Pembayaran"), QStringLiteral("uraianpembayaran"), 170),
         GridColumn::money(QStringLiteral("Tarif"), QStringLiteral("besar"), 100),
         GridColumn::money(QStringLiteral("Besar Pembayaran"), QStringLiteral("besarpersiswa"), 120)});
    lineGrid->setModel(&feeLines);
    auto* lineButtons = new ButtonPanel(this);
    editLineButton = lineButtons->addButton(QStringLiteral("btnedit2"), QStringLiteral("Edit"));
    removeButton = lineButtons->addButton(QStringLiteral("btnhapus"), QStringLiteral("Hapus"));
    lineButtons->addStretch();
    backButton = lineButtons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    // Added second, so the fee lines are page index 1, the page onLinesPage tests for.
    page(pages, studentRows, lineGrid, lineButtons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new HeadingPanel(QStringLiteral("Setting Pembayaran Per Siswa"),
                                       QStringLiteral("Digunakan Untuk Meseting Pembayaran Per Siswa"), this));
    layout->addWidget(pages, 1);
    resize(760, 520);

    connect(searchButton, &QPushButton::clicked, this, &Tfspembayaranpersiswa::search);
    connect(searchBox, &QLineEdit::returnPressed, this, &Tfspembayaranpersiswa::search);
    connect(editStudentButton, &QPushButton::clicked, this, &Tfspembayaranpersiswa::editStudent);
    // A grid activation runs the same slot as its Edit button, so each slot checks the current
    // page itself.
    connect(studentGrid, &DataGrid::activated, this, &Tfspembayaranpersiswa::editStudent);
    // The pointer to the virtual QDialog::reject still reaches the override below; Keluar lives on
    // page one, so it closes the dialog.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(editLineButton, &QPushButton::clicked, this, &Tfspembayaranpersiswa::editLine);
    connect(lineGrid, &DataGrid::activated, this, &Tfspembayaranpersiswa::editLine);
    connect(removeButton, &QPushButton::clicked, this, &Tfspembayaranpersiswa::removeLine);
    connect(backButton, &QPushButton::clicked, this, &Tfspembayaranpersiswa::backToList);
    pages->setCurrentIndex(0);
}

void Tfspembayaranpersiswa::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show loads the list; later shows keep the search text and the rows as they
    // were.
    if (m_shown)
        return;
    m_shown = true;
    pages->setCurrentIndex(0);
    search();
    searchBox->setFocus();
}

bool Tfspembayaranpersiswa::eventFilter(QObject* watched, QEvent* event) {
    // From the search box, arrow down goes into the list.
    if (watched == searchBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only when the list has rows; otherwise the key is left to the box.
        if ((key == Qt::Key_Down || key == Qt::Key_PageDown) && studentGrid->rowCount() > 0) {
            studentGrid->view()->setFocus();
            // With no current row the first one becomes current, so Edit has a row to act on.
            if (studentGrid->currentRow() < 0)
                studentGrid->setCurrentRow(0);
            // Consumed, so the search box does not also handle the key.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Every database action checks this first; a lost connection warns the user and the caller drops
// the action.
bool Tfspembayaranpersiswa::connected() {
    if (m_db.isConnected())
        return true;
    Dialogs::instance().warning(this, QStringLiteral("Koneksi ke server Terputus!"));
    return false;
}

bool Tfspembayaranpersiswa::onLinesPage() const {
    return pages->currentIndex() == 1;
}

void Tfspembayaranpersiswa::search() {
    if (!connected())
        return;
    // Text of only spaces counts as empty and lists every enrolment.
    const QString typed = searchBox->text().trimmed();
    guarded(this, [&] {
        // Both queries keep only rows whose kodesiswa is not 0 and sort by the year code
        // descending, then by noinduk and period.
        if (typed.isEmpty()) {
            db::RunQuery(students, m_db,
                         QStringLiteral("select * from qrsiswa2 where kodesiswa<>0 "
                                        "order by kodethnpelajaran desc, noinduk, kodeperiode"));
            return;
        }
        // The one parameter :p is compared with the upper-cased noinduk, nama and alamat, and
        // db::searchPattern builds it from the typed text.
        db::RunQuery(students, m_db,
                     QStringLiteral("select * from qrsiswa2 where kodesiswa<>0 and (upper(noinduk) like :p "
                                    "or upper(nama) like :p or upper(alamat) like :p) "
                                    "order by kodethnpelajaran desc, noinduk, kodeperiode"),
                     {{QStringLiteral("p"), db::searchPattern(typed)}});
    });
    // Edit follows the row count after the query, so an empty result disables it.
    editStudentButton->setEnabled(studentGrid->rowCount() > 0);
}

void Tfspembayaranpersiswa::editStudent() {
    // The grid activation reaches here too, so this ignores calls from page two and calls with no
    // current row.
    if (onLinesPage() || studentGrid->currentRow() < 0)
        return;
    if (!connected())
        return;
    // Period and year are kept in members rather than read from the list row later, because
    // refreshLines, currentLine and the amount dialog all need them after the page switch.
    m_period = studentGrid->value(QStringLiteral("kodeperiode")).toLongLong();
    m_periodYear = studentGrid->value(QStringLiteral("kodethnpelajaran")).toLongLong();
    noindukBox->setText(studentGrid->value(QStringLiteral("noinduk")).toString());
    nameBox->setText(studentGrid->value(QStringLiteral("nama")).toString());
    classBox->setText(studentGrid->value(QStringLiteral("skelas")).toString());
    // Loaded before the switch, so page two opens showing this enrolment's lines.
    refreshLines();
    pages->setCurrentIndex(1);
    lineGrid->view()->setFocus();
}

void Tfspembayaranpersiswa::refreshLines() {
    // guarded reports whether the query ran; on failure the model is emptied so the grid does not
    // keep another enrolment's lines.
    const bool ok = guarded(this, [this] {
        // The lines of the chosen enrolment in its own year, whichever year the list row belongs to.
        db::RunQuery(feeLines, m_db,
                     QStringLiteral("select q.*, j.jenispembayaran from qrpembayaransiswa q "
                                    "left join tmjenispembayaran j on j.kode=q.kodejenispembayaran "
                                    "where q.kodethnpelajaran=:y and q.kodeperiode=:p "
                                    "order by q.kodejenispembayaran, q.kodeuraianpembayaran"),
                     {{QStringLiteral("y"), m_periodYear}, {QStringLiteral("p"), m_period}});
    });
    if (!ok)
        feeLines.clear();
    // Edit and Hapus need a line, so both are disabled on an empty result.
    const bool hasLines = lineGrid->rowCount() > 0;
    editLineButton->setEnabled(hasLines);
    removeButton->setEnabled(hasLines);
}

// The key of a personal amount: the enrolment's period from editStudent plus the fee type and item
// codes of the current line; the year is not part of it.
fees::FeeLine Tfspembayaranpersiswa::currentLine() const {
    return {m_period, lineGrid->value(QStringLiteral("kodejenispembayaran")).toLongLong(),
            lineGrid->value(QStringLiteral("kodeuraianpembayaran")).toLongLong()};
}

void Tfspembayaranpersiswa::editLine() {
    // Also reached by grid activation, so the page and the current row are checked.
    if (!onLinesPage() || lineGrid->currentRow() < 0)
        return;
    if (!connected())
        return;
    // Kept so the cursor can return to about the same place after the reload.
    const int row = lineGrid->currentRow();
    // The dialog gets the line key by value, plus the names it only shows; it loads and saves the
    // amount itself.
    Tfsbesarpembayaranpersiswa1 dialog(m_db, currentLine(), nameBox->text(),
                                       lineGrid->value(QStringLiteral("uraianpembayaran")).toString(), this);
    // Batal leaves the lines as they are; only an accepted save reloads them.
    if (openModal(dialog) != QDialog::Accepted)
        return;
    refreshLines();
    // qMin keeps the row inside the reloaded list: row 5 of a list now 3 rows long becomes row 2,
    // and an empty list gives -1.
    lineGrid->setCurrentRow(qMin(row, lineGrid->rowCount() - 1));
}

void Tfspembayaranpersiswa::removeLine() {
    if (!onLinesPage() || lineGrid->currentRow() < 0)
        return;
    // The confirmation comes before the connection check, so a lost connection is reported only
    // after the user says yes.
    if (!Dialogs::instance().confirm(this, QStringLiteral("Anda Ingin Hapus?")))
        return;
    if (!connected())
        return;
    const int row = lineGrid->currentRow();
    // The lines are reloaded whether or not the delete succeeded, so the grid shows what the
    // database now holds.
    guarded(this, [this] { fees::removePersonalAmount(m_db, currentLine()); });
    refreshLines();
    lineGrid->setCurrentRow(qMin(row, lineGrid->rowCount() - 1));
}

void Tfspembayaranpersiswa::backToList() {
    pages->setCurrentIndex(0);
    studentGrid->view()->setFocus();
}

// Esc and Keluar both arrive here; on page two they only return to the list, and the dialog closes
// only from page one.
void Tfspembayaranpersiswa::reject() {
    if (onLinesPage()) {
        backToList();
        return;
    }
    QDialog::reject();
}

Tfsbesarpembayaranpersiswa1::Tfsbesarpembayaranpersiswa1(db::Database& database, const fees::FeeLine& line,
                                                         const QString& studentName, const QString& itemName,
                                                         QWidget* parent)
    : QDialog(parent), m_db(database), m_line(line) {
    setObjectName(QStringLiteral("fsbesarpembayaranpersiswa1"));
    setWindowTitle(QStringLiteral("Setting Besar Pembayaran Per Siswa"));
    auto* rows = new FormRows(this);
    nameBox = rows->add(QStringLiteral("Nama  :"), readOnlyBox(QStringLiteral("nama"), this));
    itemBox = rows->add(QStringLiteral("Uraian Pembayaran :"), readOnlyBox(QStringLiteral("uraianpembayaran"), this));
    amountBox = rows->add(QStringLiteral("Besar Pembayaran :"), new MoneyBox(this));
    amountBox->setObjectName(QStringLiteral("besar"));
    amountBox->setMaximumWidth(160);
    nameBox->setText(studentName);
    itemBox->setText(itemName);
    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    saveButton = buttons->addButton(QStringLiteral("btnsimpan"), QStringLiteral("Simpan"));
    cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(QStringLiteral("Setting Besar Pembayaran Per Siswa"),
                                       QStringLiteral("Digunakan Untuk Meseting Besar Pembayaran Per Siswa"), this));
    layout->addWidget(rows);
    layout->addStretch();
    layout->addWidget(buttons);
    resize(460, 250);
    connect(saveButton, &QPushButton::clicked, this, &Tfsbesarpembayaranpersiswa1::save);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the amount box saves, like Simpan.
    connect(amountBox, &QLineEdit::returnPressed, this, &Tfsbesarpembayaranpersiswa1::save);
}

// Runs on every show and reads the amount afresh from the database.
void Tfsbesarpembayaranpersiswa1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The student's amount where one is set; a new one starts empty.
    guarded(this, [this] {
        // A null value means the student has no amount of their own for this line, so the box
        // stays empty rather than showing 0.
        const QVariant amount = fees::personalAmount(m_db, m_line);
        if (amount.isNull())
            amountBox->clear();
        else
            amountBox->setValue(amount.toDouble());
    });
    amountBox->setFocus();
    // With the text selected, a typed amount replaces the loaded one directly.
    amountBox->selectAll();
}

void Tfsbesarpembayaranpersiswa1::save() {
    // An empty box is no amount: saving it as 0 would let the student off the whole line.
    if (amountBox->isEmpty()) {
        Dialogs::instance().warning(this, QStringLiteral("Isikan Dahulu Besar Pembayaran"));
        amountBox->setFocus();
        return;
    }
    // The empty check comes first, so an empty box is reported even while disconnected.
    if (!m_db.isConnected()) {
        Dialogs::instance().warning(this, QStringLiteral("Koneksi ke server Terputus!"));
        return;
    }
    // When bookedAmount gives no value, nothing is saved and the dialog stays open.
    const std::optional<qint64> amount = amountBox->bookedAmount(this);
    if (!amount)
        return;
    // Accepted only when the write ran, which makes editLine reload the lines; a failed write
    // keeps the dialog open with the typed amount.
    if (guarded(this, [&] { fees::setPersonalAmount(m_db, m_line, double(*amount)); }))
        accept();
}
