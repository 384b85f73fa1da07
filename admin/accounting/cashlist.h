#pragma once

#include "admin/accounting/booklist.h"
#include "admin/accounting/cashbook.h"

// The posted cash receipts or disbursements of a period: "Tambah" and "Edit" open the input window
// (Enter or a double-click on a row is "Edit"); the receipts list also posts the fee payments.
class CashList : public BookList {
    Q_OBJECT
public:
    CashList(Tfmodul& modul, Session& session, cash::Kind kind, QWidget* parent = nullptr);

    QPushButton* addButton;
    QPushButton* editButton;
    QPushButton* postButton = nullptr; // receipts only

    // Whether the input window adds (true) or edits the chosen entry.
    bool isnew = true;

    void addEntry();
    void editEntry();
    // "Posting Pembayaran": every unposted line gets today's date, all at once.
    void postPayments();

private:
    // Opens the input window; after a save the list is read again with the saved entry chosen.
    void openInput(qint64 header);

    cash::Kind m_kind;
};

// "Buku Kas Masuk".
class Tfkasmasuk : public CashList {
    Q_OBJECT
public:
    Tfkasmasuk(Tfmodul& modul, Session& session, QWidget* parent = nullptr)
        : CashList(modul, session, cash::Kind::Receipt, parent) {}
};

// "Buku Kas Keluar", the list of disbursements.
class Tfkaskeluar : public CashList {
    Q_OBJECT
public:
    Tfkaskeluar(Tfmodul& modul, Session& session, QWidget* parent = nullptr)
        : CashList(modul, session, cash::Kind::Disbursement, parent) {}
};
