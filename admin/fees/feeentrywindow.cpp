/*
 * Runs one fee dialog for any of the four fee kinds, either as a payment or as a correction, and
 * builds its boxes, grid columns and buttons from EntrySetup. On first show, FormShow loads the
 * type and month look-ups and calls typeChosen, which reloads the fee lines and the item look-up.
 * typeChosen and billChosen both end in showBalance, which reads the bill into m_balance and the
 * amount box, and in reloadPayments, which lists the bill's payments. pay gathers keys and amounts
 * into a journal::FeeEntry, hands it to journal::writeFee, shows any refusal and reads the bill
 * again. cancelCorrection takes back one correction action.
 */
#include "admin/fees/feeentrywindow.h"
#include "admin/core/tfmodul.h"
#include "admin/fees/enterkeys.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/format.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "database/queries.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using payment::FeeKind;

namespace {

// Placeholder names shared by the queries below: kP binds the student period and kT the fee type.
const QString kP = QStringLiteral("p");
const QString kT = QStringLiteral("t");

// The tables of a kind of fee (fixed pieces of our own): its flag on the fee type and its payment list.
struct KindTables {
    QString flag;
    QString view;
};

// Voluntary leaves the switch and takes the last return, which also answers any value outside the
// enum.
KindTables tablesOf(FeeKind kind) {
    switch (kind) {
    case FeeKind::Monthly:
        return {QStringLiteral("isbulanan"), QStringLiteral("qrviewbulanan")};
    case FeeKind::Installment:
        return {QStringLiteral("isangsuran"), QStringLiteral("qrviewangsuran")};
    case FeeKind::PerItem:
        return {QStringLiteral("isperitem"), QStringLiteral("qrviewperitem")};
    case FeeKind::Voluntary:
        break;
    }
    return {QStringLiteral("issukarela"), QStringLiteral("qrviewsukarela")};
}

} // namespace

