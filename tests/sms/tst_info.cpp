/*
 * Tests the three broadcast windows (students' notice, parents' notice and daily attendance)
 * against a fixed register of seven students. Register extends smstest::School with two classes,
 * student rows with their own and guardian numbers and the "SMS" tick, and one period per student.
 * It keeps the period keys so attendance rows can point at them. Each test drives a window through
 * its boxes and buttons, answers its dialogs through FakeDialogs and reads the queued outbox rows
 * back in insertion order. The last test opens all three windows from the main window's ribbon
 * through the modal handler.
 */
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/lookupbox.h"
#include "database/keys.h"
#include "gateway/broadcast/batchsender.h"
#include "gateway/broadcast/tfinfosiswa.h"
#include "gateway/broadcast/tfinfowalimurid.h"
#include "gateway/broadcast/tfsmsharian.h"
#include "gateway/modem/simulatedmodem.h"
#include "gateway/tfmain.h"
#include "smsschool.h"
#include "tests/gateway/gatewayrig.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

namespace {

using Pair = QPair<QString, QString>;

// Classes VII and VIII of this year, and:
//   1001 Ahmad  VII   own 0812000001, ticked   guardian 0813000001
//   1002 Siti   VII   no own number,  ticked   guardian 0813000002
//   1003 Zainab VIII  own 0812000003, ticked   guardian "+62 813-000-001" (Ahmad's parents)
//   1005 Bilal  VIII  own 0812000005, not ticked, guardian 0813000005
//   1007 Hamzah VII   own 0812000007, not ticked, guardian 0813000007
//   1004 Umar   VII   last year only, ticked, guardian 0813000004
//   1006 Rafi   VII   this year but left (not active), ticked, guardian 0813000006
struct Register : smstest::School {
    // Keys of this year's two class rows, set in the constructor.
    qint64 seven = 0, eight = 0;
    // Filled by add and read by attend. A noinduk that was never added yields 0 from value.
    QMap<QString, qint64> periods; // by noinduk

    explicit Register(db::Database& database) : School(database) {
        // Each class is a tmkelas row holding the name plus a tskelas row pointing at it. Periods
        // refer to the tskelas key.
        seven = insert("tskelas", {{"kodekelas", insert("tmkelas", {{"kelas", "VII"}})}});
        eight = insert("tskelas", {{"kodekelas", insert("tmkelas", {{"kelas", "VIII"}})}});
        add("1001", "Ahmad Fauzi", seven, "0812000001", true, "0813000001");
        add("1002", "Siti Aminah", seven, "", true, "0813000002");
        // 1003's guardian number is 1001's written with +62, blanks and dashes, so sending one
        // message per guardian only works if numbers are normalised.
        add("1003", "Zainab Fauzia", eight, "0812000003", true, "+62 813-000-001");
        add("1005", "Bilal Ramadhan", eight, "0812000005", false, "0813000005");
        add("1007", "Hamzah Alwi", seven, "0812000007", false, "0813000007");
        // 1004 has a period only in last year and 1006 is inactive this year, so neither may be
        // listed.
        add("1004", "Umar Said", seven, "0812000004", true, "0813000004", lastYear);
        add("1006", "Rafi Pindahan", seven, "0812000006", true, "0813000006", year, false);
    }

    // inYear 0 means this year. The period key is stored under noinduk and replaces any earlier
    // key for the same noinduk.
    void add(const char* noinduk, const char* name, qint64 kelas, const char* own, bool ticked, const char* guardian,
             qint64 inYear = 0, bool active = true) {
        const qint64 s =
            insert("tsiswa",
                   {{"noinduk", noinduk}, {"nama", name}, {"nohp", own}, {"nohpwali", guardian}, {"iskirim", ticked}});
        periods[QLatin1String(noinduk)] = insert("tperiode", {{"kodethnpelajaran", inYear ? inYear : year},
                                                              {"kodesiswa", s},
                                                              {"kodeskelas", kelas},
                                                              {"isaktif", active}});
    }

