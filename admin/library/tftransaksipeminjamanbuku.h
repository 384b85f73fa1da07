#pragma once

#include "admin/library/librarydesk.h"

#include <QSqlQueryModel>

class DataGrid;

// "Transaksi Peminjaman Buku": the student's card, then the books. A scanned book code ends with Enter,
// which lists the matching books (a barcode exactly, typed text anywhere in the accession number or
// title) with the cursor on the first; Enter there, a double click or "Pinjam" lends it. Books out on
// loan are not offered. The lower list holds every book the student still has; "Print" gives the loan
// receipt of them.
class Tftransaksipeminjamanbuku : public LibraryDesk {
    Q_OBJECT
public:
    Tftransaksipeminjamanbuku(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    QLineEdit* receiptBox;
    DataGrid* bookGrid;
    QSqlQueryModel offered; // qrbuku: the books found by the book box
    QPushButton* lendButton;
    DataGrid* loanGrid;
    QSqlQueryModel loans; // qrviewpeminjaman: what the student holds
    QPushButton* newButton;
    QPushButton* cancelButton;
    QPushButton* printButton;
    QPushButton* closeButton;

    // Enter in the book box.
    void searchBooks();
    // "Pinjam": lends the book chosen in the book list.
    void lend();
    // "Batal": takes back the loan chosen in the lower list.
    void cancelLoan();
    void reloadLoans();

protected:
    void studentChanged() override;
    void clearExtraLists() override;
    QWidget* afterStudent() override;

private:
    void showReceiptNumber();
};
