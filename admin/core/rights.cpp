/*
 * Derives, stores and applies per-user menu rights from the ribbon layout. rowsForNewUser flattens
 * the pages into heading and tool bar rows, and createRights inserts them in one transaction.
 * resetMenu hides the governed parts, and applyRights shows what the user's stored rows allow.
 * toggle works on the in-memory rows of the rights grid and returns the changes rather than
 * applying them.
 */
#include "admin/core/rights.h"
#include "common/ribbon.h"
#include "database/keys.h"

#include <QToolBar>

namespace rights {

QList<Row> rowsForNewUser(const QList<menu::Page>& pages) {
    QList<Row> rows;
    for (int i = 0; i < pages.size(); ++i) {
        const menu::Page& page = pages.at(i);
        // The first and last pages are open and contribute rows only for their own-right tool
        // bars; with 5 pages, indexes 0 and 4 are open.
        const bool openPage = i == 0 || i + 1 == pages.size();
        QList<Row> bars;
        for (const menu::ToolBar& bar : page.toolBars)
            if (!openPage || bar.ownRight)
                bars.append({bar.name, QStringLiteral("     ") + bar.caption, 1, true});
        // An open page with no own-right tool bar gets no heading row, while a governed page gets
        // one even when it has no tool bars.
        if (openPage && bars.isEmpty())
            continue;
        // Heading rows hold upper-cased captions at level 0 and come right before their bar rows,
        // which are indented by five spaces at level 1.
        rows.append({page.name, page.caption.toUpper(), 0, true});
        rows.append(bars);
    }
    return rows;
}

void createRights(db::Database& database, qint64 userKey) {
    db::Transaction transaction(database);
    for (const Row& row : rowsForNewUser()) {
        db::insertRow(database, QStringLiteral("public.tmenu"),
                      {{QStringLiteral("kodeuser"), userKey},
                       {QStringLiteral("captionmenu"), row.captionmenu},
                       {QStringLiteral("namamenu"), row.namamenu},
                       {QStringLiteral("lvl"), row.lvl},
                       {QStringLiteral("isstatus"), row.isstatus}});
    }
    // All rows are committed together after the loop.
    transaction.commit();
}

void resetMenu(Ribbon& ribbon) {
    const int n = ribbon.count();
    // The loop starts at 1 and stops before the last page, so the first and last pages stay
    // visible.
    for (int i = 1; i + 1 < n; ++i)
        ribbon.setPageVisible(i, false);
    // A command with a right of its own on an open page waits for the rights of the next login.
    for (const menu::Page& page : menu::mainRibbon())
        for (const menu::ToolBar& bar : page.toolBars)
            if (bar.ownRight)
                if (QToolBar* toolBar = ribbon.toolBar(bar.name))
                    toolBar->setVisible(false);
    ribbon.setCurrentIndex(0);
}

void applyRights(Ribbon& ribbon, const QList<QSqlRecord>& rows) {
    for (const QSqlRecord& row : rows) {
        const QString name = row.value(QStringLiteral("namamenu")).toString();
        const bool status = row.value(QStringLiteral("isstatus")).toBool();
        // Each row name is matched against page object names and against tool bar object names on
        // pages from index 1.
        for (int i = 1; i < ribbon.count(); ++i) {
            QWidget* page = ribbon.widget(i);
            // The last page (Info) stays open to everyone, whatever its heading row says.
            if (page->objectName() == name && i + 1 < ribbon.count())
                ribbon.setPageVisible(i, status);
            // findChildren matches the object name exactly and searches all descendants of the
            // page.
            for (QToolBar* bar : page->findChildren<QToolBar*>(name))
                bar->setVisible(status);
        }
    }
}

// Example: with rows H(on), A(on), B(off), toggling A gives (1, off) and then (0, off), as no bar
// stays on; toggling H gives (0, off), (1, off).
QList<std::pair<int, bool>> toggle(const QList<Row>& rows, int index) {
    QList<std::pair<int, bool>> changes;
    // An index outside the rows changes nothing.
    if (index < 0 || index >= rows.size())
        return changes;
    const bool value = !rows.at(index).isstatus;
    changes.append({index, value});
    if (rows.at(index).lvl == 0) {
        for (int i = index + 1; i < rows.size() && rows.at(i).lvl != 0; ++i)
            if (rows.at(i).isstatus != value)
                changes.append({i, value});
        return changes;
    }
    // Walks back to the tool bar's heading row; a level-1 row with no heading above it changes
    // only itself.
    int head = index;
    while (head >= 0 && rows.at(head).lvl != 0)
        --head;
    if (head < 0)
        return changes;
    // The page is on when any of its bars is on, with the toggled row counted at its new value.
    bool any = false;
    for (int i = head + 1; i < rows.size() && rows.at(i).lvl != 0; ++i)
        any = any || (i == index ? value : rows.at(i).isstatus);
    if (rows.at(head).isstatus != any)
        changes.append({head, any});
    return changes;
}

} // namespace rights
