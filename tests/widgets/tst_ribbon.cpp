/*
 * Checks the ribbon widgets: Ribbon pages holding tool bars of commands, drop-down commands whose
 * menus hold sub-commands, the QuickAccessBar above the ribbon in a main window, and
 * HeadingPanel's picture. Each command, tool bar, button and tick box is created under an object
 * name and looked up again by that name, and the tests compare what the add calls return with what
 * the lookups find. Windows are shown and exposed before any geometry or visibility is checked.
 */
#include "common/headingpanel.h"
#include "common/ribbon.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

class RibbonTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A drop-down tool bar holds one command whose menu lists sub-commands, each found by its own name.
    void dropDownCommands() {
        // A bare Ribbon, shown on its own as a top-level widget.
        Ribbon ribbon;
        QWidget* data = ribbon.addPage(QStringLiteral("AdvPage4"), QStringLiteral("Data"));
        QToolBar* bar = ribbon.addToolBar(data, QStringLiteral("AdvToolBar37"), QStringLiteral("Siswa"));
        // addDropDownCommand returns the action that owns the menu; sub-commands are attached to
        // that action, not to the tool bar.
        QAction* siswa = ribbon.addDropDownCommand(bar, QStringLiteral("btnsiswa"), QStringLiteral("Siswa"));
        const QList<std::pair<QString, QString>> subs{
            {QStringLiteral("btnimportdatasiswa"), QStringLiteral("Import Data Siswa")},
            {QStringLiteral("btninputdatasiswa"), QStringLiteral("Input Data Siswa")},
            {QStringLiteral("btndaftarsiswa"), QStringLiteral("Daftar Siswa")}};
        // Each addSubCommand on an action made by addDropDownCommand must return non-null.
        for (const auto& [name, caption] : subs)
            QVERIFY(ribbon.addSubCommand(siswa, name, caption));
        // A plain command beside it keeps working as before.
        QToolBar* other = ribbon.addToolBar(data, QStringLiteral("AdvToolBar60"), QStringLiteral("Buku"));
        ribbon.addCommand(other, QStringLiteral("btnbuku"), QStringLiteral("Buku"));
        ribbon.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ribbon));

        // The three sub-commands live in the menu, not on the bar, so the bar holds a single
        // action.
        QCOMPARE(bar->actions().size(), 1);
        QCOMPARE(ribbon.toolBar(QStringLiteral("AdvToolBar37")), bar);
        QCOMPARE(ribbon.command(QStringLiteral("btnsiswa")), siswa);
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(siswa));
        QVERIFY(button);
        // With InstantPopup, a press anywhere on the button opens the menu; there is no separate
        // default action to trigger.
        QCOMPARE(button->popupMode(), QToolButton::InstantPopup);
        QStringList captions;
        // Menu order follows the order of the addSubCommand calls.
        for (QAction* a : siswa->menu<QMenu*>()->actions())
            captions << a->text();
        QCOMPARE(captions, (QStringList{QStringLiteral("Import Data Siswa"), QStringLiteral("Input Data Siswa"),
                                        QStringLiteral("Daftar Siswa")}));
        for (const auto& [name, caption] : subs) {
            // Sub-commands are found by name through the same lookup as top-level commands.
            QAction* sub = ribbon.command(name);
            QVERIFY2(sub, qPrintable(name));
            QCOMPARE(sub->text(), caption);
        }
        QSignalSpy triggered(ribbon.command(QStringLiteral("btndaftarsiswa")), &QAction::triggered);
        ribbon.command(QStringLiteral("btndaftarsiswa"))->trigger();
        QCOMPARE(triggered.size(), 1);
        // A plain command made by addCommand has no menu, so adding a sub-command to it returns
        // null.
        QVERIFY(ribbon.addSubCommand(ribbon.command(QStringLiteral("btnbuku")), QStringLiteral("x"),
                                     QStringLiteral("x")) == nullptr);
        // Hiding the tool bar (menu rights) hides the whole drop-down.
        bar->setVisible(false);
        QVERIFY(!button->isVisible());
    }

    // The quick access bar is added as a tool bar of the window and the ribbon as its central
    // widget; QMainWindow puts top tool bars above the central widget.
    void quickAccessBarAboveTheRibbon() {
        QMainWindow window;
        auto* quick = new QuickAccessBar(QStringLiteral("AdvQuickAccessToolBar1"), &window);
        QAction* year = quick->addButton(QStringLiteral("btnthnpelajaran"), QStringLiteral("Thn Pelajaran"));
        // addTickBox puts a real QCheckBox on the bar, which can be found by object name anywhere
        // under the window.
        QCheckBox* sms = quick->addTickBox(QStringLiteral("cxCheckBox1"), QStringLiteral("SMS"));
        quick->addButton(QStringLiteral("btnconnectserversms"), QStringLiteral("Connect To Server SMS"));
        window.addToolBar(quick);
        auto* ribbon = new Ribbon(&window);
        ribbon->addPage(QStringLiteral("AdvPage1"), QStringLiteral("System"));
        window.setCentralWidget(ribbon);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(window.findChild<QuickAccessBar*>(QStringLiteral("AdvQuickAccessToolBar1")), quick);
        // testsupport::action finds the action by object name under the window, and it must be the
        // same action addButton returned.
        QCOMPARE(testsupport::action(&window, QStringLiteral("btnthnpelajaran")), year);
        QCOMPARE(quick->button(QStringLiteral("btnconnectserversms"))->text(), QStringLiteral("Connect To Server SMS"));
        QCOMPARE(quick->tickBox(QStringLiteral("cxCheckBox1")), sms);
        QCOMPARE(window.findChild<QCheckBox*>(QStringLiteral("cxCheckBox1"))->text(), QStringLiteral("SMS"));
        // Actions 0 and 2 are the two buttons; index 1, which is skipped, is the tick box's place
        // between them.
        QCOMPARE(QStringList({quick->actions().at(0)->text(), quick->actions().at(2)->text()}),
                 (QStringList{QStringLiteral("Thn Pelajaran"), QStringLiteral("Connect To Server SMS")}));
        // Compares top edges in window coordinates: the bar must sit higher than the ribbon.
        QVERIFY(quick->mapTo(&window, QPoint()).y() < ribbon->mapTo(&window, QPoint()).y());
        QSignalSpy toggled(sms, &QCheckBox::toggled);
        // A real mouse click, so toggled fires exactly once and the box ends up checked.
        QTest::mouseClick(sms, Qt::LeftButton);
        QCOMPARE(toggled.size(), 1);
        QVERIFY(sms->isChecked());
    }

    // Without a picture the panel still shows a non-null pixmap. A given picture must fit inside
    // the label's width with its proportions kept.
    void headingPanelPicture() {
        HeadingPanel plain(QStringLiteral("Master Kelas"), QStringLiteral("Digunakan Untuk Mengisi Master Kelas"));
        QCOMPARE(plain.heading(), QStringLiteral("Master Kelas"));
        QCOMPARE(plain.line(), QStringLiteral("Digunakan Untuk Mengisi Master Kelas"));
        QVERIFY(!plain.pictureLabel()->pixmap().isNull());
        QPixmap logo(120, 60);
        logo.fill(Qt::red);
        HeadingPanel withLogo(QStringLiteral("Daftar Siswa"), QStringLiteral("Digunakan Untuk Melihat Daftar Siswa"),
                              logo);
        const QImage shown = withLogo.pictureLabel()->pixmap().toImage();
        QVERIFY(shown.width() <= withLogo.pictureLabel()->width());
        // The 120 × 60 logo is 2:1, so after scaling the shown image still has width = 2 × height,
        // and its centre pixel keeps the fill colour.
        QCOMPARE(shown.width(), 2 * shown.height());
        QCOMPARE(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::red));
    }
};

KALVORO_TEST_CLASS(RibbonTest)

#include "tst_ribbon.moc"
