/*
 * Exercises the SMS outbox: rows queued into tsmskeluar, and OutboxSender working them through a
 * simulated modem with retries, delays and attempt limits. It also covers stopping a batch,
 * resuming and holding rows when the gateway starts, and the outbox, test-message and Admin ribbon
 * windows. The helper row reads a queued row's status, attempt count, error and whether a send
 * time is set, and sentTexts lists what a modem actually transmitted. BusyModem runs a callback
 * inside each send, so a second sender or a stop request can act while a send is in flight. Most
 * tests use a bare TestDatabase; those needing the whole gateway use gatewaytest::Rig.
 */
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "gateway/broadcast/tfsmstest.h"
#include "gateway/outbox/outbox.h"
#include "gateway/outbox/tfsmskeluar.h"
#include "gateway/tfmain.h"
#include "tests/gateway/gatewayrig.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using gatewaytest::Rig;

namespace {

// Snapshot of one outbox row; sentAt records only whether waktukirim is set, not the time itself.
struct Row {
    QString status;
    int attempts = 0;
    QString error;
    bool sentAt = false;
};

// Reads the row whose kode is key. QList::value(0) on an empty result gives a default record, so a
// missing row reads as an empty status with zero attempts instead of failing.
Row row(db::Database& database, qint64 key) {
    const QSqlRecord r = db::queryRows(database,
                                       QStringLiteral("select status, percobaan, galat, waktukirim is not null "
                                                      "from tsmskeluar where kode=:k"),
                                       {{QStringLiteral("k"), key}})
                             .value(0);
    return {r.value(0).toString(), r.value(1).toInt(), r.value(2).toString(), r.value(3).toBool()};
}

// Texts in the order the modem recorded them, used to check both what went out and in what
// sequence.
QStringList sentTexts(const SimulatedModem& modem) {
    QStringList texts;
    for (const auto& m : modem.sent)
        texts << m.text;
    return texts;
}

// A modem that lets something else happen while it "talks to the device", as a real one keeps the
// event loop running during a send.
class BusyModem : public SimulatedModem {
public:
    // Runs after the base send has returned, so the callback already sees this message in sent.
    // Left unset, the class behaves as a plain SimulatedModem.
    std::function<void()> whileSending;
    int SendSMS(const QString& number, const QString& text) override {
        const int result = SimulatedModem::SendSMS(number, text);
        if (whileSending)
            whileSending();
        return result;
    }
};

} // namespace

