#pragma once

#include "admin/arrears/feelistwindow.h"

class DateBox;
class LookupBox;
namespace report {
class ReportButton;
}

// "Buku Jurnal Pembayaran": the fee lines posted to the cash book between two posting dates, of every
// item or of one, with their debit and credit, and the printed journal.
class Tfbukujurnalpembayaran : public FeeListWindow {
    Q_OBJECT
public:
    Tfbukujurnalpembayaran(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    DateBox* fromBox;
    DateBox* toBox;
    LookupBox* itemBox;
    QPushButton* showButton;
    QPushButton* printButton;
    report::ReportButton* print;

    // "Tampilkan": the chosen item's lines, or every fee line without a choice.
    void showList();

protected:
    void FormShow() override;
};
