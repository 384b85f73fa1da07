#include "gateway/outbox/outbox.h"
#include "tests/gateway/gatewayrig.h"
#include "tests/gateway/headlessservice.h"
#include "tests/gateway/simlog.h"
#include "tests/support/testmain.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <vector>

using gatewaytest::notice;
using gatewaytest::Rig;
using gatewaytest::Service;
using gatewaytest::simlogLines;

namespace {

const QString kItem = QStringLiteral("SPP Juli Thn Pelajaran 2026/2027");

// The server stops (or starts again) taking new connections to the rig's database, as a server that is
// down would; sessions already open stay.
void allowConnections(const Rig& rig, bool allow) {
    testsupport::adminExec(QStringLiteral("alter database %1 allow_connections %2")
                               .arg(rig.t.name(), allow ? QStringLiteral("true") : QStringLiteral("false")));
}

// Ends the gateway's sessions from the server's side; returns how many there were (found by its name).
int endGatewaySessions(Rig& rig) {
    const int sessions = db::queryValue(rig.t.db(), QStringLiteral("select count(*) from pg_stat_activity where "
                                                                   "datname=current_database() and "
                                                                   "application_name='lorvani'"))
                             .toInt();
    testsupport::adminExec(QStringLiteral("select pg_terminate_backend(pid, 5000) from pg_stat_activity "
                                          "where datname=:d and application_name='lorvani'"),
                           {{QStringLiteral("d"), rig.t.name()}});
    return sessions;
}

int count(db::Database& d, const QString& sql) {
    return db::queryValue(d, sql).toInt();
}

} // namespace