class OutboxTest : public QObject {
    Q_OBJECT
private slots:
    // A good number is sent, a failing one retried after its delay up to the limit and then GAGAL with
    // the modem's text, a number without digits GAGAL at once without reaching the modem.
    void outcomes() {
        testsupport::TestDatabase t;
        SimulatedModem modem;
        modem.Connect();
        // Only this number fails. The queued " 0811111 " still matches it, so the number is
        // trimmed before it reaches the modem.
        modem.failNumbers = {QStringLiteral("0811111")};
        OutboxSender sender(t.db(), [&] { return &modem; });
        // retries is the total attempt limit: below, the third failure turns the row GAGAL.
        sender.retries = 3;
        sender.retrySeconds = 60;

        const qint64 failing = outbox::queue(t.db(), outbox::kTest, QStringLiteral(" 0811111 "), QStringLiteral("a"));
        // " - " has no digits, so the row is failed with "Nomor HP kosong" and the modem is never
        // tried, leaving the attempt count at 0.
        const qint64 empty = outbox::queue(t.db(), outbox::kTest, QStringLiteral(" - "), QStringLiteral("b"));
        const qint64 good = outbox::queue(t.db(), outbox::kTest, QStringLiteral("0812222"), QStringLiteral("c"));
        // work returns the number of rows handled in the pass, whatever their outcome. Failed
        // sends do not appear in modem.sent, so only "c" is there.
        QCOMPARE(sender.work(), 3);
        QCOMPARE(sentTexts(modem), QStringList{QStringLiteral("c")});
        const Row sent = row(t.db(), good);
        QCOMPARE(sent.status, outbox::kSent);
        QCOMPARE(sent.attempts, 1);
        QVERIFY(sent.sentAt);
        const Row noNumber = row(t.db(), empty);
        QCOMPARE(noNumber.status, outbox::kFailed);
        QCOMPARE(noNumber.error, QStringLiteral("Nomor HP kosong"));
        QCOMPARE(noNumber.attempts, 0);

        // The failed row waits for its retry time: nothing is due now.
        Row first = row(t.db(), failing);
        QCOMPARE(first.status, outbox::kWaiting);
        QCOMPARE(first.attempts, 1);
        QCOMPARE(first.error, QStringLiteral("Simulasi: pengiriman gagal"));
        // The failed row's retry lies 60 seconds ahead in jadwal, so a pass run straight away
        // finds nothing due.
        QCOMPARE(sender.work(), 0);

        for (int attempt = 2; attempt <= 3; ++attempt) {
            // Moving every jadwal back 61 seconds passes the 60-second delay. The other two rows
            // are already final, so each pass works only the failing row and adds one attempt.
            db::RunCommand(t.db(), QStringLiteral("update tsmskeluar set jadwal=jadwal - interval '61 seconds'"));
            QCOMPARE(sender.work(), 1);
            QCOMPARE(row(t.db(), failing).attempts, attempt);
        }
        const Row last = row(t.db(), failing);
        QCOMPARE(last.status, outbox::kFailed);
        QCOMPARE(last.error, QStringLiteral("Simulasi: pengiriman gagal"));
        // Even with jadwal an hour in the past, the GAGAL row is not picked up again; a row stays
        // out of the queue once its attempts are used up.
        db::RunCommand(t.db(), QStringLiteral("update tsmskeluar set jadwal=jadwal - interval '1 hour'"));
        QCOMPARE(sender.work(), 0);

        // "Kirim Ulang" gives it fresh attempts; it goes out once the modem can reach the number.
        modem.failNumbers.clear();
        // resend accepts the failed row and refuses the already sent one. The accepted row goes
        // out on the next pass now that the modem reaches the number.
        QVERIFY(outbox::resend(t.db(), failing));
        QVERIFY(!outbox::resend(t.db(), good));
        QCOMPARE(sender.work(), 1);
        QCOMPARE(row(t.db(), failing).status, outbox::kSent);
    }

    // Two gateways on one database: while one talks to its modem the other works the same queue; each
    // row goes out once.
    void twoGatewaysShareTheQueue() {
        testsupport::TestDatabase t;
        // A second connection on the same database, so b competes for rows as a separate gateway
        // process would.
        auto other = t.connectAgain(QStringLiteral("gateway2"));
        BusyModem modemA;
        SimulatedModem modemB;
        modemA.Connect();
        modemB.Connect();
        OutboxSender a(t.db(), [&] { return &modemA; });
        OutboxSender b(*other, [&] { return &modemB; });
        // Each send by A lets B take the next row in the middle of it. If both could claim one
        // row, its text would show up twice below.
        modemA.whileSending = [&] { b.sendNext(); };
        for (int i = 0; i < 20; ++i)
            outbox::queue(t.db(), outbox::kTest, QStringLiteral("0813%1").arg(i), QString::number(i));

        // Only a.work is called. B works only inside A's sends, yet it must still have sent
        // something.
        a.work();
        QStringList all = sentTexts(modemA) + sentTexts(modemB);
        QCOMPARE(all.size(), 20);
        QVERIFY(!modemB.sent.isEmpty());
        // Sorting and then removing duplicates while keeping all 20 texts proves that no row went
        // out twice.
        all.sort();
        all.removeDuplicates();
        QCOMPARE(all.size(), 20);
        QCOMPARE(
            db::queryValue(t.db(), QStringLiteral("select count(*) from tsmskeluar where status='TERKIRIM'")).toInt(),
            20);
    }

