/*
 * Shows the payment ledger: per item and academic year, the debit and credit from
 * qrbukubesarpembayaran, with column totals, and prints it. View and the first show both run
 * showList. The print job reloads the school header, does nothing when the list is empty, and
 * builds the ledger from the rows on screen.
 */
#include "admin/arrears/tfbukubesarpembayaran.h"
#include "admin/arrears/arrearsreports.h"
#include "admin/core/tfmodul.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/report/reportbutton.h"

#include <QPushButton>
#include <memory>

namespace {

FeeListConfig ledgerConfig() {
    FeeListConfig c;
    c.maximised = true;
    c.objectName = QStringLiteral("fbukubesarpembayaran");
    c.heading = QStringLiteral("Buku Besar Pembayaran");
    c.line = QStringLiteral("Digunakan Untuk Melihat Buku Besar Pembayaran Siswa");
    c.columns = {GridColumn::text(QStringLiteral("Pembayaran"), QStringLiteral("uraianpembayaran"), 420),
                 GridColumn::money(QStringLiteral("Debet"), QStringLiteral("debet"), 140).sum(),
                 GridColumn::money(QStringLiteral("Kredit"), QStringLiteral("kredit"), 140).sum()};
    c.size = QSize(900, 600);
    return c;
}

} // namespace

Tfbukubesarpembayaran::Tfbukubesarpembayaran(Tfmodul& modul, Session& session, QWidget* parent)
    : FeeListWindow(modul, session, ledgerConfig(), parent) {
    viewButton = buttons->addButton(QStringLiteral("btnview"), QStringLiteral("View"));
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    addCloseButton();
    connect(viewButton, &QPushButton::clicked, this, &Tfbukubesarpembayaran::showList);

    // The school header lives in a shared_ptr captured by both the load and build lambdas. What
    // load writes is therefore what build reads, and the header outlives the constructor.
    auto school = std::make_shared<report::SchoolHeader>();
    report::PrintJob job;
    job.load = [this, school] { *school = reports::schoolIdentity(this->modul().Connection); };
    job.hasData = [this] { return listCount() > 0; };
    job.build = [this, school] { return arrearsreports::bukuBesar(*school, listRows()); };
    print = new report::ReportButton(printButton, job);
}

void Tfbukubesarpembayaran::showList() {
    // No filter is applied, so every year's rows are listed, ordered by year, then account number,
    // then item.
    load(QStringLiteral("select * from qrbukubesarpembayaran order by kodethnpelajaran,norek,uraianpembayaran"));
}
