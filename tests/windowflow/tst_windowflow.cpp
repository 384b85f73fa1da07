/*
 * Drives the registered windows end to end as a user would. Each test builds an Office: a Desk
 * over the test database with one class and two enrolled students, and the administrator logged
 * in. Windows are then opened through their ribbon commands. Office::open installs a ModalScript
 * that records the class of every modal dialog and runs the test's drive function only for the
 * first one, while FakeDialogs collects every message box and supplies answers. The helpers find
 * buttons, shown texts and Tab stops by object name, caption and position, and the tests check
 * messages, opened windows, database rows and focus order.
 */
#include "admin/everywindow.h"
#include "common/import/importwindow.h"
#include "common/lookupbox.h"
#include "common/report/reportbutton.h"
#include "common/ribbon.h"
#include "common/taborder.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <algorithm>

using namespace testsupport;

namespace windowflow {

// One class VIII with Ahmad (barcode S001) and Budi enrolled in the login year, the administrator
// logged in with every right.
struct Office {
    // Declared before desk, so it is constructed before the desk and the login it performs.
    FakeDialogs dialogs;
    // The desk is given registerEveryWindow; its registry is what commands() checks to tell which
    // ribbon actions open windows.
    Desk desk{registerEveryWindow};
    // Key of the tskelas row that each enrolment points at.
    qint64 classSetting = 0;
    QStringList opened; // classes of the windows opened through openModal, nested ones included

    // classSetting is filled first because enrol reads it.
    Office() {
        // Inserts the tmkelas row first, then a tskelas row pointing at its key.
        classSetting = insert("tskelas", {{"kodekelas", insert("tmkelas", {{"kelas", "VIII"}})}});
        enrol("S001", "2026001", "Ahmad Fauzi");
        enrol("S002", "2026002", "Budi Santoso");
        // Points the tsthnpelajaran row with kode 1 at desk.year, the same year the enrolments
        // use.
        db::RunCommand(db(), QStringLiteral("update tsthnpelajaran set kodethnpelajaran=:y where kode=1"),
                       {{QStringLiteral("y"), desk.year}});
        desk.loginAsAdministrator();
    }
    db::Database& db() { return desk.t.db(); }
    qint64 insert(const char* table, const QVariantMap& values) {
        // Returns the new row's key from db::insertRow; the table name is taken as Latin-1.
        return db::insertRow(db(), QString::fromLatin1(table), values);
    }
    void enrol(const char* barcode, const char* noinduk, const char* name) {
        // Each student also gets a tperiode row marking them active in the desk's year and class.
        const qint64 student = insert("tsiswa", {{"barcode", barcode}, {"noinduk", noinduk}, {"nama", name}});
        insert(
            "tperiode",
            {{"kodethnpelajaran", desk.year}, {"kodesiswa", student}, {"kodeskelas", classSetting}, {"isaktif", true}});
    }
    // Opens a window by its ribbon command; `drive` works it while shown. Windows it opens in turn are
    // recorded and closed at once.
    void open(const QString& windowClass, const std::function<void(QDialog&)>& drive) {
        // first stays true until a dialog shows, so if it is still true after trigger, the command
        // opened no modal window.
        bool first = true;
        ModalScript script([&](QDialog& d) {
            opened << QString::fromLatin1(d.metaObject()->className());
            // Only the outermost dialog is driven; the windows it opens are just added to opened.
            if (!first)
                return;
            first = false;
            // Handles the events posted while the dialog opened before drive touches it.
            QApplication::processEvents();
            drive(d);
        });
        QAction* command = desk.w->ribbon->command(windowClass);
        QVERIFY2(command, qPrintable(windowClass));
        // The modal window runs inside trigger, so the script has already run by the time trigger
        // returns.
        command->trigger();
        QVERIFY2(!first, qPrintable(windowClass + QStringLiteral(" did not open")));
    }
    // Every command of the ribbon that opens a window.
    QStringList commands() const {
        QStringList out;
        // Searches all actions under the ribbon; only names the registry knows are counted, and a
        // name that appears twice is listed once.
        const auto actions = desk.w->ribbon->findChildren<QAction*>();
        for (QAction* a : actions)
            if (desk.registry.has(a->objectName()) && !out.contains(a->objectName()))
                out << a->objectName();
        return out;
    }
};

// A button by its objectName or its caption (without the shortcut mark).
QAbstractButton* buttonOf(QWidget* window, const QString& name) {
    // A caption matches once every & is removed, so "&Keluar" matches "Keluar". Hidden buttons are
    // skipped, and the first match in findChildren order wins.
    const auto buttons = window->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons)
        if ((b->objectName() == name || b->text().remove(QLatin1Char('&')) == name) && b->isVisibleTo(window))
            return b;
    return nullptr;
}