    // A batch of 50 stopped half-way: what went out stays TERKIRIM, the rest DIHENTIKAN, in queue order.
    void stopBatchHalfWay() {
        testsupport::TestDatabase t;
        BusyModem modem;
        modem.Connect();
        QList<outbox::Message> messages;
        // Numbers are zero-padded to four digits; for example, i = 7 gives 08570007.
        for (int i = 1; i <= 50; ++i)
            messages.append({QStringLiteral("0857%1").arg(i, 4, 10, QLatin1Char('0')), QString::number(i)});
        const qint64 batch = outbox::queueBatch(t.db(), outbox::kBroadcast, messages);
        OutboxSender sender(t.db(), [&] { return &modem; });
        int stopped = -1;
        // The stop fires inside the 25th send, after that message is in sent. stopBatch returns
        // 25, the count of rows still waiting that it moves to DIHENTIKAN.
        modem.whileSending = [&] {
            if (modem.sent.size() == 25)
                stopped = outbox::stopBatch(t.db(), batch);
        };
        // Stopped rows are skipped, so the pass ends after the 25 sends already made.
        QCOMPARE(sender.work(), 25);
        QCOMPARE(stopped, 25);
        QStringList expected;
        for (int i = 1; i <= 25; ++i)
            expected << QString::number(i);
        // Texts 1 to 25 in order show that the batch goes out in queue order.
        QCOMPARE(sentTexts(modem), expected);
        const outbox::BatchCounts counts = outbox::batchCounts(t.db(), batch);
        QCOMPARE(counts.sent, 25);
        QCOMPARE(counts.stopped, 25);
        QCOMPARE(counts.waiting + counts.failed, 0);
    }

    // Rows left waiting by the last run go out when the gateway starts; so does a row whose sending
    // gateway stopped long ago; a row another gateway is sending right now is left to it. The relay's
    // notices go through the queue with the configured retries.
    void restartResumes() {
        // Two attempts with no delay between them; both listed numbers fail in the simulated
        // modem.
        Rig rig({{QStringLiteral("sms_retries"), QStringLiteral("2")},
                 {QStringLiteral("sms_retry_seconds"), QStringLiteral("0")},
                 {QStringLiteral("sim_fail_numbers"), QStringLiteral("0899, 0898")}});
        db::Database& d = rig.t.db();
        rig.guardian(QStringLiteral("Ahmad Fauzi"), QStringLiteral("0899"));
        outbox::queue(d, outbox::kRelay, QStringLiteral("0812"), QStringLiteral("waiting 1"));
        outbox::queue(d, outbox::kAutoReply, QStringLiteral("0813"), QStringLiteral("waiting 2"));
        const qint64 stale = outbox::queue(d, outbox::kTest, QStringLiteral("0814"), QStringLiteral("stale"));
        const qint64 busy = outbox::queue(d, outbox::kTest, QStringLiteral("0815"), QStringLiteral("busy"));
        // stale: attempted once, with its send begun an hour ago, so the gateway that started it
        // counts as gone and the row is taken over.
        db::RunCommand(d,
                       QStringLiteral("update tsmskeluar set percobaan=1, mulaikirim=localtimestamp - interval "
                                      "'1 hour' where kode=:k"),
                       {{QStringLiteral("k"), stale}});
        // busy: its send began just now, so it counts as owned by a live gateway and must stay
        // waiting.
        db::RunCommand(d, QStringLiteral("update tsmskeluar set percobaan=1, mulaikirim=localtimestamp where kode=:k"),
                       {{QStringLiteral("k"), busy}});

        QCOMPARE(rig.service.Reconnect(), GatewayService::State::Connected);
        // QTRY is used because the started service sends from the event loop. Exactly the three
        // resumable texts go out, in queue order, and busy is not among them.
        QTRY_COMPARE(rig.modem->sent.size(), 3);
        QCOMPARE(sentTexts(*rig.modem),
                 (QStringList{QStringLiteral("waiting 1"), QStringLiteral("waiting 2"), QStringLiteral("stale")}));
        QCOMPARE(row(d, busy).status, outbox::kWaiting);

        // The notice for 0899 is queued as a relay row and, with sms_retries at 2 and no delay,
        // fails twice before turning GAGAL.
        rig.service.handleRelay(
            gatewaytest::notice(QStringLiteral("Ahmad Fauzi"), QStringLiteral("0899"), {QStringLiteral("SPP Juli")}),
            QStringLiteral("127.0.0.1"));
        QTRY_COMPARE(db::queryValue(d, QStringLiteral("select status from tsmskeluar where sumber='relay' and "
                                                      "nohp='0899'"))
                         .toString(),
                     outbox::kFailed);
        // The attempt count and the modem's error joined with a space: 2 attempts and the
        // simulated failure text.
        QCOMPARE(db::queryValue(d, QStringLiteral("select percobaan || ' ' || galat from tsmskeluar where "
                                                  "nohp='0899'"))
                     .toString(),
                 QStringLiteral("2 Simulasi: pengiriman gagal"));
    }

