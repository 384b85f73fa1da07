/*
 * Tests the staff notice window against a simulated modem. The tests check whom it lists and sends
 * to, that it refuses a blank text, that it confirms first, and the progress counts. The sender
 * reaches the modem through a callback. Without a sender the batch only waits and can be stopped.
 */
#include "common/datagrid.h"
#include "database/keys.h"
#include "gateway/broadcast/batchsender.h"
#include "gateway/broadcast/tfinfokeguru.h"
#include "gateway/modem/simulatedmodem.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Four staff: two active and ticked, one ticked but transferred away, one active and not ticked.
void staff(db::Database& d) {
    // Each staff row gets the same number as mobile and phone.
    const auto add = [&](const char* name, const char* number, bool ticked, bool left) {
        db::insertRow(d, QStringLiteral("tguru"),
                      {{QStringLiteral("nama"), QLatin1String(name)},
                       {QStringLiteral("nohp"), QLatin1String(number)},
                       {QStringLiteral("notelp"), QLatin1String(number)},
                       {QStringLiteral("iskirim"), ticked},
                       {QStringLiteral("ismutasi"), left}});
    };
    add("Ust. Hasan Basri", "0811000001", true, false);
    add("Ustzh. Nur Aini", "0811000002", true, false);
    // Ticked but transferred: neither listed nor sent to.
    add("Ust. Lama Pindah", "0811000003", true, true);
    // Listed but not ticked, so it is not counted in the send.
    add("Ust. Tidak Dipilih", "0811000004", false, false);
}

// Sorting makes the comparison independent of the order of sending.
QStringList numbers(const SimulatedModem& modem) {
    QStringList out;
    for (const auto& m : modem.sent)
        out << m.number;
    out.sort();
    return out;
}

} // namespace

class BroadcastTest : public QObject {
    Q_OBJECT
private slots:
    // "Info Ke Guru": active staff only, an empty text refused, "Kirim n SMS?" first, then the counts.
    void noticeToStaff() {
        testsupport::TestDatabase t;
        testsupport::FakeDialogs dialogs;
        staff(t.db());
        SimulatedModem modem;
        modem.Connect();
        OutboxSender sender(t.db(), [&] { return &modem; });
        lorvani::Tfinfokeguru w(t.db(), &sender);
        // Three rows, because the transferred one is left out.
        QCOMPARE(w.grid->rowCount(), 3);

        // A text of only spaces and a newline counts as empty.
        w.infoBox->setPlainText(QStringLiteral("  \n"));
        w.sendButton->click();
        QCOMPARE(dialogs.texts(QStringLiteral("information")),
                 QStringList{QStringLiteral("Ketikan Dahulu Isi Pesan,\r\nYang Akan Dikirim Ke Guru")});

        w.infoBox->setPlainText(QStringLiteral(" Rapat guru Sabtu pukul 08.00 \n"));
        // Declining the confirmation writes nothing to tsmskeluar.
        dialogs.answers = {false};
        w.sendButton->click();
        // Two messages, one for each active and ticked staff member.
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")), QStringList{QStringLiteral("Kirim 2 SMS?")});
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select count(*) from tsmskeluar")).toInt(), 0);

        dialogs.answers = {true};
        w.sendButton->click();
        // Sending finishes after the click returns, so the label is polled until it matches.
        QTRY_COMPARE(w.batch->progressLabel->text(), QStringLiteral("Terkirim 2, gagal 0, menunggu 0"));
        QCOMPARE(numbers(modem), (QStringList{QStringLiteral("0811000001"), QStringLiteral("0811000002")}));
        // Leading and trailing blanks are trimmed from the message.
        QCOMPARE(modem.sent[0].text, QStringLiteral("Rapat guru Sabtu pukul 08.00"));
        QVERIFY(!w.batch->stopButton->isEnabled());
    }

    // "Hentikan" while the batch waits (no sender running): nothing more goes out.
    void stopWaitingBatch() {
        testsupport::TestDatabase t;
        testsupport::FakeDialogs dialogs;
        dialogs.defaultAnswer = true;
        staff(t.db());
        // With no sender the messages only queue.
        lorvani::Tfinfokeguru w(t.db(), nullptr);
        w.infoBox->setPlainText(QStringLiteral("Libur"));
        w.sendButton->click();
        QCOMPARE(w.batch->progressLabel->text(), QStringLiteral("Terkirim 0, gagal 0, menunggu 2"));
        QVERIFY(w.batch->stopButton->isEnabled());
        w.batch->stopButton->click();
        // Stopping marks both waiting messages stopped.
        QCOMPARE(w.batch->progressLabel->text(), QStringLiteral("Terkirim 0, gagal 0, menunggu 0, dihentikan 2"));
    }
};

KALVORO_TEST_CLASS(BroadcastTest)
#include "tst_broadcast.moc"