// Whether a line edit or label of the window shows this text.
bool shows(QWidget* window, const QString& text) {
    // A line edit must hold exactly this text; a label only has to contain it.
    const auto edits = window->findChildren<QLineEdit*>();
    for (QLineEdit* e : edits)
        if (e->text() == text && e->isVisibleTo(window))
            return true;
    const auto labels = window->findChildren<QLabel*>();
    for (QLabel* l : labels)
        if (l->text().contains(text) && l->isVisibleTo(window))
            return true;
    return false;
}

// The input Tab stops at for a focused widget (a date box for its text part).
QWidget* stopOf(QWidget* focus, const QList<QWidget*>& inputs) {
    // Walks up from the focus widget, so focus inside a composite input counts as that input;
    // returns null when neither the widget nor any ancestor is an input.
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (inputs.contains(w))
            return w;
    return nullptr;
}

// An input is a Tab stop of this window: visible, enabled, taking Tab focus and with no focus
// proxy. Parts inside a spin box, combo box or item view count under their owner instead.
bool isInput(QWidget* w, QWidget* window) {
    if (w->window() != window || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
        w->focusProxy())
        return false;
    for (QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(up) || qobject_cast<QComboBox*>(up) || qobject_cast<QAbstractItemView*>(up))
            return false;
    return true;
}

// Returns the widget's left edge at half its height, in window coordinates; the order checks
// compare inputs by this point.
QPoint middleLeft(QWidget* w, QWidget* window) {
    return w->mapTo(window, QPoint(0, w->height() / 2));
}

} // namespace windowflow

using namespace windowflow;

class WindowFlowTest : public QObject {
    Q_OBJECT
private slots:
    void desksLoadOnEnter_data();
    void desksLoadOnEnter();
    void emptyInputSaysWhy_data();
    void emptyInputSaysWhy();
    void noPrintPassesInSilence();
    void wrongLoginSaysWhy();
    void reportCardsWithoutMarksAsk();
    void cardsPrintWhatIsTicked();
    void editorEnterSaves();
    void tabFollowsTheForm();
};

// Ten desks open straight onto their code box. In the last two rows, the Khusus tick box has to be
// ticked first to show the student part.
void WindowFlowTest::desksLoadOnEnter_data() {
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<QString>("tickFirst"); // a tick box that shows the student part
    const QStringList desks{"Tftransaksipembayaran",      "Tfdebettabungan",           "Tfkredittabungan",
                            "Tfrekaptabunganpersiswa",    "Tfizinkeluarzempa",         "Tfiziinpulangzempa",
                            "Tfpelanggaranustadz",        "Tflaporanpelanggaransiswa", "Tftransaksipeminjamanbuku",
                            "Tftransaksipengembalianbuku"};
    for (const QString& d : desks)
        QTest::newRow(qPrintable(d)) << d << QString();
    QTest::newRow("Tfizinkeluarustadz special permit")
        << QStringLiteral("Tfizinkeluarustadz") << QStringLiteral("Khusus");
    QTest::newRow("Tfizinpulangustadz special permit")
        << QStringLiteral("Tfizinpulangustadz") << QStringLiteral("Khusus");
}

