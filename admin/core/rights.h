#pragma once

#include "admin/core/menulayout.h"
#include "database/database.h"

#include <QList>
#include <QSqlRecord>
#include <QString>

class Ribbon;

// Menu rights: per user one row per rights-governed ribbon page (lvl 0) followed by one row per tool bar
// of that page (lvl 1). The first page ("System") and the last ("Info") are open to everyone; a command
// of theirs with a right of its own ("Ringkasan Sekolah") gets a heading row and its row all the same.
namespace rights {

struct Row {
    QString namamenu;
    QString captionmenu;
    int lvl = 0;
    bool isstatus = true;
};

// The rows of a new user, in ribbon order, all allowed.
QList<Row> rowsForNewUser(const QList<menu::Page>& pages = menu::mainRibbon());
// Stores them for the user (one transaction).
void createRights(db::Database& database, qint64 userKey);

// Hides every governed page (the tool bars keep their state until the next login sets them) and the
// commands of the open pages that have a right of their own.
void resetMenu(Ribbon& ribbon);
// Shows or hides pages and tool bars as the user's rows say; names without a row keep their state.
void applyRights(Ribbon& ribbon, const QList<QSqlRecord>& rows);

// Toggling one row of a user's rights grid: the new status of every row that changes, as (index, status).
// A page row carries its tool bars along; a tool bar row sets its page to whether any tool bar is allowed.
QList<std::pair<int, bool>> toggle(const QList<Row>& rows, int index);

} // namespace rights
