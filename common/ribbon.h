#pragma once

#include <QIcon>
#include <QString>
#include <QTabWidget>
#include <QToolBar>

class QAction;
class QCheckBox;
class QToolButton;

// The main windows' ribbon: pages of one-command tool bars. Pages and tool bars carry the component
// names that menu rights refer to as their objectName.
class Ribbon : public QTabWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    QWidget* addPage(const QString& objectName, const QString& caption);
    QToolBar* addToolBar(QWidget* page, const QString& objectName, const QString& caption);
    QAction* addCommand(QToolBar* bar, const QString& objectName, const QString& caption, const QIcon& icon = QIcon());
    // A command that opens a menu of sub-commands (addSubCommand); the tool bar keeps its one command.
    QAction* addDropDownCommand(QToolBar* bar, const QString& objectName, const QString& caption,
                                const QIcon& icon = QIcon());
    QAction* addSubCommand(QAction* dropDown, const QString& objectName, const QString& caption);

    QWidget* page(const QString& objectName) const;
    QToolBar* toolBar(const QString& objectName) const;
    // Any command by objectName, sub-commands of drop-downs included.
    QAction* command(const QString& objectName) const;
    // Shows or hides a page's tab; a hidden page cannot be reached from the keyboard either.
    void setPageVisible(const QString& objectName, bool visible);
    void setPageVisible(int index, bool visible);
    bool isPageVisible(const QString& objectName) const;

private:
    void fitPageHeight(QToolBar* bar);
};

// The small bar above the ribbon with the program's quick buttons and tick boxes; the main window puts it
// over the ribbon (QMainWindow::addToolBar, or first in the layout).
class QuickAccessBar : public QToolBar {
    Q_OBJECT
public:
    explicit QuickAccessBar(const QString& objectName, QWidget* parent = nullptr);

    QAction* addButton(const QString& objectName, const QString& caption, const QIcon& icon = QIcon());
    QCheckBox* addTickBox(const QString& objectName, const QString& caption);
    QAction* button(const QString& objectName) const;
    QCheckBox* tickBox(const QString& objectName) const;
};
