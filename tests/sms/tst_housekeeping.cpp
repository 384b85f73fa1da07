/*
 * Tests the inbox-deletion window and the balance-check window, opened either on a test database
 * or modem directly or through the gateway main window's ribbon. FakeDialogs records every
 * message-box text and hands out scripted Yes/No answers, so each test checks both what was asked
 * and what stayed in tsmsmasuk. ModalScript drives a modal window from inside the call that opens
 * it, so its clicks happen while the ribbon command is still running. Printing is checked by
 * exporting the preview to a PDF and reading it back with the external pdftotext and pdfinfo
 * tools. Balance-check failures are driven by UssdModem, a modem whose USSD replies are scripted.
 */
#include "common/datagrid.h"
#include "common/inputboxes.h"
#include "common/report/reportpreview.h"
#include "common/ribbon.h"
#include "database/keys.h"
#include "gateway/inbox/tfhapusinbox.h"
#include "gateway/inbox/tfsmscheck.h"
#include "gateway/modem/simulatedmodem.h"
#include "gateway/tfmain.h"
#include "tests/gateway/gatewayrig.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

using gatewaytest::Rig;
using testsupport::FakeDialogs;

namespace {

// Runs an external tool to completion and returns its standard output decoded as UTF-8. If the
// tool cannot start, the output is empty, so a later contains check fails instead of the test
// stopping here.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Inserts one incoming message for the given day and returns the new row's key. An empty text is
// stored as given, which lets the tests cover a message with no text.
qint64 addMessage(db::Database& d, const QDate& day, const QString& number, const QString& text) {
    return db::insertRow(
        d, QStringLiteral("tsmsmasuk"),
        {{QStringLiteral("tgl"), day}, {QStringLiteral("nohp"), number}, {QStringLiteral("isipesan"), text}});
}

// Orders the rows by kode, which is insertion order, so a comparison also shows which rows
// survived and in what sequence.
QStringList storedTexts(db::Database& d) {
    QStringList texts;
    for (const QSqlRecord& r : db::queryRows(d, QStringLiteral("select isipesan from tsmsmasuk order by kode")))
        texts << r.value(0).toString();
    return texts;
}

// A modem whose USSD side is scripted: it answers, refuses the code, or never hears back.
class UssdModem : public SimulatedModem {
public:
    // Answers passes the code on to the simulated modem's own reply. Refuses records an error and
    // returns 0. Silent returns 1 but never produces an answer, so the window has to time out.
    enum class Mode { Answers, Refuses, Silent };
    // Connects at once, so the window under test starts with a modem that is already connected.
    explicit UssdModem(Mode m) : mode(m) { Connect(); }
    // Every code is recorded in asked before the mode is applied, so refused and silent sends are
    // visible to the test too.
    int SendUSSD(const QString& code) override {
        asked << code;
        if (mode == Mode::Refuses) {
            // This error text is what the window is expected to append to its warning, as the
            // "refused" row of checkFailures shows.
            setLastError(QStringLiteral("+CME ERROR: 30"));
            return 0;
        }
        if (mode == Mode::Silent)
            return 1;
        return SimulatedModem::SendUSSD(code);
    }
    // Only records each fallback request. checkFailures expects exactly one request, with argument
    // 1, after a refusal and none in the other cases.
    void UssdFallback(int m) override { fallbacks << m; }
    Mode mode;
    QStringList asked;
    QList<int> fallbacks;
};

} // namespace

class HousekeepingTest : public QObject {
    Q_OBJECT
private slots:
    // The list follows the dates; "Hapus" takes the listed range after Yes, nothing after No, and never a
    // message that came in after the list was shown.
    void deletesInboxRange() {
        testsupport::TestDatabase t;
        FakeDialogs dialogs;
        const QDate today = QDate::currentDate();
        addMessage(t.db(), today.addDays(-7), QStringLiteral("0812000001"), QStringLiteral("SPP 2026001"));
        addMessage(t.db(), today.addDays(-1), QStringLiteral("0812000002"), QStringLiteral("spp 2026002"));
        addMessage(t.db(), today, QStringLiteral("0812000003"), QStringLiteral("ANGSURAN 2026003"));
        addMessage(t.db(), today, QStringLiteral("0812000004"), QString());
        lorvani::Tfhapusinbox w(t.db());
        w.show();
        // The window's default range lists only today's two messages, the one with empty text
        // included. The week-old message and yesterday's are outside it.
        QCOMPARE(w.grid->rowCount(), 2);

        // No: nothing goes.
        dialogs.answers = {false};
        // After a No, remove returns -1. Exactly one confirmation question was asked and all four
        // rows remain.
        QCOMPARE(w.remove(), -1);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Anda Ingin Menghapus Data?")});
        QCOMPARE(storedTexts(t.db()).size(), 4);

        // A start after the end lists nothing and deletes nothing, without asking.
        dialogs.clear();
        // With the start after the end, the query matches nothing. remove then returns 0 without
        // asking anything, because there is nothing to delete.
        w.fromBox->setValue(today);
        w.toBox->setValue(today.addDays(-1));
        QCOMPARE(w.grid->rowCount(), 0);
        QCOMPARE(w.remove(), 0);
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")), QStringList());
        QCOMPARE(storedTexts(t.db()).size(), 4);

        // Yesterday to today, Yes; a message arriving meanwhile stays.
        dialogs.clear();
        // Yesterday to today lists three rows. A fifth message is stored after the list is shown,
        // and only the three listed rows may go: the success text counts 3, and the week-old
        // message and the new one survive in that order.
        w.fromBox->setValue(today.addDays(-1));
        w.toBox->setValue(today);
        QCOMPARE(w.grid->rowCount(), 3);
        addMessage(t.db(), today, QStringLiteral("0812000005"), QStringLiteral("baru masuk"));
        dialogs.answers = {true};
        w.deleteButton->click();
        QCOMPARE(dialogs.texts(), (QStringList{QStringLiteral("Anda Ingin Menghapus Data?"),
                                               QStringLiteral("3 SMS masuk sudah dihapus.")}));
        QCOMPARE(storedTexts(t.db()), (QStringList{QStringLiteral("SPP 2026001"), QStringLiteral("baru masuk")}));
        // Relisting the range after the delete finds only the message that arrived after the list
        // was shown.
        QCOMPARE(w.grid->rowCount(), 1);
    }

