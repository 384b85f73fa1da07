/*
 * Qt widget tests for the program's input boxes. They cover a LookupBox filled from a SharedQuery
 * over the tmkelas class table, rupiah parsing and display in MoneyBox, typing and empty dates in
 * DateBox, the label column of FormRows and the button order of ButtonPanel, and the title and
 * buttons of Dialogs message boxes. The test database is created once and shared by every lookup
 * test, while each test builds its own query and widgets. In the lookup tests the box follows the
 * query: it is bound first and refills on each requery. The expected lists assume the table also
 * holds a placeholder class with kode 0 beside the three rows inserted here.
 */
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "database/queries.h"
#include "database/sharedquery.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>

using namespace testsupport;

namespace {

// Collects the display text of every entry in index order, so a box with no entries gives an empty
// list.
QStringList lookupTexts(const LookupBox& box) {
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

// Builds the key list by moving the current index to each entry, because key() reports only the
// current choice. It then restores the earlier index, even -1, so a caller can still check
// afterwards that the box has no choice.
QStringList lookupKeys(LookupBox& box) {
    QStringList out;
    const int chosen = box.currentIndex();
    for (int i = 0; i < box.count(); ++i) {
        box.setCurrentIndex(i);
        out << box.key().toString();
    }
    box.setCurrentIndex(chosen);
    return out;
}

// A window with two boxes, so that the cursor can leave the money box.
struct MoneyForm {
    // The window must stay declared first, because the two box initializers pass its address as
    // parent and members are built in declaration order. Deleting the window also deletes both
    // boxes.
    QWidget window;
    MoneyBox* money = new MoneyBox(&window);
    QLineEdit* other = new QLineEdit(&window);
    // Shows and activates the window so that moving focus to the other box really takes it out of
    // the money box, which is when the money box reformats its text.
    MoneyForm() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(money);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
    }
};

} // namespace

// QtTest runs each private slot as one test, and a slot ending in _data supplies the rows for the
// test of the same name. m_db lives from initTestCase to cleanupTestCase.
class InputsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