    // The window: filter by status, "Kirim Ulang" on a failed row sends it, "Hentikan" stops a waiting one;
    // each button only for the rows it fits.
    void window() {
        testsupport::TestDatabase t;
        SimulatedModem modem;
        modem.Connect();
        OutboxSender sender(t.db(), [&] { return &modem; });
        const qint64 failed = outbox::queue(t.db(), outbox::kTest, QStringLiteral("0811"), QStringLiteral("gagal"));
        const qint64 waiting = outbox::queue(t.db(), outbox::kTest, QStringLiteral("0812"), QStringLiteral("tunggu"));
        // Forces the first row into GAGAL with an error and 3 attempts, without any send.
        db::RunCommand(t.db(),
                       QStringLiteral("update tsmskeluar set status='GAGAL', percobaan=3, galat='Modem "
                                      "menolak pesan' where kode=:k"),
                       {{QStringLiteral("k"), failed}});

        lorvani::Tfsmskeluar w(t.db(), &sender);
        QCOMPARE(w.grid->rowCount(), 2);
        // The keterangan column shows the failed row's galat.
        QCOMPARE(w.grid->text(0, w.grid->columnOf(QStringLiteral("keterangan"))),
                 QStringLiteral("Modem menolak pesan"));
        w.statusBox->setCurrentText(outbox::kFailed);
        QCOMPARE(w.grid->rowCount(), 1);
        // Going back to the first entry lists both rows again, so rows 0 and 1 below are the
        // failed and the waiting row.
        w.statusBox->setCurrentIndex(0);

        // A waiting row can be stopped but not resent.
        w.grid->setCurrentRow(1);
        QVERIFY(!w.resendButton->isEnabled());
        QVERIFY(w.stopButton->isEnabled());
        w.stopButton->click();
        QCOMPARE(row(t.db(), waiting).status, outbox::kStopped);

        // A failed row can be resent but not stopped. Resending sends it at once through the
        // window's sender and refreshes the status shown in the grid.
        w.grid->setCurrentRow(0);
        QVERIFY(w.resendButton->isEnabled());
        QVERIFY(!w.stopButton->isEnabled());
        w.resendButton->click();
        QCOMPARE(row(t.db(), failed).status, outbox::kSent);
        QCOMPARE(sentTexts(modem), QStringList{QStringLiteral("gagal")});
        QCOMPARE(w.grid->text(0, w.grid->columnOf(QStringLiteral("status"))), outbox::kSent);
    }

