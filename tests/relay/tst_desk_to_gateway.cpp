#include "admin/core/useraccounts.h"
#include "admin/fees/feewindows.h"
#include "admin/fees/journal.h"
#include "admin/fees/tftransaksipembayaran.h"
#include "database/inifile.h"
#include "tests/fees/paymentschool.h"
#include "tests/gateway/simlog.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include "common/inputboxes.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <csignal>

using namespace testsupport;
using gatewaytest::simlogLines;

class DeskToGatewayTest : public QObject {
    Q_OBJECT
private slots:
    // After a payment the cashier presses "SMS Ke Ortu"; lorvani, with the simulated modem, sends one SMS
    // to the guardian's number (trimmed) with the exact text. Without the relay connection the desk says so.
    void paymentNotice() {
        FakeDialogs dialogs;
        Desk desk{registerFeeWindows};
        paymenttest::FeeSchool school{desk.t.db(), desk.year};
        const qint64 ahmad =
            school.enrol(QStringLiteral("S001"), QStringLiteral("2026001"), QStringLiteral("Ahmad Fauzi"));
        db::RunCommand(desk.t.db(),
                       QStringLiteral("update tsiswa set nohpwali=' 081234567890 ' where nama='Ahmad Fauzi'"));
        db::RunCommand(desk.t.db(),
                       QStringLiteral("update tidentitas set nama='Pondok Pesantren Darul Ilmi' where kode=1"));
        useraccounts::createUser(desk.t.db(), QStringLiteral("KASIR"), QStringLiteral("Siti"), QStringLiteral("k"));
        desk.login(QStringLiteral("kasir"), QStringLiteral("k"));

        // The gateway on this machine, its relay server on a free port.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        db::RunCommand(desk.t.db(), QStringLiteral("update tsethardware set ipserversms='127.0.0.1', portserversms=:p"),
                       {{QStringLiteral("p"), port}});
        QTemporaryDir gatewayFolder;
        writeProgramConfig(gatewayFolder.path(), &desk.t.name());
        const QString ini = gatewayFolder.filePath(QStringLiteral("config/config.ini"));
        db::writeIniValue(ini, QStringLiteral("config"), QStringLiteral("modem"), QStringLiteral("simulated"));
        db::writeIniValue(ini, QStringLiteral("config"), QStringLiteral("simlog"), QStringLiteral("sms.jsonl"));
        // The gateway closes a desk's connection after a second of silence.
        db::writeIniValue(ini, QStringLiteral("config"), QStringLiteral("relay_idle_seconds"), QStringLiteral("1"));
        QProcess lorvani;
        QString log;
        connect(&lorvani, &QProcess::readyReadStandardOutput, this,
                [&] { log += QString::fromUtf8(lorvani.readAllStandardOutput()); });
        lorvani.start(QStringLiteral(LORVANI_PATH),
                      {QStringLiteral("--headless"), QStringLiteral("--folder"), gatewayFolder.path()});
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("Server SMS Aktif")), 20000);

        journal::MonthlyPayment july;
        july.visit = {ahmad, QDate::currentDate(), 1, QStringLiteral("KW-1"), desk.year, 1};
        july.feeType = school.spp;
        july.feeTypeName = QStringLiteral("SPP");
        july.month = 1;
        july.monthName = QStringLiteral("Juli");
        july.amount = 350000;
        QCOMPARE(journal::payMonthly(desk.t.db(), july).refusal, payment::Refusal::None);
        const QStringList paid = [&] {
            QStringList out;
            for (const QSqlRecord& r : db::queryRows(
                     desk.t.db(), QStringLiteral("select ket1 from qrviewpembayaran order by kodedtransaksi")))
                out << r.value(0).toString() + QStringLiteral(" Thn Pelajaran 2026/2027\r\n");
            return out;
        }();
        QVERIFY(!paid.isEmpty());

        const auto atDesk = [&](const std::function<void(Tftransaksipembayaran&)>& step) {
            ModalScript script([&](QDialog& d) {
                auto& w = dynamic_cast<Tftransaksipembayaran&>(d);
                d.show();
                typeInto(w.barcodeBox, QStringLiteral("S001"));
                QTest::keyClick(w.barcodeBox, Qt::Key_Return);
                // The look-up proposes the next visit; the payment was the first.
                w.visitBox->setValue(1);
                QVERIFY(w.payments.rowCount() > 0);
                step(w);
            });
            desk.w->ribbon->command(QStringLiteral("Tftransaksipembayaran"))->trigger();
        };

        // Not connected yet.
        atDesk([](Tftransaksipembayaran& w) { w.smsButton->click(); });
        QCOMPARE(dialogs.texts().last(), QStringLiteral("Server SMS\nBelum Aktif"));

        desk.w->smsBox->setChecked(true);
        QCOMPARE(dialogs.texts().last(), QStringLiteral("SMS Aktif"));
        QTRY_COMPARE(desk.w->relaySocket.state(), QAbstractSocket::ConnectedState);
        dialogs.clear();
        atDesk([](Tftransaksipembayaran& w) { w.smsButton->click(); });
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("SMS Terkirim")});

        const QString simlog = gatewayFolder.filePath(QStringLiteral("sms.jsonl"));
        QTRY_COMPARE_WITH_TIMEOUT(simlogLines(simlog).size(), 1, 10000);
        const QJsonObject sms = simlogLines(simlog).first();
        QCOMPARE(sms.value(QStringLiteral("to")).toString(), QStringLiteral("081234567890"));
        QCOMPARE(sms.value(QStringLiteral("text")).toString(),
                 QStringLiteral("Terima kasih telah melakukan pembayaran a/n Ahmad Fauzi dengan rincian : \r\n") +
                     paid.join(QString()) + QStringLiteral("\r\n(Pondok Pesantren Darul Ilmi)"));

        // The gateway closed the idle connection: no error box, and the next notice opens a new one.
        QTRY_COMPARE_WITH_TIMEOUT(desk.w->relaySocket.state(), QAbstractSocket::UnconnectedState, 5000);
        dialogs.clear();
        atDesk([](Tftransaksipembayaran& w) { w.smsButton->click(); });
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("SMS Terkirim")});
        QTRY_COMPARE_WITH_TIMEOUT(simlogLines(simlog).size(), 2, 10000);

        ::kill(pid_t(lorvani.processId()), SIGTERM);
        QVERIFY(lorvani.waitForFinished(10000));
        QCOMPARE(lorvani.exitCode(), 0);
    }
};

KALVORO_TEST_CLASS(DeskToGatewayTest)
#include "tst_desk_to_gateway.moc"