    // One attendance row: m, s, i, a as the presence window leaves them.
    void attend(const char* noinduk, const QDate& day, int m, int sick, int permitted, int absent) {
        // The row is tied to the student's period and to this year. The four counts are stored as
        // given, so a row may have no kind or two kinds.
        insert("tabsensisiswa", {{"kodeperiode", periods.value(QLatin1String(noinduk))},
                                 {"kodethnpelajaran", year},
                                 {"tgl", day},
                                 {"m", m},
                                 {"s", sick},
                                 {"i", permitted},
                                 {"a", absent}});
    }
};

// Reads one field of every grid row as text; boolean fields come out as "true" or "false", as
// marks compares them.
QStringList column(const DataGrid& grid, const char* field) {
    QStringList out;
    for (int row = 0; row < grid.rowCount(); ++row)
        out << grid.value(row, QLatin1String(field)).toString();
    return out;
}

// The outbox's rows, oldest first.
QList<Pair> queued(db::Database& d) {
    QList<Pair> out;
    // Ordered by kode, so rows come back in the order they were queued.
    for (const QSqlRecord& r : db::queryRows(d, QStringLiteral("select nohp, isipesan from tsmskeluar order by kode")))
        out.append({r.value(0).toString(), r.value(1).toString()});
    return out;
}

} // namespace

class InfoTest : public QObject {
    Q_OBJECT
private slots:
    // Students' notice: this year's current members (of the class, when one is chosen), those ticked "SMS";
    // one without a number is queued and fails in the outbox without a modem attempt.
    void noticeToStudents() {
        testsupport::TestDatabase t;
        testsupport::FakeDialogs dialogs;
        Register school(t.db());
        SimulatedModem modem;
        modem.Connect();
        // The sender gets its modem from this lambda, here the connected simulated modem.
        OutboxSender sender(t.db(), [&] { return &modem; });
        lorvani::Tfinfosiswa w(t.db(), &sender, school.year);
        // The grid stays empty until Show is clicked.
        QCOMPARE(w.grid->rowCount(), 0);

        w.classBox->setText(QStringLiteral("VII"));
        w.showButton->click();
        // Class VII lists this year's active members whether ticked or not (1007 is not ticked).
        // 1004, from last year, and 1006, inactive, are left out.
        QCOMPARE(column(*w.grid, "noinduk"), (QStringList{"1001", "1002", "1007"}));
        w.classBox->clearChoice();
        w.showButton->click();
        // Clearing the class choice lists both classes, five rows.
        QCOMPARE(column(*w.grid, "noinduk"), (QStringList{"1001", "1002", "1003", "1005", "1007"}));

        // Text made only of blanks counts as empty: a notice asks for text first, and nothing is
        // queued.
        w.infoBox->setPlainText(QStringLiteral(" \n "));
        w.sendButton->click();
        QCOMPARE(dialogs.texts(QStringLiteral("information")),
                 QStringList{QStringLiteral("Ketikan Dahulu Isi Pesan,\r\nYang Akan Dikirim Ke Siswa")});

        // The text is trimmed before queueing, so it is stored without the surrounding blanks and
        // line break.
        w.infoBox->setPlainText(QStringLiteral("  Besok libur Maulid Nabi \n"));
        w.sendButton->click();
        // Three of the five listed are ticked: 1001, 1002 and 1003. 1002 has no number of its own
        // and is queued with an empty one.
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")), QStringList{QStringLiteral("Kirim 3 SMS?")});
        const QString text = QStringLiteral("Besok libur Maulid Nabi");
        QCOMPARE(queued(t.db()), (QList<Pair>{{"0812000001", text}, {"", text}, {"0812000003", text}}));
        // The row with an empty number fails in the outbox without reaching the modem: 2 sent, 1
        // failed, and the modem saw only 2.
        QTRY_COMPARE(w.batch->progressLabel->text(), QStringLiteral("Terkirim 2, gagal 1, menunggu 0"));
        QCOMPARE(modem.sent.size(), 2);
    }

