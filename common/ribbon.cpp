/*
 * Provides a tabbed office-style ribbon and a small quick-access tool bar. Each ribbon page holds
 * a strip that scrolls sideways. Tool bars are inserted into that strip before its trailing
 * stretch, and commands are actions on those tool bars, with long captions wrapped onto two lines.
 * Pages, tool bars and commands are looked up again by object name, so each name should be unique
 * for a lookup to find the intended one. Hiding a page hides its tab, disables its widget and
 * moves the ribbon to the first tab if it was showing.
 */
#include "common/ribbon.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// addToolBar finds each page's strip by this object name, and the style sheet makes the strip
// transparent.
const char* const kStripName = "ribbonStrip";

// A long caption goes on two lines under its icon, split at the space nearest its middle, so that a
// page of long captions still fits an office screen.
QString twoLineCaption(const QString& caption) {
    // Captions under 14 characters stay on one line. For "Cetak Daftar Nilai Siswa" (24
    // characters) the middle is 12, the space at 12 is nearest, and the result is "Cetak Daftar"
    // over "Nilai Siswa". On a tie, the earlier space wins.
    if (caption.size() < 14)
        return caption;
    const int middle = int(caption.size()) / 2;
    int best = -1;
    for (int i = 0; i < caption.size(); ++i)
        if (caption.at(i) == QLatin1Char(' ') && (best < 0 || qAbs(i - middle) < qAbs(best - middle)))
            best = i;
    if (best < 0)
        return caption;
    return caption.left(best) + QLatin1Char('\n') + caption.mid(best + 1);
}

} // namespace

Ribbon::Ribbon(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("ribbon"));
    setDocumentMode(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // Stops a hidden tab from becoming current by any route. Tab 0 is exempt from the check,
        // which makes it the fallback that is never redirected.
        if (index > 0 && !isTabVisible(index))
            setCurrentIndex(0);
    });
    // The light-blue office look of the school's other programs.
    setStyleSheet(QStringLiteral(
        "QTabWidget::pane { border: none; border-bottom: 1px solid #8db2e3; }"
        "QTabBar::tab { padding: 4px 14px; color: #15428b; }"
        "QTabBar::tab:selected { background: #e3edf9; border: 1px solid #8db2e3; border-bottom: none; }"
        "QTabWidget > QWidget > QWidget { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e3edf9, "
        "stop:1 #c7d9f1); }"
        "QScrollArea, QScrollArea > QWidget, QWidget#ribbonStrip { background: transparent; }"
        "QToolBar { background: transparent; border: none; border-right: 1px solid #a9c1e3; padding: 2px; }"
        "QToolButton { color: #15428b; padding: 2px 6px; }"
        "QToolButton:hover { background: #fbe5a6; border: 1px solid #e6c56c; border-radius: 2px; }"));
}

QWidget* Ribbon::addPage(const QString& objectName, const QString& caption) {
    auto* page = new QWidget(this);
    page->setObjectName(objectName);
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    // A page wider than the screen scrolls sideways rather than widening the main window; a command
    // reached with Tab is scrolled into sight.
    auto* area = new QScrollArea(page);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* strip = new QWidget(area);
    strip->setObjectName(QLatin1String(kStripName));
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    // The trailing stretch keeps the tool bars packed to the left.
    layout->addStretch(1);
    area->setWidget(strip);
    pageLayout->addWidget(area);
    addTab(page, caption);
    return page;
}

QToolBar* Ribbon::addToolBar(QWidget* page, const QString& objectName, const QString& caption) {
    // page must come from addPage; any other widget has no strip to find.
    auto* strip = page->findChild<QWidget*>(QLatin1String(kStripName));
    auto* bar = new QToolBar(caption, strip);
    bar->setObjectName(objectName);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));
    auto* layout = static_cast<QHBoxLayout*>(strip->layout());
    // count() - 1 is where the stretch sits, so each new tool bar lands after the earlier ones and
    // before the stretch.
    layout->insertWidget(layout->count() - 1, bar);
    return bar;
}

