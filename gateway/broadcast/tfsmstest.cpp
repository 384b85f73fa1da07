/*
 * A test dialog that puts one message into the outbox with outbox::queue and kind kTest. When a
 * sender is present, it asks the sender to work, then reads the new tsmskeluar row back to show
 * its status, attempt count and error. The result box shows the row as it stands right after
 * work() returns. Both boxes are trimmed, and an empty one only gets the focus.
 */
#include "gateway/broadcast/tfsmstest.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "database/queries.h"
#include "gateway/outbox/outbox.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace lorvani {

Tfsmstest::Tfsmstest(db::Database& database, OutboxSender* sender, QWidget* parent)
    : QDialog(parent), numberBox(new QLineEdit(this)), messageBox(new QPlainTextEdit(this)),
      resultBox(new QLineEdit(this)), sendButton(new QPushButton(QStringLiteral("Kirim SMS"), this)),
      closeButton(new QPushButton(QStringLiteral("Keluar"), this)), m_db(database), m_sender(sender) {
    setObjectName(QStringLiteral("fsmstest"));
    setWindowTitle(QStringLiteral("SMS Test"));
    numberBox->setObjectName(QStringLiteral("nohp"));
    numberBox->setPlaceholderText(QStringLiteral("08..."));
    messageBox->setObjectName(QStringLiteral("pesan"));
    resultBox->setObjectName(QStringLiteral("hasil"));
    resultBox->setReadOnly(true);
    sendButton->setObjectName(QStringLiteral("btnkirim"));
    closeButton->setObjectName(QStringLiteral("btnkeluar"));

    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("No. HP :"), numberBox);
    rows->add(QStringLiteral("Pesan :"), messageBox);
    rows->add(QStringLiteral("Hasil :"), resultBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sendButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new HeadingPanel(QStringLiteral("SMS Test"), QStringLiteral("Digunakan Untuk Test SMS"), this));
    layout->addWidget(rows);
    layout->addLayout(buttons);
    connect(sendButton, &QPushButton::clicked, this, &Tfsmstest::send);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(480, 320);
}

void Tfsmstest::send() {
    const QString number = numberBox->text().trimmed();
    const QString text = messageBox->toPlainText().trimmed();
    // The number is checked first and its form is not checked here, so an odd number is still
    // queued.
    if (number.isEmpty()) {
        numberBox->setFocus();
        return;
    }
    if (text.isEmpty()) {
        messageBox->setFocus();
        return;
    }
    qint64 key = 0;
    // queue gives back the new outbox row's key, which is used below to read the outcome. If
    // queuing fails, the result box keeps its old text.
    if (!guarded(this, [&] { key = outbox::queue(m_db, outbox::kTest, number, text); }))
        return;
    resultBox->setText(QStringLiteral("Menunggu..."));
    // With no sender the message is only queued, and the status read below is the one it was
    // queued with.
    if (m_sender)
        m_sender->work();
    guarded(this, [&] {
        // QList::value(0) gives an empty record when no row comes back, so the status and error
        // read as empty strings.
        const QSqlRecord r = db::queryRows(m_db,
                                           QStringLiteral("select status, percobaan, coalesce(galat, '') from "
                                                          "public.tsmskeluar where kode=:k"),
                                           {{QStringLiteral("k"), key}})
                                 .value(0);
        const QString status = r.value(0).toString();
        const QString error = r.value(2).toString();
        // Three outcomes: sent; waiting after a failed try, shown with the attempt count and error
        // (for example attempt 2 with error x gives "MENUNGGU (percobaan 2 gagal: x)"); anything
        // else shows the status, with the error added when there is one.
        if (status == outbox::kSent)
            resultBox->setText(QStringLiteral("TERKIRIM"));
        else if (status == outbox::kWaiting && !error.isEmpty())
            resultBox->setText(QStringLiteral("MENUNGGU (percobaan %1 gagal: %2)").arg(r.value(1).toString(), error));
        else
            resultBox->setText(error.isEmpty() ? status : status + QStringLiteral(": ") + error);
    });
}

} // namespace lorvani
