#include "tests/gateway/gatewayrig.h"
#include "tests/support/testmain.h"

#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <vector>

using gatewaytest::notice;
using gatewaytest::Rig;

namespace {

const QString kItem = QStringLiteral("SPP Juli Thn Pelajaran 2026/2027");

QStringList sentNames(const SimulatedModem& modem) {
    QStringList names;
    const QString lead = QStringLiteral("Terima kasih telah melakukan pembayaran a/n ");
    for (const auto& sms : modem.sent)
        names << sms.text.mid(lead.size()).section(QStringLiteral(" dengan rincian"), 0, 0);
    return names;
}

} // namespace

class RelayServerTest : public QObject {
    Q_OBJECT
private slots:
    // Notices over a real connection: split over reads, two in one read, garbage in between.
    void noticesBecomeSms() {
        Rig rig;
        for (const auto& [name, phone] : {std::pair{"Ahmad Fauzi", "081234567890"}, std::pair{"Budi", "0811"},
                                          std::pair{"Citra", "0822"}, std::pair{"Eko", "0833"}})
            rig.guardian(QLatin1String(name), QLatin1String(phone));
        QSignalSpy problems(&rig.service, &GatewayService::relayProblem);
        QCOMPARE(rig.service.Reconnect(), GatewayService::State::Connected);
        QCOMPARE(rig.service.modemStatus, QStringLiteral("Modem Connect"));
        QCOMPARE(rig.service.relayStatus, QStringLiteral("Server SMS Aktif"));
        QCOMPARE(rig.modem->ConnectionParameter, QStringLiteral("/dev/ttyUSB0, 115200"));
        QCOMPARE(rig.modem->AutoDeleteNewSMS, 1);

        auto desk = rig.client();
        // One notice in three reads, with pauses: one SMS, to the trimmed number, with the exact text.
        const QByteArray first = notice(QStringLiteral("Ahmad Fauzi"), QStringLiteral("  081234567890 "), {kItem});
        for (const QByteArray& part : {first.left(5), first.mid(5, 40), first.mid(45)}) {
            desk->write(part);
            desk->flush();
            QTest::qWait(120);
        }
        QTRY_COMPARE(rig.modem->sent.size(), 1);
        QCOMPARE(rig.modem->sent[0].number, QStringLiteral("081234567890"));
        QCOMPARE(rig.modem->sent[0].text,
                 QStringLiteral("Terima kasih telah melakukan pembayaran a/n Ahmad Fauzi dengan rincian : \r\n") +
                     kItem + QStringLiteral("\r\n\r\n(PP Darul Hikmah)"));

        // Two notices in one write are two SMS; bytes of no notice are dropped with a line.
        desk->write("\x07\x08random" + notice(QStringLiteral("Budi"), QStringLiteral("0811"), {kItem}) +
                    notice(QStringLiteral("Citra"), QStringLiteral("0822"), {}));
        QTRY_COMPARE(rig.modem->sent.size(), 3);
        QCOMPARE(sentNames(*rig.modem), (QStringList{"Ahmad Fauzi", "Budi", "Citra"}));
        QCOMPARE(rig.modem->sent[2].text,
                 QStringLiteral("Terima kasih telah melakukan pembayaran a/n Citra dengan rincian : \r\n"
                                "(PP Darul Hikmah)"));
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems[0][0].toString().contains(QStringLiteral("dibuang")));

        // A header cut short, then the connection closes: dropped, the server keeps serving.
        desk->write("| Ananda | |Dewi| |VII|");
        desk->disconnectFromHost();
        QTRY_COMPARE(problems.size(), 2);
        auto again = rig.client();
        again->write(notice(QStringLiteral("Eko"), QStringLiteral("0833"), {kItem}));
        QTRY_COMPARE(rig.modem->sent.size(), 4);

