#pragma once

#include "admin/arrears/feelistwindow.h"

namespace report {
class ReportButton;
}

// "Buku Besar Pembayaran": per fee item and academic year, the debit and credit of the posted fee
// lines, and the printed ledger.
class Tfbukubesarpembayaran : public FeeListWindow {
    Q_OBJECT
public:
    Tfbukubesarpembayaran(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    QPushButton* viewButton;
    QPushButton* printButton;
    report::ReportButton* print;

    // "View" (also on show): every year's totals.
    void showList();

protected:
    void FormShow() override { showList(); }
};
