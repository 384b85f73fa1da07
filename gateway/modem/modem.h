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

    QString lastError() const { return m_lastError; }
    // The serial port named by ConnectionParameter.
    QString portName() const { return ConnectionParameter.section(QLatin1Char(','), 0, 0).trimmed(); }

Q_SIGNALS:
    void OnNewSMSReceived(int folder, int location, const QString& number, const QString& text, const QString& time,
                          const QString& concatenatedInfo, int coding, int status);
    void OnNewUSSD(const QString& text);

protected:
    void setLastError(const QString& text) { m_lastError = text; }

private:
    QString m_lastError;
};
