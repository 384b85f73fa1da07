#pragma once

#include "common/datagrid.h"
#include "common/mastereditor.h"
#include "database/queries.h"
#include "tests/support/testdb.h"

#include <QAbstractButton>
#include <QModelIndex>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QTest>

namespace editortest {

// What the user sees of an editor, in one line: the panel, the grid and each button as
// V (visible) or H (hidden), then E (enabled) or D (disabled) for the visible ones.
inline QString buttonStates(MasterEditor& w) {
    QStringList parts;
    parts << QStringLiteral("panel:%1").arg(w.isPanelShown() ? 1 : 0);
    parts << QStringLiteral("grid:%1").arg(w.grid->isEnabled() ? 1 : 0);
    const QList<std::pair<const char*, QPushButton*>> buttons{{"tambah", w.addButton},   {"edit", w.editButton},
                                                              {"simpan", w.saveButton},  {"batal", w.cancelButton},
                                                              {"hapus", w.deleteButton}, {"keluar", w.closeButton}};
    for (const auto& [name, b] : buttons) {
        QString s = b->isVisibleTo(&w) ? QStringLiteral("V") : QStringLiteral("H");
        if (b->isVisibleTo(&w))
            s += b->isEnabled() ? QStringLiteral("E") : QStringLiteral("D");
        parts << QLatin1String(name) + QLatin1Char(':') + s;
    }
    return parts.join(QLatin1Char(' '));
}

// A mouse click into a cell, as the user makes it.
inline void clickCell(DataGrid* grid, int row, const QString& field) {
    QTableView* view = grid->view();
    const QModelIndex index = view->model()->index(row, grid->columnOf(field));
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

inline qint64 count(db::Database& d, const QString& sql, const db::Params& params = {}) {
    return db::queryValue(d, sql, params).toLongLong();
}

} // namespace editortest
