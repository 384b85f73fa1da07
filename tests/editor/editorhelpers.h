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
    const QList<std::pair<const char*, QPushButton*>> buttons{{"tambah", w.btntambah}, {"edit", w.btnedit},
                                                              {"simpan", w.btnsimpan}, {"batal", w.btnbatal},
                                                              {"hapus", w.btnhapus},   {"keluar", w.btnkeluar}};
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

// Ends the server side of a connection, as a network failure would.
inline void killConnection(testsupport::TestDatabase& t, db::Database& victim) {
    const qint64 pid = db::queryValue(victim, QStringLiteral("select pg_backend_pid()")).toLongLong();
    auto other = t.connectAgain(QStringLiteral("killer"));
    db::exec(*other, QStringLiteral("select pg_terminate_backend(:p)"), {{QStringLiteral("p"), pid}});
}

inline qint64 count(db::Database& d, const QString& sql, const db::Params& params = {}) {
    return db::queryValue(d, sql, params).toLongLong();
}

} // namespace editortest