QAction* Ribbon::addCommand(QToolBar* bar, const QString& objectName, const QString& caption, const QIcon& icon) {
    QAction* action = bar->addAction(icon, caption);
    action->setObjectName(objectName);
    action->setIconText(twoLineCaption(caption));
    action->setToolTip(caption);
    if (QWidget* button = bar->widgetForAction(action))
        button->setFocusPolicy(Qt::TabFocus); // every command is reachable with Tab, then Space
    // Run after every command, because the strip's height follows its tallest button.
    fitPageHeight(bar);
    return action;
}

// The page keeps room for its commands and, below them, the sideways scroll bar.
void Ribbon::fitPageHeight(QToolBar* bar) {
    QWidget* w = bar->parentWidget();
    while (w && !qobject_cast<QScrollArea*>(w))
        w = w->parentWidget();
    auto* area = qobject_cast<QScrollArea*>(w);
    if (!area)
        return;
    // The strip's preferred height plus the scroll bar's height means a visible scroll bar never
    // covers the buttons or causes vertical scrolling.
    area->setFixedHeight(area->widget()->sizeHint().height() + area->horizontalScrollBar()->sizeHint().height());
}

QAction* Ribbon::addDropDownCommand(QToolBar* bar, const QString& objectName, const QString& caption,
                                    const QIcon& icon) {
    QAction* action = addCommand(bar, objectName, caption, icon);
    // The menu lives under the tool bar, so command() finds its sub-commands like any other.
    auto* menu = new QMenu(caption, bar);
    menu->setObjectName(objectName + QStringLiteral("Menu"));
    action->setMenu(menu);
    // InstantPopup opens the menu when the button itself is clicked, instead of only from a side
    // arrow.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
        button->setPopupMode(QToolButton::InstantPopup);
    return action;
}

QAction* Ribbon::addSubCommand(QAction* dropDown, const QString& objectName, const QString& caption) {
    // Returns nullptr when the action has no QMenu, for example when it was not made by
    // addDropDownCommand.
    auto* menu = dropDown->menu<QMenu*>();
    if (!menu)
        return nullptr;
    QAction* action = menu->addAction(caption);
    action->setObjectName(objectName);
    return action;
}

QWidget* Ribbon::page(const QString& objectName) const {
    // Only the tab widgets themselves are compared, whereas toolBar and command search all
    // descendants.
    for (int i = 0; i < count(); ++i)
        if (widget(i)->objectName() == objectName)
            return widget(i);
    return nullptr;
}

QToolBar* Ribbon::toolBar(const QString& objectName) const {
    return findChild<QToolBar*>(objectName);
}

QAction* Ribbon::command(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

void Ribbon::setPageVisible(const QString& objectName, bool visible) {
    // An unknown name is ignored.
    if (QWidget* w = page(objectName))
        setPageVisible(indexOf(w), visible);
}

void Ribbon::setPageVisible(int index, bool visible) {
    setTabVisible(index, visible);
    // A hidden tab can still be reached with Ctrl+Tab or the arrow keys: its page is disabled as well,
    // and the ribbon never stays on it.
    if (QWidget* w = widget(index))
        w->setEnabled(visible);
    if (!visible && currentIndex() == index)
        setCurrentIndex(0);
}

bool Ribbon::isPageVisible(const QString& objectName) const {
    QWidget* w = page(objectName);
    // An unknown page counts as not visible.
    return w && isTabVisible(indexOf(w));
}

QuickAccessBar::QuickAccessBar(const QString& objectName, QWidget* parent) : QToolBar(parent) {
    setObjectName(objectName);
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

QAction* QuickAccessBar::addButton(const QString& objectName, const QString& caption, const QIcon& icon) {
    QAction* action = addAction(icon, caption);
    action->setObjectName(objectName);
    return action;
}

QCheckBox* QuickAccessBar::addTickBox(const QString& objectName, const QString& caption) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(objectName);
    addWidget(box);
    return box;
}

// Tick boxes are widgets rather than actions, so they are found through tickBox, not here.
QAction* QuickAccessBar::button(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

QCheckBox* QuickAccessBar::tickBox(const QString& objectName) const {
    return findChild<QCheckBox*>(objectName);
}
