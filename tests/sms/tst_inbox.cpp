/*
 * Tests the automatic reply to incoming SMS, from its pure helpers up to the running gateway and
 * the command-line receiver. normaliseNumber, keyword and reply are checked on plain data, and the
 * smslaporan views are checked on a school filled by ahmadsPayments. Then messages are injected
 * into a Rig's simulated modem, and each test waits until the outbox shows the expected number of
 * TERKIRIM rows. One test injects messages from inside the outbox's attempted signal, so replies
 * are interleaved with a broadcast. Another runs the lorvani executable with --receive and reads
 * the simulated modem's JSON-lines log.
 */
#include "common/datagrid.h"
#include "gateway/inbox/autoreply.h"
#include "gateway/inbox/inbox.h"
#include "gateway/outbox/outbox.h"
#include "gateway/tfmain.h"
#include "tests/gateway/gatewayrig.h"
#include "tests/gateway/simlog.h"
#include "tests/sms/smsschool.h"
#include "tests/support/testmain.h"

#include <QProcess>

using gatewaytest::Rig;
using smstest::School;

namespace {

// The July line comes first even though the August payment is inserted first, so reply lines
// follow payment date. The two August detail lines give a single reply line, and the correction
// and last year's payment are absent.
const QString kReplyAhmad = QStringLiteral("Pa/pi anda yg bernama Ahmad Fauzi Sudah Melakukan Pembayaran SPP Juli "
                                           "2026\r\nPembayaran SPP Agustus 2026\r\n");

// Ahmad Fauzi (guardian 0812-3456-7890) paid SPP twice this year (the August action in two lines), once
// last year, and was corrected once; an installment and a per-item payment too. Siti's guardian is
// another number.
void ahmadsPayments(School& s) {
    const qint64 ahmad =
        s.student(QStringLiteral("2026001"), QStringLiteral("Ahmad Fauzi"), QStringLiteral("0812-3456-7890"));
    const qint64 ahmadLastYear = s.student(QStringLiteral("2026001x"), QStringLiteral("Ahmad Fauzi"),
                                           QStringLiteral("081234567890"), s.lastYear);
    // The August action has two lines, 200000 and 150000; the views test expects a single row for
    // it with their sum as the total.
    s.pay(ahmad, QDate(2026, 8, 3), 1, s.spp, QStringLiteral("Pembayaran SPP Agustus 2026"), {200000, 150000});
    s.pay(ahmad, QDate(2026, 7, 10), 2, s.spp, QStringLiteral("Pembayaran SPP Juli 2026"), {350000});
    s.pay(ahmad, QDate(2026, 7, 10), 1, s.gedung, QStringLiteral("Pembayaran Uang Gedung Angsuran 1"), {500000});
    s.pay(ahmad, QDate(2026, 7, 11), 1, s.seragam, QStringLiteral("Pembayaran Seragam Batik"), {120000});
    // The trailing true marks a correction, which the views are expected to leave out.
    s.pay(ahmad, QDate(2026, 9, 1), 1, s.spp, QStringLiteral("Koreksi Pembayaran SPP September 2026"), {350000}, true);
    // Last year's enrolment has its own noinduk, "2026001x", and the same guardian number written
    // without dashes.
    s.pay(ahmadLastYear, QDate(2025, 7, 10), 1, s.spp, QStringLiteral("Pembayaran SPP Juli 2025"), {300000});
    const qint64 siti =
        s.student(QStringLiteral("2026002"), QStringLiteral("Siti Aminah"), QStringLiteral("0857111222"));
    s.pay(siti, QDate(2026, 7, 12), 1, s.spp, QStringLiteral("Pembayaran SPP Juli 2026"), {350000});
}

// Filters the modem's sent log by the exact number string, with no normalising, so a reply only
// counts if it went to the number as written.
QStringList replies(const SimulatedModem& modem, const QString& to) {
    QStringList out;
    for (const auto& m : modem.sent)
        if (m.number == to)
            out << m.text;
    return out;
}

} // namespace

