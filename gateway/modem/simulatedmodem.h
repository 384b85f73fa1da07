#pragma once

#include "gateway/modem/modem.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QTimer>

// A modem without hardware, for the demo and the tests: it keeps what it was asked to send and, when a
// log file is set, appends each message to it as one line of JSON ({"to": ..., "text": ...}), so that a
// person or a script can watch what would have gone out. Incoming messages are injected, or read from an
// inbox folder (one JSON file {"from": ..., "text": ...} each); a message stays "on the modem" (its file
// stays) until the gateway has stored it.
class SimulatedModem : public Modem {
    Q_OBJECT
public:
    explicit SimulatedModem(const QString& logFile = QString(), const QString& inboxFolder = QString(),
                            QObject* parent = nullptr);

    struct Sent {
        QString number;
        QString text;
    };
    QList<Sent> sent;
    // Connect() fails while this is false (a modem that does not answer).
    bool answers = true;
    // Numbers it fails to send to, as a modem with no credit or a refused number would.
    QStringList failNumbers;
    // Takes only this many parts of a longer message and fails the next, as a network refusing a later
    // part would (0: every part goes).
    int failPartAfter = 0;
    // What the network answers to a USSD request; "%1" is the code.
    QString ussdAnswer = QStringLiteral("Sisa pulsa Anda Rp10.000 (%1)");

    int Connect() override;
    int SendSMS(const QString& number, const QString& text) override;
    int SendUSSD(const QString& code) override;
    void AcknowledgeSMS(int folder, int location, bool stored) override;
    void ReleaseHeldSMS() override;

    // A message arriving from the network, delivered like a real one (from the event loop).
    void inject(const QString& number, const QString& text);
    // Messages still on the modem (handed over and not yet stored, or held).
    int onModem() const { return int(m_messages.size()); }

private:
    struct Incoming {
        QString number;
        QString text;
        QString file;
        bool held = false;
    };
    void handOver(int location);
    void readInboxFolder();

    QString m_logFile;
    QString m_inboxFolder;
    QTimer m_inboxPoll;
    bool m_connected = false;
    QMap<int, Incoming> m_messages;
    int m_nextLocation = 1;
};
