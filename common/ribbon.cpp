#include "common/ribbon.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolBar>

Ribbon::Ribbon(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("ribbon"));
    setDocumentMode(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QWidget* Ribbon::addPage(const QString& objectName, const QString& caption) {
    auto* page = new QWidget(this);
    page->setObjectName(objectName);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    layout->addStretch(1);
    addTab(page, caption);
    return page;
}

QToolBar* Ribbon::addToolBar(QWidget* page, const QString& objectName, const QString& caption) {
    auto* bar = new QToolBar(caption, page);
    bar->setObjectName(objectName);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto* layout = static_cast<QHBoxLayout*>(page->layout());
    layout->insertWidget(layout->count() - 1, bar);
    return bar;
}

QAction* Ribbon::addCommand(QToolBar* bar, const QString& objectName, const QString& caption) {
    QAction* action = bar->addAction(caption);
    action->setObjectName(objectName);
    return action;
}

QWidget* Ribbon::page(const QString& objectName) const {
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
    if (QWidget* w = page(objectName))
        setTabVisible(indexOf(w), visible);
}

bool Ribbon::isPageVisible(const QString& objectName) const {
    QWidget* w = page(objectName);
    return w && isTabVisible(indexOf(w));
}