        // What the modem receives reaches the log from the event loop.
        QSignalSpy events(&rig.service, &GatewayService::event);
        rig.modem->inject(QStringLiteral("+6281234567890"), QStringLiteral("SALDO 2026001"));
        QTRY_VERIFY(events.size() > 1);
        QCOMPARE(events[0][0].toString(), QStringLiteral("SMS masuk dari +6281234567890: SALDO 2026001"));
    }

    // Many desks at once, random splits and random garbage: no crash, no hang, no whole notice lost.
    void randomisedStreams() {
        // Twelve desks of one address sending far more than a school's desks do: the guards are set wide.
        Rig rig({{QStringLiteral("relay_per_minute"), QStringLiteral("1000")},
                 {QStringLiteral("relay_connections"), QStringLiteral("20")}});
        QCOMPARE(rig.service.Reconnect(), GatewayService::State::Connected);
        QRandomGenerator random(20261214);
        struct Desk {
            std::unique_ptr<QTcpSocket> socket;
            QByteArray bytes;
            qsizetype at = 0;
        };
        std::vector<Desk> desks;
        QSet<QString> expected;
        for (int d = 0; d < 12; ++d) {
            Desk desk{rig.client(), {}, 0};
            if (d % 4 == 3) {
                // A client that sends nothing but noise.
                for (int i = 0; i < 3000; ++i)
                    desk.bytes += char(random.bounded(256));
            } else {
                for (int m = 0; m < 15; ++m) {
                    const QString name = QStringLiteral("Santri %1-%2").arg(d).arg(m);
                    expected << name;
                    rig.guardian(name, QStringLiteral("08%1").arg(d * 100 + m));
                    desk.bytes += notice(name, QStringLiteral("08%1").arg(d * 100 + m), {kItem, kItem});
                    // Noise between notices, never glued to the front of the next one's start.
                    if (random.bounded(3) == 0)
                        for (int i = random.bounded(1, 40); i > 0; --i)
                            desk.bytes += char(random.bounded(256));
                }
            }
            desks.push_back(std::move(desk));
        }
        bool busy = true;
        while (busy) {
            busy = false;
            for (Desk& desk : desks) {
                if (desk.at >= desk.bytes.size())
                    continue;
                const qsizetype n = qMin<qsizetype>(random.bounded(1, 90), desk.bytes.size() - desk.at);
                desk.socket->write(desk.bytes.mid(desk.at, n));
                desk.at += n;
                busy = true;
            }
            QTest::qWait(random.bounded(3));
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig.modem->sent.size(), expected.size(), 20000);
        const QStringList names = sentNames(*rig.modem);
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()), expected);
        QCOMPARE(rig.service.relayStatus, QStringLiteral("Server SMS Aktif"));
    }

    // A connection from outside relayallow is closed at once and shown; the modem's state does not stop
    // the server.
    void refusalAndSilentModem() {
        Rig rig({{QStringLiteral("relayallow"), QStringLiteral("10.0.0.0/8, 192.168.1.7")}});
        rig.guardian(QStringLiteral("Fajar"), QStringLiteral("0844"));
        rig.service.modemFactory = [&rig](const GatewayConfig&) {
            rig.modem = new SimulatedModem;
            rig.modem->answers = false;
            return rig.modem;
        };
        QSignalSpy refused(&rig.service.relayServer, &RelayServer::refused);
        QCOMPARE(rig.service.Reconnect(), GatewayService::State::Connected);
        QCOMPARE(rig.service.modemStatus, QStringLiteral("Modem Not Connect"));
        QCOMPARE(rig.service.relayStatus, QStringLiteral("Server SMS Aktif"));
        auto desk = rig.client();
        desk->write(notice(QStringLiteral("Fajar"), QStringLiteral("0844"), {kItem}));
        QTRY_COMPARE(refused.size(), 1);
        QCOMPARE(refused[0][0].toString(), QStringLiteral("127.0.0.1"));
        QTRY_VERIFY(desk->state() == QAbstractSocket::UnconnectedState);
        QVERIFY(rig.modem->sent.isEmpty());

        // Allowed, but the modem never answered: the notice is queued and the failure recorded on its row.
        QSignalSpy notices(&rig.service, &GatewayService::notice);
        rig.service.relayServer.allowList.parse(QStringLiteral("127.0.0.1"));
        auto allowed = rig.client();
        allowed->write(notice(QStringLiteral("Fajar"), QStringLiteral("0844"), {kItem}));
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices[0][3].toBool(), true);
        QTRY_COMPARE(
            db::queryValue(rig.t.db(), QStringLiteral("select galat from tsmskeluar where nohp='0844'")).toString(),
            QStringLiteral("Modem Not Connect"));
    }

    void allowList_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("default loopback") << AllowList::defaultText << "127.0.0.1" << true;
        QTest::newRow("default LAN") << AllowList::defaultText << "192.168.10.20" << true;
        QTest::newRow("default mapped v4") << AllowList::defaultText << "::ffff:10.1.2.3" << true;
        QTest::newRow("default internet") << AllowList::defaultText << "203.0.113.9" << false;
        QTest::newRow("single address") << "192.168.1.7"
                                        << "192.168.1.7" << true;
        QTest::newRow("other address") << "192.168.1.7"
                                       << "192.168.1.8" << false;
        QTest::newRow("v6 loopback") << AllowList::defaultText << "::1" << true;
    }
    void allowList() {
        QFETCH(QString, setting);
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        AllowList list;
        QVERIFY(list.parse(setting));
        QCOMPARE(list.allows(QHostAddress(address)), allowed);
    }

    // An allow-list that cannot be read is a configuration that cannot be used.
    void badAllowList() {
        Rig rig({{QStringLiteral("relayallow"), QStringLiteral("10.0.0.0/8, sekolah")}});
        QSignalSpy warnings(&rig.service, &GatewayService::warning);
        QCOMPARE(rig.service.Reconnect(), GatewayService::State::NotConfigured);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings[0][0].toString().startsWith(QStringLiteral("Peringatan !\nrelayallow: 'sekolah'")));
    }
};

KALVORO_TEST_CLASS(RelayServerTest)
#include "tst_relayserver.moc"
