/*
 * A dialog that sends a USSD code through the modem and shows the network's reply. send() checks
 * the code and the modem, asks the modem to dial it, then disables the buttons and starts a
 * single-shot timer. The reply arrives later through the modem's OnNewUSSD signal into answered(),
 * which stops the timer. If the timer fires first, timedOut() gives the buttons back with a
 * warning.
 */
#include "gateway/inbox/tfsmscheck.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "gateway/modem/modem.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lorvani {

Tfsmscheck::Tfsmscheck(Modem* modem, QWidget* parent)
    : QDialog(parent), codeBox(new QLineEdit(this)), answerBox(new QPlainTextEdit(this)), m_modem(modem) {
    setObjectName(QStringLiteral("fsmscheck"));
    setWindowTitle(QStringLiteral("SMS Check"));
    codeBox->setObjectName(QStringLiteral("kode"));
    codeBox->setPlaceholderText(QStringLiteral("*888#"));
    answerBox->setObjectName(QStringLiteral("pesan"));
    answerBox->setReadOnly(true);

    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("Kode :"), codeBox);
    rows->add(QStringLiteral("Pesan :"), answerBox);
    auto* buttons = new ButtonPanel(this);
    sendButton = buttons->addButton(QStringLiteral("btnkirim"), QStringLiteral("Kirim Pesan"));
    buttons->addStretch();
    okButton = buttons->addButton(QStringLiteral("btnok"), QStringLiteral("Ok"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new HeadingPanel(QStringLiteral("SMS Check"), QStringLiteral("Digunakan Untuk Check Pulsa"), this));
    layout->addWidget(rows);
    layout->addWidget(buttons);
    resize(480, 320);

    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &Tfsmscheck::timedOut);
    connect(codeBox, &QLineEdit::returnPressed, this, &Tfsmscheck::send);
    connect(sendButton, &QPushButton::clicked, this, &Tfsmscheck::send);
    connect(okButton, &QPushButton::clicked, this, &Tfsmscheck::ok);
    // With no modem there is no reply signal to listen to; send() then warns instead of dialling.
    if (m_modem)
        connect(m_modem, &Modem::OnNewUSSD, this, &Tfsmscheck::answered);
}

void Tfsmscheck::send() {
    const QString code = codeBox->text().trimmed();
    if (code.isEmpty()) {
        codeBox->setFocus();
        return;
    }
    // m_modem is a QPointer, so a modem destroyed after the dialog opened also lands here.
    if (!m_modem) {
        Dialogs::instance().warning(this, QStringLiteral("Modem belum terhubung.\r\nKode tidak dapat dikirim."));
        return;
    }
    answerBox->clear();
    if (m_modem->SendUSSD(code) < 1) {
        // Asked with mode 1; a modem class that does not override UssdFallback ignores it.
        m_modem->UssdFallback(1);
        // No request went out, so no answer is coming: say why at once instead of waiting.
        const QString why = m_modem->lastError();
        Dialogs::instance().warning(this, QStringLiteral("Kode tidak dapat dikirim ke modem.") +
                                              (why.isEmpty() ? QString() : QStringLiteral("\r\n") + why));
        return;
    }
    answerBox->setPlaceholderText(QStringLiteral("Menunggu jawaban..."));
    // Both buttons stay off until the reply or the timeout, so a second code cannot be sent and Ok
    // cannot close the dialog mid-wait.
    setWaiting(true);
    m_timeout.start(answerTimeoutMs);
}

void Tfsmscheck::answered(const QString& text) {
    // Any OnNewUSSD text is shown here, also one that comes when nothing was sent from this
    // dialog.
    m_timeout.stop();
    answerBox->setPlainText(text);
    setWaiting(false);
}

void Tfsmscheck::timedOut() {
    setWaiting(false);
    Dialogs::instance().warning(this, QStringLiteral("Tidak ada jawaban dari jaringan.\r\nCoba kirim lagi."));
}

void Tfsmscheck::setWaiting(bool waiting) {
    sendButton->setEnabled(!waiting);
    okButton->setEnabled(!waiting);
    if (!waiting)
        answerBox->setPlaceholderText(QString());
}

void Tfsmscheck::ok() {
    codeBox->clear();
    answerBox->clear();
    accept();
}

} // namespace lorvani
