/*
 * Dialog for entering or editing one cash receipt or disbursement. The constructor only builds and
 * binds the boxes. The first showEvent fills them through open, which refreshes the account list
 * and then either sets defaults or loads the stored entry. Changing the account re-reads the
 * bookkeeping items through readItems, except while m_loading is set during open. save reads the
 * boxes back through entry, checks them with cash::missingInput, stores them with cash::saveEntry
 * and closes the dialog only when that succeeds.
 */
#include "admin/accounting/cashinput.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "database/queries.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The items of no account first, then those of the account's fee types; one row per fee type and item
// whatever the year.
const QString kItems =
    QStringLiteral("select distinct koderoot3, kodejenispembayaran, kodeuraianpembayaran, uraianpembayaran, "
                   "kodejenispembayaran::text || ':' || kodeuraianpembayaran::text as kunci "
                   "from qrpembayaran where koderoot3=0 or koderoot3=:kode "
                   "order by koderoot3, kodejenispembayaran, kodeuraianpembayaran");

// Same form as the kunci column of the item query: fee type 3 and item 12 give "3:12", so setKey
// finds the row by both parts.
QString itemKey(qint64 feeType, qint64 item) {
    return QString::number(feeType) + QLatin1Char(':') + QString::number(item);
}

} // namespace