    // A restored or copied database: rows waiting longer than sms_hold_hours are held when the gateway
    // connects and nothing of them goes out; "SMS Keluar" lists them whatever their day, and "Kirim Ulang"
    // releases one, "Hentikan" drops another. A fresh row still goes out at once.
    void oldWaitingRowsHeld() {
        testsupport::FakeDialogs dialogs;
        Rig rig({{QStringLiteral("sms_hold_hours"), QStringLiteral("24")}});
        db::Database& d = rig.t.db();
        const qint64 old1 = outbox::queue(d, outbox::kRelay, QStringLiteral("0811"), QStringLiteral("lama 1"));
        const qint64 old2 = outbox::queue(d, outbox::kBroadcast, QStringLiteral("0812"), QStringLiteral("lama 2"));
        const qint64 fresh = outbox::queue(d, outbox::kRelay, QStringLiteral("0813"), QStringLiteral("baru"));
        // Every row except fresh is dated three days back, beyond the 24-hour hold.
        db::RunCommand(d,
                       QStringLiteral("update tsmskeluar set waktu=localtimestamp - interval '3 days' where kode<>:k"),
                       {{QStringLiteral("k"), fresh}});
        QCOMPARE(rig.service.Reconnect(), GatewayService::State::Connected);
        QTRY_COMPARE(row(d, fresh).status, outbox::kSent);
        // The wait and the extra explicit pass make sure a held row that might leave late would
        // still show up in sent.
        QTest::qWait(300);
        rig.service.outboxSender.work();
        QCOMPARE(sentTexts(*rig.modem), QStringList{QStringLiteral("baru")});
        QCOMPARE(row(d, old1).status, outbox::kHeld);
        QCOMPARE(row(d, old2).status, outbox::kHeld);

        lorvani::Tfsmskeluar w(d, &rig.service.outboxSender);
        // The window lists all three rows, including the held ones dated three days earlier.
        QCOMPARE(w.grid->rowCount(), 3);
        // A screenshot is saved only when KALVORO_SHOTS names a directory.
        const QString shots = qEnvironmentVariable("KALVORO_SHOTS");
        if (!shots.isEmpty()) {
            w.show();
            w.grab().save(shots + QStringLiteral("/lorvani-smskeluar-ditahan.png"));
        }
        w.statusBox->setCurrentText(outbox::kHeld);
        QCOMPARE(w.grid->rowCount(), 2);
        w.grid->setCurrentRow(0);
        // A held row allows both resend and stop.
        QVERIFY(w.resendButton->isEnabled());
        QVERIFY(w.stopButton->isEnabled());
        w.resendButton->click();
        QCOMPARE(row(d, old1).status, outbox::kSent);
        // Reapplying the filter after the resend leaves only old2 held.
        w.statusBox->setCurrentText(outbox::kHeld);
        QCOMPARE(w.grid->rowCount(), 1);
        w.grid->setCurrentRow(0);
        w.stopButton->click();
        QCOMPARE(row(d, old2).status, outbox::kStopped);
        QCOMPARE(sentTexts(*rig.modem), (QStringList{QStringLiteral("baru"), QStringLiteral("lama 1")}));
    }

