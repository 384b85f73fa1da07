#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QAction;
class QDialog;
class QLineEdit;
class QWidget;

namespace testsupport {

// The visible button with this caption under root (fails the test when there is none).
QAbstractButton* button(QWidget* root, const QString& caption);
void click(QWidget* root, const QString& caption);
// The action with this objectName under root.
QAction* action(QWidget* root, const QString& objectName);
// Types into a box as a user would (clears it first).
void typeInto(QLineEdit* box, const QString& text);

// The commands under root (actions with an objectName) without an icon or with the same picture as
// another; `commands` gets how many there are.
QStringList iconFaults(QWidget* root, int* commands = nullptr);

// While alive, every window opened through openModal is handed to the handler instead of blocking.
class ModalScript {
public:
    explicit ModalScript(std::function<void(QDialog&)> handler);
    ~ModalScript();
};

} // namespace testsupport
