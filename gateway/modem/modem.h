#pragma once

#include <QObject>
#include <QString>

// The gateway's GSM modem. The start-up sets the four properties in their order and calls Connect();
// afterwards SendSMS and SendUSSD may be called at any time, also when Connect failed (they fail then).
// Received messages and USSD answers arrive as signals on the thread that owns the modem (the UI thread).
// Calls that wait for the device keep the window's events running and are bounded in time.
class Modem : public QObject {
    Q_OBJECT
public:
    explicit Modem(QObject* parent = nullptr) : QObject(parent) {}

    int AutoDeleteNewSMS = 0;
    int ConnectionProtocol = 0;
    int ConnectionMode = 0;
    // "<port>, <baud>", e.g. "/dev/ttyUSB0, 115200".
    QString ConnectionParameter;

    // 1 when the modem answered, 0 otherwise (lastError() says why).
    virtual int Connect() = 0;
    // 1 when the modem took the message, 0 otherwise (lastError() holds the modem's error text).
    virtual int SendSMS(const QString& number, const QString& text) = 0;
    // 1 when the request went out; the network's answer comes later through OnNewUSSD.
    virtual int SendUSSD(const QString& code) = 0;
    // Asked for when SendUSSD failed; a modem without a second way of asking ignores it.
    virtual void UssdFallback(int mode) { Q_UNUSED(mode); }
    virtual void Disconnect() {}

    // The gateway's word on a message it was handed through OnNewSMSReceived: stored, it is removed from
    // the modem; not stored (the database is away), it stays on the modem and is not handed over again
    // until ReleaseHeldSMS(). Until that word comes, it is not handed over twice either.
    virtual void AcknowledgeSMS(int folder, int location, bool stored) {
        Q_UNUSED(folder);
        Q_UNUSED(location);
        Q_UNUSED(stored);
    }
    // The messages kept on the modem are handed over again (the database is back).
    virtual void ReleaseHeldSMS() {}

    // Longest wait for the network's answer to one part of a message; a part still on its way is not a
    // failure before this.
    int partTimeoutMs = 60000;
    // How the last SendSMS went: parts the modem took and parts in all; unknown when its answer never came
    // (some parts may have gone).
    int lastPartsSent() const { return m_partsSent; }
    int lastParts() const { return m_parts; }
    bool lastOutcomeUnknown() const { return m_unknown; }

    QString lastError() const { return m_lastError; }
    // The serial port named by ConnectionParameter.
    QString portName() const { return ConnectionParameter.section(QLatin1Char(','), 0, 0).trimmed(); }

Q_SIGNALS:
    void OnNewSMSReceived(int folder, int location, const QString& number, const QString& text, const QString& time,
                          const QString& concatenatedInfo, int coding, int status);
    void OnNewUSSD(const QString& text);

protected:
    void setLastError(const QString& text) { m_lastError = text; }
    void setSendReport(int partsSent, int parts, bool unknown = false) {
        m_partsSent = partsSent;
        m_parts = parts;
        m_unknown = unknown;
    }

private:
    QString m_lastError;
    int m_partsSent = 0;
    int m_parts = 0;
    bool m_unknown = false;
};