CashInput::CashInput(Tfmodul& modul, Session& session, cash::Kind kind, qint64 header, QWidget* parent)
    : QDialog(parent), dateBox(new DateBox(this)), accountBox(new LookupBox(this)), itemBox(new LookupBox(this)),
      descriptionBox(new QPlainTextEdit(this)), amountBox(new MoneyBox(this)), m_modul(modul), m_session(session),
      m_kind(kind), m_header(header) {
    const bool receipt = kind == cash::Kind::Receipt;
    setObjectName(receipt ? QStringLiteral("finputkasmasuk") : QStringLiteral("finputkaskeluar"));
    setWindowTitle(receipt ? QStringLiteral("Input Kas Masuk") : QStringLiteral("Input Kas Keluar"));
    dateBox->setObjectName(QStringLiteral("cxDateEdit1"));
    accountBox->setObjectName(QStringLiteral("cxLookupComboBox1"));
    accountBox->setMinimumContentsLength(30);
    itemBox->setObjectName(QStringLiteral("cxLookupComboBox2"));
    itemBox->setMinimumContentsLength(30);
    descriptionBox->setObjectName(QStringLiteral("cxMemo1"));
    descriptionBox->setTabChangesFocus(true);
    descriptionBox->setFixedHeight(70);
    amountBox->setObjectName(QStringLiteral("cxCurrencyEdit1"));
    items.setObjectName(QStringLiteral("adouraian"));

    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("Tanggal :"), dateBox);
    rows->add(QStringLiteral("Level Akuntansi :"), accountBox);
    rows->add(QStringLiteral("Uraian Pembukuan :"), itemBox);
    rows->add(QStringLiteral("Keterangan :"), descriptionBox);
    rows->add(QStringLiteral("Besar :"), amountBox);

    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    saveButton = buttons->addButton(QStringLiteral("btnsimpan"), QStringLiteral("Simpan"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(windowTitle(),
                                       receipt ? QStringLiteral("Digunakan Untuk Memasukan Kas Masuk")
                                               : QStringLiteral("Digunakan Untuk Memasukan Kas Keluar"),
                                       this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->addWidget(rows);
    body->addStretch(1);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    resize(560, 380);

    // Accounts come from the module's shared adolevel model, keyed by kode and showing root3.
    accountBox->bind(&m_modul.adolevel, QStringLiteral("kode"), QStringLiteral("root3"));
    // Items are keyed by kunci, the fee type and item together, and show the item's text.
    itemBox->bind(&items, QStringLiteral("kunci"), QStringLiteral("uraianpembayaran"),
                  QStringLiteral("kodeuraianpembayaran"));
    connect(saveButton, &QPushButton::clicked, this, &CashInput::save);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(accountBox, &LookupBox::keyChanged, this, [this](const QVariant& key) {
        // While the stored entry is being shown, open calls readItems itself with the stored item.
        // A read from here would instead ask for item 0:0 and fall back to the first item.
        if (!m_loading)
            guarded(this, [&] { readItems(key); });
    });
}

void CashInput::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show loads, so showing the dialog again keeps what was typed.
    if (m_opened)
        return;
    m_opened = true;
    m_loading = true;
    // open can fail on the database; guarded reports it, and m_loading is cleared afterwards
    // either way.
    guarded(this, [this] { open(); });
    m_loading = false;
    dateBox->setFocus();
}

void CashInput::open() {
    m_modul.adolevel.requery(m_modul.Connection, QStringLiteral("select * from qrrootakuntansi order by kode"));
    if (m_header == 0) {
        dateBox->setValue(clock());
        // A new entry starts on the first account, or on none (-1) when the list is empty.
        accountBox->setCurrentIndex(accountBox->count() > 0 ? 0 : -1);
        descriptionBox->clear();
        amountBox->clear();
        // With no account the key is null, so readItems asks for account 0 and only the items of
        // no account are offered.
        readItems(accountBox->key());
        return;
    }
    const cash::Entry e = cash::loadEntry(m_modul.Connection, m_kind, m_header);
    dateBox->setValue(e.date);
    accountBox->setKey(e.account);
    descriptionBox->setPlainText(e.description);
    amountBox->setValue(double(e.amount));
    readItems(e.account, e.feeType, e.item);
}

void CashInput::readItems(const QVariant& account, qint64 feeType, qint64 item) {
    db::RunQuery(items, m_modul.Connection, kItems,
                 {{QStringLiteral("kode"), account.isNull() ? QVariant(0) : account}});
    // A new entry asks for "0:0"; when no row matches that key, the first item is chosen below.
    itemBox->setKey(itemKey(feeType, item));
    if (itemBox->currentIndex() < 0 && itemBox->count() > 0)
        itemBox->setCurrentIndex(0);
    // A single item offered is the one booked: nothing to choose.
    itemBox->setEnabled(itemBox->count() > 1);
}

cash::Entry CashInput::entry() const {
    cash::Entry e;
    e.header = m_header;
    e.date = dateBox->value();
    e.account = accountBox->key().toLongLong();
    // With no item chosen, feeType and item stay 0.
    const int row = itemBox->chosenRow();
    if (row >= 0) {
        e.feeType = items.index(row, items.record().indexOf(QStringLiteral("kodejenispembayaran"))).data().toLongLong();
        e.item = items.index(row, items.record().indexOf(QStringLiteral("kodeuraianpembayaran"))).data().toLongLong();
    }
    e.description = descriptionBox->toPlainText();
    // The box holds a double; llround makes whole rupiah, e.g. 2500.5 becomes 2501.
    e.amount = std::llround(amountBox->value());
    return e;
}

void CashInput::save() {
    // The amount booked is the one the box shows, read again now.
    if (!amountBox->bookedAmount(this))
        return;
    const cash::Entry e = entry();
    // The fields are checked only after the amount is confirmed, and the warning names the first
    // missing one.
    const QString missing = cash::missingInput(e);
    if (!missing.isEmpty()) {
        Dialogs::instance().warning(this, missing);
        return;
    }
    // guarded is true only when saveEntry returned without throwing. Then m_saved holds the header
    // key and the dialog is accepted; otherwise it stays open with the typed values.
    if (guarded(this, [&] { m_saved = cash::saveEntry(m_modul.Connection, m_kind, e, m_session.kodeuserlogin); }))
        accept();
}

void CashInput::keyPressEvent(QKeyEvent* event) {
    // Enter moves on from box to box and saves from the amount; Escape is "Batal".
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter in the amount box saves; in every other box it moves focus to the next one.
        if (focusWidget() == amountBox)
            save();
        else
            focusNextChild();
        return;
    }
    // Other keys keep the QDialog handling, under which Escape rejects.
    QDialog::keyPressEvent(event);
}
