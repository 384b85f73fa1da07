#include "common/taborder.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QScrollArea>
#include <algorithm>

namespace taborder {

// Stops whose middles differ by no more than this stand in one row (a box and the button beside it).
constexpr int kRowTolerance = 8;

// A widget that is part of another input (the text part of a date box or a drop-down) is not a stop.
bool insideInput(const QWidget* widget, const QWidget* window) {
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up) ||
            qobject_cast<const QAbstractItemView*>(up))
            return true;
    return false;
}

// A grid that moves between its cells on Tab. A text area does not keep it: nobody types a tab
// character into a note, and the form goes on.
bool keepsTab(const QWidget* widget) {
    const auto* view = qobject_cast<const QAbstractItemView*>(widget);
    return view && view->tabKeyNavigation();
}

void step(const QList<QWidget*>& order, QWidget* stop, bool forward);

class TabByPosition : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        const bool forward = key->key() == Qt::Key_Tab && !shift;
        const bool back = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && shift);
        if ((!forward && !back) || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        // Once, at the widget that has the focus in its window (a key the widget ignores goes on to its parents).
        auto* focus = qobject_cast<QWidget*>(watched);
        if (!focus || focus->window()->focusWidget() != focus)
            return false;
        QWidget* window = focus->window();
        if (window->windowFlags().testFlag(Qt::Popup))
            return false;
        const QList<QWidget*> order = tabOrderByPosition(window);
        // The stop the focus belongs to (the date box, not its text part).
        QWidget* stop = focus;
        while (stop && !order.contains(stop))
            stop = stop->parentWidget() != window ? stop->parentWidget() : nullptr;
        if (!stop || keepsTab(stop) || order.size() < 2)
            return false;
        step(order, stop, forward);
        return true;
    }
};

void step(const QList<QWidget*>& order, QWidget* stop, bool forward) {
    const qsizetype at = order.indexOf(stop);
    QWidget* next = order.at((at + (forward ? 1 : order.size() - 1)) % order.size());
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Qt's own Tab scrolls a scroll area to the widget it reaches; this one must do the same (a ribbon
    // page wider than the screen, a long form).
    for (QWidget* up = next->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up))
            area->ensureWidgetVisible(next);
}

} // namespace taborder

QList<QWidget*> tabOrderByPosition(QWidget* window) {
    struct Stop {
        QWidget* widget;
        QPoint at;
    };
    QList<Stop> stops;
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (w->window() != window || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
            w->focusProxy() || taborder::insideInput(w, window))
            continue;
        stops.append({w, w->mapTo(window, QPoint(0, w->height() / 2))});
    }
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
        return a.at.y() != b.at.y() ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
    });
    // Rows: a stop whose middle lies within the tolerance of the row's first stop joins that row.
    QList<QList<Stop>> rows;
    for (const Stop& s : stops) {
        if (rows.isEmpty() || s.at.y() > rows.last().first().at.y() + taborder::kRowTolerance)
            rows.append(QList<Stop>());
        rows.last().append(s);
    }
    QList<QWidget*> order;
    for (QList<Stop>& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const Stop& a, const Stop& b) { return a.at.x() < b.at.x(); });
        for (const Stop& s : row)
            order << s.widget;
    }
    return order;
}

void installTabOrderByPosition() {
    static taborder::TabByPosition* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new taborder::TabByPosition(qApp);
    qApp->installEventFilter(filter);
}