    // From the gateway's ribbon; the main window's list of the day no longer shows what was deleted.
    void deletesFromRibbon() {
        FakeDialogs dialogs;
        Rig rig;
        // The service is connected before the main window is built, and the command is checked to
        // exist and be enabled before it is triggered.
        QCOMPARE(rig.service.Reconnect(), GatewayService::State::Connected);
        addMessage(rig.t.db(), QDate::currentDate(), QStringLiteral("081234567890"), QStringLiteral("SPP 2026001"));
        lorvani::Tfmain main(rig.service);
        // One row in the day's list confirms the message is visible before the deletion.
        main.reloadInbox();
        QCOMPARE(main.inboxGrid->rowCount(), 1);
        QAction* command = main.ribbon->command(QStringLiteral("Tfhapusinbox"));
        QVERIFY(command && command->isEnabled());
        // The script runs inside the modal call made by the ribbon command. It deletes with the
        // window's default range (today) and closes the window, and trigger returns only after
        // both clicks.
        testsupport::ModalScript script([](QDialog& d) {
            auto& w = dynamic_cast<lorvani::Tfhapusinbox&>(d);
            w.show();
            w.deleteButton->click();
            w.closeButton->click();
        });
        command->trigger();
        QCOMPARE(dialogs.texts(QStringLiteral("information")),
                 QStringList{QStringLiteral("1 SMS masuk sudah dihapus.")});
        // The main window's list is empty afterwards, so deleting through the ribbon refreshes the
        // day's list once the window closes.
        QCOMPARE(main.inboxGrid->rowCount(), 0);
    }

