/*
 * A dialog of its own, not a BroadcastWindow, that sends a typed notice to the active staff. The
 * grid lists tguru rows through kActiveStaff, and ticking "Kirim" writes iskirim to the table at
 * once through toggle. send() reads the ticked numbers from the database rather than from the
 * grid, so the stored ticks decide who is told. It then hands the messages to the BatchSender,
 * whose progress label and stop button sit at the start of the button row.
 */
#include "gateway/broadcast/tfinfokeguru.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "database/queries.h"
#include "gateway/broadcast/batchsender.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lorvani {

namespace {
// Staff who have left are not told; the placeholder row 0 is nobody.
const QString kActiveStaff = QStringLiteral("from public.tguru where kode<>0 and isaktif and not ismutasi");
} // namespace

Tfinfokeguru::Tfinfokeguru(db::Database& database, OutboxSender* sender, QWidget* parent)
    : QDialog(parent), infoBox(new QPlainTextEdit(this)), grid(new DataGrid(this)),
      showButton(new QPushButton(QStringLiteral("Tampilkan"), this)),
      sendButton(new QPushButton(QStringLiteral("Kirim SMS"), this)),
      closeButton(new QPushButton(QStringLiteral("Keluar"), this)), batch(new BatchSender(database, sender, this)),
      m_db(database) {
    setObjectName(QStringLiteral("finfokeguru"));
    setWindowTitle(QStringLiteral("Info Ke Guru"));
    infoBox->setObjectName(QStringLiteral("info"));
    grid->setObjectName(QStringLiteral("cxGridguru"));
    grid->setColumns({GridColumn::text(QStringLiteral("NIP"), QStringLiteral("nip"), 120),
                      GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 220),
                      GridColumn::text(QStringLiteral("No. HP"), QStringLiteral("nohp"), 120),
                      GridColumn::tick(QStringLiteral("Kirim"), QStringLiteral("iskirim"), 50)});
    grid->setModel(&staff);
    // Each tick is stored at once; the handler hands guarded's result back to the grid.
    grid->setTickHandler(QStringLiteral("iskirim"), [this](int row, bool value) { return toggle(row, value); });

    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("Info :"), infoBox);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(batch->progressLabel, 1);
    buttons->addWidget(batch->stopButton);
    buttons->addWidget(showButton);
    buttons->addWidget(sendButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new HeadingPanel(QStringLiteral("Info Ke Guru"),
                                       QStringLiteral("Digunakan Untuk Pemberitahuan Ke Guru"), this));
    layout->addWidget(rows);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    connect(showButton, &QPushButton::clicked, this, &Tfinfokeguru::reload);
    connect(sendButton, &QPushButton::clicked, this, &Tfinfokeguru::send);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 520);
    // Listed at once, so the stored ticks show as soon as the window opens.
    reload();
}

void Tfinfokeguru::reload() {
    guarded(this, [this] {
        // Ordered by name, then by kode, so staff who share a name keep a steady order.
        db::RunQuery(staff, m_db,
                     QStringLiteral("select kode, nip, nama, nohp, iskirim ") + kActiveStaff +
                         QStringLiteral(" order by nama, kode"));
    });
}

bool Tfinfokeguru::toggle(int row, bool value) {
    // The key is read from the grid row before the update runs; the update matches on kode, not on
    // the row's position.
    const QVariant key = grid->value(row, QStringLiteral("kode"));
    return guarded(this, [&] {
        db::RunCommand(m_db, QStringLiteral("update public.tguru set iskirim=:v where kode=:k"),
                       {{QStringLiteral("v"), value}, {QStringLiteral("k"), key}});
    });
}

void Tfinfokeguru::send() {
    const QString text = infoBox->toPlainText().trimmed();
    if (text.isEmpty()) {
        // With no text the user is told, the box gets the focus, and nothing is queued.
        Dialogs::instance().information(this, QStringLiteral("Ketikan Dahulu Isi Pesan,\r\nYang Akan Dikirim Ke Guru"));
        infoBox->setFocus();
        return;
    }
    QList<outbox::Message> messages;
    // If the query fails, send stops here and none of the messages gathered so far are sent.
    if (!guarded(this, [&] {
            // This uses the same active-staff filter as the list, plus the stored iskirim tick. A
            // null nohp becomes an empty number rather than being skipped.
            for (const QSqlRecord& r : db::queryRows(m_db, QStringLiteral("select nohp ") + kActiveStaff +
                                                               QStringLiteral(" and iskirim order by nama, kode")))
                messages.append({r.value(0).toString(), text});
        }))
        return;
    // When nobody is ticked the user is told why, so no empty batch is started.
    if (messages.isEmpty()) {
        Dialogs::instance().information(this, QStringLiteral("Tidak ada guru yang dipilih untuk dikirimi SMS."));
        return;
    }
    batch->send(messages);
}

} // namespace lorvani
