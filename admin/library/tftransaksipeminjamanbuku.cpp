/*
 * Runs the lending desk on top of LibraryDesk, overriding its studentChanged, clearExtraLists and
 * afterStudent. The book box searches the qrbuku view into the offered model. Lending the chosen
 * row writes a loan through library::lendBook and then reloads the loans model from
 * qrviewpeminjaman. The receipt box is recomputed from the date, the student's accession number
 * and the period whenever the date or the student changes.
 */
#include "admin/library/tftransaksipeminjamanbuku.h"
#include "admin/core/tfmodul.h"
#include "admin/library/libraryreports.h"
#include "admin/library/libraryrules.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "common/pictureframe.h"
#include "common/report/reportbutton.h"
#include "common/scanrow.h"
#include "database/queries.h"
#include "database/searchpattern.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Columns shared by both grids. The constructor appends the loan and due dates for the lower list,
// so the first four columns of the two lists line up.
QList<GridColumn> bookColumns() {
    return {GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 100),
            GridColumn::text(QStringLiteral("Judul"), QStringLiteral("judul"), 300),
            GridColumn::text(QStringLiteral("Pengarang"), QStringLiteral("pengarang"), 160),
            GridColumn::text(QStringLiteral("Penerbit"), QStringLiteral("penerbit"), 160)};
}

} // namespace

Tftransaksipeminjamanbuku::Tftransaksipeminjamanbuku(Tfmodul& modul, Session& session, QWidget* parent)
    : LibraryDesk(modul, session, PickerKind::Peminjaman, parent),
      receiptBox(readOnlyBox(QStringLiteral("faktur"), this)), bookGrid(new DataGrid(this)),
      loanGrid(new DataGrid(this)) {
    setObjectName(QStringLiteral("ftransaksipeminjamanbuku"));
    setWindowTitle(QStringLiteral("Transaksi Peminjaman Buku"));
    offered.setObjectName(QStringLiteral("adobuku"));
    bookGrid->setObjectName(QStringLiteral("cxGrid1"));
    bookGrid->setColumns(bookColumns());
    bookGrid->setModel(&offered);
    bookGrid->enterFrom(bookBox);
    loans.setObjectName(QStringLiteral("adoview"));
    loanGrid->setObjectName(QStringLiteral("cxGrid2"));
    QList<GridColumn> loanColumns = bookColumns();
    loanColumns << GridColumn::date(QStringLiteral("Tgl Pinjam"), QStringLiteral("tgl_pinjam"), 90)
                << GridColumn::date(QStringLiteral("Tgl Kembali"), QStringLiteral("tgl_kembali"), 90);
    loanGrid->setColumns(loanColumns);
    loanGrid->setModel(&loans);

    // The date and receipt rows go under the student rows of the base class. The receipt box is
    // read-only because showReceiptNumber fills it.
    studentRows()->add(QStringLiteral("Tanggal :"), dateBox);
    studentRows()->add(QStringLiteral("Faktur Peminjaman :"), receiptBox);
    auto* bookRows = new FormRows(this);
    lendButton = new QPushButton(ButtonPanel::iconFor(QStringLiteral("Simpan")), QStringLiteral("Pinjam"), this);
    lendButton->setObjectName(QStringLiteral("btnpinjam"));
    // Not auto-default, so it does not become the dialog's default button and take the Enter meant
    // for the book search.
    lendButton->setAutoDefault(false);
    bookRows->add(QStringLiteral("Barcode, No. Induk, Judul Buku  :"), QList<QWidget*>{bookBox, lendButton});

    auto* buttons = new ButtonPanel(this);
    newButton = buttons->addButton(QStringLiteral("btnbaru"), QStringLiteral("Baru"));
    cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    auto* top = new QHBoxLayout;
    top->setContentsMargins(6, 6, 6, 0);
    top->addWidget(studentRows());
    top->addWidget(photo, 0, Qt::AlignTop);
    top->addStretch(1);
    auto* lists = new QVBoxLayout;
    lists->setContentsMargins(6, 0, 6, 0);
    lists->addWidget(bookRows);
    lists->addWidget(bookGrid, 2);
    lists->addWidget(new QLabel(QStringLiteral("Buku Yang Dipinjam :"), this));
    lists->addWidget(loanGrid, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(QStringLiteral("Transaksi Peminjaman Buku"),
                                       QStringLiteral("Digunakan Untuk Mencatat Peminjaman Buku"), this));
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    layout->addWidget(buttons);
    resize(980, 700);

    // The first lambda tells whether any loan is listed. The last one builds the slip when
    // printing: the school identity, the student boxes and every row of the loan list at that
    // moment.
    new report::ReportButton(printButton, report::PrintJob{{},
                                                           [this] { return loans.rowCount() > 0; },
                                                           QString(),
                                                           false,
                                                           [this] {
                                                               reports::LoanSlip slip;
                                                               slip.school =
                                                                   reports::schoolIdentity(this->modul().Connection);
                                                               slip.noinduk = noindukBox->text();
                                                               slip.nama = nameBox->text();
                                                               slip.kelas = classBox->text();
                                                               for (int r = 0; r < loans.rowCount(); ++r)
                                                                   slip.books.append(loans.record(r));
                                                               return reports::buktiPeminjaman(slip);
                                                           }});
    // Enter only searches. Lending is a second step (Enter or double click on the grid, or
    // Pinjam), so the matches are seen before one is lent.
    connect(bookBox, &QLineEdit::returnPressed, this, &Tftransaksipeminjamanbuku::searchBooks);
    connect(lendButton, &QPushButton::clicked, this, &Tftransaksipeminjamanbuku::lend);
    connect(bookGrid, &DataGrid::activated, this, &Tftransaksipeminjamanbuku::lend);
    connect(newButton, &QPushButton::clicked, this, &LibraryDesk::startOver);
    connect(cancelButton, &QPushButton::clicked, this, &Tftransaksipeminjamanbuku::cancelLoan);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(dateBox, &QDateEdit::dateChanged, this, &Tftransaksipeminjamanbuku::showReceiptNumber);
}

