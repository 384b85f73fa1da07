/*
 * Lists and prints the payment actions of one fee type in the login academic year between two
 * dates, from qrlaporanpembayaran, optionally narrowed to one class. Tampilkan and Filter both
 * require a fee type first, and both go through loadFor. Filter reaches loadFor only after a class
 * is chosen in a modal dialog. After each successful read, loadFor records the scope line that the
 * print puts under the title, so the print describes the list as read rather than the boxes'
 * current values.
 */
#include "admin/arrears/tflaporanpembayaran.h"
#include "admin/arrears/arrearsreports.h"
#include "admin/core/tfmodul.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/classfilter.h"
#include "common/dialogs.h"
#include "common/format.h"
#include "common/formrows.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "common/report/reportbutton.h"

#include <QLabel>
#include <QPushButton>
#include <memory>

namespace {

FeeListConfig reportConfig() {
    FeeListConfig c;
    c.maximised = true;
    c.objectName = QStringLiteral("flaporanpembayaran");
    c.heading = QStringLiteral("Laporan Pembayaran");
    c.line = QStringLiteral("Digunakan Untuk Melihat Laporan Pembayaran Siswa");
    c.columns = {GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 80),
                 GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 200),
                 GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 130),
                 GridColumn::text(QStringLiteral("Keterangan"), QStringLiteral("ket1"), 300),
                 GridColumn::date(QStringLiteral("Tanggal"), QStringLiteral("tgl"), 85),
                 GridColumn::text(QStringLiteral("Petugas"), QStringLiteral("namapetugas"), 120),
                 GridColumn::money(QStringLiteral("Potongan"), QStringLiteral("potongan"), 100),
                 GridColumn::money(QStringLiteral("Besar"), QStringLiteral("total"), 110).sum(),
                 // A correction settles a bill without cash: apart, with its own total.
                 GridColumn::money(QStringLiteral("Koreksi"), QStringLiteral("koreksi"), 110).sum()};
    c.size = QSize(1260, 640);
    return c;
}

} // namespace

Tflaporanpembayaran::Tflaporanpembayaran(Tfmodul& modul, Session& session, QWidget* parent)
    : FeeListWindow(modul, session, reportConfig(), parent), fromBox(new DateBox(this)), toBox(new DateBox(this)),
      typeBox(new LookupBox(this)) {
    fromBox->setObjectName(QStringLiteral("tgl1"));
    toBox->setObjectName(QStringLiteral("tgl2"));
    typeBox->setObjectName(QStringLiteral("jenispembayaran"));
    typeBox->bind(&modul.adojenispembayaran, QStringLiteral("kode"), QStringLiteral("jenispembayaran"));
    typeBox->setMinimumWidth(260);
    rows->add(QStringLiteral("Tanggal :"), QList<QWidget*>{fromBox, new QLabel(QStringLiteral("S/D"), this), toBox});
    rows->add(QStringLiteral("Jenis Pembayaran :"), typeBox);
    showButton = buttons->addButton(QStringLiteral("btntampil"), QStringLiteral("Tampilkan"));
    filterButton = buttons->addButton(QStringLiteral("btnfilter"), QStringLiteral("Filter"));
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    addCloseButton();
    connect(showButton, &QPushButton::clicked, this, &Tflaporanpembayaran::showList);
    connect(filterButton, &QPushButton::clicked, this, &Tflaporanpembayaran::filterByClass);

    auto school = std::make_shared<report::SchoolHeader>();
    report::PrintJob job;
    job.load = [this, school] { *school = reports::schoolIdentity(this->modul().Connection); };
    job.hasData = [this] { return listCount() > 0; };
    job.build = [this, school] { return arrearsreports::laporanPembayaran(*school, m_shownScope, listRows()); };
    print = new report::ReportButton(printButton, job);
}

// Unlike the journal and the ledger, the first show reads nothing, because a fee type must be
// chosen before any list can be read. Focus is placed on the fee type box instead.
void Tflaporanpembayaran::FormShow() {
    fromBox->setValue(QDate::currentDate());
    toBox->setValue(QDate::currentDate());
    guarded(this, [this] {
        modul().adojenispembayaran.requery(modul().Connection,
                                           QStringLiteral("select * from tmjenispembayaran order by kode"));
    });
    typeBox->setFocus();
}

void Tflaporanpembayaran::showList() {
    // With no fee type (a key of 0, a negative key or a non-numeric key), nothing is read and
    // focus returns to the box.
    if (typeBox->key().toLongLong() <= 0) {
        typeBox->setFocus();
        return;
    }
    loadFor(QString());
}

void Tflaporanpembayaran::filterByClass() {
    if (typeBox->key().toLongLong() <= 0) {
        typeBox->setFocus();
        return;
    }
    // The filter dialog is owned by a unique_ptr, so it is deleted when the method returns,
    // whether or not it was accepted. Cancelling leaves the current list and its scope unchanged.
    std::unique_ptr<ClassFilterDialog> filter(
        makeClassFilter(ClassFilterKind::LaporanPembayaran, modul().Connection, modul().adoskelas, this));
    if (openModal(*filter) != QDialog::Accepted)
        return;
    // The chosen class text is trimmed. If the result is empty, loadFor lists every class.
    loadFor(filter->text().trimmed());
}

void Tflaporanpembayaran::loadFor(const QString& skelas) {
    db::Params params{{QStringLiteral("y"), year()},
                      {QStringLiteral("t"), typeBox->key().toLongLong()},
                      {QStringLiteral("tgl1"), fromBox->value()},
                      {QStringLiteral("tgl2"), toBox->value()}};
    QString sql =
        QStringLiteral("select * from qrlaporanpembayaran where kodethnpelajaran=:y and kodejenispembayaran=:t");
    // The :k parameter is bound only when the class condition is added, so the statement and its
    // parameters always match.
    if (!skelas.isEmpty()) {
        sql += QStringLiteral(" and skelas=:k");
        params.append({QStringLiteral("k"), skelas});
    }
    // On a failed read the method returns before m_shownScope changes, so the scope stays as it
    // was after the last successful read. For fee type text X and class 7A, the scope reads "Jenis
    // Pembayaran : X   ", then the period text, then "   Kelas : 7A". With no class, the Kelas
    // part is left out.
    if (!load(sql + QStringLiteral(" and tgl>=:tgl1 and tgl<=:tgl2 order by tgl,nama"), params))
        return;
    // "LAPORAN PEMBAYARAN BULANAN" stands for every fee type: the print names the one listed.
    m_shownScope = QStringLiteral("Jenis Pembayaran : ") + typeBox->text() + QStringLiteral("   ") +
                   fmt::period(fromBox->value(), toBox->value()) +
                   (skelas.isEmpty() ? QString() : QStringLiteral("   Kelas : ") + skelas);
}
