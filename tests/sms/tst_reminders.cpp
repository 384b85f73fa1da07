#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/lookupbox.h"
#include "gateway/broadcast/batchsender.h"
#include "gateway/broadcast/remindertext.h"
#include "gateway/broadcast/tftunggakan.h"
#include "gateway/modem/simulatedmodem.h"
#include "gateway/outbox/outbox.h"
#include "gateway/tfmain.h"
#include "tests/arrears/arrearsschool.h"
#include "tests/gateway/gatewayrig.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>
#include <memory>

using lorvani::ReminderWindow;
using Kind = reminder::Kind;

namespace {

const QString kYear = QStringLiteral("2026/2027");

// Class VII Reguler A of this year, with its guardians' numbers 0812555 and the last three digits:
// - A001 Ahmad Fauzi: part of August's SPP and part of both installment items paid, his Seragam paid;
// - A002 Budi Santoso: August and the installment fee paid in full, Infaq Masjid given;
// - A003 Citra Lestari: nothing paid, guardian's number "-";
// - A004 Dewi Anggraini: nothing paid, left the school.
// B005 Eko Prasetyo (room B) and L006 Fajar Lama (last year, room A) have paid nothing either.
struct Reminders : arrearstest::ArrearsSchool {
    qint64 ahmad = 0, budi = 0, citra = 0, dewi = 0, eko = 0;

    explicit Reminders(db::Database& database)
        : ArrearsSchool(database, db::insertRow(database, QStringLiteral("tmthnpelajaran"),
                                                {{QStringLiteral("thnpelajaran"), kYear}})) {
        ahmad = student(QStringLiteral("A001"), QStringLiteral("Ahmad Fauzi"));
        budi = student(QStringLiteral("A002"), QStringLiteral("Budi Santoso"));
        citra = student(QStringLiteral("A003"), QStringLiteral("Citra Lestari"));
        dewi = student(QStringLiteral("A004"), QStringLiteral("Dewi Anggraini"));
        eko = student(QStringLiteral("B005"), QStringLiteral("Eko Prasetyo"), roomB);
        student(QStringLiteral("L006"), QStringLiteral("Fajar Lama"), -1, lastYear);
        db::RunCommand(d, QStringLiteral("update tsiswa set nohpwali='-' where noinduk='A003'"));
        db::RunCommand(d, QStringLiteral("update tperiode set isaktif=false, ismutasikeluar=true where kode=:p"),
                       {{QStringLiteral("p"), dewi}});

        paid(ahmad, spp, makan, 100000);
        paid(budi, spp, makan, 200000);
        paid(budi, spp, asrama, 150000);
        paid(ahmad, gedung, bangunan, 60000, 0);
        paid(ahmad, gedung, sarana, 40000, 0);
        paid(budi, gedung, bangunan, 200000, 0);
        paid(budi, gedung, sarana, 100000, 0);
        paid(ahmad, perlengkapan, seragam, 150000, 0);
        paid(budi, infaq, infaqMasjid, 5000, 0);
    }

    // One payment action on an item (in August for a monthly fee).
    void paid(qint64 period, qint64 type, qint64 item, double debet, qint64 month = 2) {
        arrearstest::Payment p;
        p.period = period;
        p.type = type;
        p.item = item;
        p.debet = debet;
        p.month = month;
        pay(p);
    }
};

// Chooses by the texts shown, as a user picks from the lists.
void choose(ReminderWindow& w, const QString& type, const QString& month, const QString& item, const QString& cls) {
    w.typeBox->setText(type);
    if (w.monthBox)
        w.monthBox->setText(month);
    if (w.itemBox)
        w.itemBox->setText(item);
    if (w.classBox)
        w.classBox->setText(cls);
}

std::unique_ptr<ReminderWindow> window(Kind kind, db::Database& d, OutboxSender* sender, qint64 year) {
    switch (kind) {
    case Kind::Monthly:
        return std::make_unique<lorvani::Tftunggakanbulanan>(d, sender, year);
    case Kind::Installment:
        return std::make_unique<lorvani::Tftunggakanangsuran>(d, sender, year);
    case Kind::PerItem:
        return std::make_unique<lorvani::Tftunggakanperitem>(d, sender, year);
    case Kind::Voluntary:
        return std::make_unique<lorvani::Tftunggakansukarela>(d, sender, year);
    }
    return nullptr;
}

// The batch's messages as "number|text", in the order queued.
QStringList queued(db::Database& d, qint64 batch) {
    QStringList out;
    for (const QSqlRecord& r :
         db::queryRows(d, QStringLiteral("select nohp, isipesan from tsmskeluar where kodebatch=:b order by kode"),
                       {{QStringLiteral("b"), batch}}))
        out << r.value(0).toString() + QLatin1Char('|') + r.value(1).toString();
    return out;
}

// The grid as "noinduk amount" (the amount left out where the window shows none).
QStringList listed(const ReminderWindow& w) {
    QStringList out;
    for (int row = 0; row < w.grid->rowCount(); ++row) {
        QString line = w.grid->value(row, QStringLiteral("noinduk")).toString();
        const QVariant amount = w.grid->value(row, QStringLiteral("besartunggakan"));
        if (!amount.isNull())
            line += QLatin1Char(' ') + QString::number(amount.toLongLong());
        out << line;
    }
    return out;
}

} // namespace

