#pragma once

#include "common/relay/relaymessage.h"
#include "database/database.h"
#include "gateway/gatewayconfig.h"
#include "gateway/modem/modem.h"
#include "gateway/outbox/outbox.h"
#include "gateway/relay/relayserver.h"
#include "gateway/relay/relayspool.h"

#include <QDateTime>
#include <QHash>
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
    // False: a one-off run beside the running gateway: no relay server, and the outbox is left to the
    // running gateway but for what the run sends itself.
    bool relayEnabled = true;
    // The outbox row of the last auto-reply handleIncoming queued (0: none).
    qint64 lastReplyKey = 0;
    // Makes the modem the configuration names; tests put in their own.
    ModemFactory modemFactory;
    // Notices kept while the database is away (config/relay-spool.jsonl).
    RelaySpool spool;
    // Tries to open the database again after it was lost: 1 s, doubling up to 30 s.
    QTimer reconnectTimer;
    int reconnectDelayMs = 1000;
    bool databaseLost() const { return m_lost; }

    // The school's name that signs the payment SMS (read afresh, the last one known when the database
    // cannot answer).
    QString schoolName();
    // A message the modem received: stored, answered when it is a keyword, and the answer sent. False when
    // it could not be stored (it stays on the modem then).
    bool handleIncoming(const QString& number, const QString& text);
    // Sends the outbox soon (from the event loop), e.g. after queueing.
    void workOutbox();
    // Handles one piece the relay server cut: a whole notice to a current student's guardian is queued as
    // SMS (kept in the spool while the database is away), anything else refused with a line.
    void handleRelay(const QByteArray& message, const QString& peer);
    // True when the number is, normalised, the registered guardian number of a current student named so.
    static bool isGuardian(db::Database& database, const QString& name, const QString& number);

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
    // The database connection was lost (true) or is back (false).
    void databaseStatusChanged(bool lost);
    // A line for the relay panel about bytes that were not a notice or a refused connection.
    void relayProblem(const QString& line);

private:
    // Opens the connection with the configuration's values; throws db::Error.
    void openDatabase();
    void onConnectionLost();
    void tryReconnect();
    // After each connect: old waiting rows held, spooled notices queued, the outbox worked.
    void afterConnect();
    void flushSpool();
    // The relay listens only while a notice can be queued or kept: a desk must not hear "SMS Terkirim"
    // for a notice that would be lost.
    void updateRelayListening();
    bool queueNotice(const QByteArray& message, const QString& peer, bool announce);
    void setModemStatus(const QString& text);
    void setRelayStatus(const QString& text);
    void openModem();
    void startRelay();
    QString m_schoolName;
    bool m_lost = false;
    bool m_relayWanted = false;
    QHash<QString, QDateTime> m_limitNoted;
};