// A scanned code ends with Enter: every desk loads the student there and then, without a button.
void WindowFlowTest::desksLoadOnEnter() {
    QFETCH(QString, windowClass);
    QFETCH(QString, tickFirst);
    Office office;
    office.open(windowClass, [&](QDialog& w) {
        if (!tickFirst.isEmpty()) {
            auto* tick = qobject_cast<QCheckBox*>(buttonOf(&w, tickFirst));
            QVERIFY(tick);
            tick->setChecked(true);
        }
        QLineEdit* code = nullptr;
        const auto edits = w.findChildren<QLineEdit*>(QStringLiteral("cxTextEdit1"));
        // The last visible cxTextEdit1 found is used, since the name is looked up across the whole
        // window.
        for (QLineEdit* e : edits)
            if (e->isVisibleTo(&w))
                code = e;
        QVERIFY(code);
        QVERIFY(!shows(&w, QStringLiteral("Ahmad Fauzi")));
        typeInto(code, QStringLiteral("S001"));
        QTest::keyClick(code, Qt::Key_Return);
        // On failure, every dialog text seen so far is printed.
        QVERIFY2(shows(&w, QStringLiteral("Ahmad Fauzi")), qPrintable(office.dialogs.texts().join(" | ")));
    });
    QCOMPARE(office.dialogs.texts(QStringLiteral("warning")), QStringList());
    QCOMPARE(office.dialogs.texts(QStringLiteral("error")), QStringList());
}

void WindowFlowTest::emptyInputSaysWhy_data() {
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // row wraps newRow so that each line below reads name, window, button, message; a message is
    // either a literal text or a constant shared with the windows.
    const auto row = [](const char* name, const char* window, const char* button, const QString& message) {
        QTest::newRow(name) << QString::fromLatin1(window) << QString::fromLatin1(button) << message;
    };
    row("return a book, empty book box", "Tftransaksipengembalianbuku", "btnkembali",
        QStringLiteral("Silahkan Isi Barcode Buku"));
    row("lend without a student", "Tftransaksipeminjamanbuku", "btnpinjam",
        QStringLiteral("Silahkan Isi Barcode Siswa"));
    row("import without a file", "Tfimportdatasiswa", "btnimport", importing::ImportWindow::kNoFile);
    row("book import without a file", "Tfimportbuku", "btnimport", importing::ImportWindow::kNoFile);
    row("report cards, no class", "Tfcetakraport", "btnprint", QStringLiteral("Silahkan Pilih Kelas"));
    row("student cards, none ticked", "Tfcetakkartupelajar", "btncetakkta",
        QStringLiteral("Belum Ada Siswa Yang Dipilih"));
    row("loan report, no loans", "Tflaporanpeminjamanbuku", "btnprint", report::kNothingToPrint);
    row("overdue books, none", "Tftunggakanbuku", "btnprint", report::kNothingToPrint);
    row("book list, no books", "Tfdaftarbuku", "btnprint", report::kNothingToPrint);
    row("teacher list, nobody", "Tfdaftarguru", "btnprint", QStringLiteral("Data Guru Tidak Ada"));
    // RzBitBtn9 and RzBitBtn10 are matched by object name, which buttonOf also tries.
    row("payment notice before any payment", "Tftransaksipembayaran", "RzBitBtn9",
        QStringLiteral("Belum Ada Pembayaran Untuk Dikirim"));
    row("receipt and notice before any payment", "Tftransaksipembayaran", "RzBitBtn10", report::kNothingToPrint);
}

