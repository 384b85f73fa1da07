#include "admin/fees/tftransaksibulanan.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/fees/enterkeys.h"
#include "admin/fees/journal.h"
#include "admin/fees/tftransaksipembayaran.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "database/queries.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

Tftransaksibulanan::Tftransaksibulanan(Tftransaksipembayaran& desk, QWidget* parent)
    : QDialog(parent), typeBox(new LookupBox(this)), monthBox(new LookupBox(this)), amountBox(new MoneyBox(this)),
      discountBox(new MoneyBox(this)), feeLineGrid(new DataGrid(this)), paymentGrid(new DataGrid(this)), m_desk(desk) {
    setObjectName(QStringLiteral("ftransaksibulanan"));
    setWindowTitle(QStringLiteral("Transaksi Bulanan"));
    Tfmodul& modul = m_desk.modul();
    typeBox->setObjectName(QStringLiteral("jenispembayaran"));
    typeBox->bind(&modul.adojenispembayaran, QStringLiteral("kode"), QStringLiteral("jenispembayaran"));
    typeBox->setMinimumWidth(260);
    monthBox->setObjectName(QStringLiteral("bulan"));
    monthBox->bind(&modul.adobulan, QStringLiteral("kode"), QStringLiteral("bulan"));
    amountBox->setObjectName(QStringLiteral("besarbayar"));
    discountBox->setObjectName(QStringLiteral("potongan"));
    feeLines.setObjectName(QStringLiteral("adopembayaransiswa"));
    payments.setObjectName(QStringLiteral("adoview"));
    feeLineGrid->setObjectName(QStringLiteral("gridUraian"));
    feeLineGrid->setColumns({GridColumn::text(QStringLiteral("Uraian"), QStringLiteral("uraianpembayaran"), 170),
                             GridColumn::money(QStringLiteral("Besar"), QStringLiteral("besarpersiswa"), 100).sum()});
    feeLineGrid->setModel(&feeLines);
    feeLineGrid->view()->setFocusPolicy(Qt::NoFocus);
    paymentGrid->setObjectName(QStringLiteral("gridPembayaran"));
    paymentGrid->setColumns({GridColumn::date(QStringLiteral("Tanggal"), QStringLiteral("tgl"), 80),
                             GridColumn::text(QStringLiteral("Keterangan"), QStringLiteral("ket1"), 300),
                             GridColumn::money(QStringLiteral("Besar"), QStringLiteral("total"), 100).sum()});
    paymentGrid->setModel(&payments);
    paymentGrid->view()->setFocusPolicy(Qt::NoFocus);

    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("Jenis Pembayaran :"), typeBox);
    rows->add(QStringLiteral("Bulan :"), monthBox);
    rows->add(QStringLiteral("Besar Bayar :"), amountBox);
    rows->add(QStringLiteral("Potongan :"), discountBox);
    auto* buttons = new ButtonPanel(this);
    payButton = buttons->addButton(QStringLiteral("btnbayar"), QStringLiteral("Bayar"));
    buttons->addStretch();
    exitButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    auto* grids = new QHBoxLayout;
    grids->setContentsMargins(6, 0, 6, 0);
    grids->addWidget(feeLineGrid, 2);
    grids->addWidget(paymentGrid, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(QStringLiteral("Transaksi Bulanan"),
                                       QStringLiteral("Digunakan Untuk Transaksi Pembayaran Bulanan"), this));
    layout->addWidget(rows);
    layout->addLayout(grids, 1);
    layout->addWidget(buttons);
    resize(1020, 580);

    setTabOrder(typeBox, monthBox);
    setTabOrder(monthBox, amountBox);
    setTabOrder(amountBox, discountBox);
    setTabOrder(discountBox, payButton);
    setTabOrder(payButton, exitButton);
    new EnterKeys(this, {typeBox, monthBox, amountBox, discountBox, payButton});

    connect(typeBox, &LookupBox::keyChanged, this, [this] { guarded(this, [this] { typeChosen(); }); });
    connect(monthBox, &LookupBox::keyChanged, this, [this] { guarded(this, [this] { monthChosen(); }); });
    connect(payButton, &QPushButton::clicked, this, &Tftransaksibulanan::pay);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
}

