/*
 * Runs the gateway: reads the configuration, opens the database, the modem and the relay server,
 * and moves messages between them. A relay notice is parsed, checked against the guardians'
 * numbers and queued in the outbox; while the database is lost it is written to a spool file
 * instead, and all spooled notices are queued in one transaction once the connection is back. An
 * incoming SMS is stored through inbox::receive, and the modem is told whether it was stored. A
 * lost connection sets m_lost and starts reconnect attempts with a growing delay. Reconnect is the
 * full start: ReadConfig, ConnectDB, the identity and hardware rows, openModem, startRelay, then
 * afterConnect.
 */
#include "gateway/gatewayservice.h"
#include "database/dberror.h"
#include "database/inifile.h"
#include "database/queries.h"
#include "database/roles.h"
#include "gateway/inbox/autoreply.h"
#include "gateway/inbox/inbox.h"
#include "gateway/modem/gammumodem.h"
#include "gateway/modem/simulatedmodem.h"

#include <QDir>
#include <algorithm>

namespace {
// Prefix of every warning that ReadConfig, WriteConfig, ConnectDB and Reconnect emit.
const QString kWarning = QStringLiteral("Peringatan !\n");
}

GatewayService::GatewayService(const QString& folder, QObject* parent)
    : QObject(parent), programFolder(folder), Connection(QStringLiteral("lorvani")),
      outboxSender(Connection, [this] { return modem.get(); }), modemFactory(&defaultModem) {
    connect(&outboxSender, &OutboxSender::event, this, &GatewayService::event);
    // Every 3 seconds the outbox is worked, but only while the connection is open and the relay is
    // enabled, the same test as workOutbox.
    outboxTimer.setInterval(3000);
    connect(&outboxTimer, &QTimer::timeout, this, [this] {
        if (Connection.isOpen() && relayEnabled)
            outboxSender.work();
    });
    connect(&relayServer, &RelayServer::received, this, &GatewayService::handleRelay);
    connect(&relayServer, &RelayServer::dropped, this, [this](const QByteArray& bytes, const QString& peer) {
        const QString line =
            QStringLiteral("Data dari %1 bukan pesan pembayaran, dibuang (%2 byte)").arg(peer).arg(bytes.size());
        Q_EMIT relayProblem(line);
        Q_EMIT event(line);
    });
    connect(&relayServer, &RelayServer::refused, this, [this](const QString& peer, const QString& reason) {
        const QString line = peer.isEmpty() ? QStringLiteral("Server SMS: ") + reason
                                            : QStringLiteral("Koneksi dari %1 ditolak (%2)").arg(peer, reason);
        Q_EMIT relayProblem(line);
        Q_EMIT event(line);
    });
    // Example: a refusal noted for a peer at 10:00:00 hides one at 10:00:45; the next one from
    // 10:01:00 on is logged and becomes the new mark. The messages themselves are dropped either
    // way.
    connect(&relayServer, &RelayServer::limited, this, [this](const QByteArray&, const QString& peer) {
        // One line a minute per address: a flood must not flood the log as well.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime last = m_limitNoted.value(peer);
        if (last.isValid() && last.secsTo(now) < 60)
            return;
        m_limitNoted.insert(peer, now);
        const QString line =
            QStringLiteral("Pesan dari %1 melebihi %2 pesan per menit, dibuang").arg(peer).arg(relayServer.perMinute);
        Q_EMIT relayProblem(line);
        Q_EMIT event(line);
    });
    // Any statement that finds the connection dead, or the outbox's periodic look, lands here.
    connect(&Connection, &db::Database::connectionLost, this, &GatewayService::onConnectionLost);
    // Single-shot, so each failed attempt schedules the next one with its own, longer delay.
    reconnectTimer.setSingleShot(true);
    connect(&reconnectTimer, &QTimer::timeout, this, &GatewayService::tryReconnect);
}

GatewayService::~GatewayService() {
    // The timers stop before the server closes and the modem disconnects, so no timeout works the
    // outbox or reconnects during teardown.
    outboxTimer.stop();
    reconnectTimer.stop();
    relayServer.close();
    if (modem)
        modem->Disconnect();
}

// Any name but "simulated" gives a Gammu modem; ReadConfig has already refused names other than
// these two. The caller takes ownership of the new modem.
Modem* GatewayService::defaultModem(const GatewayConfig& config) {
    if (config.modem == QLatin1String("simulated"))
        return new SimulatedModem(config.simlog, config.siminbox);
    return new GammuModem;
}