FeeEntryWindow::FeeEntryWindow(const EntrySetup& setup, const EntryContext& context, QWidget* parent)
    : QDialog(parent), typeBox(new LookupBox(this)), amountBox(new MoneyBox(this)), feeLineGrid(new DataGrid(this)),
      paymentGrid(new DataGrid(this)), m_setup(setup), m_context(context) {
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    Tfmodul& modul = m_context.modul;
    typeBox->setObjectName(QStringLiteral("jenispembayaran"));
    // The type look-up reads the module's shared model, which FormShow requeries with the types
    // flagged for this kind.
    typeBox->bind(&modul.adojenispembayaran, QStringLiteral("kode"), QStringLiteral("jenispembayaran"));
    typeBox->setMinimumWidth(260);
    amountBox->setObjectName(QStringLiteral("besarbayar"));
    items.setObjectName(QStringLiteral("adouraian"));
    feeLines.setObjectName(QStringLiteral("adopembayaransiswa"));
    payments.setObjectName(QStringLiteral("adoview"));

    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("Jenis Pembayaran :"), typeBox);
    // A month box appears for monthly payments and monthly corrections alike; month() falls back
    // to the first month when the box is absent or empty.
    if (setup.kind == FeeKind::Monthly) {
        monthBox = rows->add(QStringLiteral("Bulan :"), new LookupBox(this));
        monthBox->setObjectName(QStringLiteral("bulan"));
        monthBox->bind(&modul.adobulan, QStringLiteral("kode"), QStringLiteral("bulan"));
    }
    // Per-item and voluntary kinds choose an item from the window's own items model, which
    // reloadItems fills for each fee type.
    if (byItem()) {
        itemBox = rows->add(QStringLiteral("Uraian Pembayaran :"), new LookupBox(this));
        itemBox->setObjectName(QStringLiteral("uraianpembayaran"));
        itemBox->bind(&items, QStringLiteral("kodeuraianpembayaran"), QStringLiteral("uraianpembayaran"),
                      QStringLiteral("kodeuraianpembayaran"));
        itemBox->setMinimumWidth(260);
    }
    rows->add(QStringLiteral("Besar Bayar :"), amountBox);
    if (setup.kind == FeeKind::Monthly && !setup.correction) {
        // The box holds the discount of this payment only; what earlier payments of the month were given
        // stands beside it, so that it is never booked a second time.
        discountBox = new MoneyBox(this);
        discountBox->setObjectName(QStringLiteral("potongan"));
        givenDiscountLabel = new QLabel(this);
        givenDiscountLabel->setObjectName(QStringLiteral("potongansebelumnya"));
        rows->add(QStringLiteral("Potongan :"), QList<QWidget*>{discountBox, givenDiscountLabel});
    }
    if (setup.kind == FeeKind::Monthly && setup.correction) {
        // A monthly correction settles exactly what is open.
        amountBox->setReadOnly(true);
        amountBox->setFocusPolicy(Qt::NoFocus);
    }

    feeLineGrid->setObjectName(QStringLiteral("gridUraian"));
    QList<GridColumn> lineColumns{GridColumn::text(QStringLiteral("Uraian"), QStringLiteral("uraianpembayaran"), 170)};
    // Voluntary fees show no amount column in the fee-line grid.
    if (setup.kind != FeeKind::Voluntary)
        lineColumns << GridColumn::money(QStringLiteral("Besar"), QStringLiteral("besarpersiswa"), 100).sum();
    feeLineGrid->setColumns(lineColumns);
    feeLineGrid->setModel(&feeLines);
    feeLineGrid->view()->setFocusPolicy(Qt::NoFocus);
    paymentGrid->setObjectName(QStringLiteral("gridPembayaran"));
    paymentGrid->setColumns({GridColumn::date(QStringLiteral("Tanggal"), QStringLiteral("tgl"), 80),
                             GridColumn::text(QStringLiteral("Keterangan"), QStringLiteral("ket1"), 300),
                             GridColumn::money(QStringLiteral("Besar"), QStringLiteral("total"), 100).sum()});
    paymentGrid->setModel(&payments);
    paymentGrid->view()->setFocusPolicy(Qt::NoFocus);

    auto* buttons = new ButtonPanel(this);
    payButton = buttons->addButton(QStringLiteral("btnbayar"), QStringLiteral("Bayar"));
    // Only correction windows get "Batal", so cancelButton is tested for null before it is
    // connected.
    if (setup.correction)
        cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    buttons->addStretch();
    exitButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    auto* grids = new QHBoxLayout;
    grids->setContentsMargins(6, 0, 6, 0);
    grids->addWidget(feeLineGrid, 2);
    grids->addWidget(paymentGrid, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(setup.caption, setup.subtitle, this));
    layout->addWidget(rows);
    layout->addLayout(grids, 1);
    layout->addWidget(buttons);
    resize(1020, 580);

    // The tab chain runs type, month, item, amount, discount, Bayar, Keluar. It skips boxes that
    // do not exist and the read-only amount box of a monthly correction; EnterKeys gets the same
    // list without Keluar.
    QList<QWidget*> order{typeBox};
    for (QWidget* box : QList<QWidget*>{monthBox, itemBox, amountBox, discountBox})
        if (box && box->focusPolicy() != Qt::NoFocus)
            order << box;
    order << payButton;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    setTabOrder(payButton, exitButton);
    new EnterKeys(this, order);

    // Changing the type reloads everything that depends on it; changing a month or item reloads
    // only the bill and its payments.
    connect(typeBox, &LookupBox::keyChanged, this, [this] { guarded(this, [this] { typeChosen(); }); });
    for (LookupBox* box : {monthBox, itemBox})
        if (box)
            connect(box, &LookupBox::keyChanged, this, [this] { guarded(this, [this] { billChosen(); }); });
    connect(payButton, &QPushButton::clicked, this, &FeeEntryWindow::pay);
    if (cancelButton)
        connect(cancelButton, &QPushButton::clicked, this, &FeeEntryWindow::cancelCorrection);
    // Keluar closes with accept; nothing is pending, because each payment is written when Bayar is
    // pressed.
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
}

void FeeEntryWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs on the first show only, so hiding and showing the window again keeps the
    // choices made.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void FeeEntryWindow::keyPressEvent(QKeyEvent* event) {
    // Enter that no box or button took does nothing; Esc closes the window as usual.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

bool FeeEntryWindow::byItem() const {
    return m_setup.kind == FeeKind::PerItem || m_setup.kind == FeeKind::Voluntary;
}

void FeeEntryWindow::FormShow() {
    Tfmodul& modul = m_context.modul;
    guarded(this, [&] {
        // Keeps the type keyed 0 beside the types whose flag column for this kind is set, in key
        // order; the flag's column name comes from tablesOf.
        modul.adojenispembayaran.requery(modul.Connection,
                                         QStringLiteral("select * from tmjenispembayaran where kode=0 or ") +
                                             tablesOf(m_setup.kind).flag + QStringLiteral(" order by kode"));
        modul.adobulan.requery(modul.Connection, QStringLiteral("select * from tmbulan order by kode"));
        typeChosen();
    });
    // This runs after typeChosen, so the window opens with 0 in the amount and discount boxes
    // whatever the bill shows.
    amountBox->setValue(0);
    if (discountBox)
        discountBox->setValue(0);
    typeBox->setFocus();
}

qint64 FeeEntryWindow::feeType() const {
    return typeBox->key().toLongLong();
}

qint64 FeeEntryWindow::month() const {
    // Before a month is chosen the first month counts, as in the monthly payment window.
    if (monthBox && !monthBox->key().isNull())
        return monthBox->key().toLongLong();
    // lowestMonth is the smallest key in tmbulan.
    return journal::lowestMonth(m_context.modul.Connection);
}

