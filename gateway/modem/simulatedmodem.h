#pragma once

#include "gateway/modem/modem.h"

#include <QList>
#include <QStringList>

// A modem without hardware, for the demo and the tests: it keeps what it was asked to send and, when a
// log file is set, appends each message to it as one line of JSON ({"to": ..., "text": ...}), so that a
// person or a script can watch what would have gone out. Incoming messages are injected.
class SimulatedModem : public Modem {
    Q_OBJECT
public:
    explicit SimulatedModem(const QString& logFile = QString(), QObject* parent = nullptr);

    struct Sent {
        QString number;
        QString text;
    };
    QList<Sent> sent;
    // Connect() fails while this is false (a modem that does not answer).
    bool answers = true;
    // Numbers it fails to send to, as a modem with no credit or a refused number would.
    QStringList failNumbers;
    // What the network answers to a USSD request; "%1" is the code.
    QString ussdAnswer = QStringLiteral("Sisa pulsa Anda Rp10.000 (%1)");

    int Connect() override;
    int SendSMS(const QString& number, const QString& text) override;
    int SendUSSD(const QString& code) override;

    // A message arriving from the network, delivered like a real one (from the event loop).
    void inject(const QString& number, const QString& text);

private:
    QString m_logFile;
    bool m_connected = false;
};