    // "Print" previews "LAPORAN INBOX" on A4 with the listed messages numbered and the page number.
    void printsInbox() {
        testsupport::TestDatabase t;
        FakeDialogs dialogs;
        QTemporaryDir out;
        // Sets the name in the identity row; the report is expected to print this name as its
        // first header line.
        db::RunCommand(t.db(), QStringLiteral("update tidentitas set nama='PP Darul Hikmah' where kode=1"));
        const QDate today = QDate::currentDate();
        addMessage(t.db(), today, QStringLiteral("081234567890"), QStringLiteral("SPP 2026001"));
        // The second number starts with a plus sign and its text holds quotes, and both must
        // appear literally in the PDF. The third message is three days old, outside the default
        // range, so it must not be printed.
        addMessage(t.db(), today, QStringLiteral("+6285711122233"), QStringLiteral("Pak, anak saya 'izin' besok"));
        addMessage(t.db(), today.addDays(-3), QStringLiteral("0813"), QStringLiteral("tidak dicetak"));
        lorvani::Tfhapusinbox w(t.db());
        w.show();
        const QString pdf = out.filePath(QStringLiteral("inbox.pdf"));
        int previews = 0;
        // Counts each preview that opens. Inside the preview, FakeFiles makes the save dialog
        // return the temporary path before the PDF is exported.
        testsupport::ModalScript script([&](QDialog& d) {
            ++previews;
            testsupport::FakeFiles files;
            files.paths = {pdf};
            dynamic_cast<ReportPreview&>(d).exportPdf();
        });
        w.printButton->click();
        QCOMPARE(previews, 1);
        // The -layout option keeps each report row on one text line, so a row can be matched as a
        // pattern with " +" between its columns. The date is escaped so that it matches literally.
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        const QString date = QRegularExpression::escape(today.toString(QStringLiteral("dd/MM/yyyy")));
        for (const QString& line :
             {QStringLiteral("PP Darul Hikmah"), QStringLiteral("LAPORAN INBOX"),
              QStringLiteral("No +Tanggal +No\\. HP +Pesan"),
              QStringLiteral("1 +") + date + QStringLiteral(" +081234567890 +SPP 2026001"),
              QStringLiteral("2 +") + date + QStringLiteral(" +\\+6285711122233 +Pak, anak saya 'izin' besok"),
              QStringLiteral("Halaman 1 dari 1")})
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("^ *") + line + QStringLiteral(" *$"),
                                                      QRegularExpression::MultilineOption)),
                     qPrintable(line + QStringLiteral(" not in:\n") + text));
        QVERIFY(!text.contains(QStringLiteral("tidak dicetak")));
        // pdfinfo prints the page size, and "(A4)" confirms the paper.
        QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("(A4)")));

        // Nothing listed: nothing to preview.
        w.fromBox->setValue(today.addDays(1));
        w.toBox->setValue(today.addDays(1));
        w.printButton->click();
        QCOMPARE(previews, 1);
    }

    // From the gateway's ribbon: the code goes to the modem and the network's answer is shown; "Ok"
    // empties both boxes and closes.
    void checksBalanceFromRibbon() {
        FakeDialogs dialogs;
        Rig rig;
        QCOMPARE(rig.service.Reconnect(), GatewayService::State::Connected);
        // The expected answer below shows "*888#" where the template has %1, which proves the
        // typed code reached the modem.
        rig.modem->ussdAnswer = QStringLiteral("Sisa pulsa Rp25.300, aktif s/d 31-01-2027 (%1)");
        lorvani::Tfmain main(rig.service);
        QAction* command = main.ribbon->command(QStringLiteral("Tfsmscheck"));
        QVERIFY(command && command->isEnabled());
        bool shown = false;
        testsupport::ModalScript script([&](QDialog& d) {
            auto& w = dynamic_cast<lorvani::Tfsmscheck&>(d);
            shown = true;
            w.show();
            testsupport::typeInto(w.codeBox, QStringLiteral("*888#"));
            w.sendButton->click();
            // Send is disabled while an answer is pending. QTRY_COMPARE keeps the event loop
            // running until the answer arrives, and Send and Ok are enabled again after that.
            QVERIFY(!w.sendButton->isEnabled());
            QTRY_COMPARE(w.answerBox->toPlainText(),
                         QStringLiteral("Sisa pulsa Rp25.300, aktif s/d 31-01-2027 (*888#)"));
            QVERIFY(w.sendButton->isEnabled() && w.okButton->isEnabled());
            w.okButton->click();
            // Ok empties both boxes and accepts the dialog.
            QVERIFY(w.codeBox->text().isEmpty() && w.answerBox->toPlainText().isEmpty());
            QCOMPARE(w.result(), int(QDialog::Accepted));
        });
        command->trigger();
        QVERIFY(shown);
        // A successful check shows no message box at all.
        QCOMPARE(dialogs.texts(), QStringList());
    }

    // A refused code falls back and says why at once; a network that stays silent is reported after the
    // wait and the buttons come back; without a modem nothing is tried.
    void checkFailures_data() {
        // The value -1 means no modem, since the Mode enum has no such value. The other rows store
        // the enum's underlying int.
        QTest::addColumn<int>("mode"); // -1: no modem
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QList<int>>("fallbacks");
        QTest::newRow("refused") << int(UssdModem::Mode::Refuses)
                                 << "Kode tidak dapat dikirim ke modem.\r\n+CME ERROR: 30" << QList<int>{1};
        QTest::newRow("no answer") << int(UssdModem::Mode::Silent)
                                   << "Tidak ada jawaban dari jaringan.\r\nCoba kirim lagi." << QList<int>{};
        QTest::newRow("no modem") << -1 << "Modem belum terhubung.\r\nKode tidak dapat dikirim." << QList<int>{};
    }
    void checkFailures() {
        QFETCH(int, mode);
        QFETCH(QString, warning);
        QFETCH(QList<int>, fallbacks);
        FakeDialogs dialogs;
        // Without a modem, the window receives a null pointer.
        std::unique_ptr<UssdModem> modem;
        if (mode >= 0)
            modem = std::make_unique<UssdModem>(UssdModem::Mode(mode));
        lorvani::Tfsmscheck w(modem.get());
        // Shortens the wait for an answer, so the silent row reports well within QTRY's default
        // timeout.
        w.answerTimeoutMs = 200;
        w.show();
        testsupport::typeInto(w.codeBox, QStringLiteral("*123#"));
        w.sendButton->click();
        // In every row, exactly one warning appears, both buttons are enabled again, and no answer
        // is shown.
        QTRY_COMPARE(dialogs.texts(QStringLiteral("warning")), QStringList{warning});
        QVERIFY(w.sendButton->isEnabled() && w.okButton->isEnabled());
        QVERIFY(w.answerBox->toPlainText().isEmpty());
        // When a modem exists, the code was sent exactly once, and only a refusal asked for a
        // fallback.
        if (modem) {
            QCOMPARE(modem->asked, QStringList{QStringLiteral("*123#")});
            QCOMPARE(modem->fallbacks, fallbacks);
        }
    }
};

KALVORO_TEST_CLASS(HousekeepingTest)
#include "tst_housekeeping.moc"
