#include "gateway/modem/gammumodem.h"
#include "gateway/outbox/outbox.h"
#include "tests/gateway/gatewayrig.h"
#include "tests/support/testmain.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// A scripted modem behind a pseudo-terminal; `log` receives every AT command and PDU it was sent.
struct ScriptedModem {
    QTemporaryDir folder;
    QString device = folder.filePath(QStringLiteral("ttyModem"));
    QString log = folder.filePath(QStringLiteral("at.log"));
    QProcess socat;

    // options: "silent", "slow=N" (seconds per part), "failpart=N" (see the script).
    explicit ScriptedModem(const QString& options = QString()) {
        socat.start(
            QStringLiteral("socat"),
            {QStringLiteral("PTY,link=%1,raw,echo=0").arg(device),
             QStringLiteral("EXEC:/usr/bin/python3 %1 %2 %3").arg(QStringLiteral(SCRIPTED_MODEM), log, options)});
        QTRY_VERIFY(QFileInfo::exists(device));
    }
    ~ScriptedModem() {
        socat.terminate();
        socat.waitForFinished(3000);
    }
    // The log's lines of one kind ("CMD" or "PDU"), without the kind.
    QStringList logged(const char* kind) const {
        QFile file(log);
        file.open(QIODevice::ReadOnly);
        QStringList out;
        const QByteArray lead = QByteArray(kind) + ' ';
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith(lead))
                out << QString::fromLatin1(line.mid(lead.size()));
        return out;
    }
    QStringList commands() const { return logged("CMD"); }
    QStringList pdus() const { return logged("PDU"); }
};

} // namespace