// Configuration errors are thrown as db::Error and caught below, so a bad value gives a warning
// and false, just as a missing file gives false without one. An empty relayallow falls back to
// AllowList::defaultText.
bool GatewayService::ReadConfig() {
    try {
        if (!config.read(programFolder))
            return false;
        QString bad;
        if (!relayServer.allowList.parse(config.relayallow.isEmpty() ? AllowList::defaultText : config.relayallow,
                                         &bad))
            throw db::Error(QStringLiteral("relayallow: '%1' bukan alamat atau jaringan.").arg(bad));
        if (config.modem != QLatin1String("gammu") && config.modem != QLatin1String("simulated"))
            throw db::Error(QStringLiteral("modem=%1 tidak dikenal (gammu atau simulated).").arg(config.modem));
        if (!config.simlog.isEmpty())
            config.simlog = QDir(programFolder).absoluteFilePath(config.simlog);
        if (!config.siminbox.isEmpty())
            config.siminbox = QDir(programFolder).absoluteFilePath(config.siminbox);
        relayServer.perMinute = config.relayPerMinute;
        relayServer.maxConnections = config.relayConnections;
        // Seconds to milliseconds: the default 60 becomes 60000.
        relayServer.idleMs = config.relayIdleSeconds * 1000;
        spool.setPath(QDir(programFolder).filePath(QStringLiteral("config/relay-spool.jsonl")));
        return true;
    } catch (const db::Error& e) {
        Q_EMIT warning(kWarning + e.message());
        return false;
    }
}

bool GatewayService::WriteConfig(const GatewayConfig& values) {
    try {
        values.write(programFolder);
        return true;
    } catch (const db::Error& e) {
        Q_EMIT warning(kWarning + e.message());
        return false;
    }
}

// Throws db::Error when a step fails; superuser is cleared first, so a failure leaves it false.
// set_config with false sets application_name for the whole session, not just the current
// transaction.
void GatewayService::openDatabase() {
    Connection.close();
    superuser = false;
    db::ConnectionSettings settings;
    settings.host = config.host.trimmed();
    settings.port = db::portNumber(config.port);
    settings.database = config.dbfile.trimmed();
    settings.user = config.user;
    settings.password = config.pwd;
    Connection.open(settings);
    // The administrator finds the gateway by its name among the server's sessions.
    db::queryValue(Connection, QStringLiteral("select set_config('application_name', 'lorvani', false)"));
    Q_EMIT event(
        QStringLiteral("Database %1 di %2:%3 terhubung").arg(settings.database, settings.host).arg(settings.port));
    superuser = db::connectedAsSuperuser(Connection);
    if (superuser)
        Q_EMIT event(db::superuserNotice());
}

bool GatewayService::ConnectDB() {
    Connection.close();
    superuser = false;
    // A blank host is refused before any connection is attempted.
    if (config.host.trimmed().isEmpty()) {
        Q_EMIT warning(QStringLiteral("Alamat IP Server kosong ! \nMohon cek kembali alamat ip server postgresql di "
                                      "Menu KoneksiDB."));
        return false;
    }
    try {
        openDatabase();
        return true;
    } catch (const db::Error& e) {
        Connection.close();
        Q_EMIT warning(kWarning + e.message());
        return false;
    }
}

// Several failing statements can each report the loss; only the first one logs it, resets the
// delay to 1 second and lets updateRelayListening decide whether the relay can still take notices.
void GatewayService::onConnectionLost() {
    if (m_lost)
        return;
    m_lost = true;
    Q_EMIT event(QStringLiteral("Koneksi Database Terputus; Lorvani mencoba menyambung kembali"));
    Q_EMIT databaseStatusChanged(true);
    reconnectDelayMs = 1000;
    reconnectTimer.start(reconnectDelayMs);
    updateRelayListening();
}

void GatewayService::tryReconnect() {
    if (!m_lost)
        return;
    try {
        openDatabase();
    } catch (const db::Error&) {
        // Said once when it was lost; the attempts themselves stay quiet.
        Connection.close();
        // The delay doubles up to a cap of 30 seconds: 1, 2, 4, 8, 16, 30, 30, … seconds between
        // attempts.
        reconnectDelayMs = std::min(reconnectDelayMs * 2, 30000);
        reconnectTimer.start(reconnectDelayMs);
        return;
    }
    // m_lost is cleared before afterConnect, so updateRelayListening there sees the database as
    // back.
    m_lost = false;
    Q_EMIT event(QStringLiteral("Koneksi Database tersambung kembali"));
    Q_EMIT databaseStatusChanged(false);
    afterConnect();
    if (modem)
        modem->ReleaseHeldSMS();
}