// The kode=-1 query serves in this file as the empty book list. It clears the offered rows while
// the model keeps the view's columns for the grid.
void Tftransaksipeminjamanbuku::clearExtraLists() {
    db::RunQuery(offered, modul().Connection, QStringLiteral("select * from qrbuku where kode=-1"));
}

void Tftransaksipeminjamanbuku::studentChanged() {
    showReceiptNumber();
    reloadLoans();
}

QWidget* Tftransaksipeminjamanbuku::afterStudent() {
    return bookBox;
}

// With period() 0 no number is formed and the box is blank; receiptNumber may also return no
// value, which is shown blank too.
void Tftransaksipeminjamanbuku::showReceiptNumber() {
    const std::optional<qint64> number =
        period() == 0 ? std::nullopt : library::receiptNumber(dateBox->value(), noindukBox->text(), period());
    receiptBox->setText(number ? QString::number(*number) : QString());
}

// With no period the query asks for student -1, giving an empty list as kode -1 does for books.
// Rows come by loan date, then line key.
void Tftransaksipeminjamanbuku::reloadLoans() {
    db::RunQuery(loans, modul().Connection,
                 QStringLiteral("select * from qrviewpeminjaman where kodesiswa=:s "
                                "order by tgl_pinjam, kodedpeminjaman"),
                 {{QStringLiteral("s"), period() == 0 ? qint64(-1) : student()}});
}