qint64 FeeEntryWindow::item() const {
    // Kinds without an item box use 0 as the item key.
    return itemBox ? itemBox->key().toLongLong() : 0;
}

void FeeEntryWindow::typeChosen() {
    // The fee-line grid lists the student's lines of the chosen type for this period, in item
    // order.
    db::RunQuery(feeLines, m_context.modul.Connection,
                 QStringLiteral("select * from qrpembayaransiswa where kodeperiode=:p and kodejenispembayaran=:t "
                                "order by kodeuraianpembayaran"),
                 {{kP, m_context.period}, {kT, feeType()}});
    // With the empty choice in row 0, more than one row means the type has an item, and row 1, the
    // lowest item key, is chosen; with type 0 nothing is chosen.
    if (itemBox) {
        reloadItems();
        // The type's first item is offered at once.
        if (feeType() != 0 && items.rowCount() > 1)
            itemBox->setKey(items.record(1).value(QStringLiteral("kodeuraianpembayaran")));
    }
    showBalance();
    reloadPayments();
}

void FeeEntryWindow::billChosen() {
    showBalance();
    reloadPayments();
}

// Rows are ordered by item and then by type, so distinct on keeps each item's row with the lowest
// type: an item listed under type 0 and type 4 is offered once, from its type 0 row.
void FeeEntryWindow::reloadItems() {
    // Keeps the item box from signalling billChosen while its model is requeried under it.
    const QSignalBlocker quiet(itemBox);
    // Items repeat over the years' tariffs; each is offered once, the empty choice first.
    db::RunQuery(items, m_context.modul.Connection,
                 QStringLiteral("select distinct on (kodeuraianpembayaran) kodeuraianpembayaran, uraianpembayaran "
                                "from qruraianlook where kodejenispembayaran=0 or kodejenispembayaran=:t "
                                "order by kodeuraianpembayaran, kodejenispembayaran"),
                 {{kT, feeType()}});
}

void FeeEntryWindow::showBalance() {
    // Voluntary fees keep m_balance as last read and leave the amount box untouched.
    if (m_setup.kind == FeeKind::Voluntary)
        return; // no bill: the amount stays as typed
    // For non-monthly kinds billBalance replaces month() with the lowest month; kinds without an
    // item pass 0.
    m_balance = journal::billBalance(m_context.modul.Connection,
                                     journal::Bill{m_context.period, m_setup.kind, feeType(), month(), item()});
    if (discountBox) {
        // A new payment starts without a discount: only what is typed for it is booked.
        discountBox->setValue(0);
        // The label is emptied when the month has no discount yet, so text from the previous
        // choice does not linger.
        givenDiscountLabel->setText(m_balance.discounted > 0
                                        ? QStringLiteral("Potongan sebelumnya : ") + fmt::number(m_balance.discounted)
                                        : QString());
    }
    // A bill settled beyond a tariff lowered later offers nothing rather than a negative amount.
    amountBox->setValue(double(std::max<qint64>(m_balance.open(), 0)));
}

void FeeEntryWindow::reloadPayments() {
    // Payments come from the kind's view in tablesOf, filtered like the bill: period and type,
    // plus the item for item kinds, oldest first.
    QString sql = QStringLiteral("select * from ") + tablesOf(m_setup.kind).view +
                  QStringLiteral(" where kodeperiode=:p and kodejenispembayaran=:t");
    db::Params params{{kP, m_context.period}, {kT, feeType()}};
    if (itemBox) {
        sql += QStringLiteral(" and kodeuraianpembayaran=:i");
        params.append({QStringLiteral("i"), item()});
    }
    db::RunQuery(payments, m_context.modul.Connection, sql + QStringLiteral(" order by tgl, kodedtransaksi"), params);
}

QString FeeEntryWindow::missingChoice(QWidget** focus) const {
    // Only voluntary corrections use their own wording for a missing type or item.
    const bool ownTexts = m_setup.correction && m_setup.kind == FeeKind::Voluntary;
    // Tests the box texts in the order type, month, item, so that only the first missing choice is
    // reported and focused.
    if (typeBox->text().trimmed().isEmpty()) {
        *focus = typeBox;
        return ownTexts ? QStringLiteral("Pilih Jenis Koreksi Pembayaran") : QStringLiteral("Pilih Jenis Pembayaran");
    }
    if (monthBox && monthBox->text().trimmed().isEmpty()) {
        *focus = monthBox;
        return QStringLiteral("Pilih Bulan");
    }
    if (itemBox && itemBox->text().trimmed().isEmpty()) {
        *focus = itemBox;
        return ownTexts ? QStringLiteral("Pilih Uraian Koreksi Pembayaran") : QStringLiteral("Pilih Uraian Pembayaran");
    }
    return QString();
}