    // A tick in "SMS" is stored at once; "Semua" marks and clears every student, also those not listed,
    // after which nobody is ticked to send to.
    void marks() {
        testsupport::TestDatabase t;
        testsupport::FakeDialogs dialogs;
        Register school(t.db());
        lorvani::Tfinfosiswa w(t.db(), nullptr, school.year);
        w.show();
        // The window must be exposed so the mouse click lands on a visible cell.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.classBox->setText(QStringLiteral("VIII"));
        w.showButton->click();
        QCOMPARE(column(*w.grid, "noinduk"), (QStringList{"1003", "1005"}));
        // Row 1 of the VIII list is 1005, which is not ticked. Clicking its iskirim cell stores
        // true at once, without sending anything.
        const QRect cell = w.grid->view()->visualRect(w.grid->view()->model()->index(1, w.grid->columnOf("iskirim")));
        QTest::mouseClick(w.grid->view()->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(db::queryValue(t.db(), QStringLiteral("select iskirim from tsiswa where noinduk='1005'")).toBool());

        // The first click ticks every listed row. The second clears the tick on every student in
        // the table, listed or not, which is why the count is checked over all of tsiswa.
        w.allBox->click(); // ticked: everybody marked
        QCOMPARE(column(*w.grid, "iskirim"), (QStringList{"true", "true"}));
        w.allBox->click(); // cleared
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select count(*) from tsiswa where iskirim")).toInt(), 0);
        w.infoBox->setPlainText(QStringLiteral("Ujian"));
        // With nobody ticked, Send shows a notice and queues nothing.
        w.sendButton->click();
        QCOMPARE(dialogs.texts(QStringLiteral("information")),
                 QStringList{QStringLiteral("Tidak ada siswa yang dipilih untuk dikirimi SMS.")});
        QVERIFY(queued(t.db()).isEmpty());
    }

    // Parents' notice: this year's members only, and one message per guardian number in whatever form.
    void noticeToParents_data() {
        QTest::addColumn<QString>("kelas");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("numbers");
        // Ticks do not matter here, so 1005 and 1007 are included. With no class, five students
        // give four numbers, because 1003's guardian is 1001's; the form seen first, 1001's, is
        // kept. In class VIII, 1003's +62 form is the one sent.
        QTest::newRow("no class") << QString() << QStringList{"1001", "1002", "1003", "1005", "1007"}
                                  << QStringList{"0813000001", "0813000002", "0813000005", "0813000007"};
        QTest::newRow("class VIII") << QStringLiteral("VIII") << QStringList{"1003", "1005"}
                                    << QStringList{"+62 813-000-001", "0813000005"};
    }
    void noticeToParents() {
        QFETCH(QString, kelas);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, numbers);
        testsupport::TestDatabase t;
        testsupport::FakeDialogs dialogs;
        Register school(t.db());
        lorvani::Tfinfowalimurid w(t.db(), nullptr, school.year);
        QCOMPARE(w.grid->rowCount(), 0);
        w.classBox->setText(kelas);
        w.infoBox->setPlainText(QStringLiteral("Pertemuan wali murid Ahad 09.00"));
        // Send lists the students by itself, without a click on Show. With no sender, every queued
        // row stays waiting, as the progress label shows.
        w.sendButton->click();
        QCOMPARE(column(*w.grid, "noinduk"), listed);
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")),
                 QStringList{QStringLiteral("Kirim %1 SMS?").arg(numbers.size())});
        QList<Pair> expected;
        for (const QString& n : numbers)
            expected.append({n, QStringLiteral("Pertemuan wali murid Ahad 09.00")});
        QCOMPARE(queued(t.db()), expected);
        QCOMPARE(w.batch->progressLabel->text(),
                 QStringLiteral("Terkirim 0, gagal 0, menunggu %1").arg(numbers.size()));
    }

    void attendanceText_data() {
        QTest::addColumn<QList<int>>("msia");
        QTest::addColumn<QString>("text");
        const QString start = QStringLiteral("Ananda Siti Aminah hari ini tanggal 05/01/2027");
        QTest::newRow("present") << QList<int>{1, 0, 0, 0} << start + QStringLiteral(" masuk");
        QTest::newRow("absent") << QList<int>{0, 0, 0, 1} << start + QStringLiteral(" tidak masuk karena Alpha");
        QTest::newRow("permitted") << QList<int>{0, 0, 1, 0} << start + QStringLiteral(" tidak masuk karena Izin");
        QTest::newRow("sick") << QList<int>{0, 1, 0, 0} << start + QStringLiteral(" tidak masuk karena Sakit");
        // Exactly one of the four counts (m, s, i, a) must be set. None, or two at once, gives an
        // empty text.
        QTest::newRow("no kind") << QList<int>{0, 0, 0, 0} << QString();
        QTest::newRow("two kinds") << QList<int>{0, 1, 0, 1} << QString();
    }
    void attendanceText() {
        QFETCH(QList<int>, msia);
        QFETCH(QString, text);
        QCOMPARE(lorvani::attendanceText(QStringLiteral("Siti Aminah"), QDate(2027, 1, 5), msia[0], msia[1], msia[2],
                                         msia[3]),
                 text);
    }

    // Today's attendance of the chosen class, present or not, to the guardians; a row without a kind is
    // listed but not sent, other days and other classes are not listed.
    void dailyAttendance() {
        testsupport::TestDatabase t;
        testsupport::FakeDialogs dialogs;
        Register school(t.db());
        const QDate today = QDate::currentDate();
        school.attend("1001", today, 1, 0, 0, 0);
        school.attend("1002", today, 0, 1, 0, 0);
        school.attend("1007", today, 0, 0, 0, 0);
        school.attend("1003", today, 0, 0, 0, 1);
        school.attend("1005", today, 0, 0, 1, 0);
        school.attend("1001", today.addDays(-1), 0, 0, 0, 1);
        lorvani::Tfsmsharian w(t.db(), nullptr);
        // Present is the default choice.
        QVERIFY(w.presentChoice->isChecked());
        QCOMPARE(w.grid->rowCount(), 0);

        // No class: nothing listed, nothing asked.
        w.sendButton->click();
        QVERIFY(dialogs.texts().isEmpty());
        QCOMPARE(w.grid->rowCount(), 0);

        const QString day = today.toString(QStringLiteral("dd/MM/yyyy"));
        w.classBox->setText(QStringLiteral("VII"));
        w.showButton->click();
        // For class VII, only 1001 has m set today, and its absent row from yesterday is not
        // listed.
        QCOMPARE(column(*w.grid, "noinduk"), QStringList{"1001"});
        w.absentChoice->click();
        // The absent choice lists 1002 (sick) and 1007 (a row with no kind). Only 1002 gets a
        // text, so one SMS is offered.
        QCOMPARE(column(*w.grid, "noinduk"), (QStringList{"1002", "1007"}));
        w.sendButton->click();
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")), QStringList{QStringLiteral("Kirim 1 SMS?")});

        // Send lists the chosen class again before queueing: VIII with the absent choice queues
        // 1003 and 1005, then VII with the present choice queues 1001.
        w.classBox->setText(QStringLiteral("VIII"));
        w.sendButton->click();
        w.presentChoice->click();
        w.classBox->setText(QStringLiteral("VII"));
        w.sendButton->click();
        // Rows follow the order of the sends, each going to the guardian number as stored,
        // including the +62 form.
        QCOMPARE(queued(t.db()),
                 (QList<Pair>{
                     {"0813000002", "Ananda Siti Aminah hari ini tanggal " + day + " tidak masuk karena Sakit"},
                     {"+62 813-000-001", "Ananda Zainab Fauzia hari ini tanggal " + day + " tidak masuk karena Alpha"},
                     {"0813000005", "Ananda Bilal Ramadhan hari ini tanggal " + day + " tidak masuk karena Izin"},
                     {"0813000001", "Ananda Ahmad Fauzi hari ini tanggal " + day + " masuk"}}));
    }

    // The three commands open their windows, which list the login year's students.
    void ribbonCommands() {
        gatewaytest::Rig rig;
        Register school(rig.t.db());
        lorvani::Tfmain w(rig.service);
        w.Reconnect();
        // Sets the login year so the windows list this year's students.
        w.kodethnpelajaranlogin = school.year;
        QStringList opened;
        // For each window opened modally, the handler clicks Show and records the window's
        // objectName and row count.
        setModalHandler([&](QDialog& d) {
            auto* window = qobject_cast<lorvani::BroadcastWindow*>(&d);
            QVERIFY(window);
            window->showButton->click();
            opened << QStringLiteral("%1 %2").arg(d.objectName()).arg(window->grid->rowCount());
        });
        for (const char* name : {"Tfinfosiswa", "Tfinfowalimurid", "Tfsmsharian"}) {
            auto* command = w.findChild<QAction*>(QLatin1String(name));
            QVERIFY2(command && command->isEnabled(), name);
            command->trigger();
        }
        // Clears the handler so later modal dialogs are not scripted.
        setModalHandler(nullptr);
        // Both notice windows list the five current students, while the attendance window lists
        // none because no class is chosen.
        QCOMPARE(opened, (QStringList{"finfosiswa 5", "finfowalimurid 5", "fsmsharian 0"}));
    }
};

KALVORO_TEST_CLASS(InfoTest)
#include "tst_info.moc"
