#include "gateway/modem/simulatedmodem.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

SimulatedModem::SimulatedModem(const QString& logFile, QObject* parent) : Modem(parent), m_logFile(logFile) {}

int SimulatedModem::Connect() {
    m_connected = answers;
    setLastError(answers ? QString() : QStringLiteral("Modem tidak menjawab"));
    return answers ? 1 : 0;
}

int SimulatedModem::SendSMS(const QString& number, const QString& text) {
    if (!m_connected) {
        setLastError(QStringLiteral("Modem Not Connect"));
        return 0;
    }
    if (failNumbers.contains(number.trimmed())) {
        setLastError(QStringLiteral("Simulasi: pengiriman gagal"));
        return 0;
    }
    sent.append({number, text});
    if (!m_logFile.isEmpty()) {
        QFile log(m_logFile);
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
            setLastError(log.errorString());
            return 0;
        }
        const QJsonObject line{{QStringLiteral("to"), number}, {QStringLiteral("text"), text}};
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
    QTimer::singleShot(0, this, [this, answer] { Q_EMIT OnNewUSSD(answer); });
    return 1;
}

void SimulatedModem::inject(const QString& number, const QString& text) {
    const QString time = QDateTime::currentDateTime().toString(Qt::ISODate);
    QTimer::singleShot(0, this, [=, this] { Q_EMIT OnNewSMSReceived(1, 0, number, text, time, QString(), 0, 0); });
}
