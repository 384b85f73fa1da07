/*
 * Runs the return desk with two models for the chosen student: loans still out (qrviewpeminjaman)
 * and returns (qrviewpengembalian), which are reloaded together after every change. A scan or a
 * double click resolves the loan line through library::findLoanLine, then library::returnBook
 * marks it returned on the date in the date box. undoReturn takes a return back through
 * library::undoReturn, which can refuse when the book is out again. The student boxes, date box,
 * book box and photo come from LibraryDesk.
 */
#include "admin/library/tftransaksipengembalianbuku.h"
#include "admin/core/tfmodul.h"
#include "admin/library/libraryrules.h"
#include "common/barcode128.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "common/pictureframe.h"
#include "database/queries.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

Tftransaksipengembalianbuku::Tftransaksipengembalianbuku(Tfmodul& modul, Session& session, QWidget* parent)
    : LibraryDesk(modul, session, PickerKind::PengembalianBuku, parent),
      bookPicture(new PictureFrame(PictureFrame::Mode::Fit, this)), outGrid(new DataGrid(this)),
      returnedGrid(new DataGrid(this)) {
    setObjectName(QStringLiteral("ftransaksipengembalianbuku"));
    setWindowTitle(QStringLiteral("Transaksi Pengembalian Buku"));
    bookPicture->setObjectName(QStringLiteral("imgbarcode"));
    bookPicture->setFixedSize(200, 46);
    // A fixed Code 128 picture of the text BUKU, drawn once here and not tied to any book.
    bookPicture->setPicture(QPixmap::fromImage(barcode::renderCode128(QStringLiteral("BUKU"), 2, 36, false)));
    returnButton = new QPushButton(ButtonPanel::iconFor(QStringLiteral("Simpan")), QStringLiteral("Kembalikan"), this);
    returnButton->setObjectName(QStringLiteral("btnkembali"));
    // Not auto-default, so it does not become the dialog's default button and take the Enter from
    // the book box, which is already connected to returnBook.
    returnButton->setAutoDefault(false);
    const QList<GridColumn> bookColumns{GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 100),
                                        GridColumn::text(QStringLiteral("Judul"), QStringLiteral("judul"), 300),
                                        GridColumn::text(QStringLiteral("Pengarang"), QStringLiteral("pengarang"), 160),
                                        GridColumn::text(QStringLiteral("Penerbit"), QStringLiteral("penerbit"), 160)};
    out.setObjectName(QStringLiteral("adoview"));
    outGrid->setObjectName(QStringLiteral("cxGrid1"));
    outGrid->setColumns(bookColumns);
    outGrid->setModel(&out);
    returned.setObjectName(QStringLiteral("adoview2"));
    returnedGrid->setObjectName(QStringLiteral("cxGrid2"));
    // The returned list shows the due date and the return date after the shared book columns.
    returnedGrid->setColumns(
        bookColumns +
        QList<GridColumn>{
            GridColumn::date(QStringLiteral("Tgl Kembali"), QStringLiteral("tgl_kembali"), 90),
            GridColumn::date(QStringLiteral("Tgl Pengembalian"), QStringLiteral("tgl_pengembalian"), 110)});
    returnedGrid->setModel(&returned);

    studentRows()->add(QStringLiteral("Tanggal :"), dateBox);
    auto* bookRows = new FormRows(this);
    bookRows->addWide(bookPicture);
    bookRows->add(QStringLiteral("Barcode Buku :"), QList<QWidget*>{bookBox, returnButton});

    auto* buttons = new ButtonPanel(this);
    newButton = buttons->addButton(QStringLiteral("btnbaru"), QStringLiteral("Baru"));
    cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    auto* top = new QHBoxLayout;
    top->setContentsMargins(6, 6, 6, 0);
    top->addWidget(studentRows());
    top->addWidget(photo, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addWidget(bookRows, 0, Qt::AlignBottom);
    top->addStretch(1);
    auto* lists = new QVBoxLayout;
    lists->setContentsMargins(6, 0, 6, 0);
    lists->addWidget(new QLabel(QStringLiteral("Buku Yang Masih Dipinjam :"), this));
    lists->addWidget(outGrid, 1);
    lists->addWidget(new QLabel(QStringLiteral("Buku Yang Sudah Dikembalikan :"), this));
    lists->addWidget(returnedGrid, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(QStringLiteral("Transaksi Pengembalian Buku"),
                                       QStringLiteral("Digunakan Untuk Mencatat Pengembalian Buku"), this));
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    layout->addWidget(buttons);
    resize(980, 700);

    // Enter and the button share returnBook. A double click goes through returnRow, which first
    // fills the box from that row.
    connect(bookBox, &QLineEdit::returnPressed, this, &Tftransaksipengembalianbuku::returnBook);
    connect(returnButton, &QPushButton::clicked, this, &Tftransaksipengembalianbuku::returnBook);
    connect(outGrid, &DataGrid::activated, this, &Tftransaksipengembalianbuku::returnRow);
    connect(newButton, &QPushButton::clicked, this, &LibraryDesk::startOver);
    connect(cancelButton, &QPushButton::clicked, this, &Tftransaksipengembalianbuku::undoReturn);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void Tftransaksipengembalianbuku::studentChanged() {
    reloadLists();
}

QWidget* Tftransaksipengembalianbuku::afterStudent() {
    return bookBox;
}

// One parameter serves both queries; with no period it is -1, so both lists come back empty.
// Returns are listed newest first, while loans still out keep loan-date order.
void Tftransaksipengembalianbuku::reloadLists() {
    const db::Params student{{QStringLiteral("s"), period() == 0 ? qint64(-1) : this->student()}};
    db::RunQuery(
        out, modul().Connection,
        QStringLiteral("select * from qrviewpeminjaman where kodesiswa=:s order by tgl_pinjam, kodedpeminjaman"),
        student);
    db::RunQuery(returned, modul().Connection,
                 QStringLiteral("select * from qrviewpengembalian where kodesiswa=:s "
                                "order by tgl_pengembalian desc, kodedpengembalian desc"),
                 student);
}

// Out-of-range rows are ignored. Making the row current matters: returnBook passes the current
// row's line key to findLoanLine as the preferred copy. That way the double-clicked copy is
// returned even when the student holds several copies with the same accession number.
void Tftransaksipengembalianbuku::returnRow(int row) {
    if (row < 0 || row >= out.rowCount())
        return;
    outGrid->setCurrentRow(row);
    bookBox->setText(outGrid->value(row, QStringLiteral("noinduk")).toString());
    returnBook();
}

// Checks the code, then the student; each warning moves focus to the box that needs fixing.
void Tftransaksipengembalianbuku::returnBook() {
    const QString code = bookBox->text().trimmed();
    if (code.isEmpty()) {
        Dialogs::instance().warning(this, library::kMissingBookCode);
        bookBox->setFocus();
        return;
    }
    if (!hasStudent()) {
        Dialogs::instance().warning(this, QStringLiteral("Siswa Tidak Ditemukan"));
        barcodeBox->setFocus();
        return;
    }
    library::ReturnOutcome outcome = library::ReturnOutcome::NotFound;
    // The preferred line is the current row of the upper list. findLoanLine and returnBook run in
    // one guarded step, so if finding the line throws, no return is written.
    const qint64 preferred = outGrid->value(QStringLiteral("kodedpeminjaman")).toLongLong();
    if (!guarded(this, [&] {
            const qint64 line = library::findLoanLine(modul().Connection, student(), code, preferred);
            outcome = library::returnBook(modul().Connection, line, dateBox->value());
        }))
        return;
    // The code is left selected so the next scan replaces it.
    if (outcome == library::ReturnOutcome::NotFound) {
        Dialogs::instance().warning(this, QStringLiteral("Buku Tidak Ditemukan"));
        bookBox->setFocus();
        bookBox->selectAll();
        return;
    }
    // AlreadyReturned only warns. The box is then cleared and the lists reloaded, as after a fresh
    // return, so they show the stored state.
    if (outcome == library::ReturnOutcome::AlreadyReturned)
        Dialogs::instance().warning(this, QStringLiteral("Buku Sudah Dikembalikan"));
    bookBox->clear();
    guarded(this, [this] { reloadLists(); });
    bookBox->setFocus();
}

// The return line key comes from the current lower row; an empty list or a key of 0 or less does
// nothing. When undoReturn reports LentAgain the user is told, and the lists are reloaded in
// either case.
void Tftransaksipengembalianbuku::undoReturn() {
    const qint64 line = returnedGrid->value(QStringLiteral("kodedpengembalian")).toLongLong();
    if (returned.rowCount() == 0 || line <= 0)
        return;
    if (!Dialogs::instance().confirm(this, QStringLiteral("Anda Ingin Membatalkan?")))
        return;
    guarded(this, [&] {
        if (library::undoReturn(modul().Connection, line) == library::UndoOutcome::LentAgain)
            Dialogs::instance().warning(this,
                                        QStringLiteral("Buku Sudah Dipinjam Lagi, Pengembalian Tidak Bisa Dibatalkan"));
        reloadLists();
    });
}