private Q_SLOTS:
    // Runs once before any test, so the three classes are there for every lookup test.
    void initTestCase() {
        m_db = std::make_unique<TestDatabase>();
        db::RunCommand(
            m_db->db(),
            QStringLiteral("insert into tmkelas (kode, kelas) values (1, 'VII A'), (2, 'VII B'), (3, 'VIII A')"));
    }
    // Closes the shared database after the last test.
    void cleanupTestCase() { m_db.reset(); }

    // The placeholder row (kode 0) comes first as the empty choice wherever the query puts it.
    void placeholderFirstAndEmpty_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("keys");
        const QString empty;
        // Descending order puts kode 0 last in the query, yet the box lists it first with empty
        // text and key 0.
        QTest::newRow("placeholder read last")
            << QStringLiteral("select * from tmkelas order by kode desc") << QStringLiteral("kode")
            << QStringList{empty, QStringLiteral("VIII A"), QStringLiteral("VII B"), QStringLiteral("VII A")}
            << QStringList{QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")};
        // Filtering out kode 0 leaves no empty entry, so the box holds only the three classes in
        // query order.
        QTest::newRow("no placeholder") << QStringLiteral("select * from tmkelas where kode<>0 order by kode")
                                        << QStringLiteral("kode")
                                        << QStringList{QStringLiteral("VII A"), QStringLiteral("VII B"),
                                                       QStringLiteral("VIII A")}
                                        << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        // The same text column serves as key and text, so the placeholder's key is its empty name
        // rather than 0.
        QTest::newRow("keyed by text") << QStringLiteral("select kode, kelas as skelas from tmkelas order by kode desc")
                                       << QStringLiteral("skelas")
                                       << QStringList{empty, QStringLiteral("VIII A"), QStringLiteral("VII B"),
                                                      QStringLiteral("VII A")}
                                       << QStringList{empty, QStringLiteral("VIII A"), QStringLiteral("VII B"),
                                                      QStringLiteral("VII A")};
        // No rows give an empty box and empty lists.
        QTest::newRow("nothing found") << QStringLiteral("select * from tmkelas where kode>99")
                                       << QStringLiteral("kode") << QStringList{} << QStringList{};
    }
    void placeholderFirstAndEmpty() {
        QFETCH(QString, sql);
        QFETCH(QString, keyColumn);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, keys);
        db::SharedQuery list(QStringLiteral("adokelas"), sql);
        LookupBox box;
        // A box keyed by kode shows the kelas column, and any other key column is shown as its own
        // text.
        box.bind(&list, keyColumn, keyColumn == QLatin1String("kode") ? QStringLiteral("kelas") : keyColumn);
        // The query is read after binding, so the box must fill itself from the query's read.
        list.requery(m_db->db());
        QCOMPARE(lookupTexts(box), texts);
        QCOMPARE(lookupKeys(box), keys);
        // A freshly read list has no choice yet.
        QCOMPARE(box.currentIndex(), -1);
        QVERIFY(box.key().isNull());
    }

    void choosingMakesItTheCurrentRow() {
        db::SharedQuery list(QStringLiteral("adokelas"), QStringLiteral("select * from tmkelas order by kode desc"));
        list.requery(m_db->db());
        LookupBox box;
        box.bind(&list, QStringLiteral("kode"), QStringLiteral("kelas"));
        QSignalSpy chosen(&box, &LookupBox::chosen);
        // Reads kelas from the query's current row, which shows the row the box moved it to.
        const auto currentKelas = [&list] { return list.value(QStringLiteral("kelas")).toString(); };

        // The user steps down through the list: each entry becomes the query's current row.
        box.show();
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_Down); // the placeholder
        QTest::keyClick(&box, Qt::Key_Down); // "VIII A"
        // Two Down keys from no choice: the first gives box index 0, the placeholder, and the
        // second gives index 1, "VIII A". In this descending query "VIII A" is row 0, so box index
        // and query row differ by one.
        QCOMPARE(box.text(), QStringLiteral("VIII A"));
        QCOMPARE(box.key().toInt(), 3);
        QCOMPARE(currentKelas(), QStringLiteral("VIII A"));
        QCOMPARE(list.currentRow(), 0);
        // One chosen signal per keystroke, the last carrying key 3.
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen.last().first().toInt(), 3);

        // Setting a listed text chooses that entry and moves the query to its row.
        box.setText(QStringLiteral("VII A"));
        QCOMPARE(box.key().toInt(), 1);
        QCOMPARE(currentKelas(), QStringLiteral("VII A"));
        // An empty text leaves no choice and the query where it stood.
        box.setText(QString());
        QVERIFY(box.key().isNull());
        QCOMPARE(box.text(), QString());
        QCOMPARE(currentKelas(), QStringLiteral("VII A"));
        // A text not in the list also leaves a null key without moving the query.
        box.setText(QStringLiteral("IX"));
        QVERIFY(box.key().isNull());
        QCOMPARE(currentKelas(), QStringLiteral("VII A"));

        box.setKey(qlonglong(2));
        QCOMPARE(box.text(), QStringLiteral("VII B"));
        QCOMPARE(currentKelas(), QStringLiteral("VII B"));
        // Key 0 picks the placeholder. Its text is empty like the setText(QString()) case, but the
        // key is 0 and not null, and the query moves onto the placeholder row.
        box.setKey(0);
        QCOMPARE(box.text(), QString());
        QCOMPARE(box.key().toInt(), 0);
        QCOMPARE(list.value(QStringLiteral("kode")).toInt(), 0);
        QCOMPARE(chosen.size(), 2); // setText and setKey are the window's doing, not the user's

        // Read again with another statement: the box follows and starts without a choice.
        box.setKey(2);
        // With the new statement in ascending kode order the box holds only the placeholder and
        // "VIII A".
        list.requery(m_db->db(), QStringLiteral("select * from tmkelas where kode in (0, 3) order by kode"));
        QCOMPARE(lookupTexts(box), (QStringList{QString(), QStringLiteral("VIII A")}));
        QVERIFY(box.key().isNull());
        box.setText(QStringLiteral("VIII A"));
        // "VIII A" is row 1 here because kode 0 comes first in ascending order.
        QCOMPARE(list.currentRow(), 1);
        // Closing the query empties the bound box.
        list.close();
        QCOMPARE(box.count(), 0);
    }

    // A stored key the list no longer holds (a class removed since) is answered back unchanged until
    // the user or the window makes another choice.
    void unlistedKeyIsKept_data() {
        // Names the step taken after storing key 99, where an empty name means no step.
        QTest::addColumn<QString>("then");
        QTest::addColumn<QVariant>("key");
        QTest::newRow("left alone") << "" << QVariant(qlonglong(99));
        QTest::newRow("list read again") << "requery" << QVariant(qlonglong(99));
        QTest::newRow("user picks an entry") << "pick" << QVariant(qlonglong(1));
        QTest::newRow("window sets a listed key") << "setKey 2" << QVariant(qlonglong(2));
        QTest::newRow("window clears it") << "clear" << QVariant();
        QTest::newRow("window sets a null key") << "setKey null" << QVariant();
    }
    // Key 99 is not in the list, so the box shows no entry and empty text but still answers 99,
    // and keyChanged fires once for it.
    void unlistedKeyIsKept() {
        QFETCH(QString, then);
        QFETCH(QVariant, key);
        db::SharedQuery list(QStringLiteral("adokelas"), QStringLiteral("select * from tmkelas order by kode"));
        list.requery(m_db->db());
        LookupBox box;
        box.bind(&list, QStringLiteral("kode"), QStringLiteral("kelas"));
        QSignalSpy changed(&box, &LookupBox::keyChanged);
        box.setKey(qlonglong(99));
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(box.text(), QString());
        QVERIFY(box.hasUnlistedKey());
        QCOMPARE(box.key().toLongLong(), 99);
        QCOMPARE(changed.size(), 1);
        // A requery alone keeps the unlisted key, while a pick, a listed key, a clear or a null
        // key replaces it.
        if (then == QLatin1String("requery")) {
            list.requery(m_db->db());
        } else if (then == QLatin1String("pick")) {
            box.show();
            box.setFocus();
            QTest::keyClick(&box, Qt::Key_Down); // the placeholder
            QTest::keyClick(&box, Qt::Key_Down); // "VII A"
        } else if (then == QLatin1String("setKey 2")) {
            box.setKey(2);
        } else if (then == QLatin1String("clear")) {
            box.clearChoice();
        } else if (then == QLatin1String("setKey null")) {
            box.setKey(QVariant());
        }
        QCOMPARE(box.key().isNull(), key.isNull());
        if (!key.isNull())
            QCOMPARE(box.key().toLongLong(), key.toLongLong());
        // Only the rows that take no step or just requery still hold the unlisted key.
        QCOMPARE(box.hasUnlistedKey(), then.isEmpty() || then == QLatin1String("requery"));
        // The last keyChanged signal carries the final key, or null when it was cleared.
        QCOMPARE(changed.last().first().isNull(), key.isNull());
    }

    // What a typed amount is worth, and how it reads once the cursor has left the box. The box shows
    // exactly what a button would book: text that is not a whole amount stays as typed, is never read as a
    // nearby number, and a button that books refuses it with a message.
    void moneyBoxReadsRupiah_data() {
        QTest::addColumn<QString>("typed");
        // Stores the booked amount in rupiah, with -1 standing for a refused text.
        QTest::addColumn<qint64>("booked"); // -1: refused
        QTest::addColumn<QString>("shown"); // once the cursor has left
        QTest::newRow("plain digits") << "1250000" << qint64(1250000) << "1.250.000";
        QTest::newRow("thousands separated") << "1.250.000" << qint64(1250000) << "1.250.000";
        QTest::newRow("with Rp") << "Rp 150.000" << qint64(150000) << "150.000";
        QTest::newRow("Rp., dash") << "rp.150.000,-" << qint64(150000) << "150.000";
        QTest::newRow("zero sen") << "150.000,00" << qint64(150000) << "150.000";
        QTest::newRow("small") << "500" << qint64(500) << "500";
        QTest::newRow("zero") << "0" << qint64(0) << "0";
        // A dot before two digits is not a three-digit thousands group, and the decimal mark here
        // is a comma, so "150.00" cannot be read as a whole amount.
        QTest::newRow("decimal point is not whole") << "150.00" << qint64(-1) << "150.00";
        QTest::newRow("sen refused") << "12.50" << qint64(-1) << "12.50";
        QTest::newRow("decimal comma refused") << "1,5" << qint64(-1) << "1,5";
        // Refused rather than read as a number with an exponent.
        QTest::newRow("exponent refused, not sixteen") << "1e6" << qint64(-1) << "1e6";
        QTest::newRow("letters") << "12a3b" << qint64(-1) << "12a3b";
        // This box never calls setNegativeAllowed, so a minus sign is refused.
        QTest::newRow("no minus") << "-7500" << qint64(-1) << "-7500";
        // Every dot group must hold three digits, so "12.34" is refused.
        QTest::newRow("groups of three only") << "12.34" << qint64(-1) << "12.34";
        QTest::newRow("english decimal is not fifteen") << "1.5" << qint64(-1) << "1.5";
    }
    void moneyBoxReadsRupiah() {
        QFETCH(QString, typed);
        QFETCH(qint64, booked);
        QFETCH(QString, shown);
        // Records the warnings that bookedAmount raises so texts() can read them back.
        FakeDialogs dialogs;
        MoneyForm form;
        // Waits for activation, since focus changes, and with them the reformatting, need an
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        // A starting value of 777 is selected so the typed text replaces it entirely.
        form.money->setValue(777);
        form.money->setFocus();
        form.money->selectAll();
        QTest::keyClicks(form.money, typed);
        QCOMPARE(form.money->text(), typed); // no keystroke dropped
        // Moving focus away makes the box reformat, for example "1250000" to "1.250.000".
        // Unreadable text is left as typed.
        form.other->setFocus();
        QCOMPARE(form.money->text(), shown);
        // Passes the window as parent for any warning shown.
        const std::optional<qint64> amount = form.money->bookedAmount(&form.window);
        if (booked < 0) {
            QVERIFY(!amount.has_value());
            // The warning must quote the typed text exactly as MoneyBox::unreadableText words it.
            QCOMPARE(dialogs.texts(QStringLiteral("warning")), QStringList{MoneyBox::unreadableText(typed)});
            // After a refusal, focus goes back to the money box so the user can correct the
            // amount.
            QVERIFY(form.money->hasFocus());
        } else {
            QCOMPARE(amount.value_or(-1), booked);
            // A booked amount is also the box's value.
            QCOMPARE(form.money->value(), double(booked));
            QVERIFY(dialogs.texts().isEmpty());
        }
    }

    void moneyBoxShowsSetAmounts() {
        MoneyForm form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.other->setFocus();
        // The spy starts after focus has left the money box, so it counts only the change made by
        // setValue.
        QSignalSpy changed(form.money, &MoneyBox::valueChanged);
        // 1250000.5 rounds to the whole rupiah 1250001, shown grouped as "1.250.001".
        form.money->setValue(1250000.5);
        QCOMPARE(form.money->text(), QStringLiteral("1.250.001"));
        // Whole rupiah: typing starts from the rounded amount.
        form.money->setFocus();
        // With focus inside, the digits are ungrouped for editing.
        QCOMPARE(form.money->text(), QStringLiteral("1250001"));
        form.other->setFocus();
        QCOMPARE(form.money->value(), 1250001.0);
        // Leaving again with the same rounded value emits no second valueChanged.
        QCOMPARE(changed.size(), 1);
        // Once negatives are allowed, a minus keeps its sign in front of the grouped digits.
        form.money->setNegativeAllowed(true);
        form.money->setValue(-75000);
        QCOMPARE(form.money->text(), QStringLiteral("-75.000"));
    }

    // The window clears or fills the box in code: value() follows the text, not only typing.
    void moneyBoxFollowsTextSetInCode_data() {
        // The sentinel "<clear>" stands for a call to clear() instead of setText().
        QTest::addColumn<QString>("text"); // "<clear>" calls clear()
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("empty");
        QTest::newRow("cleared") << "<clear>" << 0.0 << true;
        QTest::newRow("empty text") << "" << 0.0 << true;
        QTest::newRow("grouped") << "1.250.000" << 1250000.0 << false;
        QTest::newRow("plain") << "750000" << 750000.0 << false;
        // "1.5" is unreadable, so the value stays at the earlier 5000 instead of becoming a nearby
        // number.
        QTest::newRow("unreadable is not read as a nearby number") << "1.5" << 5000.0 << false;
    }
    void moneyBoxFollowsTextSetInCode() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, empty);
        MoneyBox box;
        // The starting value is set before the spy, so only the change under test is counted.
        box.setValue(5000);
        QSignalSpy changed(&box, &MoneyBox::valueChanged);
        if (text == QLatin1String("<clear>"))
            box.clear();
        else
            box.setText(text);
        QCOMPARE(box.value(), value);
        QCOMPARE(box.isEmpty(), empty);
        // valueChanged fires only when the value moves away from 5000.
        QCOMPARE(changed.size(), value == 5000.0 ? 0 : 1);
        // Only the "1.5" row leaves text that cannot be read as an amount.
        QCOMPARE(box.isReadable(), text != QLatin1String("1.5"));
    }

    // Clicked into a part of the date, typing replaces that part at once and runs on into the next ones,
    // wherever in the part the click fell.
    void dateBoxTypedAfterClick_data() {
        QTest::addColumn<int>("character"); // where the click falls in "13/12/2026"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        // The click lands in the day, and eight digits run on through month and year: "03", "12",
        // "2025".
        QTest::newRow("day, between its digits") << 1 << QStringLiteral("03122025") << QDate(2025, 12, 3);
        QTest::newRow("day, before it") << 0 << QStringLiteral("28") << QDate(2026, 12, 28);
        QTest::newRow("month") << 4 << QStringLiteral("02") << QDate(2026, 2, 13);
        // Position 10 is the end of the ten-character text, inside the year part.
        QTest::newRow("year, at its end") << 10 << QStringLiteral("2024") << QDate(2024, 12, 13);
    }
    void dateBoxTypedAfterClick() {
        QFETCH(int, character);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* other = new QLineEdit;
        auto* box = new DateBox(QDate(2026, 12, 13));
        layout->addWidget(other);
        layout->addWidget(box);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        other->setFocus();
        // The editable text of the DateBox lives in a child QLineEdit, which the click targets.
        auto* text = box->findChild<QLineEdit*>();
        QVERIFY(text);
        // Scans rightwards one pixel at a time until the cursor position under the point reaches
        // the wanted character, stopping at the last pixel.
        QPoint at(0, text->height() / 2);
        while (at.x() < text->width() - 1 && text->cursorPositionAt(at) < character)
            at.rx()++;
        QTest::mouseClick(text, Qt::LeftButton, {}, at);
        // Focus may land on the date box or on its inner line edit, so typing goes to whichever
        // holds it.
        QVERIFY(window.focusWidget() == box || window.focusWidget() == text);
        QTest::keyClicks(window.focusWidget(), typed);
        QCOMPARE(box->date(), date);
    }

    // A NULL date shows as no date, not as today, and stays so until the user gives one.
    void dateBoxWithoutADate() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* date = new DateBox(QDate(2026, 12, 13));
        layout->addWidget(date);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy changed(date, &QDateEdit::dateChanged);

        // An invalid QDate makes the box empty, and it shows noDateText() instead of a date.
        date->setValue(QDate());
        QVERIFY(date->isNull());
        QCOMPARE(date->value(), QDate());
        QCOMPARE(date->text(), DateBox::noDateText());
        // The mouse wheel passing over it gives it no date.
        QWheelEvent wheel(QPointF(5, 5), date->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(date, &wheel);
        QVERIFY(date->isNull());
        date->setFocus();
        // Backspace on an empty box keeps it empty and its text unchanged.
        QTest::keyClick(date, Qt::Key_Backspace);
        QVERIFY(date->isNull());
        QCOMPARE(date->text(), DateBox::noDateText());
        // An arrow key brings today; typed digits start from today with the day typed over.
        QTest::keyClick(date, Qt::Key_Up);
        QCOMPARE(date->value(), QDate::currentDate());
        // Emptied again so the typed digits start from today rather than from the date the arrow
        // gave.
        date->setNull();
        QTest::keyClicks(date, QStringLiteral("05"));
        QCOMPARE(date->value(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 5));

        date->setValue(QDate(2026, 7, 1));
        QCOMPARE(date->text(), QStringLiteral("01/07/2026"));
        QCOMPARE(date->value(), QDate(2026, 7, 1));
        // The calendar of an empty box opens on today's month.
        date->setNull();
        // Clicks 6 px from the right edge, where the calendar popup button sits.
        QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 6, date->height() / 2));
        QCalendarWidget* calendar = date->calendarWidget();
        QVERIFY(calendar->isVisible());
        QCOMPARE(calendar->yearShown(), QDate::currentDate().year());
        QCOMPARE(calendar->monthShown(), QDate::currentDate().month());
        QVERIFY(date->isNull());
        // Closes the popup before the window is destroyed. The spy saw changes from the values set
        // earlier.
        calendar->window()->hide();
        QVERIFY(changed.size() > 0);
    }

    void formRowsAndButtonPanel() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* rows = new FormRows(&window);
        // add returns the widget it was given, so the test keeps typed pointers.
        auto* kelas = rows->add(QStringLiteral("Kelas :"), new LookupBox);
        auto* tanggal = rows->add(QStringLiteral("Tanggal Bayar :"), new DateBox(QDate(2026, 12, 13)));
        auto* search = new QLineEdit;
        auto* find = new QPushButton(QStringLiteral("Cari"));
        // A row may hold several widgets, and field() returns the first of them.
        rows->add(QStringLiteral("No. Induk :"), {search, find});
        auto* buttons = new ButtonPanel(&window);
        const QList<std::pair<QString, QString>> names{{QStringLiteral("btntambah"), QStringLiteral("Tambah")},
                                                       {QStringLiteral("btnedit"), QStringLiteral("Edit")},
                                                       {QStringLiteral("btnsimpan"), QStringLiteral("Simpan")},
                                                       {QStringLiteral("btnbatal"), QStringLiteral("Batal")},
                                                       {QStringLiteral("btnhapus"), QStringLiteral("Hapus")}};
        for (const auto& [name, caption] : names)
            buttons->addButton(name, caption);
        // The stretch pushes every later button to the right end of the panel.
        buttons->addStretch();
        buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
        layout->addWidget(rows);
        layout->addWidget(buttons);
        window.resize(900, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Three add calls give three rows, whatever their widget counts.
        QCOMPARE(rows->rowCount(), 3);
        QCOMPARE(rows->field(QStringLiteral("Kelas :")), kelas);
        QCOMPARE(rows->field(QStringLiteral("No. Induk :")), search);
        QCOMPARE(tanggal->text(), QStringLiteral("13/12/2026"));
        QVERIFY(tanggal->calendarPopup());
        // Boxes line up in one column whatever the label's length.
        QCOMPARE(kelas->mapTo(&window, QPoint()).x(), tanggal->mapTo(&window, QPoint()).x());
        QCOMPARE(search->mapTo(&window, QPoint()).x(), tanggal->mapTo(&window, QPoint()).x());
        QVERIFY(find->mapTo(&window, QPoint()).x() > search->mapTo(&window, QPoint()).x());

        QCOMPARE(buttons->button(QStringLiteral("btnsimpan"))->text(), QStringLiteral("Simpan"));
        QVERIFY(!buttons->button(QStringLiteral("btnsimpan"))->icon().isNull());
        // An unknown button name gives a null pointer.
        QVERIFY(buttons->button(QStringLiteral("nosuchbutton")) == nullptr);
        // In the order added, "Keluar" on its own at the right.
        const int hapusRight = buttons->button(QStringLiteral("btnhapus"))->geometry().right();
        QVERIFY(buttons->button(QStringLiteral("btnbatal"))->x() < buttons->button(QStringLiteral("btnhapus"))->x());
        // The stretch gap must leave "Keluar" more than 50 px right of "Hapus".
        QVERIFY(buttons->button(QStringLiteral("btnkeluar"))->x() > hapusRight + 50);
    }

    // The message boxes speak Indonesian and are wide enough for their title, however short the message.
    void messageBoxesKeepTheirTitle_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        // The kind is stored as an int column and cast back to Dialogs::Kind in the test.
        QTest::newRow("warning") << int(Dialogs::Kind::Warning) << "Peringatan" << QStringList{"OK"};
        QTest::newRow("information") << int(Dialogs::Kind::Information) << "Informasi" << QStringList{"OK"};
        QTest::newRow("confirm") << int(Dialogs::Kind::Confirm) << "Konfirmasi" << QStringList{"Ya", "Tidak"};
        QTest::newRow("error") << int(Dialogs::Kind::Error) << "Kesalahan" << QStringList{"OK"};
    }
    void messageBoxesKeepTheirTitle() {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        // A two-letter message keeps the box narrow, so the width check below concerns the title
        // alone.
        const auto box = Dialogs::messageBox(Dialogs::Kind(kind), nullptr, QStringLiteral("Ok"));
        box->show();
        QCOMPARE(box->windowTitle(), title);
        QStringList shown;
        for (const QAbstractButton* b : box->buttons())
            shown << b->text().remove(QLatin1Char('&'));
        // Both lists are sorted because the order of the buttons depends on the platform style.
        shown.sort();
        buttons.sort();
        QCOMPARE(shown, buttons);
        // The title bar holds the title beside the window's own icon and buttons (some 150 px).
        QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(title) + 150,
                 qPrintable(QString::number(box->width())));
    }
};

KALVORO_TEST_CLASS(InputsTest)

#include "tst_inputs.moc"