class ReminderTest : public QObject {
    Q_OBJECT
private slots:
    void texts_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("monthly") << int(Kind::Monthly)
                                 << "Ananda Siti Aminah Mempunyai Tunggakan SPP Bulan Agustus Thn Pelajaran 2026/2027";
        QTest::newRow("installment") << int(Kind::Installment)
                                     << "Ananda Siti Aminah Mempunyai Tunggakan SPP Thn Pelajaran 2026/2027";
        QTest::newRow("per item") << int(Kind::PerItem)
                                  << "Ananda Siti Aminah Mempunyai Tunggakan SPP Thn Pelajaran 2026/2027";
        QTest::newRow("voluntary") << int(Kind::Voluntary) << "Tunggakan Infaq Masjid";
    }
    void texts() {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        const reminder::Wording w{QStringLiteral("Siti Aminah"), QStringLiteral("SPP"), QStringLiteral("Agustus"),
                                  QStringLiteral("Infaq Masjid"), kYear};
        QCOMPARE(reminder::text(Kind(kind), w), expected);
    }

    // Each window lists the current members of the year and class who still owe, and queues one reminder
    // per listed student, to the guardian's number, in list order.
    void listsAndQueues_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("choice"); // fee type, month, item, class
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("messages");
        const QString a = QStringLiteral("VII Reguler A");
        const auto owes = [](const char* name, const QString& what) {
            return QStringLiteral("Ananda %1 Mempunyai Tunggakan %2 Thn Pelajaran 2026/2027")
                .arg(QLatin1String(name), what);
        };
        // A part payment leaves the remainder; the one who paid all, the leaver, the other room and
        // last year's class of the same name are not listed; a number "-" is queued as it stands.
        QTest::newRow("monthly") << int(Kind::Monthly) << QStringList{"SPP", "Agustus", "", a}
                                 << QStringList{"A001 250000", "A003 350000"}
                                 << QStringList{"0812555001|" + owes("Ahmad Fauzi", "SPP Bulan Agustus"),
                                                "-|" + owes("Citra Lestari", "SPP Bulan Agustus")};
        // Two items owed of one installment fee: one reminder with the whole remainder.
        QTest::newRow("installment") << int(Kind::Installment) << QStringList{"Gedung", "", "", a}
                                     << QStringList{"A001 200000", "A003 300000"}
                                     << QStringList{"0812555001|" + owes("Ahmad Fauzi", "Gedung"),
                                                    "-|" + owes("Citra Lestari", "Gedung")};
        QTest::newRow("per item") << int(Kind::PerItem) << QStringList{"Perlengkapan", "", "Seragam", a}
                                  << QStringList{"A002 150000", "A003 150000"}
                                  << QStringList{"0812555002|" + owes("Budi Santoso", "Perlengkapan"),
                                                 "-|" + owes("Citra Lestari", "Perlengkapan")};
        // Voluntary: the whole year, whoever gave nothing for the item.
        QTest::newRow("voluntary") << int(Kind::Voluntary) << QStringList{"Infaq", "", "Infaq Masjid", ""}
                                   << QStringList{"A001", "A003", "B005"}
                                   << QStringList{"0812555001|Tunggakan Infaq Masjid", "-|Tunggakan Infaq Masjid",
                                                  "0812555005|Tunggakan Infaq Masjid"};
    }
    void listsAndQueues() {
        QFETCH(int, kind);
        QFETCH(QStringList, choice);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, messages);
        testsupport::TestDatabase t;
        testsupport::FakeDialogs dialogs;
        Reminders school(t.db());
        auto w = window(Kind(kind), t.db(), nullptr, school.year);
        QCOMPARE(w->grid->rowCount(), 0);
        choose(*w, choice[0], choice[1], choice[2], choice[3]);
        w->showButton->click();
        QCOMPARE(listed(*w), rows);

        w->sendButton->click();
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Kirim %1 SMS?").arg(messages.size())});
        QVERIFY(w->batch->batch > 0);
        QCOMPARE(queued(t.db(), w->batch->batch), messages);
        QCOMPARE(w->batch->progressLabel->text(),
                 QStringLiteral("Terkirim 0, gagal 0, menunggu %1").arg(messages.size()));
    }

    // Unticked, the reminders go to current members only; ticked, only to those who left and still owe
    // (A004, whose day of leaving is unknown, owes the whole year). A leaver who paid is never listed:
    // `paidLeaver` leaves the school too, having paid what is chosen.
    void chasesLeavers_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("choice"); // fee type, month, item, class
        QTest::addColumn<QString>("paidLeaver");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QStringList>("leavers");
        const QString a = QStringLiteral("VII Reguler A");
        QTest::newRow("monthly") << int(Kind::Monthly) << QStringList{"SPP", "Agustus", "", a} << "A002"
                                 << QStringList{"A001 250000", "A003 350000"} << QStringList{"A004 350000"};
        QTest::newRow("installment") << int(Kind::Installment) << QStringList{"Gedung", "", "", a} << "A002"
                                     << QStringList{"A001 200000", "A003 300000"} << QStringList{"A004 300000"};
        QTest::newRow("per item") << int(Kind::PerItem) << QStringList{"Perlengkapan", "", "Seragam", a} << "A001"
                                  << QStringList{"A002 150000", "A003 150000"} << QStringList{"A004 150000"};
    }
    void chasesLeavers() {
        QFETCH(int, kind);
        QFETCH(QStringList, choice);
        QFETCH(QString, paidLeaver);
        QFETCH(QStringList, members);
        QFETCH(QStringList, leavers);
        testsupport::TestDatabase t;
        testsupport::FakeDialogs dialogs;
        Reminders school(t.db());
        db::RunCommand(t.db(),
                       QStringLiteral("update tperiode set isaktif=false, ismutasikeluar=true"
                                      " where kode=(select p.kode from tperiode p join tsiswa s on s.kode=p.kodesiswa"
                                      " where s.noinduk=:n and p.kodethnpelajaran=:y)"),
                       {{QStringLiteral("n"), paidLeaver}, {QStringLiteral("y"), school.year}});
        auto w = window(Kind(kind), t.db(), nullptr, school.year);
        QVERIFY(w->leaversBox);
        QVERIFY(!w->leaversBox->isChecked());
        choose(*w, choice[0], choice[1], choice[2], choice[3]);
        w->showButton->click();
        QCOMPARE(listed(*w), members);

        w->leaversBox->setChecked(true);
        w->showButton->click();
        QCOMPARE(listed(*w), leavers);
        // "Kirim SMS" lists afresh with the tick as it stands.
        w->sendButton->click();
        QCOMPARE(queued(t.db(), w->batch->batch).size(), leavers.size());
        QVERIFY(queued(t.db(), w->batch->batch).first().startsWith(QStringLiteral("0812555004|")));
    }

    // A missing choice is named and gets the focus; nothing is listed or queued. The voluntary reminder
    // needs its item: without one it would only say "Tunggakan ".
    void missingChoice_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("choice");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        QTest::newRow("voluntary without item")
            << int(Kind::Voluntary) << QStringList{"Infaq", "", "", ""} << "Pilih Dahulu Uraian Pembayaran"
            << "uraianpembayaran";
        QTest::newRow("monthly without month")
            << int(Kind::Monthly) << QStringList{"SPP", "", "", "VII Reguler A"} << "Pilih Dahulu Bulan"
            << "bulan";
        QTest::newRow("per item without class")
            << int(Kind::PerItem) << QStringList{"Perlengkapan", "", "Seragam", ""} << "Pilih Dahulu Kelas"
            << "kelas";
        QTest::newRow("installment without type")
            << int(Kind::Installment) << QStringList{"", "", "", "VII Reguler A"} << "Pilih Dahulu Jenis Pembayaran"
            << "jenispembayaran";
    }
    void missingChoice() {
        QFETCH(int, kind);
        QFETCH(QStringList, choice);
        QFETCH(QString, message);
        QFETCH(QString, box);
        testsupport::TestDatabase t;
        testsupport::FakeDialogs dialogs;
        Reminders school(t.db());
        auto w = window(Kind(kind), t.db(), nullptr, school.year);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(QApplication::focusWidget(), w->typeBox);
        choose(*w, choice[0], choice[1], choice[2], choice[3]);
        w->sendButton->click();
        QCOMPARE(dialogs.texts(), QStringList{message});
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), box);
        QCOMPARE(w->grid->rowCount(), 0);
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select count(*) from tsmskeluar")).toInt(), 0);
    }

    // Through the modem: the reminder reaches the guardian, a student without a usable number fails in
    // the outbox without a modem attempt. "Kirim SMS" lists afresh, so one who has paid since is left out.
    void sendThroughModem() {
        testsupport::TestDatabase t;
        testsupport::FakeDialogs dialogs;
        Reminders school(t.db());
        SimulatedModem modem;
        modem.Connect();
        OutboxSender sender(t.db(), [&] { return &modem; });
        lorvani::Tftunggakanbulanan w(t.db(), &sender, school.year);
        choose(w, QStringLiteral("SPP"), QStringLiteral("Agustus"), QString(), QStringLiteral("VII Reguler A"));
        w.sendButton->click();
        QTRY_COMPARE(w.batch->progressLabel->text(), QStringLiteral("Terkirim 1, gagal 1, menunggu 0"));
        QCOMPARE(modem.sent.size(), 1);
        QCOMPARE(modem.sent[0].number, QStringLiteral("0812555001"));
        QCOMPARE(modem.sent[0].text,
                 QStringLiteral("Ananda Ahmad Fauzi Mempunyai Tunggakan SPP Bulan Agustus Thn Pelajaran 2026/2027"));
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select galat from tsmskeluar where nohp='-'")).toString(),
                 QStringLiteral("Nomor HP kosong"));

        school.paid(school.ahmad, school.spp, school.asrama, 250000);
        dialogs.clear();
        dialogs.answers = {false};
        w.sendButton->click();
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Kirim 1 SMS?")});
        QCOMPARE(listed(w), QStringList{QStringLiteral("A003 350000")});

        // Once everybody has paid there is nothing to send, and the user is told so.
        school.paid(school.citra, school.spp, school.asrama, 350000);
        dialogs.clear();
        w.sendButton->click();
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Tidak ada siswa yang mempunyai tunggakan.")});
        QCOMPARE(modem.sent.size(), 1);
    }

    // The ribbon's commands open the four windows for the login year.
    void ribbonCommands() {
        gatewaytest::Rig rig;
        testsupport::FakeDialogs dialogs;
        Reminders school(rig.t.db());
        lorvani::Tfmain w(rig.service);
        w.Reconnect();
        w.kodethnpelajaranlogin = school.year;
        QStringList opened;
        setModalHandler([&](QDialog& d) {
            auto& reminders = dynamic_cast<ReminderWindow&>(d);
            opened << d.windowTitle();
            if (reminders.kind() == Kind::Voluntary) {
                choose(reminders, QStringLiteral("Infaq"), QString(), QStringLiteral("Infaq Masjid"), QString());
                reminders.showButton->click();
                opened << listed(reminders).join(QLatin1Char(','));
            }
        });
        for (const char* name :
             {"Tftunggakanbulanan", "Tftunggakanangsuran", "Tftunggakanperitem", "Tftunggakansukarela"}) {
            auto* command = w.findChild<QAction*>(QLatin1String(name));
            QVERIFY2(command && command->isEnabled(), name);
            command->trigger();
        }
        setModalHandler(nullptr);
        QCOMPARE(opened, (QStringList{"SMS Tunggakan Bulanan", "SMS Tunggakan Angsuran", "SMS Tunggakan Per Item",
                                      "SMS Tunggakan Sukarela", "A001,A003,B005"}));
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(QLatin1Char('|'))));
    }
};

KALVORO_TEST_CLASS(ReminderTest)
#include "tst_reminders.moc"
