/*
 * Turns Enter into keyboard navigation through an event filter. The filter is installed on each
 * widget of the given order and on the window's push buttons found at construction. Enter on a
 * button clicks it if enabled. In an order box it moves the focus to the next enabled, visible box
 * and selects a line edit's text.
 */
#include "admin/fees/enterkeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

EnterKeys::EnterKeys(QWidget* window, const QList<QWidget*>& order) : QObject(window) {
    for (QWidget* box : order) {
        m_order << box;
        box->installEventFilter(this);
    }
    // Only buttons that exist now are filtered; buttons added later keep their default Enter.
    for (QPushButton* button : window->findChildren<QPushButton*>())
        button->installEventFilter(this);
}

bool EnterKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
        if (button->isEnabled())
            button->click();
        // Enter is consumed even on a disabled button, so it never reaches the button's own
        // handling.
        return true;
    }
    // An open drop-down list takes Enter as the choice.
    if (auto* combo = qobject_cast<QComboBox*>(watched); combo && combo->view()->isVisible())
        return false;
    for (int i = 0; i < m_order.size(); ++i) {
        if (m_order[i] != watched)
            continue;
        for (int next = i + 1; next < m_order.size(); ++next)
            if (m_order[next] && m_order[next]->isEnabled() && m_order[next]->isVisible()) {
                m_order[next]->setFocus(Qt::TabFocusReason);
                // What is typed next replaces the amount shown.
                if (auto* box = qobject_cast<QLineEdit*>(m_order[next]))
                    box->selectAll();
                return true;
            }
        // On the last usable box Enter is swallowed and the focus stays where it is.
        return true;
    }
    return false;
}
