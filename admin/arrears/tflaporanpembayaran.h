#pragma once

#include "admin/arrears/feelistwindow.h"

class DateBox;
class LookupBox;
namespace report {
class ReportButton;
}

// "Laporan Pembayaran": the payment actions of one fee type in the login year between two dates, of
// every class ("Tampilkan") or of one ("Filter"), and their printed report.
class Tflaporanpembayaran : public FeeListWindow {
    Q_OBJECT
public:
    Tflaporanpembayaran(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    DateBox* fromBox;
    DateBox* toBox;
    LookupBox* typeBox;
    QPushButton* showButton;
    QPushButton* filterButton;
    QPushButton* printButton;
    report::ReportButton* print;

    void showList();
    void filterByClass();

protected:
    void FormShow() override;

private:
    void loadFor(const QString& skelas);

    QString m_shownScope; // fee type, period and class of the rows shown, for the print
};
