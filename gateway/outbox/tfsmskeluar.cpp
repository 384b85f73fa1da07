/*
 * Lists outbox rows from the chosen dates and status into `rows`, which the grid shows. Any filter
 * change reloads the list. "Kirim Ulang" and "Hentikan" act on the current row through
 * outbox::resend and outbox::stop, then reload and select the same row index again. Which buttons
 * are enabled follows the current row's status.
 */
#include "gateway/outbox/tfsmskeluar.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/inputboxes.h"
#include "database/queries.h"
#include "gateway/outbox/outbox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lorvani {

Tfsmskeluar::Tfsmskeluar(db::Database& database, OutboxSender* sender, QWidget* parent)
    : QDialog(parent), fromBox(new DateBox(this)), toBox(new DateBox(this)), statusBox(new QComboBox(this)),
      grid(new DataGrid(this)), resendButton(new QPushButton(QStringLiteral("Kirim Ulang"), this)),
      stopButton(new QPushButton(QStringLiteral("Hentikan"), this)),
      closeButton(new QPushButton(QStringLiteral("Tutup"), this)), m_db(database), m_sender(sender) {
    setObjectName(QStringLiteral("Tfsmskeluar"));
    setWindowTitle(QStringLiteral("SMS Keluar"));
    resize(980, 560);
    fromBox->setObjectName(QStringLiteral("tgl1"));
    toBox->setObjectName(QStringLiteral("tgl2"));
    fromBox->setValue(QDate::currentDate());
    toBox->setValue(QDate::currentDate());
    statusBox->setObjectName(QStringLiteral("cbstatus"));
    // Index 0 stands for all statuses, and reload treats it as no filter. The other entries are
    // the exact status strings stored in the table.
    statusBox->addItems({QStringLiteral("SEMUA"), outbox::kWaiting, outbox::kSent, outbox::kFailed, outbox::kStopped,
                         outbox::kPartial, outbox::kHeld});
    grid->setObjectName(QStringLiteral("cxGridsmskeluar"));
    grid->setColumns({GridColumn::text(QStringLiteral("Waktu"), QStringLiteral("waktu"), 130),
                      GridColumn::text(QStringLiteral("No. HP"), QStringLiteral("nohp"), 110),
                      GridColumn::text(QStringLiteral("Pesan"), QStringLiteral("isipesan"), 300),
                      GridColumn::text(QStringLiteral("Sumber"), QStringLiteral("sumber"), 80),
                      GridColumn::text(QStringLiteral("Status"), QStringLiteral("status"), 90),
                      GridColumn::number(QStringLiteral("Percobaan"), QStringLiteral("percobaan"), 70),
                      GridColumn::text(QStringLiteral("Keterangan"), QStringLiteral("keterangan"), 200)});
    grid->setModel(&rows);
    resendButton->setObjectName(QStringLiteral("btnkirimulang"));
    stopButton->setObjectName(QStringLiteral("btnhentikan"));
    closeButton->setObjectName(QStringLiteral("btntutup"));

    auto* filter = new FormRows(this);
    filter->add(QStringLiteral("Dari Tanggal :"), fromBox);
    filter->add(QStringLiteral("Sampai Tanggal :"), toBox);
    filter->add(QStringLiteral("Status :"), statusBox);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(resendButton);
    buttons->addWidget(stopButton);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filter);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);

    // These connections are made after the initial setValue calls, so those do not reload; the one
    // explicit reload below fills the list.
    connect(fromBox, &QDateEdit::dateChanged, this, &Tfsmskeluar::reload);
    connect(toBox, &QDateEdit::dateChanged, this, &Tfsmskeluar::reload);
    connect(statusBox, &QComboBox::currentIndexChanged, this, &Tfsmskeluar::reload);
    connect(resendButton, &QPushButton::clicked, this, &Tfsmskeluar::resend);
    connect(stopButton, &QPushButton::clicked, this, &Tfsmskeluar::stop);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    reload();
}

void Tfsmskeluar::reload() {
    guarded(this, [this] {
        // At index 0 the status is empty, so :all is true and :status is not compared.
        const QString status = statusBox->currentIndex() == 0 ? QString() : statusBox->currentText();
        // Rows are taken from the start of the first date to the start of the day after the last
        // one, so the last date counts in full. For example, today to today lists all of today.
        db::RunQueryDates(
            rows, m_db,
            QStringLiteral("select kode, to_char(waktu, 'DD/MM/YYYY HH24:MI:SS') as waktu, nohp, isipesan, sumber, "
                           "status, percobaan, case when status='TERKIRIM' then 'Terkirim ' || "
                           "to_char(waktukirim, 'DD/MM/YYYY HH24:MI:SS') else coalesce(galat, '') end as keterangan "
                           "from public.tsmskeluar where ((waktu >= :tgl1 and waktu < cast(:tgl2 as date) + 1) "
                           // Held messages wait for a decision, whatever their day.
                           "or status = 'DITAHAN') and (:all or status = :status) order by kode"),
            fromBox->value(), toBox->value(),
            {{QStringLiteral("all"), status.isEmpty()}, {QStringLiteral("status"), status}});
    });
    // The selection model exists only once the grid has a model, so it is connected after the
    // query. UniqueConnection keeps repeated reloads from adding duplicate connections.
    if (grid->view()->selectionModel())
        connect(grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &Tfsmskeluar::updateButtons, Qt::UniqueConnection);
    updateButtons();
}

void Tfsmskeluar::updateButtons() {
    // An empty status, as with no current row, enables neither button.
    const QString status = grid->value(QStringLiteral("status")).toString();
    resendButton->setEnabled(status == outbox::kFailed || status == outbox::kStopped || status == outbox::kPartial ||
                             status == outbox::kHeld);
    // Stop can be enabled for a row another gateway is sending. outbox::stop then returns false
    // and the user gets a message.
    stopButton->setEnabled(status == outbox::kWaiting || status == outbox::kHeld);
}

void Tfsmskeluar::resend() {
    const QVariant key = grid->value(QStringLiteral("kode"));
    // A null key means there is no row to act on.
    if (key.isNull())
        return;
    // Part of it reached the parent already; sending it whole again is the user's decision.
    if (grid->value(QStringLiteral("status")).toString() == outbox::kPartial &&
        !Dialogs::instance().confirm(this,
                                     QStringLiteral("Sebagian pesan ini sudah terkirim.\nKirim ulang seluruhnya?")))
        return;
    bool done = false;
    // When guarded returns false, the dialog returns without reloading.
    if (!guarded(this, [&] { done = outbox::resend(m_db, key.toLongLong()); }))
        return;
    // False means the row's status changed since it was listed.
    if (!done)
        Dialogs::instance().information(this, QStringLiteral("Pesan ini tidak gagal, dihentikan atau ditahan."));
    else if (m_sender)
        m_sender->work();
    // The selection is restored by row index, which points to the same message only while the
    // order by kode is unchanged.
    const int row = grid->currentRow();
    reload();
    grid->setCurrentRow(row);
}

void Tfsmskeluar::stop() {
    const QVariant key = grid->value(QStringLiteral("kode"));
    if (key.isNull())
        return;
    bool done = false;
    if (!guarded(this, [&] { done = outbox::stop(m_db, key.toLongLong()); }))
        return;
    if (!done)
        Dialogs::instance().information(this, QStringLiteral("Pesan ini tidak lagi menunggu."));
    const int row = grid->currentRow();
    reload();
    grid->setCurrentRow(row);
}

} // namespace lorvani