class UnattendedTest : public QObject {
    Q_OBJECT
private slots:
    // Only the registered guardian of a current student named in the notice gets the SMS; anything else
    // is refused with a line naming the sender's address, and nothing is queued.
    void onlyGuardians() {
        Rig rig({{QStringLiteral("modem"), QStringLiteral("simulated")}, {QStringLiteral("simlog"), "sms.jsonl"}});
        rig.guardian(QStringLiteral("Ahmad Fauzi"), QStringLiteral("0812-3456-7890"));
        rig.guardian(QStringLiteral("Siti Aminah"), QString(), QStringLiteral("+62 857.111.222"));
        rig.guardian(QStringLiteral("Budi Santoso"), QStringLiteral("0811111111"));
        // Budi left the school.
        db::RunCommand(rig.t.db(), QStringLiteral("update tperiode set isaktif=false where kodesiswa="
                                                  "(select kode from tsiswa where nama='Budi Santoso')"));
        Service lorvani(rig.programFolder);
        QTRY_VERIFY_WITH_TIMEOUT(lorvani.log.contains(QStringLiteral("Server SMS Aktif")), 20000);

        struct Case {
            QString name;
            QString phone;
            bool sent;
        };
        const QList<Case> cases{
            {QStringLiteral("Promo gratis pulsa klik http://x.y"), QStringLiteral("+15555550100"), false},
            {QStringLiteral("Ahmad Fauzi"), QStringLiteral("+15555550100"), false},
            {QStringLiteral("Ahmad Fauzi"), QStringLiteral("081299999999"), false},
            {QStringLiteral("Budi Santoso"), QStringLiteral("0811111111"), false},
            {QStringLiteral("Ahmad Fauzi"), QStringLiteral(" +62 812 3456 7890 "), true},
            {QStringLiteral("siti aminah "), QStringLiteral("0857111222"), true},
        };
        auto desk = rig.client();
        for (const Case& c : cases) {
            desk->write(notice(c.name, c.phone, {kItem}));
            desk->flush();
            QTRY_COMPARE(lorvani.log.count(QStringLiteral("Pesan pembayaran dari 127.0.0.1")),
                         int(&c - cases.data()) + 1);
        }
        const QString simlog = rig.folder.filePath(QStringLiteral("sms.jsonl"));
        QTRY_COMPARE_WITH_TIMEOUT(simlogLines(simlog).size(), 2, 10000);
        QTest::qWait(500);
        const QList<QJsonObject> sent = simlogLines(simlog);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0][QStringLiteral("to")].toString(), QStringLiteral("+62 812 3456 7890"));
        QCOMPARE(sent[1][QStringLiteral("to")].toString(), QStringLiteral("0857111222"));
        QCOMPARE(count(rig.t.db(), QStringLiteral("select count(*) from tsmskeluar")), 2);
        QCOMPARE(lorvani.log.count(QStringLiteral("Pesan dari 127.0.0.1 ditolak")), 4);
        QVERIFY2(lorvani.log.contains(QStringLiteral("ditolak: +15555550100 bukan nomor wali siswa aktif bernama "
                                                     "\"Promo gratis pulsa klik http://x.y\"")),
                 qPrintable(lorvani.log));
    }

    // One address sending 100 notices in a minute gets the first 30 through; the rest are dropped, said
    // once.
    void rateLimit() {
        Rig rig({{QStringLiteral("modem"), QStringLiteral("simulated")}, {QStringLiteral("simlog"), "sms.jsonl"}});
        rig.guardian(QStringLiteral("Ahmad Fauzi"), QStringLiteral("081234567890"));
        Service lorvani(rig.programFolder);
        QTRY_VERIFY_WITH_TIMEOUT(lorvani.log.contains(QStringLiteral("Server SMS Aktif")), 20000);
        QByteArray flood;
        for (int i = 0; i < 100; ++i)
            flood += notice(QStringLiteral("Ahmad Fauzi"), QStringLiteral("081234567890"), {kItem});
        auto desk = rig.client();
        desk->write(flood);
        desk->flush();
        const QString simlog = rig.folder.filePath(QStringLiteral("sms.jsonl"));
        QTRY_COMPARE_WITH_TIMEOUT(simlogLines(simlog).size(), 30, 20000);
        QTRY_VERIFY(lorvani.log.contains(QStringLiteral("Pesan dari 127.0.0.1 melebihi 30 pesan per menit")));
        QTest::qWait(1500);
        QCOMPARE(simlogLines(simlog).size(), 30);
        QCOMPARE(count(rig.t.db(), QStringLiteral("select count(*) from tsmskeluar")), 30);
        QCOMPARE(lorvani.log.count(QStringLiteral("melebihi 30 pesan per menit")), 1);
    }

    // 300 idle connections from one address: those over the cap are closed at once, the rest after the
    // idle time-out; a desk connecting afterwards is served.
    void idleConnections() {
        Rig rig({{QStringLiteral("modem"), QStringLiteral("simulated")},
                 {QStringLiteral("simlog"), "sms.jsonl"},
                 {QStringLiteral("relay_idle_seconds"), QStringLiteral("2")}});
        rig.guardian(QStringLiteral("Ahmad Fauzi"), QStringLiteral("081234567890"));
        Service lorvani(rig.programFolder);
        QTRY_VERIFY_WITH_TIMEOUT(lorvani.log.contains(QStringLiteral("Server SMS Aktif")), 20000);
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        // In bursts the server's accept queue can take: beyond it the kernel would leave connections the
        // client thinks open and the server never saw.
        for (int i = 0; i < 300; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->connectToHost(QHostAddress::LocalHost, rig.port);
            if (i % 25 == 24)
                QTest::qWait(150);
        }
        const auto open = [&] {
            int n = 0;
            for (const auto& socket : idle)
                n += socket->state() != QAbstractSocket::UnconnectedState;
            return n;
        };
        QVERIFY(QTest::qWaitFor([&] { return open() == 0; }, 40000));
        QVERIFY(lorvani.log.contains(QStringLiteral("Koneksi dari 127.0.0.1 ditolak (sudah 5 koneksi terbuka")));

        auto desk = rig.client();
        QCOMPARE(desk->state(), QAbstractSocket::ConnectedState);
        desk->write(notice(QStringLiteral("Ahmad Fauzi"), QStringLiteral("081234567890"), {kItem}));
        desk->flush();
        QTRY_COMPARE_WITH_TIMEOUT(simlogLines(rig.folder.filePath(QStringLiteral("sms.jsonl"))).size(), 1, 10000);
    }

    // The database goes away under the running gateway. Its session ended: a row queued afterwards goes out
    // within 10 s with no notice to wake it. The server refusing connections for a while: an incoming SMS
    // stays on the modem and a notice is kept in the spool; both are stored when the server is back, and
    // the loss is said once.
    void lostDatabase() {
        Rig rig({{QStringLiteral("modem"), QStringLiteral("simulated")},
                 {QStringLiteral("simlog"), "sms.jsonl"},
                 {QStringLiteral("siminbox"), "modem-inbox"}});
        rig.guardian(QStringLiteral("Ahmad Fauzi"), QStringLiteral("081234567890"));
        const QString simlog = rig.folder.filePath(QStringLiteral("sms.jsonl"));
        Service lorvani(rig.programFolder);
        QTRY_VERIFY_WITH_TIMEOUT(lorvani.log.contains(QStringLiteral("Server SMS Aktif")), 20000);

        QCOMPARE(endGatewaySessions(rig), 1);
        outbox::queue(rig.t.db(), outbox::kTest, QStringLiteral("0812"), QStringLiteral("antre setelah putus"));
        QTRY_COMPARE_WITH_TIMEOUT(simlogLines(simlog).size(), 1, 10000);
        QVERIFY(lorvani.log.contains(QStringLiteral("Koneksi Database tersambung kembali")));

        allowConnections(rig, false);
        const auto allowAgain = qScopeGuard([&] { allowConnections(rig, true); });
        QCOMPARE(endGatewaySessions(rig), 1);
        QTRY_COMPARE_WITH_TIMEOUT(lorvani.log.count(QStringLiteral("Koneksi Database Terputus")), 2, 10000);

        QDir(rig.folder.path()).mkpath(QStringLiteral("modem-inbox"));
        const QString incoming = rig.folder.filePath(QStringLiteral("modem-inbox/1.json"));
        {
            QFile file(incoming + QStringLiteral(".tmp"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(QJsonObject{{"from", "+6281234567890"}, {"text", "Assalamualaikum"}}).toJson());
        }
        QVERIFY(QFile::rename(incoming + QStringLiteral(".tmp"), incoming));
        auto desk = rig.client();
        desk->write(notice(QStringLiteral("Ahmad Fauzi"), QStringLiteral("081234567890"), {kItem}));
        desk->flush();
        QTRY_VERIFY_WITH_TIMEOUT(lorvani.log.contains(QStringLiteral("disimpan sementara")), 10000);
        QTRY_VERIFY(lorvani.log.contains(QStringLiteral("tetap di modem")));
        QTest::qWait(3000);
        QVERIFY(QFile::exists(incoming));
        QVERIFY(QFile::exists(rig.folder.filePath(QStringLiteral("config/relay-spool.jsonl"))));
        QCOMPARE(simlogLines(simlog).size(), 1);
        QCOMPARE(lorvani.log.count(QStringLiteral("Koneksi Database Terputus")), 2);

        allowConnections(rig, true);
        QTRY_COMPARE_WITH_TIMEOUT(simlogLines(simlog).size(), 2, 40000);
        QCOMPARE(simlogLines(simlog)[1][QStringLiteral("to")].toString(), QStringLiteral("081234567890"));
        QTRY_COMPARE(count(rig.t.db(), QStringLiteral("select count(*) from tsmsmasuk where "
                                                      "isipesan='Assalamualaikum'")),
                     1);
        QTRY_VERIFY(!QFile::exists(incoming));
        QVERIFY(!QFile::exists(rig.folder.filePath(QStringLiteral("config/relay-spool.jsonl"))));
        QTest::qWait(1000);
        QCOMPARE(count(rig.t.db(), QStringLiteral("select count(*) from tsmsmasuk")), 1);
    }

    // With the database away and the spool full, a notice could be neither queued nor kept: the relay stops
    // listening, so a desk cannot connect and is not told "SMS Terkirim". It listens again once the database
    // is back and the kept notices are handled.
    void relayClosedWhenNothingCanKeepANotice() {
        Rig rig;
        QCOMPARE(rig.service.Reconnect(), GatewayService::State::Connected);
        for (int i = 0; i < RelaySpool::kCapacity; ++i)
            QVERIFY(rig.service.spool.append({"bukan pesan", QStringLiteral("10.0.0.9")}));
        allowConnections(rig, false);
        const auto allowAgain = qScopeGuard([&] { allowConnections(rig, true); });
        testsupport::endSession(rig.service.Connection);
        QVERIFY(!rig.service.IsConnected());
        QVERIFY(!rig.service.relayServer.isListening());
        QCOMPARE(rig.service.relayStatus, QStringLiteral("Server SMS Tidak Aktif"));
        QTcpSocket desk;
        desk.connectToHost(QHostAddress::LocalHost, rig.port);
        QVERIFY(!desk.waitForConnected(2000));

        allowConnections(rig, true);
        QTRY_VERIFY_WITH_TIMEOUT(rig.service.relayServer.isListening(), 20000);
        QCOMPARE(rig.service.relayStatus, QStringLiteral("Server SMS Aktif"));
        QCOMPARE(rig.service.spool.size(), 0);
    }
};

KALVORO_TEST_CLASS(UnattendedTest)
#include "tst_unattended.moc"