// Old waiting messages are held before the spool is flushed and the outbox worked, so they are not
// sent first. When that check fails, none of the later steps run.
void GatewayService::afterConnect() {
    try {
        const int held = outbox::holdOld(Connection, config.smsHoldHours);
        if (held > 0)
            Q_EMIT event(QStringLiteral("%1 SMS yang menunggu lebih dari %2 jam ditahan; lepaskan di \"SMS Keluar\" "
                                        "bila masih perlu dikirim")
                             .arg(held)
                             .arg(config.smsHoldHours));
    } catch (const db::Error& e) {
        Q_EMIT event(QStringLiteral("SMS lama tidak dapat diperiksa: ") + e.message());
        return;
    }
    // The spool is the relay's: a one-off run beside the running gateway leaves it alone.
    if (relayEnabled)
        flushSpool();
    updateRelayListening();
    workOutbox();
}

// Each entry is queued through queueNotice without a notice signal; an entry refused as not a
// guardian still counts as handled and leaves the file, and the count logged below includes it. A
// database error keeps the whole file for the next attempt.
void GatewayService::flushSpool() {
    const QList<RelaySpool::Entry> kept = spool.entries();
    if (kept.isEmpty() || !Connection.isOpen())
        return;
    try {
        // All or none: the file goes only once every notice in it is queued or refused.
        db::Transaction transaction(Connection);
        for (const RelaySpool::Entry& entry : kept)
            queueNotice(entry.message, entry.peer, false);
        transaction.commit();
    } catch (const db::Error& e) {
        Q_EMIT event(QStringLiteral("Pesan sementara belum dapat diantrekan: ") + e.message());
        return;
    }
    spool.clear();
    Q_EMIT event(QStringLiteral("%1 pesan pembayaran dari antrean sementara diantrekan").arg(kept.size()));
}

// Does nothing until Reconnect has asked for the relay. The server may listen while the database
// is up, or while it is lost if the spool can still store notices; when it is lost and the spool
// is unusable, the server closes.
void GatewayService::updateRelayListening() {
    if (!m_relayWanted)
        return;
    const bool canTake = !m_lost || spool.usable();
    if (canTake && !relayServer.isListening()) {
        startRelay();
    } else if (!canTake && relayServer.isListening()) {
        relayServer.close();
        setRelayStatus(QStringLiteral("Server SMS Tidak Aktif"));
        Q_EMIT event(QStringLiteral("Server SMS berhenti: database terputus dan %1 tidak dapat menyimpan pesan")
                         .arg(spool.path()));
    }
}

bool GatewayService::IsConnected() {
    return Connection.isConnected();
}

// m_lost is cleared so a pending automatic attempt does nothing if it still fires.
// State::NotConnected is also returned when the identity or hardware row cannot be read; a missing
// row leaves an empty record.
GatewayService::State GatewayService::Reconnect() {
    // Asked for by the user (or the start): the automatic attempts give way.
    reconnectTimer.stop();
    m_lost = false;
    if (!ReadConfig())
        return State::NotConfigured;
    if (!ConnectDB())
        return State::NotConnected;
    try {
        identity = db::queryRows(Connection, QStringLiteral("select * from public.tidentitas where kode=1")).value(0);
        hardware = db::queryRows(Connection, QStringLiteral("select * from tsethardware where kode=1")).value(0);
        m_schoolName = identity.value(QStringLiteral("nama")).toString();
    } catch (const db::Error& e) {
        Q_EMIT warning(kWarning + e.message());
        return State::NotConnected;
    }
    outboxSender.retries = config.smsRetries;
    outboxSender.retrySeconds = config.smsRetrySeconds;
    openModem();
    m_relayWanted = relayEnabled;
    if (relayEnabled)
        startRelay();
    // What waited when the gateway last stopped goes out now, unless it waited far too long.
    outboxTimer.start();
    afterConnect();
    return State::Connected;
}

