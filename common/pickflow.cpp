/*
 * Turns Enter in a picker's search box into either a search or a take. An event filter catches the
 * key before the box handles it. enter() takes only when the list already shows results for the
 * same non-empty text and a row is current; otherwise it searches. Activating a grid row always
 * takes, and ok() warns and refocuses the box when no row is current.
 */
#include "common/pickflow.h"
#include "common/datagrid.h"
#include "common/dialogs.h"

#include <QKeyEvent>
#include <QLineEdit>

PickFlow::PickFlow(QLineEdit* searchBox, DataGrid* grid, std::function<void()> search, std::function<void()> take,
                   QString nothingChosen)
    : QObject(searchBox), m_box(searchBox), m_grid(grid), m_search(std::move(search)), m_take(std::move(take)),
      m_nothingChosen(std::move(nothingChosen)) {
    m_grid->enterFrom(m_box);
    // Ahead of returnPressed, so a window's own connection to it never runs a second search.
    m_box->installEventFilter(this);
    connect(m_grid, &DataGrid::activated, this, [this] { m_take(); });
}

bool PickFlow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enter();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool PickFlow::isFiltered() const {
    // Both sides are trimmed, so Enter on "abc " after searching "abc" takes the row instead of
    // searching again.
    return m_hasSearched && !m_searched.isEmpty() && m_searched == m_box->text().trimmed();
}

void PickFlow::enter() {
    if (isFiltered() && m_grid->currentRow() >= 0)
        m_take();
    else
        search();
}

void PickFlow::search() {
    m_search();
    m_hasSearched = true;
    m_searched = m_box->text().trimmed();
    if (m_searched.isEmpty())
        m_grid->setCurrentRow(-1);
    m_box->setFocus();
}

void PickFlow::ok() {
    if (m_grid->currentRow() < 0) {
        Dialogs::instance().warning(m_box->window(), m_nothingChosen);
        m_box->setFocus();
        return;
    }
    m_take();
}
