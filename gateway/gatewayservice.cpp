#include "gateway/gatewayservice.h"
#include "database/dberror.h"
#include "database/inifile.h"
#include "database/queries.h"
#include "database/roles.h"
#include "gateway/inbox/inbox.h"
#include "gateway/modem/gammumodem.h"
#include "gateway/modem/simulatedmodem.h"

#include <QDir>

namespace {
const QString kWarning = QStringLiteral("Peringatan !\n");
}

GatewayService::GatewayService(const QString& folder, QObject* parent)
    : QObject(parent), programFolder(folder), Connection(QStringLiteral("lorvani")),
      outboxSender(Connection, [this] { return modem.get(); }), modemFactory(&defaultModem) {
    connect(&outboxSender, &OutboxSender::event, this, &GatewayService::event);
    outboxTimer.setInterval(3000);
    connect(&outboxTimer, &QTimer::timeout, this, [this] {
        if (Connection.isOpen())
            outboxSender.work();
    });
    connect(&relayServer, &RelayServer::received, this, &GatewayService::handleRelay);
    connect(&relayServer, &RelayServer::dropped, this, [this](const QByteArray& bytes, const QString& peer) {
        const QString line =
            QStringLiteral("Data dari %1 bukan pesan pembayaran, dibuang (%2 byte)").arg(peer).arg(bytes.size());
        Q_EMIT relayProblem(line);
        Q_EMIT event(line);
    });
    connect(&relayServer, &RelayServer::refused, this, [this](const QString& peer) {
        const QString line = QStringLiteral("Koneksi dari %1 ditolak (tidak ada di relayallow)").arg(peer);
        Q_EMIT relayProblem(line);
        Q_EMIT event(line);
    });
    connect(&Connection, &db::Database::connectionLost, this,
            [this] { Q_EMIT event(QStringLiteral("Koneksi Database Terputus")); });
}

GatewayService::~GatewayService() {
    outboxTimer.stop();
    relayServer.close();
    if (modem)
        modem->Disconnect();
}

Modem* GatewayService::defaultModem(const GatewayConfig& config) {
    if (config.modem == QLatin1String("simulated"))
        return new SimulatedModem(config.simlog);
    return new GammuModem;
}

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

bool GatewayService::ConnectDB() {
    Connection.close();
    superuser = false;
    if (config.host.trimmed().isEmpty()) {
        Q_EMIT warning(QStringLiteral("Alamat IP Server kosong ! \nMohon cek kembali alamat ip server postgresql di "
                                      "Menu KoneksiDB."));
        return false;
    }
    try {
        db::ConnectionSettings settings;
        settings.host = config.host.trimmed();
        settings.port = db::portNumber(config.port);
        settings.database = config.dbfile.trimmed();
        settings.user = config.user;
        settings.password = config.pwd;
        Connection.open(settings);
        Q_EMIT event(
            QStringLiteral("Database %1 di %2:%3 terhubung").arg(settings.database, settings.host).arg(settings.port));
        superuser = db::connectedAsSuperuser(Connection);
        if (superuser)
            Q_EMIT event(db::superuserNotice());
        return true;
    } catch (const db::Error& e) {
        Q_EMIT warning(kWarning + e.message());
        return false;
    }
}

bool GatewayService::IsConnected() {
    return Connection.isConnected();
}

GatewayService::State GatewayService::Reconnect() {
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
    if (relayEnabled)
        startRelay();
    // What waited when the gateway last stopped goes out now.
    outboxTimer.start();
    workOutbox();
    return State::Connected;
}

void GatewayService::openModem() {
    if (modem)
        modem->Disconnect();
    modem.reset(modemFactory(config));
    if (auto* simulated = qobject_cast<SimulatedModem*>(modem.get()))
        simulated->failNumbers = config.simFailNumbers;
    connect(modem.get(), &Modem::OnNewSMSReceived, this,
            [this](int, int, const QString& number, const QString& text) { handleIncoming(number, text); });
    connect(modem.get(), &Modem::OnNewUSSD, this,
            [this](const QString& text) { Q_EMIT event(QStringLiteral("Jawaban USSD: ") + text); });
    modem->AutoDeleteNewSMS = 1;
    modem->ConnectionProtocol = 1;
    modem->ConnectionMode = 1;
    modem->ConnectionParameter =
        hardware.value(QStringLiteral("commodem")).toString().trimmed() + QStringLiteral(", 115200");
    setModemStatus(QStringLiteral("Modem Connect"));
    if (modem->Connect() < 1) {
        setModemStatus(QStringLiteral("Modem Not Connect"));
        Q_EMIT event(QStringLiteral("Modem %1: %2").arg(modem->portName(), modem->lastError()));
    }
}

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

void GatewayService::setModemStatus(const QString& text) {
    modemStatus = text;
    Q_EMIT modemStatusChanged(text);
    Q_EMIT event(text);
}

void GatewayService::setRelayStatus(const QString& text) {
    relayStatus = text;
    Q_EMIT relayStatusChanged(text);
}

QString GatewayService::schoolName() {
    try {
        if (!Connection.isOpen())
            ConnectDB();
        if (Connection.isOpen())
            m_schoolName = db::queryValue(Connection, QStringLiteral("select nama from public.tidentitas where kode=1"))
                               .toString();
    } catch (const db::Error&) {
        // The SMS still goes out, signed with the name read last.
    }
    return m_schoolName;
}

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
    const QString sms = relay::smsText(parsed, schoolName());
    Q_EMIT event(QStringLiteral("Pesan pembayaran dari %1: %2 (%3) -> %4")
                     .arg(peer, parsed.notice.name, parsed.notice.className, number));
    QString problem;
    try {
        outbox::queue(Connection, outbox::kRelay, number, sms);
    } catch (const db::Error& e) {
        problem = e.message();
        Q_EMIT event(QStringLiteral("SMS ke %1 tidak dapat diantrekan: %2").arg(number, problem));
    }
    Q_EMIT notice(message, parsed, sms, problem.isEmpty(), problem);
    workOutbox();
}

void GatewayService::handleIncoming(const QString& number, const QString& text) {
    Q_EMIT event(QStringLiteral("SMS masuk dari %1: %2").arg(number, text));
    try {
        const inbox::Received r = inbox::receive(Connection, number, text);
        Q_EMIT event(r.reply.isEmpty() ? QStringLiteral("SMS masuk dari %1 disimpan, tidak dijawab").arg(number)
                                       : QStringLiteral("Jawaban otomatis ke %1 masuk antrean").arg(number));
        Q_EMIT received(number, text, r.reply);
        if (!r.reply.isEmpty())
            workOutbox();
    } catch (const db::Error& e) {
        Q_EMIT event(QStringLiteral("SMS masuk dari %1 tidak dapat disimpan: %2").arg(number, e.message()));
    }
}

void GatewayService::workOutbox() {
    QTimer::singleShot(0, this, [this] {
        if (Connection.isOpen())
            outboxSender.work();
    });
}