// A previous modem is disconnected before it is replaced. The acknowledgement carries whether the
// message was stored, so a message that could not be stored is reported as not stored.
void GatewayService::openModem() {
    if (modem)
        modem->Disconnect();
    modem.reset(modemFactory(config));
    if (auto* simulated = qobject_cast<SimulatedModem*>(modem.get()))
        simulated->failNumbers = config.simFailNumbers;
    connect(modem.get(), &Modem::OnNewSMSReceived, this,
            [this](int folder, int location, const QString& number, const QString& text) {
                const bool stored = handleIncoming(number, text);
                if (modem)
                    modem->AcknowledgeSMS(folder, location, stored);
            });
    connect(modem.get(), &Modem::OnNewUSSD, this,
            [this](const QString& text) { Q_EMIT event(QStringLiteral("Jawaban USSD: ") + text); });
    modem->AutoDeleteNewSMS = 1;
    modem->ConnectionProtocol = 1;
    modem->ConnectionMode = 1;
    // The port from the hardware row plus a fixed speed, e.g. "/dev/ttyUSB0, 115200".
    modem->ConnectionParameter =
        hardware.value(QStringLiteral("commodem")).toString().trimmed() + QStringLiteral(", 115200");
    modem->partTimeoutMs = config.smsPartSeconds * 1000;
    setModemStatus(QStringLiteral("Modem Connect"));
    // The status is set to connected before the attempt and overwritten if Connect returns less
    // than 1.
    if (modem->Connect() < 1) {
        setModemStatus(QStringLiteral("Modem Not Connect"));
        Q_EMIT event(QStringLiteral("Modem %1: %2").arg(modem->portName(), modem->lastError()));
    }
}

// A missing or non-numeric port reads as 0, and it is refused along with anything above 65535:
// port 70000 is logged as "port 70000 tidak sah".
void GatewayService::startRelay() {
    const qint64 port = hardware.value(QStringLiteral("portserversms")).toLongLong();
    if (port > 0 && port <= 65535 && relayServer.listen(quint16(port))) {
        setRelayStatus(QStringLiteral("Server SMS Aktif"));
        Q_EMIT event(QStringLiteral("Server SMS Aktif di port %1").arg(port));
        return;
    }
    // A port in use or out of range must not look like a working server.
    const QString why =
        port > 0 && port <= 65535 ? relayServer.errorString() : QStringLiteral("port %1 tidak sah").arg(port);
    setRelayStatus(QStringLiteral("Server SMS Tidak Aktif"));
    Q_EMIT event(QStringLiteral("Server SMS Tidak Aktif: ") + why);
}

// Modem status changes are also written to the event log; relay status changes are not, since
// their callers log their own lines.
void GatewayService::setModemStatus(const QString& text) {
    modemStatus = text;
    Q_EMIT modemStatusChanged(text);
    Q_EMIT event(text);
}

void GatewayService::setRelayStatus(const QString& text) {
    relayStatus = text;
    Q_EMIT relayStatusChanged(text);
}

// Read again on every call while connected, so a renamed school is used at once; on failure the
// name read last is kept.
QString GatewayService::schoolName() {
    try {
        if (Connection.isOpen())
            m_schoolName = db::queryValue(Connection, QStringLiteral("select nama from public.tidentitas where kode=1"))
                               .toString();
    } catch (const db::Error&) {
        // The SMS still goes out, signed with the name read last.
    }
    return m_schoolName;
}

// A blank name, or a number that normalises to nothing, is refused without a query. Names are
// compared trimmed and case-insensitively, and the number may match either the guardian's mobile
// or the phone column.
bool GatewayService::isGuardian(db::Database& database, const QString& name, const QString& number) {
    if (autoreply::normaliseNumber(number).isEmpty() || name.trimmed().isEmpty())
        return false;
    const QList<QSqlRecord> rows = db::queryRows(
        database,
        QStringLiteral(
            "select nohpwali, wali_notelp from public.smswalisiswa where upper(btrim(nama))=upper(btrim(:n))"),
        {{QStringLiteral("n"), name}});
    for (const QSqlRecord& r : rows)
        if (autoreply::sameNumber(r.value(0).toString(), number) ||
            autoreply::sameNumber(r.value(1).toString(), number))
            return true;
    return false;
}

// Returns true only when the SMS was queued. Database errors from the check or the queue are not
// caught here: handleRelay and flushSpool handle them. With announce false no notice signal is
// sent.
bool GatewayService::queueNotice(const QByteArray& message, const QString& peer, bool announce) {
    const relay::Parsed parsed = relay::parse(message);
    if (!parsed.ok) {
        Q_EMIT event(QStringLiteral("Pesan dari %1 tidak lengkap atau rusak, dibuang").arg(peer));
        return false;
    }
    const QString number = parsed.notice.phone.trimmed();
    if (!isGuardian(Connection, parsed.notice.name, number)) {
        const QString line = QStringLiteral("Pesan dari %1 ditolak: %2 bukan nomor wali siswa aktif bernama \"%3\"; "
                                            "SMS tidak dikirim")
                                 .arg(peer, number, parsed.notice.name);
        Q_EMIT relayProblem(line);
        Q_EMIT event(line);
        if (announce)
            Q_EMIT notice(message, parsed, QString(), false, QStringLiteral("Bukan nomor wali siswa aktif"));
        return false;
    }
    const QString sms = relay::smsText(parsed, schoolName());
    outbox::queue(Connection, outbox::kRelay, number, sms);
    Q_EMIT event(QStringLiteral("SMS ke %1 untuk %2 masuk antrean").arg(number, parsed.notice.name));
    if (announce)
        Q_EMIT notice(message, parsed, sms, true, QString());
    return true;
}

