/*
 * Starts the gateway as a separate process on a prepared rig and checks it only from outside. It
 * reads the SMS written to the simulated modem's JSON-lines file, the service's accumulated output
 * in log, and the process's exit status. One test relays two notices and stops the service with
 * SIGTERM. The other is data-driven: each row spoils one setting and expects a non-zero exit with
 * a matching line.
 */
#include "tests/gateway/gatewayrig.h"
#include "tests/gateway/headlessservice.h"
#include "tests/gateway/simlog.h"
#include "tests/support/testmain.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>

using gatewaytest::notice;
using gatewaytest::Rig;
using gatewaytest::Service;
using gatewaytest::simlogLines;

class HeadlessTest : public QObject {
    Q_OBJECT
private slots:
    // The service relays notices into the simulated modem's log and ends cleanly on SIGTERM.
    void relaysAndStops() {
        // The simulated modem records each sent SMS as one JSON line in sms.jsonl inside the rig's
        // folder.
        Rig rig({{QStringLiteral("modem"), QStringLiteral("simulated")}, {QStringLiteral("simlog"), "sms.jsonl"}});
        rig.guardian(QStringLiteral("Ahmad Fauzi"), QStringLiteral("081234567890"));
        rig.guardian(QStringLiteral("Zulaikhā"), QStringLiteral("0857"));
        Service lorvani(rig.programFolder);
        QTRY_VERIFY_WITH_TIMEOUT(lorvani.log.contains(QStringLiteral("Server SMS Aktif")), 20000);
        QVERIFY(lorvani.log.contains(QStringLiteral("Modem Connect")));

        auto desk = rig.client();
        // The number has blanks around it, yet the expected "to" below is trimmed, so the service
        // trims before sending.
        const QByteArray first =
            notice(QStringLiteral("Ahmad Fauzi"), QStringLiteral(" 081234567890 "), {QStringLiteral("SPP Juli")});
        // Both notices go in one write, so the service must cut the stream into two messages. The
        // second has no items, so its SMS has no item lines.
        desk->write(first + notice(QStringLiteral("Zulaikhā"), QStringLiteral("0857"), {}));
        desk->flush();
        const QString simlog = rig.folder.filePath(QStringLiteral("sms.jsonl"));
        // Reading only after both lines exist keeps the indices below stable. sent[0] is the first
        // notice written.
        QTRY_COMPARE_WITH_TIMEOUT(simlogLines(simlog).size(), 2, 10000);
        const QList<QJsonObject> sent = simlogLines(simlog);
        QCOMPARE(sent[0], (QJsonObject{{"to", "081234567890"},
                                       {"text", "Terima kasih telah melakukan pembayaran a/n Ahmad Fauzi dengan "
                                                "rincian : \r\nSPP Juli\r\n\r\n(PP Darul Hikmah)"}}));
        QCOMPARE(sent[1][QStringLiteral("text")].toString(),
                 QStringLiteral("Terima kasih telah melakukan pembayaran a/n Zulaikhā dengan rincian : \r\n"
                                "(PP Darul Hikmah)"));

        QTRY_VERIFY(lorvani.log.contains(QStringLiteral("Pesan pembayaran dari 127.0.0.1: Ahmad Fauzi")));
        ::kill(pid_t(lorvani.process.processId()), SIGTERM);
        // SIGTERM must end the service normally with code 0, not by the signal.
        QVERIFY(lorvani.process.waitForFinished(10000));
        QCOMPARE(lorvani.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(lorvani.process.exitCode(), 0);
    }

    // An unusable configuration or database ends the service at once, with a line saying why.
    void unusableSetup_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("line");
        // Each row's expected line is matched as a substring of the output.
        QTest::newRow("port no number") << "port"
                                        << "lima"
                                        << "'lima' is not a valid integer value";
        QTest::newRow("no such database") << "dbfile"
                                          << "tidak_ada"
                                          << "Database tidak dapat dibuka";
        QTest::newRow("unknown modem") << "modem"
                                       << "usb"
                                       << "modem=usb tidak dikenal";
    }
    void unusableSetup() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, line);
        Rig rig({{QStringLiteral("modem"), QStringLiteral("simulated")}});
        rig.setKey(key, value);
        Service lorvani(rig.programFolder);
        QVERIFY(lorvani.process.waitForFinished(20000));
        // Output still unread when the process finished is appended, so the check sees the final
        // line.
        lorvani.log += QString::fromUtf8(lorvani.process.readAllStandardOutput());
        QVERIFY(lorvani.process.exitCode() != 0);
        QVERIFY2(lorvani.log.contains(line), qPrintable(lorvani.log));
    }
};

KALVORO_TEST_CLASS(HeadlessTest)
#include "tst_headless.moc"
