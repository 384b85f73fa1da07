#pragma once

#include <QString>
#include <QTabWidget>

class QAction;
class QToolBar;

// The main windows' ribbon: pages of one-command tool bars. Pages and tool bars carry the component
// names that menu rights refer to as their objectName.
class Ribbon : public QTabWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    QWidget* addPage(const QString& objectName, const QString& caption);
    QToolBar* addToolBar(QWidget* page, const QString& objectName, const QString& caption);
    QAction* addCommand(QToolBar* bar, const QString& objectName, const QString& caption);

    QWidget* page(const QString& objectName) const;
    QToolBar* toolBar(const QString& objectName) const;
    QAction* command(const QString& objectName) const;
    void setPageVisible(const QString& objectName, bool visible);
    bool isPageVisible(const QString& objectName) const;
};