// A button pressed with nothing to work on says why in one line, and nothing opens.
void WindowFlowTest::emptyInputSaysWhy() {
    QFETCH(QString, windowClass);
    QFETCH(QString, button);
    QFETCH(QString, message);
    Office office;
    office.open(windowClass, [&](QDialog& w) {
        // Clears whatever opening the window showed, so only the messages caused by the click are
        // compared.
        office.dialogs.clear();
        QAbstractButton* b = buttonOf(&w, button);
        QVERIFY2(b, qPrintable(button));
        QTest::mouseClick(b, Qt::LeftButton);
    });
    QCOMPARE(office.dialogs.texts(), QStringList{message});
    // opened must equal a list of only its own first entry: the window itself opened, and the
    // click opened nothing more.
    QCOMPARE(office.opened, QStringList{office.opened.value(0)});
}

// Every print button of every window, pressed on the empty school, shows a message or a preview: none
// passes in silence.
void WindowFlowTest::noPrintPassesInSilence() {
    // One Office serves every window in turn.
    Office office;
    QStringList silent;
    for (const QString& windowClass : office.commands()) {
        office.open(windowClass, [&](QDialog& w) {
            const auto buttons = w.findChildren<QPushButton*>();
            for (QPushButton* b : buttons) {
                const QString caption = b->text().remove(QLatin1Char('&'));
                // A button counts as a print button by its caption (starting Print or Cetak) or by
                // its object name (starting btnprint or btncetak).
                const bool prints = caption.startsWith(QLatin1String("Print")) ||
                                    caption.startsWith(QLatin1String("Cetak")) ||
                                    b->objectName().startsWith(QLatin1String("btnprint")) ||
                                    b->objectName().startsWith(QLatin1String("btncetak"));
                // Hidden or disabled buttons cannot be pressed by a user, so they are skipped.
                if (!prints || !b->isVisible() || !b->isEnabled())
                    continue;
                office.dialogs.clear();
                const qsizetype windowsBefore = office.opened.size();
                QTest::mouseClick(b, Qt::LeftButton);
                // A click is silent when it adds neither a message nor an opened window such as a
                // preview.
                if (office.dialogs.messages.isEmpty() && office.opened.size() == windowsBefore)
                    silent << windowClass + QLatin1Char('/') + caption;
            }
        });
    }
    // All silent window/caption pairs are reported together rather than failing on the first.
    QVERIFY2(silent.isEmpty(), qPrintable(silent.join(QStringLiteral(", "))));
}

// A wrong password and an unknown user get the same one line, the dialog stays for another try; after
// logging out the status bar names nobody.
void WindowFlowTest::wrongLoginSaysWhy() {
    Office office;
    QLabel* status = office.desk.w->statusUser;
    // While the administrator is logged in, the status label ends in "A"; after logout it shows
    // only the prefix.
    QVERIFY(status->text().endsWith(QLatin1String("A")));
    // Answers yes to any question the logout command asks.
    office.dialogs.defaultAnswer = true;
    office.desk.w->loginCommand->trigger(); // "Logout"
    QCOMPARE(status->text(), QStringLiteral("Nama Pengguna : "));
    // Two tries: a known user with a wrong password, and an unknown user. Both must give the same
    // message.
    for (const auto& [user, password] : {std::pair{"admin", "salah"}, std::pair{"tidakada", "x"}}) {
        office.dialogs.clear();
        int result = -1;
        // Fills the login dialog and presses Enter in the password box. After a failure the dialog
        // must still be open, with the password emptied and focused; result() is still Rejected,
        // which is QDialog's value while no done() has been called.
        ModalScript script([&](QDialog& d) {
            auto& login = dynamic_cast<Tflogin&>(d);
            login.yearBox->setKey(office.desk.year);
            typeInto(login.userBox, QString::fromLatin1(user));
            typeInto(login.passwordBox, QString::fromLatin1(password));
            QTest::keyClick(login.passwordBox, Qt::Key_Return);
            QVERIFY(login.isVisible());
            QCOMPARE(login.passwordBox->text(), QString());
            QCOMPARE(login.focusWidget(), login.passwordBox);
            result = login.result();
        });
        // The command now reads Login again, and its dialog runs the script above.
        office.desk.w->loginCommand->trigger();
        QCOMPARE(office.dialogs.texts(), QStringList{QStringLiteral("Pengguna atau password salah")});
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(office.desk.w->loginCommand->text(), QStringLiteral("Login"));
        QCOMPARE(status->text(), QStringLiteral("Nama Pengguna : "));
    }
}

