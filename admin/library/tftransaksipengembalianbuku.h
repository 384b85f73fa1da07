#pragma once

#include "admin/library/librarydesk.h"

#include <QSqlQueryModel>

class DataGrid;

// "Transaksi Pengembalian Buku": the student's card, then each book scanned back. The scanned code
// (barcode or accession number) picks the student's loan of that book; where the student holds several
// copies with one code, the copy selected in the upper list is returned. The upper list holds the books
// still out, the lower one those returned; "Batal" takes back the return chosen in the lower list.
class Tftransaksipengembalianbuku : public LibraryDesk {
    Q_OBJECT
public:
    Tftransaksipengembalianbuku(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    PictureFrame* bookPicture;
    QPushButton* returnButton;
    DataGrid* outGrid;
    QSqlQueryModel out; // qrviewpeminjaman
    DataGrid* returnedGrid;
    QSqlQueryModel returned; // qrviewpengembalian
    QPushButton* newButton;
    QPushButton* cancelButton;
    QPushButton* closeButton;

    // The return button or Enter in the book box.
    void returnBook();
    // A double click on a book still out returns that copy.
    void returnRow(int row);
    // "Batal": the return chosen in the lower list is taken back.
    void undoReturn();
    void reloadLists();

protected:
    void studentChanged() override;
    QWidget* afterStudent() override;

private:
};
