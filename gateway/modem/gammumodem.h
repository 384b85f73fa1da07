#pragma once

#include "gateway/modem/modem.h"

#include <QThread>
#include <functional>

class GammuWorker;

// The GSM modem through libgammu's AT driver on the serial port of ConnectionParameter. Every gammu call
// runs on a thread of the modem's own, so a modem that hangs never stops the window; the caller waits for
// the answer with the window's events running, at most `timeoutMs`. Received messages and USSD answers are
// polled there and handed over as signals.
class GammuModem : public Modem {
    Q_OBJECT
public:
    explicit GammuModem(QObject* parent = nullptr);
    ~GammuModem() override;

    int Connect() override;
    int SendSMS(const QString& number, const QString& text) override;
    int SendUSSD(const QString& code) override;
    void Disconnect() override;
    void AcknowledgeSMS(int folder, int location, bool stored) override;
    void ReleaseHeldSMS() override;

    // Longest wait for one call but sending (which waits per part); gammu takes some seconds to open a modem.
    int timeoutMs = 30000;
    // How often the modem is asked for new messages.
    int pollMs = 2000;

private:
    friend class GammuWorker;
    // Runs the job on the modem's thread and waits for its result; 0 with "Modem tidak menjawab" when it
    // does not come in time.
    int call(const std::function<int(GammuWorker&, QString& error)>& job, int waitMs = -1);

    QThread m_thread;
    GammuWorker* m_worker;
    // The last call's answer came in time.
    bool m_answered = false;
};