// The text is trimmed first, so trailing spaces from a scanner do not matter. An empty box just
// empties the offered list. The barcode comparison is true for an exact hit and sorts descending,
// so a book whose barcode equals the scan comes before the pattern hits, which follow by title and
// key.
void Tftransaksipeminjamanbuku::searchBooks() {
    const QString typed = bookBox->text().trimmed();
    guarded(this, [&] {
        if (typed.isEmpty())
            db::RunQuery(offered, modul().Connection, QStringLiteral("select * from qrbuku where kode=-1"));
        else
            db::RunQuery(
                offered, modul().Connection,
                QStringLiteral("select * from qrbuku where upper(barcode)=:code "
                               "or upper(noinduk) like :q or upper(judul) like :q "
                               "order by (upper(barcode)=:code) desc, judul, kode"),
                {{QStringLiteral("code"), db::codeKey(typed)}, {QStringLiteral("q"), db::searchPattern(typed)}});
    });
    // Row 0 is made current and the grid focused, so the next Enter or Pinjam lends the first
    // match.
    if (offered.rowCount() > 0) {
        bookGrid->setCurrentRow(0);
        bookGrid->view()->setFocus();
    }
}

// Checks run in order: a code in barcodeBox, a found student, then a book row with a positive key.
// Each failure warns and moves focus to the box that needs fixing.
void Tftransaksipeminjamanbuku::lend() {
    if (barcodeBox->text().trimmed().isEmpty()) {
        Dialogs::instance().warning(this, scanrow::kMissingCode);
        barcodeBox->setFocus();
        return;
    }
    if (!hasStudent()) {
        Dialogs::instance().warning(this, QStringLiteral("Siswa Tidak Ditemukan"));
        barcodeBox->setFocus();
        return;
    }
    const qint64 book = bookGrid->value(QStringLiteral("kode")).toLongLong();
    if (offered.rowCount() == 0 || book <= 0) {
        Dialogs::instance().warning(this, QStringLiteral("Buku Tidak Ditemukan"));
        bookBox->setFocus();
        return;
    }
    library::Loan loan;
    loan.period = period();
    loan.noinduk = noindukBox->text();
    loan.date = dateBox->value();
    loan.book = book;
    // This default only matters if guarded fails, and then the method returns before the switch.
    library::LoanOutcome outcome = library::LoanOutcome::Lent;
    QString error;
    if (!guarded(this, [&] { outcome = library::lendBook(modul().Connection, loan, &error); }))
        return;
    switch (outcome) {
    case library::LoanOutcome::AlreadyOnReceipt:
        Dialogs::instance().warning(this, QStringLiteral("Buku Sudah Dimasukkan"));
        return;
    // The search is rerun with the same text, so the offered list is refreshed from qrbuku.
    case library::LoanOutcome::OnLoanElsewhere:
        Dialogs::instance().warning(this, QStringLiteral("Buku Sedang Dipinjam"));
        guarded(this, [this] { searchBooks(); });
        return;
    case library::LoanOutcome::BadReceiptNumber:
        Dialogs::instance().warning(this, error);
        return;
    case library::LoanOutcome::Lent:
        break;
    }
    // After a loan the book box and offered list are emptied for the next scan, and the cursor
    // goes to the last loan row.
    bookBox->clear();
    guarded(this, [this] {
        reloadLoans();
        db::RunQuery(offered, modul().Connection, QStringLiteral("select * from qrbuku where kode=-1"));
    });
    loanGrid->setCurrentRow(loans.rowCount() - 1);
    bookBox->setFocus();
}

// The loan line key comes from the current lower row; an empty list or a key of 0 or less does
// nothing. After confirmation, cancelLoan and the reload share one guarded step, so a cancel that
// throws skips the reload.
void Tftransaksipeminjamanbuku::cancelLoan() {
    const qint64 line = loanGrid->value(QStringLiteral("kodedpeminjaman")).toLongLong();
    if (loans.rowCount() == 0 || line <= 0)
        return;
    if (!Dialogs::instance().confirm(this, QStringLiteral("Anda Ingin Membatalkan?")))
        return;
    guarded(this, [&] {
        library::cancelLoan(modul().Connection, line);
        reloadLoans();
    });
}