void FeeEntryWindow::pay() {
    QWidget* focus = nullptr;
    // Every non-empty message comes with focus set, so focus is not null here.
    if (const QString missing = missingChoice(&focus); !missing.isEmpty()) {
        Dialogs::instance().information(this, missing);
        focus->setFocus();
        return;
    }
    journal::FeeEntry entry;
    entry.kind = m_setup.kind;
    entry.correction = m_setup.correction;
    entry.feeType = feeType();
    entry.feeTypeName = typeBox->text();
    if (monthBox) {
        entry.month = month();
        entry.monthName = monthBox->text();
    }
    if (itemBox) {
        entry.item = item();
        entry.itemName = itemBox->text();
    }
    entry.studentName = m_context.studentName;
    // What is booked is what the boxes show, read again now.
    const std::optional<qint64> amount = amountBox->bookedAmount(this);
    if (!amount)
        return;
    entry.amount = *amount;
    // Only monthly payments fill in a discount.
    if (discountBox) {
        const std::optional<qint64> discount = discountBox->bookedAmount(this);
        if (!discount)
            return;
        entry.discount = *discount;
    }

    journal::FeeOutcome outcome;
    // The visit is read inside the guarded call at the moment Bayar is pressed, and writeFee
    // checks and writes in one transaction; when guarded reports failure, pay stops without
    // refreshing.
    if (!guarded(this, [&] {
            entry.visit = m_context.visit();
            outcome = journal::writeFee(m_context.modul.Connection, entry);
        }))
        return;
    // A refusal wrote nothing. Its notice is worded with the student, type and month, and
    // refusalNotice decides whether it shows as a warning or as information.
    if (outcome.refusal != payment::Refusal::None) {
        payment::Wording wording;
        wording.name = entry.studentName;
        wording.type = entry.feeTypeName;
        wording.month = entry.monthName;
        const payment::Notice notice =
            payment::refusalNotice(m_setup.kind, m_setup.correction, outcome.refusal, wording);
        if (notice.warning)
            Dialogs::instance().warning(this, notice.text);
        else
            Dialogs::instance().information(this, notice.text);
        // Focus goes to the box behind the refusal: the item for a line already on this visit, the
        // discount for a discount too large, otherwise the amount when it can take focus.
        if (outcome.refusal == payment::Refusal::AlreadyRecorded)
            itemBox->setFocus();
        else if (outcome.refusal == payment::Refusal::DiscountTooLarge)
            discountBox->setFocus();
        else if (amountBox->focusPolicy() != Qt::NoFocus)
            amountBox->setFocus();
        // An amount above the bill shows the bill as it now stands, someone may have paid meanwhile.
        if (outcome.refusal != payment::Refusal::AboveBill)
            return;
    } else {
        // A written payment returns focus to the type box for the next entry.
        typeBox->setFocus();
    }
    // The bill as it now stands; the discount box starts again at 0.
    guarded(this, [this] {
        showBalance();
        reloadPayments();
        // written may be empty, so it is tested before the call.
        if (m_context.written)
            m_context.written();
    });
}

void FeeEntryWindow::cancelCorrection() {
    // Nothing happens without a selected row, with an empty list, or in a payment window.
    const int row = paymentGrid->currentRow();
    if (!m_setup.correction || payments.rowCount() == 0 || row < 0)
        return;
    // The list shows the bill's payments beside its corrections; a payment is taken back at the desk.
    if (!paymentGrid->value(row, QStringLiteral("iskoreksi")).toBool()) {
        Dialogs::instance().warning(this, QStringLiteral("Yang Dipilih Bukan Koreksi.\n"
                                                         "Pembayaran Dibatalkan Di Transaksi Pembayaran"));
        return;
    }
    if (!Dialogs::instance().confirm(this, QStringLiteral("Anda Ingin Membatalkan Koreksi Ini?\n") +
                                               paymentGrid->value(row, QStringLiteral("ket1")).toString()))
        return;
    // The chosen row's header and cancellation key name the whole correction action, and
    // cancelAction removes all of its lines together.
    const qint64 header = paymentGrid->value(row, QStringLiteral("kodemtransaksi")).toLongLong();
    const qint64 key = paymentGrid->value(row, QStringLiteral("kodepembatalan")).toLongLong();
    guarded(this, [&] {
        // One correction action at a time; the audit trail records who took it back.
        if (journal::cancelAction(m_context.modul.Connection, header, key, true) == journal::CancelOutcome::Posted)
            Dialogs::instance().warning(this, QStringLiteral("Koreksi Ini Sudah Diposting Ke Buku Kas, "
                                                             "Tidak Bisa Dibatalkan"));
        // The bill and list are read again whatever cancelAction answered, including when the
        // action was already gone.
        showBalance();
        reloadPayments();
    });
}