class GammuModemTest : public QObject {
    Q_OBJECT
private slots:
    // Connect, an incoming message, sending short, long and Unicode texts, and a USSD answer.
    void talksToTheModem() {
        ScriptedModem device;
        GammuModem modem;
        modem.pollMs = 300;
        modem.ConnectionParameter = device.device + QStringLiteral(", 115200");
        QSignalSpy received(&modem, &Modem::OnNewSMSReceived);
        QSignalSpy ussd(&modem, &Modem::OnNewUSSD);
        QCOMPARE(modem.Connect(), 1);

        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 15000);
        QCOMPARE(received[0][2].toString(), QStringLiteral("+6281234567890"));
        QCOMPARE(received[0][3].toString(), QStringLiteral("SALDO 2026001"));
        // Not stored (the database is away): it stays on the modem and is not handed over again until the
        // gateway asks; then, stored, it is deleted from the modem.
        const int location = received[0][1].toInt();
        modem.AcknowledgeSMS(received[0][0].toInt(), location, false);
        QTest::qWait(1200);
        QCOMPARE(received.size(), 1);
        QVERIFY(!device.commands().join(QLatin1Char(' ')).contains(QStringLiteral("AT+CMGD")));
        modem.ReleaseHeldSMS();
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 2, 10000);
        QCOMPARE(received[1][3].toString(), QStringLiteral("SALDO 2026001"));
        modem.AcknowledgeSMS(received[1][0].toInt(), received[1][1].toInt(), true);
        QTRY_VERIFY(device.commands().join(QLatin1Char(' ')).contains(QStringLiteral("AT+CMGD=%1").arg(location)));

        // A short text: one PDU to the number, in the GSM alphabet.
        QCOMPARE(modem.SendSMS(QStringLiteral("081234567890"), QStringLiteral("Pembayaran diterima")), 1);
        QCOMPARE(device.pdus().size(), 1);
        QVERIFY2(device.pdus()[0].contains(QStringLiteral("0C81802143658709")), qPrintable(device.pdus()[0]));
        // 200 characters go as two concatenated parts (header 05 00 03).
        QCOMPARE(modem.SendSMS(QStringLiteral("081234567890"), QString(200, QLatin1Char('a'))), 1);
        QCOMPARE(device.pdus().size(), 3);
        for (const QString& part : device.pdus().mid(1))
            QVERIFY2(part.contains(QStringLiteral("050003")), qPrintable(part));
        // A letter outside the GSM alphabet: UCS-2 (data coding 08), "ā" is 0101.
        QCOMPARE(modem.SendSMS(QStringLiteral("0857"), QStringLiteral("Zulaikhā")), 1);
        QVERIFY2(device.pdus().last().contains(QStringLiteral("0101")), qPrintable(device.pdus().last()));

        QCOMPARE(modem.SendUSSD(QStringLiteral("*123#")), 1);
        QTRY_COMPARE_WITH_TIMEOUT(ussd.size(), 1, 10000);
        QCOMPARE(ussd[0][0].toString(), QStringLiteral("Sisa pulsa Anda Rp5.000"));
        // The message was removed from the modem: it is not reported again.
        QTest::qWait(1000);
        QCOMPARE(received.size(), 2);
    }

    // A message the network refuses: retried, then GAGAL with gammu's error text; the next one still goes.
    void refusedMessageFails() {
        ScriptedModem device;
        testsupport::TestDatabase t;
        GammuModem modem;
        modem.pollMs = 300;
        modem.ConnectionParameter = device.device + QStringLiteral(", 115200");
        QCOMPARE(modem.Connect(), 1);
        OutboxSender sender(t.db(), [&] { return &modem; });
        sender.retries = 2;
        sender.retrySeconds = 0;
        const qint64 refused =
            outbox::queue(t.db(), outbox::kTest, QStringLiteral("089912345678"), QStringLiteral("x"));
        QCOMPARE(sender.work(), 2);
        const QSqlRecord row = db::queryRows(t.db(),
                                             QStringLiteral("select status, percobaan, galat from tsmskeluar "
                                                            "where kode=:k"),
                                             {{QStringLiteral("k"), refused}})
                                   .value(0);
        QCOMPARE(row.value(0).toString(), outbox::kFailed);
        QCOMPARE(row.value(1).toInt(), 2);
        QCOMPARE(modem.lastError(), QStringLiteral("Modem menolak pesan (kode 38)"));
        QCOMPARE(row.value(2).toString(), modem.lastError());

        const qint64 good = outbox::queue(t.db(), outbox::kTest, QStringLiteral("081234567890"), QStringLiteral("y"));
        QCOMPARE(sender.work(), 1);
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select status from tsmskeluar where kode=:k"),
                                {{QStringLiteral("k"), good}})
                     .toString(),
                 outbox::kSent);
    }

    // A 400-character message goes as three parts. A network that takes 11 s for each part still sends it
    // once, recorded TERKIRIM after one attempt; a network that refuses the second part leaves it
    // "GAGAL sebagian" with the modem's words, never sent again on its own.
    void longMessage_data() {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("pdus");
        QTest::addColumn<QString>("error");
        QTest::newRow("slow network") << "slow=11" << outbox::kSent << 3 << QString();
        QTest::newRow("second part refused")
            << "failpart=2" << outbox::kPartial << 2
            << "Bagian 1 dari 3 terkirim, bagian berikutnya gagal: Modem menolak pesan (kode 38)";
    }
    void longMessage() {
        QFETCH(QString, options);
        QFETCH(QString, status);
        QFETCH(int, pdus);
        QFETCH(QString, error);
        ScriptedModem device(options);
        testsupport::TestDatabase t;
        GammuModem modem;
        modem.ConnectionParameter = device.device + QStringLiteral(", 115200");
        QCOMPARE(modem.Connect(), 1);
        OutboxSender sender(t.db(), [&] { return &modem; });
        sender.retrySeconds = 0;
        const qint64 key =
            outbox::queue(t.db(), outbox::kTest, QStringLiteral("081234567890"), QString(400, QLatin1Char('a')));
        QCOMPARE(sender.work(), 1);
        QCOMPARE(sender.work(), 0);
        QCOMPARE(device.pdus().size(), pdus);
        const QSqlRecord row = db::queryRows(t.db(),
                                             QStringLiteral("select status, percobaan, coalesce(galat, '') from "
                                                            "tsmskeluar where kode=:k"),
                                             {{QStringLiteral("k"), key}})
                                   .value(0);
        QCOMPARE(row.value(0).toString(), status);
        QCOMPARE(row.value(1).toInt(), 1);
        QCOMPARE(row.value(2).toString(), error);
    }

    // A modem that never answers: "Modem Not Connect", and the relay server still starts.
    void silentModem() {
        ScriptedModem device(QStringLiteral("silent"));
        gatewaytest::Rig rig;
        db::RunCommand(rig.t.db(), QStringLiteral("update tsethardware set commodem=:c"),
                       {{QStringLiteral("c"), device.device}});
        rig.service.modemFactory = [](const GatewayConfig&) {
            auto* m = new GammuModem;
            m->timeoutMs = 60000;
            return m;
        };
        QCOMPARE(rig.service.Reconnect(), GatewayService::State::Connected);
        QCOMPARE(rig.service.modemStatus, QStringLiteral("Modem Not Connect"));
        QCOMPARE(rig.service.relayStatus, QStringLiteral("Server SMS Aktif"));
        QVERIFY(!rig.service.modem->lastError().isEmpty());
        QCOMPARE(rig.service.modem->SendSMS(QStringLiteral("0812"), QStringLiteral("x")), 0);
    }
};

KALVORO_TEST_CLASS(GammuModemTest)
#include "tst_gammumodem.moc"
