#pragma once

// A gateway over a fresh test database: config.ini in a temporary program folder, the relay server on a
// free port, the school "PP Darul Hikmah" signing the SMS, and a simulated modem.

#include "common/relay/relaymessage.h"
#include "database/inifile.h"
#include "database/keys.h"
#include "database/queries.h"
#include "gateway/gatewayservice.h"
#include "gateway/modem/simulatedmodem.h"
#include "tests/support/testdb.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace gatewaytest {

inline quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

inline const QString kSchool = QStringLiteral("PP Darul Hikmah");

struct Rig {
    testsupport::TestDatabase t;
    QTemporaryDir folder;
    quint16 port = freePort();
    QString programFolder = folder.path() + QLatin1Char('/');
    GatewayService service{programFolder};
    SimulatedModem* modem = nullptr;

    explicit Rig(const QMap<QString, QString>& extra = {}) {
        testsupport::writeProgramConfig(folder.path(), &t.name());
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            setKey(it.key(), it.value());
        db::RunCommand(t.db(), QStringLiteral("update tsethardware set portserversms=:p, commodem='/dev/ttyUSB0'"),
                       {{QStringLiteral("p"), port}});
        db::RunCommand(t.db(), QStringLiteral("update tidentitas set nama=:n where kode=1"),
                       {{QStringLiteral("n"), kSchool}});
        service.modemFactory = [this](const GatewayConfig& c) { return modem = new SimulatedModem(c.simlog); };
        // Messages without items are awaited a little in case more follows; tests need not wait long.
        service.relayServer.quietMs = 300;
    }

    // A current student of the year with this guardian number: only such a number gets a payment SMS.
    void guardian(const QString& name, const QString& phone, const QString& walinotelp = QString()) {
        if (year == 0)
            year = db::insertRow(t.db(), QStringLiteral("tmthnpelajaran"),
                                 {{QStringLiteral("thnpelajaran"), QStringLiteral("2026/2027")}});
        const qint64 student = db::insertRow(t.db(), QStringLiteral("tsiswa"),
                                             {{QStringLiteral("nama"), name},
                                              {QStringLiteral("nohpwali"), phone},
                                              {QStringLiteral("wali_notelp"), walinotelp}});
        db::insertRow(t.db(), QStringLiteral("tperiode"),
                      {{QStringLiteral("kodethnpelajaran"), year},
                       {QStringLiteral("kodesiswa"), student},
                       {QStringLiteral("isaktif"), true}});
    }
    qint64 year = 0;

    void setKey(const QString& key, const QString& value) {
        db::writeIniValue(GatewayConfig::file(programFolder), QStringLiteral("config"), key, value);
    }

    // A connected desk of the test (the relay client).
    std::unique_ptr<QTcpSocket> client() const {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, port);
        socket->waitForConnected(5000);
        return socket;
    }
};

inline QByteArray notice(const QString& name, const QString& phone, const QStringList& items) {
    return relay::compose({name, QStringLiteral("VII Reguler A"), phone, items});
}

} // namespace gatewaytest
