/*
 * Shows the payment journal between two posting dates, optionally for one fee item, from
 * qrbukujurnalpembayaran, and prints it. FormShow sets both dates to today, refreshes the module's
 * shared item list and reads the list once. Tampilkan rereads it with the current choices. Print
 * uses the rows on screen together with a freshly read school header.
 */
#include "admin/arrears/tfbukujurnalpembayaran.h"
#include "admin/arrears/arrearsreports.h"
#include "admin/core/tfmodul.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "common/report/reportbutton.h"

#include <QLabel>
#include <QPushButton>
#include <memory>

namespace {

FeeListConfig journalConfig() {
    FeeListConfig c;
    c.maximised = true;
    c.objectName = QStringLiteral("fbukujurnalpembayaran");
    c.heading = QStringLiteral("Buku Jurnal Pembayaran");
    c.line = QStringLiteral("Digunakan Untuk Melihat Buku Jurnal Pembayaran Siswa");
    c.columns = {GridColumn::date(QStringLiteral("Tanggal"), QStringLiteral("tgl_post"), 90),
                 GridColumn::text(QStringLiteral("Keterangan"), QStringLiteral("ket3"), 520),
                 GridColumn::money(QStringLiteral("Debet"), QStringLiteral("debet"), 130).sum(),
                 GridColumn::money(QStringLiteral("Kredit"), QStringLiteral("kredit"), 130).sum()};
    return c;
}

} // namespace

Tfbukujurnalpembayaran::Tfbukujurnalpembayaran(Tfmodul& modul, Session& session, QWidget* parent)
    : FeeListWindow(modul, session, journalConfig(), parent), fromBox(new DateBox(this)), toBox(new DateBox(this)),
      itemBox(new LookupBox(this)) {
    fromBox->setObjectName(QStringLiteral("tgl1"));
    toBox->setObjectName(QStringLiteral("tgl2"));
    itemBox->setObjectName(QStringLiteral("uraianpembayaran"));
    // The item box reads the module's adouraianpembayaran model, which FormShow requeries. The box
    // shows uraianpembayaran and answers with kode.
    itemBox->bind(&modul.adouraianpembayaran, QStringLiteral("kode"), QStringLiteral("uraianpembayaran"));
    itemBox->setMinimumWidth(260);
    rows->add(QStringLiteral("Tanggal :"), QList<QWidget*>{fromBox, new QLabel(QStringLiteral("S/D"), this), toBox});
    rows->add(QStringLiteral("Uraian Pembayaran :"), itemBox);
    showButton = buttons->addButton(QStringLiteral("btntampil"), QStringLiteral("Tampilkan"));
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    addCloseButton();
    connect(showButton, &QPushButton::clicked, this, &Tfbukujurnalpembayaran::showList);

    auto school = std::make_shared<report::SchoolHeader>();
    report::PrintJob job;
    job.load = [this, school] { *school = reports::schoolIdentity(this->modul().Connection); };
    job.hasData = [this] { return listCount() > 0; };
    job.build = [this, school] { return arrearsreports::bukuJurnal(*school, listRows()); };
    print = new report::ReportButton(printButton, job);
}

void Tfbukujurnalpembayaran::FormShow() {
    fromBox->setValue(QDate::currentDate());
    toBox->setValue(QDate::currentDate());
    // The item list is requeried before the first read, so the box offers the items currently in
    // tmuraianpembayaran.
    guarded(this, [this] {
        modul().adouraianpembayaran.requery(modul().Connection,
                                            QStringLiteral("select * from tmuraianpembayaran order by kode"));
    });
    showList();
}

void Tfbukujurnalpembayaran::showList() {
    // Both date bounds are inclusive. An item key of 0 or below, including a key that is not a
    // number (toLongLong then gives 0), adds no item condition, so every item's lines are listed.
    db::Params params{{QStringLiteral("tgl1"), fromBox->value()}, {QStringLiteral("tgl2"), toBox->value()}};
    QString sql = QStringLiteral("select * from qrbukujurnalpembayaran where tgl_post>=:tgl1 and tgl_post<=:tgl2");
    if (itemBox->key().toLongLong() > 0) {
        sql += QStringLiteral(" and kodeuraianpembayaran=:i");
        params.append({QStringLiteral("i"), itemBox->key().toLongLong()});
    }
    // Ordering by posting date and then by kode gives lines of the same day a fixed order on every
    // read.
    load(sql + QStringLiteral(" order by tgl_post,kode"), params);
}