// Cards of students without marks are not printed blank without a question; "No" prints nothing.
void WindowFlowTest::reportCardsWithoutMarksAsk() {
    Office office;
    for (const bool answer : {false, true}) {
        office.dialogs.clear();
        // The first round answers No and the second Yes; only the Yes round may open the preview.
        office.dialogs.answers = {answer};
        office.opened.clear();
        office.open(QStringLiteral("Tfcetakraport"), [&](QDialog& w) {
            auto* classBox = w.findChild<LookupBox*>(QStringLiteral("cxLookupComboBox1"));
            auto* semesterBox = w.findChild<LookupBox*>(QStringLiteral("cxLookupComboBox2"));
            QVERIFY(classBox && semesterBox);
            // Steps through the entries until the box shows text, so each box ends on its first
            // entry that gives one; if index 0 already does, the loop stops there.
            for (LookupBox* box : {classBox, semesterBox})
                for (int i = 0; i < box->count() && box->text().isEmpty(); ++i)
                    box->setCurrentIndex(i);
            QCOMPARE(semesterBox->text(), QStringLiteral("Ganjil"));
            QTest::mouseClick(buttonOf(&w, QStringLiteral("btnprint")), Qt::LeftButton);
        });
        QCOMPARE(office.dialogs.texts(), QStringList{QStringLiteral("2 siswa belum punya nilai. Tetap cetak?")});
        // opened is cleared each round, so ReportPreview can only come from the round being
        // checked.
        QCOMPARE(office.opened.contains(QStringLiteral("ReportPreview")), answer);
    }
}

// "Cetak KTA" prints the ticked students of the list on the screen, after saying how many.
void WindowFlowTest::cardsPrintWhatIsTicked() {
    Office office;
    // Marks every student for a card; the search below narrows the list to one.
    db::RunCommand(office.db(), QStringLiteral("update tsiswa set iskartu=true where kode<>0"));
    // One answer per round: No, then Yes. Both rounds ask, and only the second prints.
    office.dialogs.answers = {false, true};
    for (int round = 0; round < 2; ++round)
        office.open(QStringLiteral("Tfcetakkartupelajar"), [&](QDialog& w) {
            auto* search = w.findChild<QLineEdit*>(QStringLiteral("edtcari"));
            // The lower-case search matches one of the two enrolled students, so each question
            // counts 1 card.
            typeInto(search, QStringLiteral("budi"));
            QTest::keyClick(search, Qt::Key_Return);
            QTest::mouseClick(buttonOf(&w, QStringLiteral("btncetakkta")), Qt::LeftButton);
        });
    QCOMPARE(office.dialogs.texts(QStringLiteral("confirm")),
             (QStringList{QStringLiteral("Cetak 1 kartu?"), QStringLiteral("Cetak 1 kartu?")}));
    QCOMPARE(office.opened.count(QStringLiteral("ReportPreview")), 1);
}

// Enter in an editor's boxes moves on; in the last one it saves.
void WindowFlowTest::editorEnterSaves() {
    Office office;
    // Rows are counted first, to show that exactly one is added.
    const qint64 before = db::queryValue(office.db(), QStringLiteral("select count(*) from tmkelas")).toLongLong();
    office.open(QStringLiteral("Tfmkelas"), [&](QDialog& w) {
        // Tambah is found by its caption; after it is pressed, focus is in the box for the new
        // record.
        QTest::mouseClick(buttonOf(&w, QStringLiteral("Tambah")), Qt::LeftButton);
        auto* box = qobject_cast<QLineEdit*>(w.focusWidget());
        QVERIFY(box);
        QTest::keyClicks(box, QStringLiteral("IX"));
        // Enter in the last box saves straight away, with no message box.
        QTest::keyClick(box, Qt::Key_Return);
    });
    QCOMPARE(db::queryValue(office.db(), QStringLiteral("select count(*) from tmkelas")).toLongLong(), before + 1);
    QCOMPARE(db::queryValue(office.db(), QStringLiteral("select count(*) from tmkelas where kelas='IX'")).toLongLong(),
             1);
    QCOMPARE(office.dialogs.texts(), QStringList());
}

