#pragma once

#include <QList>
#include <QString>

// The main window's ribbon as data: pages in order, each with its one-command tool bars; a tool bar
// whose command is a drop-down carries its sub-commands. Menu rights name pages and tool bars by these
// component names, and the rights of a new user are listed in this order.
namespace menu {

struct SubCommand {
    QString caption;
    QString windowClass;
    QString windowCaption;
};

struct ToolBar {
    QString name;
    QString caption;
    QString windowClass; // empty for drop-downs and "Keluar"
    QString windowCaption;
    QList<SubCommand> items = {};
    // On a page open to everyone (System, Info): a command that still has a right of its own, off unless
    // the user's rights allow it.
    bool ownRight = false;
};

struct Page {
    QString name;
    QString caption;
    QList<ToolBar> toolBars;
};

const QList<Page>& mainRibbon();

} // namespace menu
