/*
 * Stands in for a hardware modem. Connect takes its result from `answers` and, once connected,
 * polls the inbox folder every 500 ms. SendSMS checks the connection, `failNumbers` and
 * `failPartAfter`, counts the parts, records the message in `sent` and appends it to the log file.
 * Each incoming message, whether injected or read from a `*.json` file, is kept in m_messages
 * under a new location and emitted later from the event loop. AcknowledgeSMS deletes a stored
 * message and its file, or marks it held so that ReleaseHeldSMS hands it over again.
 */
#include "gateway/modem/simulatedmodem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

SimulatedModem::SimulatedModem(const QString& logFile, const QString& inboxFolder, QObject* parent)
    : Modem(parent), m_logFile(logFile), m_inboxFolder(inboxFolder) {
    // The timer is only configured here; Connect starts it.
    m_inboxPoll.setInterval(500);
    connect(&m_inboxPoll, &QTimer::timeout, this, &SimulatedModem::readInboxFolder);
}

int SimulatedModem::Connect() {
    // Connect returns 1 only when `answers` is true. Polling starts only if an inbox folder is
    // also set.
    m_connected = answers;
    if (m_connected && !m_inboxFolder.isEmpty())
        m_inboxPoll.start();
    setLastError(answers ? QString() : QStringLiteral("Modem tidak menjawab"));
    return answers ? 1 : 0;
}

int SimulatedModem::SendSMS(const QString& number, const QString& text) {
    // Cleared first, so every early failure reports 0 of 0 parts.
    setSendReport(0, 0);
    if (!m_connected) {
        setLastError(QStringLiteral("Modem Not Connect"));
        return 0;
    }
    // The number is trimmed before the lookup, so " 0812" matches an entry "0812".
    if (failNumbers.contains(number.trimmed())) {
        setLastError(QStringLiteral("Simulasi: pengiriman gagal"));
        return 0;
    }
    // Up to 160 characters is one part; longer text is split into parts of 153. For example, 161
    // chars gives (161+152)/153 = 2 parts and 307 chars gives 459/153 = 3 parts.
    const int parts = text.size() <= 160 ? 1 : int((text.size() + 152) / 153);
    // With failPartAfter = 2, a 3-part message reports 2 of 3 sent and names part 3 as failed. A
    // message with 2 or fewer parts goes through.
    if (failPartAfter > 0 && parts > failPartAfter) {
        setSendReport(failPartAfter, parts);
        setLastError(QStringLiteral("Simulasi: bagian %1 gagal").arg(failPartAfter + 1));
        return 0;
    }
    // The message is recorded and reported as fully sent before the log is opened. A log that
    // cannot be opened still leaves it in `sent`, but SendSMS returns 0.
    sent.append({number, text});
    setSendReport(parts, parts);
    if (!m_logFile.isEmpty()) {
        QFile log(m_logFile);
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
            setLastError(log.errorString());
            return 0;
        }
        const QJsonObject line{{QStringLiteral("to"), number}, {QStringLiteral("text"), text}};
        // Compact JSON plus a newline keeps each message on exactly one line of the log.
        log.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        log.flush();
    }
    setLastError(QString());
    return 1;
}

int SimulatedModem::SendUSSD(const QString& code) {
    if (!m_connected) {
        setLastError(QStringLiteral("Modem Not Connect"));
        return 0;
    }
    const QString answer = ussdAnswer.arg(code);
    // A zero-delay single shot emits the answer from the event loop, after SendUSSD has already
    // returned 1.
    QTimer::singleShot(0, this, [this, answer] { Q_EMIT OnNewUSSD(answer); });
    return 1;
}

void SimulatedModem::inject(const QString& number, const QString& text) {
    // Locations count up from 1 and are never reused, even after a message is erased.
    const int location = m_nextLocation++;
    m_messages.insert(location, {number, text, QString()});
    handOver(location);
}

void SimulatedModem::handOver(int location) {
    m_messages[location].held = false;
    // The time is taken when the message is handed over, not when the signal fires.
    const QString time = QDateTime::currentDateTime().toString(Qt::ISODate);
    QTimer::singleShot(0, this, [=, this] {
        // The message is looked up again when the timer fires. If it was acknowledged and erased
        // in the meantime, nothing is emitted.
        const auto it = m_messages.constFind(location);
        if (it != m_messages.cend())
            Q_EMIT OnNewSMSReceived(1, location, it->number, it->text, time, QString(), 0, 0);
    });
}

// An unknown location is ignored. A message that was not stored stays in the map, marked held. A
// stored one is erased and its inbox file removed, so onModem() drops by one.
void SimulatedModem::AcknowledgeSMS(int, int location, bool stored) {
    const auto it = m_messages.find(location);
    if (it == m_messages.end())
        return;
    if (!stored) {
        it->held = true;
        return;
    }
    if (!it->file.isEmpty())
        QFile::remove(it->file);
    m_messages.erase(it);
}

void SimulatedModem::ReleaseHeldSMS() {
    // handOver only clears the flag and schedules the signal, so the map is not changed while this
    // loop walks it.
    for (auto it = m_messages.begin(); it != m_messages.end(); ++it)
        if (it->held)
            handOver(it.key());
}

void SimulatedModem::readInboxFolder() {
    // Files of messages still in the map are skipped. Without this, a file waiting for its
    // acknowledgement would be handed over again on every 500 ms poll. Injected messages
    // contribute an empty path.
    QStringList known;
    for (const Incoming& m : std::as_const(m_messages))
        known << m.file;
    const QDir folder(m_inboxFolder);
    // Files are taken in name order, so they are handed over in that order.
    for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QString path = folder.absoluteFilePath(name);
        if (known.contains(path))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // An unreadable file, or one whose JSON has no "from", is skipped and tried again on the
        // next poll. A missing "text" becomes an empty string.
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        if (!o.contains(QStringLiteral("from")))
            continue;
        const int location = m_nextLocation++;
        m_messages.insert(
            location, {o.value(QStringLiteral("from")).toString(), o.value(QStringLiteral("text")).toString(), path});
        handOver(location);
    }
}