// In every window Tab visits each input once, row by row from the top and left to right in a row.
void WindowFlowTest::tabFollowsTheForm() {
    Office office;
    QStringList wrong;
    for (const QString& windowClass : office.commands()) {
        office.open(windowClass, [&](QDialog& w) {
            QList<QWidget*> inputs;
            const auto all = w.findChildren<QWidget*>();
            // Collects every Tab stop of the window, as isInput defines it.
            for (QWidget* c : all)
                if (isInput(c, &w))
                    inputs << c;
            // A view with tab key navigation keeps Tab for its own cells, so windows holding one
            // are skipped, as are windows with fewer than two inputs.
            const bool gridKeepsTab = std::any_of(inputs.cbegin(), inputs.cend(), [](QWidget* c) {
                auto* view = qobject_cast<QAbstractItemView*>(c);
                return view && view->tabKeyNavigation();
            });
            if (inputs.size() < 2 || gridKeepsTab)
                return;
            // Starts at the top-left input: the smallest y, and the smallest x among inputs with
            // equal y.
            QWidget* first = *std::min_element(inputs.cbegin(), inputs.cend(), [&](QWidget* a, QWidget* b) {
                const QPoint pa = middleLeft(a, &w), pb = middleLeft(b, &w);
                return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
            });
            first->setFocus(Qt::OtherFocusReason);
            QList<QWidget*> visited{first};
            // Presses Tab inputs − 1 times and maps each focus back to its input with stopOf;
            // focus outside every input is recorded as null.
            for (int i = 1; i < inputs.size(); ++i) {
                QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
                visited << stopOf(w.focusWidget(), inputs);
            }
            const QSet<QWidget*> distinct(visited.cbegin(), visited.cend());
            // Every input must be visited exactly once: the distinct count has to equal the input
            // count, with no null among them.
            if (distinct.size() != inputs.size() || distinct.contains(nullptr)) {
                wrong << windowClass +
                             QStringLiteral(": Tab visits %1 of %2 inputs").arg(distinct.size()).arg(inputs.size());
                return;
            }
            // Going round once, the focus moves back up only where it wraps from the last input to the first.
            QStringList backwards;
            // Each step, including the wrap from the last input to the first, is checked. Moving
            // more than 8 px up, or moving left within a row (y within 2 px), counts as a step
            // backwards. For inputs at y 10, 10 and 40 visited left to right and then down, only
            // 40 → 10 goes back.
            for (int i = 0; i < visited.size(); ++i) {
                QWidget* from = visited.at(i);
                // (i + 1) % size closes the circle by pairing the last input with the first.
                QWidget* to = visited.at((i + 1) % visited.size());
                const QPoint a = middleLeft(from, &w), b = middleLeft(to, &w);
                const bool up = b.y() < a.y() - 8;
                const bool leftInRow = qAbs(b.y() - a.y()) <= 2 && b.x() < a.x();
                if (up || leftInRow)
                    backwards << from->objectName() + QStringLiteral(" then ") + to->objectName();
            }
            // Exactly one backward step is allowed: the wrap itself.
            if (backwards.size() != 1)
                wrong << windowClass + QStringLiteral(": ") + backwards.join(QStringLiteral("; "));
        });
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
}

KALVORO_TEST_CLASS(WindowFlowTest)
#include "tst_windowflow.moc"
