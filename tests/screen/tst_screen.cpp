#include "admin/core/menulayout.h"
#include "admin/everywindow.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

using namespace testsupport;

namespace {

QRect screenArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QString where(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The windows that open maximised, by class.
const QSet<QString>& maximisedWindows() {
    static const QSet<QString> names{
        QStringLiteral("Tftunggakanbulanan"),          QStringLiteral("Tftunggakanangsuran"),
        QStringLiteral("Tftunggakanperitem"),          QStringLiteral("Tftunggakansukarela"),
        QStringLiteral("Tftagihanpembayaranpersiswa"), QStringLiteral("Tflaporanpembayaran"),
        QStringLiteral("Tfbukujurnalpembayaran"),      QStringLiteral("Tfbukubesarpembayaran")};
    return names;
}

QScrollArea* scrollAreaOf(QWidget* w) {
    while (w && !qobject_cast<QScrollArea*>(w))
        w = w->parentWidget();
    return qobject_cast<QScrollArea*>(w);
}

} // namespace

// Every ribbon command on this screen (the test runs once at 1366x768 and once at 1024x768): the main
// window fits, each command's button can be brought into sight on its page and lies inside the screen,
// and each window it opens (with the pop-ups those open) lies inside the screen, the lists that need
// the room maximised.
class ScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyCommandFitsTheScreen() {
        const QRect area = screenArea();
        QVERIFY2(area.width() <= 1366, qPrintable(where(area)));
        FakeDialogs dialogs;
        dialogs.defaultAnswer = false;
        Desk desk(registerEveryWindow);
        desk.loginAsAdministrator();
        Tfmain& main = *desk.w;
        main.showMaximized();
        QTest::qWait(20);
        QVERIFY2(main.minimumSizeHint().width() <= area.width(),
                 qPrintable(QString::number(main.minimumSizeHint().width())));
        QVERIFY2(area.contains(main.frameGeometry()), qPrintable(where(main.frameGeometry())));

        QStringList opened, outside;
        QString command;
        ModalScript script([&](QDialog& d) {
            QTest::qWait(1);
            const QString name = d.metaObject()->className();
            opened << name;
            if (!area.contains(d.frameGeometry()))
                outside << QStringLiteral("%1 (%2): %3").arg(command, name, where(d.frameGeometry()));
            if (maximisedWindows().contains(name) && !(d.windowState() & Qt::WindowMaximized))
                outside << QStringLiteral("%1 (%2) not maximised").arg(command, name);
            d.reject();
        });
        for (int i = 0; i < main.ribbon->count(); ++i) {
            QWidget* page = main.ribbon->widget(i);
            main.ribbon->setCurrentIndex(i);
            QTest::qWait(1);
            QScrollArea* strip = page->findChild<QScrollArea*>();
            QVERIFY(strip);
            for (QToolBar* bar : page->findChildren<QToolBar*>()) {
                if (bar->isHidden())
                    continue;
                QAction* act = bar->actions().value(0);
                QVERIFY(act);
                if (act->objectName() == QLatin1String("btnkeluar") ||
                    bar->objectName() == QLatin1String("AdvToolBar3"))
                    continue;
                auto* btn = qobject_cast<QToolButton*>(bar->widgetForAction(act));
                QVERIFY(btn);
                // Scrolled to, as the mouse or Tab does, the whole button is in sight and on the screen.
                strip->ensureWidgetVisible(btn, 0, 0);
                QTest::qWait(1);
                const QRect onScreen(btn->mapToGlobal(QPoint(0, 0)), btn->size());
                const QRect inSight(strip->viewport()->mapToGlobal(QPoint(0, 0)), strip->viewport()->size());
                if (!area.contains(onScreen) || !inSight.contains(onScreen))
                    outside << QStringLiteral("button %1: %2 in %3").arg(act->text(), where(onScreen), where(inSight));
                QCOMPARE(btn->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
                if (!act->isEnabled())
                    continue;
                if (QMenu* menu = act->menu()) {
                    for (QAction* sub : menu->actions()) {
                        command = sub->text();
                        if (sub->isEnabled())
                            sub->trigger();
                    }
                } else {
                    command = act->text();
                    act->trigger();
                }
            }
        }
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
        // Every window of the ribbon was opened (a window's own pop-ups come on top).
        for (const QString& name : maximisedWindows())
            QVERIFY2(opened.contains(name), qPrintable(name));
        QVERIFY2(opened.size() >= 80, qPrintable(QString::number(opened.size())));
    }

    // Pictures of the main window on this screen, one per ribbon page, for a look by eye; skipped unless
    // KALVORO_SCREENS names a folder.
    void pictures() {
        const QString folder = qEnvironmentVariable("KALVORO_SCREENS");
        if (folder.isEmpty())
            QSKIP("set KALVORO_SCREENS to a folder to save pictures of the ribbon pages");
        FakeDialogs dialogs;
        Desk desk(registerEveryWindow);
        desk.loginAsAdministrator();
        Tfmain& main = *desk.w;
        main.showMaximized();
        const QRect area = screenArea();
        for (int i = 0; i < main.ribbon->count(); ++i) {
            main.ribbon->setCurrentIndex(i);
            QTest::qWait(30);
            const QString name =
                QStringLiteral("kalvoro-%1x%2-%3.png")
                    .arg(area.width())
                    .arg(area.height())
                    .arg(main.ribbon->tabText(i).toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
            QVERIFY(main.grab().save(QDir(folder).filePath(name)));
        }
    }

    // Each command shows a picture of its own, bundled with the program: no command without one, no two
    // alike (the quick-access button of the year editor shares the ribbon command's, it opens the same).
    void everyCommandHasItsOwnIcon() {
        Desk desk(registerEveryWindow);
        int commands = 0;
        const QStringList faults = iconFaults(desk.w->ribbon, &commands);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY2(commands >= 100, qPrintable(QString::number(commands)));
    }

    // The widest page with the keyboard: Tab from its first command reaches the last, scrolled into sight.
    void commandsAreReachedWithTab() {
        FakeDialogs dialogs;
        Desk desk(registerEveryWindow);
        desk.loginAsAdministrator();
        Tfmain& main = *desk.w;
        main.showMaximized();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QWidget* page = main.ribbon->page(QStringLiteral("AdvPage5"));
        main.ribbon->setCurrentWidget(page);
        QTest::qWait(20);
        const QList<QToolBar*> bars = page->findChildren<QToolBar*>();
        QCOMPARE(bars.size(), 8);
        QWidget* first = bars.first()->widgetForAction(bars.first()->actions().first());
        QWidget* last = bars.last()->widgetForAction(bars.last()->actions().first());
        first->setFocus(Qt::TabFocusReason);
        for (int i = 1; i < bars.size(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), last);
        QScrollArea* strip = scrollAreaOf(last);
        const QRect inSight(strip->viewport()->mapToGlobal(QPoint(0, 0)), strip->viewport()->size());
        QVERIFY(inSight.contains(QRect(last->mapToGlobal(QPoint(0, 0)), last->size())));
        // Space opens the window, as a click does.
        QStringList opened;
        ModalScript script([&](QDialog& d) {
            opened << d.metaObject()->className();
            d.reject();
        });
        QTest::keyClick(last, Qt::Key_Space);
        QCOMPARE(opened, QStringList{QStringLiteral("Tfkoreksipembayaransiswa")});
    }
};

KALVORO_TEST_CLASS(ScreenTest)
#include "tst_screen.moc"
