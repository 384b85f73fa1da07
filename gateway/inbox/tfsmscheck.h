#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>

class Modem;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lorvani {

// "SMS Check": a USSD code (such as the balance query) sent through the modem; the network's answer is
// shown when it comes. A modem that refuses the code or a network that does not answer in time is said so.
class Tfsmscheck : public QDialog {
    Q_OBJECT
public:
    // modem: the gateway's modem, may be null when none was opened.
    explicit Tfsmscheck(Modem* modem, QWidget* parent = nullptr);

    QLineEdit* codeBox;
    QPlainTextEdit* answerBox;
    QPushButton* sendButton;
    QPushButton* okButton;
    // How long an answer is waited for before the buttons come back.
    int answerTimeoutMs = 30000;

    void send();
    void ok();

private:
    void answered(const QString& text);
    void timedOut();
    void setWaiting(bool waiting);

    QPointer<Modem> m_modem;
    QTimer m_timeout;
};

} // namespace lorvani