// A malformed message is dropped before the database is used. With the database up, a
// lost-connection error falls through to the spool below, while any other database error is
// reported and the notice dropped.
void GatewayService::handleRelay(const QByteArray& message, const QString& peer) {
    const relay::Parsed parsed = relay::parse(message);
    if (!parsed.ok) {
        const QString line = QStringLiteral("Pesan dari %1 tidak lengkap atau rusak, dibuang (%2 field)")
                                 .arg(peer)
                                 .arg(parsed.fields.size());
        Q_EMIT relayProblem(line);
        Q_EMIT event(line);
        return;
    }
    const QString number = parsed.notice.phone.trimmed();
    Q_EMIT event(QStringLiteral("Pesan pembayaran dari %1: %2 (%3) -> %4")
                     .arg(peer, parsed.notice.name, parsed.notice.className, number));
    if (!m_lost && Connection.isOpen()) {
        try {
            if (queueNotice(message, peer, true))
                workOutbox();
            return;
        } catch (const db::Error& e) {
            if (e.kind() != db::ErrorKind::ConnectionLost) {
                Q_EMIT event(QStringLiteral("SMS ke %1 tidak dapat diantrekan: %2").arg(number, e.message()));
                Q_EMIT notice(message, parsed, QString(), false, e.message());
                return;
            }
        }
    }
    // The database is away: the notice waits on the disk and is checked and queued when it is back.
    QString why;
    // Signed with the name last read, since the database cannot be asked now.
    const QString sms = relay::smsText(parsed, m_schoolName);
    if (spool.append({message, peer}, &why)) {
        Q_EMIT event(QStringLiteral("Database terputus: pesan untuk %1 disimpan sementara di %2")
                         .arg(parsed.notice.name, spool.path()));
        Q_EMIT notice(message, parsed, sms, false,
                      QStringLiteral("Database terputus; disimpan sementara, diantrekan setelah tersambung"));
    } else {
        const QString line = QStringLiteral("Pesan dari %1 untuk %2 (%3) HILANG: database terputus dan %4")
                                 .arg(peer, parsed.notice.name, number, why);
        Q_EMIT relayProblem(line);
        Q_EMIT event(line);
        Q_EMIT notice(message, parsed, sms, false, why);
    }
    // A failed append may mean the spool is unusable; with the database also lost, this closes the
    // server.
    updateRelayListening();
}

// Returns whether the message was stored; false while the connection is lost or when storing
// fails.
bool GatewayService::handleIncoming(const QString& number, const QString& text) {
    if (m_lost || !Connection.isOpen()) {
        Q_EMIT event(QStringLiteral("SMS masuk dari %1 tetap di modem sampai database tersambung").arg(number));
        return false;
    }
    Q_EMIT event(QStringLiteral("SMS masuk dari %1: %2").arg(number, text));
    try {
        const inbox::Received r = inbox::receive(Connection, number, text);
        // The outbox key of the reply, kept for later reading.
        lastReplyKey = r.outboxKey;
        Q_EMIT event(r.reply.isEmpty() ? QStringLiteral("SMS masuk dari %1 disimpan, tidak dijawab").arg(number)
                                       : QStringLiteral("Jawaban otomatis ke %1 masuk antrean").arg(number));
        Q_EMIT received(number, text, r.reply);
        if (!r.reply.isEmpty())
            workOutbox();
        return true;
    } catch (const db::Error& e) {
        Q_EMIT event(
            QStringLiteral("SMS masuk dari %1 tidak dapat disimpan, tetap di modem: %2").arg(number, e.message()));
        return false;
    }
}

// Deferred to the event loop, so the sender runs after the current handler has finished and its
// signals are out; same conditions as the periodic timer.
void GatewayService::workOutbox() {
    QTimer::singleShot(0, this, [this] {
        if (Connection.isOpen() && relayEnabled)
            outboxSender.work();
    });
}