class InboxTest : public QObject {
    Q_OBJECT
private slots:
    void normaliseNumber_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("plain") << "081234567890"
                               << "081234567890";
        QTest::newRow("+62") << "+6281234567890"
                             << "081234567890";
        QTest::newRow("62") << "6281234567890"
                            << "081234567890";
        QTest::newRow("blanks, dashes, dots") << " 0812-3456 78.90 "
                                              << "081234567890";
        QTest::newRow("+62 with blanks") << "+62 812-3456-7890"
                                         << "081234567890";
        // A string with no digits, or one that is a name, normalises to empty.
        QTest::newRow("no digit") << " - . "
                                  << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("a name") << "Telkomsel"
                                << "";
    }
    void normaliseNumber() {
        QFETCH(QString, number);
        QFETCH(QString, normalised);
        QCOMPARE(autoreply::normaliseNumber(number), normalised);
        // A number matches its own normal form exactly when that form is non-empty, so an empty
        // result never matches, not even against another empty string.
        QCOMPARE(autoreply::sameNumber(number, normalised), !normalised.isEmpty());
    }

    void keyword_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("exact") << "SPP 2026001"
                               << "SPP 2026001";
        QTest::newRow("lower case") << "spp 2026001"
                                    << "SPP 2026001";
        QTest::newRow("blanks and line breaks") << " \r\n Spp 2026001\r\n "
                                                << "SPP 2026001";
        // Words after the keyword are kept, so "SPP 2026001 tolong" becomes a different key and,
        // in answersTheGuardian, gets no reply.
        QTest::newRow("further word kept") << "SPP 2026001 tolong"
                                           << "SPP 2026001 TOLONG";
        QTest::newRow("quote") << "spp o'neil"
                               << "SPP O'NEIL";
        // Only a to z are upper-cased, so a letter with a macron stays as it is.
        QTest::newRow("only a-z upper-cased") << "spp ā1"
                                              << "SPP ā1";
        QTest::newRow("empty") << "  \n"
                               << "";
    }
    void keyword() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(autoreply::keyword(text), key);
    }

    // Two payments give two lines each ending CR LF; rows of another guardian are left out.
    void replyText() {
        // Each row holds a name, a line text and a guardian number. "0812 1" and "+62812-1" both
        // normalise to 08121, so their two lines join under one greeting. The middle row belongs
        // to another guardian and is skipped.
        const QList<autoreply::PaymentRow> rows{{QStringLiteral("Ahmad"), QStringLiteral("SPP Juli"), "0812 1"},
                                                {QStringLiteral("Lain"), QStringLiteral("SPP Lain"), "0899"},
                                                {QStringLiteral("Ahmad"), QStringLiteral("SPP Agustus"), "+62812-1"}};
        QCOMPARE(autoreply::reply(QStringLiteral("08121"), rows),
                 QStringLiteral("Pa/pi anda yg bernama Ahmad Sudah Melakukan SPP Juli\r\nSPP Agustus\r\n"));
        // A number that no row matches gives an empty reply. So does an empty sender against a row
        // with an empty number, since empty numbers never match.
        QCOMPARE(autoreply::reply(QStringLiteral("0800"), rows), QString());
        QCOMPARE(autoreply::reply(QStringLiteral(""), {{"A", "B", ""}}), QString());
    }

    // The views: this year's payment actions only, corrections left out, in date and visit order, the
    // action's total over its lines, the keyword of each kind.
    void views() {
        testsupport::TestDatabase t;
        School s(t.db());
        ahmadsPayments(s);
        // Ordering by tgl, ke and kodedtransaksi puts the earlier payment first. The expected two
        // rows show that the two August lines make one row and that the September correction is
        // excluded.
        const auto rows = db::queryRows(t.db(), QStringLiteral("select kuncisms, ket1, total, tgl, ke from "
                                                               "smslaporanbulanan where noinduk='2026001' "
                                                               "order by tgl, ke, kodedtransaksi"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value(0).toString(), QStringLiteral("SPP 2026001"));
        QCOMPARE(rows[0].value(1).toString(), QStringLiteral("Pembayaran SPP Juli 2026"));
        // The August action's total is the sum of its two lines: 200000 + 150000 = 350000.
        QCOMPARE(rows[1].value(2).toDouble(), 350000.0);
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select kuncisms from smslaporanangsuran")).toString(),
                 QStringLiteral("ANGSURAN 2026001"));
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select kuncisms from smslaporanperitem")).toString(),
                 QStringLiteral("ITEM 2026001"));
        // The keyword follows "Kunci SMS".
        db::RunCommand(t.db(), QStringLiteral("update tkuncisms set kunci='BAYAR' where kode=1"));
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select count(*) from smslaporanbulanan where "
                                                       "upper(kuncisms)='BAYAR 2026001'"))
                     .toInt(),
                 2);
    }

    // Through the running gateway and its simulated modem: the guardian, in any number form, gets the exact
    // reply at the number the message came from; everything else is stored and not answered.
    void answersTheGuardian() {
        Rig rig;
        School s(rig.t.db());
        ahmadsPayments(s);
        // The gateway is connected before any message is injected, so each message is handled as
        // it arrives.
        QCOMPARE(rig.service.Reconnect(), GatewayService::State::Connected);

        struct Case {
            QString from;
            QString text;
            QString reply;
        };
        // Cases 0 to 3 come from the guardian in three number forms and with three keywords. The
        // rest expect no reply: 4 comes from another guardian's number, 5 has an extra word, 6 an
        // unknown keyword, 7 an empty text and 8 last year's enrolment.
        const QList<Case> cases{
            {QStringLiteral("+6281234567890"), QStringLiteral(" spp 2026001\r\n"), kReplyAhmad},
            {QStringLiteral("6281234567890"), QStringLiteral("SPP 2026001"), kReplyAhmad},
            {QStringLiteral("081234567890"), QStringLiteral("Angsuran 2026001"),
             QStringLiteral("Pa/pi anda yg bernama Ahmad Fauzi Sudah Melakukan Pembayaran Uang Gedung Angsuran 1\r\n")},
            {QStringLiteral("081234567890"), QStringLiteral("item 2026001"),
             QStringLiteral("Pa/pi anda yg bernama Ahmad Fauzi Sudah Melakukan Pembayaran Seragam Batik\r\n")},
            {QStringLiteral("0857111222"), QStringLiteral("SPP 2026001"), QString()}, // another guardian
            {QStringLiteral("081234567890"), QStringLiteral("SPP 2026001 tolong"), QString()},
            {QStringLiteral("081234567890"), QStringLiteral("TAGIHAN 2026001"), QString()},
            {QStringLiteral("081234567890"), QString(), QString()},
            {QStringLiteral("081234567890"), QStringLiteral("SPP 2026001x"), QString()}, // last year's enrolment
        };
        int answered = 0;
        // answered counts the replies expected so far. QTRY waits until that many outbox rows
        // reach TERKIRIM, and the short wait after it gives any unexpected reply time to show in
        // the final count.
        for (const Case& c : cases) {
            rig.modem->inject(c.from, c.text);
            if (!c.reply.isEmpty())
                ++answered;
            QTRY_COMPARE(db::queryValue(rig.t.db(), QStringLiteral("select count(*) from tsmskeluar where "
                                                                   "status='TERKIRIM'"))
                             .toInt(),
                         answered);
            QTest::qWait(50);
            const QString last = rig.modem->sent.isEmpty() ? QString() : rig.modem->sent.last().text;
            if (!c.reply.isEmpty()) {
                // The reply goes to the sender's number exactly as it arrived, e.g.
                // "+6281234567890", not to its normalised form.
                QCOMPARE(rig.modem->sent.last().number, c.from);
                QCOMPARE(last, c.reply);
            }
        }
        // The modem sent exactly the expected number of messages, so none of the unanswered cases
        // produced one.
        QCOMPARE(rig.modem->sent.size(), answered);
        const auto inbox = db::queryRows(rig.t.db(), QStringLiteral("select nohp, isipesan, tgl from tsmsmasuk "
                                                                    "order by kode"));
        // Every case is stored, including the empty text at index 7, and each row carries today's
        // date.
        QCOMPARE(inbox.size(), cases.size());
        QCOMPARE(inbox[7].value(1).toString(), QString());
        QCOMPARE(inbox[0].value(2).toDate(), QDate::currentDate());
        // The keyword asked from a number that is not the guardian's is marked in the inbox list, so staff can
        // call the parent; nothing else is.
        lorvani::Tfmain w(rig.service);
        w.reloadInbox();
        QCOMPARE(w.inboxGrid->rowCount(), int(cases.size()));
        // Only case 4 is marked kNotGuardian: its keyword names a student, but the sender is not
        // that student's guardian.
        for (int i = 0; i < cases.size(); ++i)
            QCOMPARE(w.inboxGrid->text(i, w.inboxGrid->columnOf(QStringLiteral("keterangan"))),
                     i == 4 ? inbox::kNotGuardian : QString());
        // Each reply names the inbox row it answers.
        QCOMPARE(db::queryValue(rig.t.db(), QStringLiteral("select count(*) from tsmskeluar o join tsmsmasuk m on "
                                                           "m.kode=o.kodesmsmasuk where o.sumber='autoreply'"))
                     .toInt(),
                 answered);
    }

    // Two messages arrive while a broadcast is being sent: each gets its own reply, the broadcast goes on.
    void messagesDuringBroadcast() {
        Rig rig;
        School s(rig.t.db());
        ahmadsPayments(s);
        QCOMPARE(rig.service.Reconnect(), GatewayService::State::Connected);
        QList<outbox::Message> batch;
        // 20 broadcast messages plus the 2 replies make the 22 sends waited for below.
        for (int i = 0; i < 20; ++i)
            batch.append({QStringLiteral("0858%1").arg(i), QStringLiteral("Info %1").arg(i)});
        bool injected = false;
        // The injected flag makes the handler act on the first attempt only. The two incoming
        // messages therefore arrive while the broadcast is still under way, and they arrive once.
        connect(&rig.service.outboxSender, &OutboxSender::attempted, this, [&] {
            if (injected)
                return;
            injected = true;
            rig.service.handleIncoming(QStringLiteral("0857111222"), QStringLiteral("spp 2026002"));
            rig.service.handleIncoming(QStringLiteral("+6281234567890"), QStringLiteral("SPP 2026001"));
        });
        outbox::queueBatch(rig.t.db(), outbox::kBroadcast, batch);
        rig.service.workOutbox();
        // Waiting for all 22 shows the broadcast was not cut short by the replies.
        QTRY_COMPARE(rig.modem->sent.size(), 22);
        QCOMPARE(replies(*rig.modem, QStringLiteral("+6281234567890")), QStringList{kReplyAhmad});
        // The second message's sender number equals the other student's guardian number, and its
        // lower-case keyword is still answered.
        QCOMPARE(replies(*rig.modem, QStringLiteral("0857111222")),
                 QStringList{
                     QStringLiteral("Pa/pi anda yg bernama Siti Aminah Sudah Melakukan Pembayaran SPP Juli 2026\r\n")});
    }

    // lorvani --receive: stored, answered through the simulated modem's log, exit 0 without waiting for a
    // row that is due only later, and without a warning on standard error.
    void receiveFromShell() {
        // The rig uses a simulated modem that writes each send to sms.jsonl in the rig's folder.
        Rig rig({{QStringLiteral("modem"), QStringLiteral("simulated")}, {QStringLiteral("simlog"), "sms.jsonl"}});
        School s(rig.t.db());
        ahmadsPayments(s);
        // A test row is queued with one attempt recorded and is rescheduled an hour ahead;
        // --receive must exit without waiting for it.
        const qint64 later = outbox::queue(rig.t.db(), outbox::kTest, QStringLiteral("0812"), QStringLiteral("nanti"));
        db::RunCommand(rig.t.db(),
                       QStringLiteral("update tsmskeluar set percobaan=1, jadwal=localtimestamp + interval '1 hour' "
                                      "where kode=:k"),
                       {{QStringLiteral("k"), later}});
        QProcess lorvani;
        // The message is passed as two arguments, "spp" and "2026001". The stored text "spp
        // 2026001" checked below shows they are joined with a blank.
        lorvani.start(QStringLiteral(LORVANI_PATH),
                      {QStringLiteral("--folder"), rig.programFolder, QStringLiteral("--receive"),
                       QStringLiteral("+6281234567890"), QStringLiteral("spp"), QStringLiteral("2026001")});
        QVERIFY(lorvani.waitForFinished(30000));
        const QString out = QString::fromUtf8(lorvani.readAllStandardOutput());
        QCOMPARE(lorvani.exitCode(), 0);
        const QString errors = QString::fromUtf8(lorvani.readAllStandardError());
        // Standard error must not contain Qt's QString::arg warning, which Qt prints when
        // placeholders and arguments do not match.
        QVERIFY2(!errors.contains(QStringLiteral("QString::arg")), qPrintable(errors));
        QVERIFY2(out.contains(QStringLiteral("TERKIRIM ke +6281234567890")), qPrintable(out));
        // The log holds one line, the reply; the row rescheduled an hour ahead was not sent.
        const auto sent = gatewaytest::simlogLines(rig.folder.filePath(QStringLiteral("sms.jsonl")));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0][QStringLiteral("text")].toString(), kReplyAhmad);
        QCOMPARE(db::queryValue(rig.t.db(), QStringLiteral("select isipesan from tsmsmasuk")).toString(),
                 QStringLiteral("spp 2026001"));
    }
};

KALVORO_TEST_CLASS(InboxTest)
#include "tst_inbox.moc"