void Tftransaksibulanan::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void Tftransaksibulanan::keyPressEvent(QKeyEvent* event) {
    // Enter that no box or button took does nothing; Esc closes the window as usual.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void Tftransaksibulanan::FormShow() {
    Tfmodul& modul = m_desk.modul();
    guarded(this, [&] {
        modul.adojenispembayaran.requery(
            modul.Connection,
            QStringLiteral("select * from tmjenispembayaran where kode=0 or isbulanan order by kode"));
        modul.adobulan.requery(modul.Connection, QStringLiteral("select * from tmbulan order by kode"));
        reloadFeeLines();
        reloadPayments();
    });
    amountBox->setValue(0);
    discountBox->setValue(0);
    typeBox->setFocus();
}

qint64 Tftransaksibulanan::feeType() const {
    return typeBox->key().toLongLong();
}

qint64 Tftransaksibulanan::month() const {
    // The month list's current row follows the choice and is its first month before one is chosen.
    return m_desk.modul().adobulan.value(QStringLiteral("kode")).toLongLong();
}

void Tftransaksibulanan::typeChosen() {
    reloadFeeLines();
    showBalance(false);
    reloadPayments();
}

void Tftransaksibulanan::monthChosen() {
    showBalance(false);
}

void Tftransaksibulanan::showBalance(bool keepDiscount) {
    const journal::Visit visit = m_desk.visit();
    m_balance = journal::monthlyBalance(m_desk.modul().Connection, visit.year, visit.period, feeType(), month());
    if (!keepDiscount)
        discountBox->setValue(double(m_balance.discounted));
    // A month settled beyond a tariff lowered later offers nothing rather than a negative amount.
    amountBox->setValue(double(std::max<qint64>(m_balance.open(), 0)));
}

void Tftransaksibulanan::reloadFeeLines() {
    const journal::Visit visit = m_desk.visit();
    db::RunQuery(
        feeLines, m_desk.modul().Connection,
        QStringLiteral("select * from qrpembayaransiswa where kodethnpelajaran=:y and kodeperiode=:p "
                       "and kodejenispembayaran=:t order by kodeuraianpembayaran"),
        {{QStringLiteral("y"), visit.year}, {QStringLiteral("p"), visit.period}, {QStringLiteral("t"), feeType()}});
}

void Tftransaksibulanan::reloadPayments() {
    const journal::Visit visit = m_desk.visit();
    db::RunQuery(
        payments, m_desk.modul().Connection,
        QStringLiteral("select * from qrviewbulanan where kodethnpelajaran=:y and kodeperiode=:p "
                       "and kodejenispembayaran=:t order by tgl, kodedtransaksi"),
        {{QStringLiteral("y"), visit.year}, {QStringLiteral("p"), visit.period}, {QStringLiteral("t"), feeType()}});
}

void Tftransaksibulanan::pay() {
    if (typeBox->text().trimmed().isEmpty()) {
        Dialogs::instance().information(this, QStringLiteral("Pilih Jenis Pembayaran"));
        typeBox->setFocus();
        return;
    }
    if (monthBox->text().trimmed().isEmpty()) {
        Dialogs::instance().information(this, QStringLiteral("Pilih Bulan"));
        monthBox->setFocus();
        return;
    }
    journal::MonthlyPayment request;
    request.visit = m_desk.visit();
    request.feeType = feeType();
    request.feeTypeName = typeBox->text();
    request.month = month();
    request.monthName = monthBox->text();
    request.studentName = m_desk.studentName();
    request.amount = payment::rupiah(amountBox->value());
    request.discount = payment::rupiah(discountBox->value());

    journal::MonthlyOutcome outcome;
    if (!guarded(this, [&] { outcome = journal::payMonthly(m_desk.modul().Connection, request); }))
        return;
    switch (outcome.refusal) {
    case payment::Refusal::NothingToPay:
        Dialogs::instance().warning(this,
                                    payment::paidMessage(request.studentName, request.feeTypeName, request.monthName));
        return;
    case payment::Refusal::DiscountTooLarge:
        Dialogs::instance().warning(this, QStringLiteral("Potongan Tidak Boleh Melebihi Besar Bayar"));
        discountBox->setFocus();
        return;
    case payment::Refusal::AboveBill:
        Dialogs::instance().warning(this, QStringLiteral("Pembayaran Melebihi Tagihan"));
        amountBox->setFocus();
        break;
    case payment::Refusal::None:
        typeBox->setFocus();
        break;
    }
    // What is left of the month; the discount box keeps what was typed.
    guarded(this, [this] {
        showBalance(true);
        reloadPayments();
        m_desk.reloadPayments();
    });
}
