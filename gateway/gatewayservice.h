#pragma once

#include "common/relay/relaymessage.h"
#include "database/database.h"
#include "gateway/gatewayconfig.h"
#include "gateway/modem/modem.h"
#include "gateway/outbox/outbox.h"
#include "gateway/relay/relayserver.h"

#include <QObject>
#include <QSqlRecord>
#include <QTimer>
#include <functional>
#include <memory>

// What the gateway does from start-up without anybody logged in, with or without a window: connect to
// the database, open the modem, listen for the payment desks and send the SMS of each notice. The window
// and the headless service show its warnings and events in their own way.
class GatewayService : public QObject {
    Q_OBJECT
public:
    enum class State { NotConfigured, NotConnected, Connected };
    using ModemFactory = std::function<Modem*(const GatewayConfig&)>;

    explicit GatewayService(const QString& programFolder, QObject* parent = nullptr);
    ~GatewayService() override;

    // Reads config.ini; false when there is none or it cannot be read (then with a warning).
    bool ReadConfig();
    // Writes the four connection keys; false with a warning when it cannot.
    bool WriteConfig(const GatewayConfig& values);
    // Opens the database with the configuration's values; false with the "Peringatan !" warning.
    bool ConnectDB();
    // Asks the server; false (and "Koneksi Database Terputus" in the log) when the connection is gone.
    bool IsConnected();
    // The whole start: configuration, database, modem, relay server.
    State Reconnect();

    const QString programFolder;
    GatewayConfig config;
    db::Database Connection;
    std::unique_ptr<Modem> modem;
    RelayServer relayServer;
    QSqlRecord identity; // tidentitas, kode 1
    QSqlRecord hardware; // tsethardware, kode 1
    QString modemStatus;
    QString relayStatus;
    // Connected as a database superuser (an older set-up with "postgres"): the window and the log say so.
    bool superuser = false;
    // Sends what waits in tsmskeluar; worked at once after each queueing and every few seconds for
    // retries and rows queued by another program.
    OutboxSender outboxSender;
    QTimer outboxTimer;
    // False: Reconnect starts no relay server (a one-off run beside the running gateway).
    bool relayEnabled = true;
    // Makes the modem the configuration names; tests put in their own.
    ModemFactory modemFactory;

    // The school's name that signs the payment SMS (read afresh, the last one known when the database
    // cannot answer).
    QString schoolName();
    // A message the modem received: stored, answered when it is a keyword, and the answer sent.
    void handleIncoming(const QString& number, const QString& text);
    // Sends the outbox soon (from the event loop), e.g. after queueing.
    void workOutbox();
    // Handles one piece the relay server cut: a whole notice is queued as SMS, anything else dropped.
    void handleRelay(const QByteArray& message, const QString& peer);

    static Modem* defaultModem(const GatewayConfig& config);

Q_SIGNALS:
    // A message for the user ("Peringatan !..."); the window shows it in a box.
    void warning(const QString& text);
    // One line of what happened, for the log.
    void event(const QString& line);
    void modemStatusChanged(const QString& text);
    void relayStatusChanged(const QString& text);
    // A notice received and the SMS queued for it (queued false: the database refused it, problem says why).
    void notice(const QByteArray& raw, const relay::Parsed& parsed, const QString& sms, bool queued,
                const QString& problem);
    // A received message was stored (reply empty: not answered).
    void received(const QString& number, const QString& text, const QString& reply);
    // A line for the relay panel about bytes that were not a notice or a refused connection.
    void relayProblem(const QString& line);

private:
    void setModemStatus(const QString& text);
    void setRelayStatus(const QString& text);
    void openModem();
    void startRelay();
    QString m_schoolName;
};