    // A long message the modem took only in part is not sent again whole: "GAGAL sebagian" with the
    // modem's words, and "Kirim Ulang" asks first.
    void partlySentNeedsDecision() {
        testsupport::FakeDialogs dialogs;
        testsupport::TestDatabase t;
        SimulatedModem modem;
        modem.Connect();
        // The modem takes the first part and fails the next; per the expected error, 400
        // characters make 3 parts.
        modem.failPartAfter = 1;
        OutboxSender sender(t.db(), [&] { return &modem; });
        sender.retrySeconds = 0;
        const qint64 key = outbox::queue(t.db(), outbox::kTest, QStringLiteral("0812"), QString(400, QLatin1Char('a')));
        QCOMPARE(sender.work(), 1);
        // Even with no retry delay, the second pass sends nothing: a partly sent row is never
        // retried on its own.
        QCOMPARE(sender.work(), 0);
        const Row r = row(t.db(), key);
        QCOMPARE(r.status, outbox::kPartial);
        QCOMPARE(r.attempts, 1);
        QCOMPARE(r.error,
                 QStringLiteral("Bagian 1 dari 3 terkirim, bagian berikutnya gagal: Simulasi: bagian 2 gagal"));

        lorvani::Tfsmskeluar w(t.db(), &sender);
        w.grid->setCurrentRow(0);
        QVERIFY(w.resendButton->isEnabled());
        // Declining the confirmation leaves the row partial. Accepting it once the modem takes
        // every part sends the row, and both clicks asked first.
        dialogs.answers = {false};
        w.resendButton->click();
        QCOMPARE(row(t.db(), key).status, outbox::kPartial);
        modem.failPartAfter = 0;
        dialogs.answers = {true};
        w.resendButton->click();
        QCOMPARE(row(t.db(), key).status, outbox::kSent);
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")).size(), 2);
    }

    // "SMS Test" queues through the outbox and shows what became of the message.
    void testMessage() {
        testsupport::TestDatabase t;
        SimulatedModem modem;
        modem.Connect();
        modem.failNumbers = {QStringLiteral("0899")};
        OutboxSender sender(t.db(), [&] { return &modem; });
        lorvani::Tfsmstest w(t.db(), &sender);
        w.show();
        struct Case {
            QString number;
            QString text;
            QString result;
        };
        // A blank number or blank text queues nothing and leaves the result empty. Inputs are
        // trimmed before queueing. A failing number reports that it is waiting, with the error of
        // attempt 1.
        const QList<Case> cases{
            {QStringLiteral("  "), QStringLiteral("Tes"), QString()},
            {QStringLiteral("0812"), QStringLiteral(" "), QString()},
            {QStringLiteral(" 0812 "), QStringLiteral(" Tes modem "), QStringLiteral("TERKIRIM")},
            {QStringLiteral("0899"), QStringLiteral("Tes"),
             QStringLiteral("MENUNGGU (percobaan 1 gagal: Simulasi: pengiriman gagal)")},
        };
        for (const Case& c : cases) {
            w.resultBox->clear();
            w.numberBox->setText(c.number);
            w.messageBox->setPlainText(c.text);
            w.sendButton->click();
            QCOMPARE(w.resultBox->text(), c.result);
        }
        // Only the trimmed third case reached modem.sent, because the failed attempt to 0899 is
        // not recorded there.
        QCOMPARE(modem.sent.size(), 1);
        QCOMPARE(modem.sent[0].number, QStringLiteral("0812"));
        QCOMPARE(modem.sent[0].text, QStringLiteral("Tes modem"));
    }

    // The Admin page's commands open the outbox, keyword and test windows.
    void ribbonCommands() {
        Rig rig;
        lorvani::Tfmain w(rig.service);
        w.Reconnect();
        QStringList opened;
        // Each command's modal dialog is caught here instead of being run, and only its objectName
        // is recorded.
        setModalHandler([&](QDialog& d) { opened << d.objectName(); });
        for (const char* name : {"Tfsmskeluar", "Tfkuncisms", "Tfsmstest", "Tfinfokeguru"}) {
            auto* command = w.findChild<QAction*>(QLatin1String(name));
            QVERIFY2(command && command->isEnabled(), name);
            command->trigger();
        }
        setModalHandler(nullptr);
        // Only the outbox window's objectName keeps the leading T of its command name.
        QCOMPARE(opened, (QStringList{QStringLiteral("Tfsmskeluar"), QStringLiteral("fkuncisms"),
                                      QStringLiteral("fsmstest"), QStringLiteral("finfokeguru")}));
    }
};

KALVORO_TEST_CLASS(OutboxTest)
#include "tst_outbox.moc"
