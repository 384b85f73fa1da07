/*
 * Configures a MasterEditor over public.tuser and adds a grid of the selected user's tmenu rights
 * rows to the edit panel. Loading a user reloads its rights; clearing the inputs forgets the user,
 * so toggles are refused until a user is loaded again. A tick in the "Status" column calls
 * toggleRight, which rereads the rights under a row lock inside a transaction, lets rights::toggle
 * choose the rows to change and writes them together, or refuses when another desk changed the
 * tick first. Saving adds a hashed password only when one is typed, creates new users through
 * useraccounts and checks a renamed user's name again under a lock.
 */
#include "admin/core/tfotoritasuser.h"
#include "admin/core/password.h"
#include "admin/core/rights.h"
#include "admin/core/useraccounts.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "database/database.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace otoritas {

editor::Config config() {
    using editor::Field;
    editor::Config c;
    c.objectName = QStringLiteral("fotoritasuser");
    c.caption = QStringLiteral("Otoritas User");
    c.heading = QStringLiteral("Otoritas User");
    c.line = QStringLiteral("Digunakan Untuk Mengatur Otoritas User");
    c.table = QStringLiteral("public.tuser");
    c.listSql = QStringLiteral("select * from public.tuser where  kode<>0 order by kode");
    c.columns = {GridColumn::text(QStringLiteral("Pengguna"), QStringLiteral("usr"), 160),
                 GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 280)};
    c.fields = {
        Field::text(QStringLiteral("Pengguna :"), QStringLiteral("usr"), QStringLiteral("Isikan Dahulu Pengguna"))
            .named(QStringLiteral("cxTextEdit1")),
        Field::text(QStringLiteral("Nama  :"), QStringLiteral("nama")).named(QStringLiteral("cxTextEdit2")),
        Field::password(QStringLiteral("Password  :"), QStringLiteral("pwd"))
            .named(QStringLiteral("cxTextEdit3"))
            .notStored()};
    c.newRowDefaults = {{QStringLiteral("isdelete"), false}};
    c.deleteQuestion = QStringLiteral("Anda Ingin Hapus Data?");
    c.deleteSql = QStringLiteral("delete from public.tuser where kode=:kode");
    c.body = editor::Body::Pages;
    c.size = QSize(560, 620);
    return c;
}

} // namespace otoritas

// The three inputs are looked up by column name and cast to line edits, and the rights grid is
// placed on the edit panel.
Tfotoritasuser::Tfotoritasuser(db::Database& database, QWidget* parent)
    : MasterEditor(database, otoritas::config(), parent),
      userBox(static_cast<QLineEdit*>(input(QStringLiteral("usr")))),
      nameBox(static_cast<QLineEdit*>(input(QStringLiteral("nama")))),
      passwordBox(static_cast<QLineEdit*>(input(QStringLiteral("pwd")))), rightsGrid(new DataGrid(editPanel)) {
    rightsRows.setObjectName(QStringLiteral("adomenu"));
    rightsGrid->setObjectName(QStringLiteral("cxGrid2"));
    rightsGrid->setColumns({GridColumn::text(QStringLiteral("Nama Menu"), QStringLiteral("captionmenu"), 330),
                            GridColumn::tick(QStringLiteral("Status"), QStringLiteral("isstatus"), 70)});
    rightsGrid->setRowNumbers(false);
    rightsGrid->setModel(&rightsRows);
    // The handler returns toggleRight's answer, which is false whenever the tick was refused.
    rightsGrid->setTickHandler(QStringLiteral("isstatus"), [this](int row, bool) { return toggleRight(row); });
    // Long captions wrap onto a second line rather than being cut.
    QTableView* view = rightsGrid->view();
    view->setWordWrap(true);
    view->setTextElideMode(Qt::ElideNone);
    // Each reload resets the model, so row heights are worked out again for the new captions.
    connect(&rightsRows, &QAbstractItemModel::modelReset, view, &QTableView::resizeRowsToContents);
    detailLayout()->addWidget(rightsGrid, 1);
}

void Tfotoritasuser::loadRights(qint64 userKey) {
    // Remembered before querying: toggleRight locks and writes the rights of this key.
    m_rightsUser = userKey;
    db::RunQuery(rightsRows, database(), QStringLiteral("select * from tmenu where kodeuser=:k order by kode"),
                 {{QStringLiteral("k"), userKey}});
}

bool Tfotoritasuser::toggleRight(int row) {
    // Ticks count only while a loaded user is being edited, and only on rows inside the model; for
    // example, row 5 of a five-row grid is refused.
    if (state() != State::Editing || m_rightsUser < 0 || row < 0 || row >= rightsRows.rowCount())
        return false;
    if (!checkConnection())
        return false;
    // The tick as this window shows it is kept so it can be compared with the stored value after
    // locking.
    const QSqlRecord clicked = rightsRows.record(row);
    const qint64 clickedKey = clicked.value(QStringLiteral("kode")).toLongLong();
    bool changedElsewhere = false;
    {
        // The user's rights as stored, locked: the tick and the page or tool bars it carries along are
        // worked out from them, not from what this window read when the user was opened.
        db::Transaction transaction(database());
        const QList<QSqlRecord> stored =
            db::queryRows(database(), QStringLiteral("select * from tmenu where kodeuser=:k order by kode for update"),
                          {{QStringLiteral("k"), m_rightsUser}});
        QList<rights::Row> rows;
        QList<qint64> keys;
        // Stays -1 when the clicked row is no longer stored, and that counts as changed elsewhere.
        int index = -1;
        for (const QSqlRecord& rec : stored) {
            if (rec.value(QStringLiteral("kode")).toLongLong() == clickedKey)
                index = int(rows.size());
            rows.append({rec.value(QStringLiteral("namamenu")).toString(),
                         rec.value(QStringLiteral("captionmenu")).toString(), rec.value(QStringLiteral("lvl")).toInt(),
                         rec.value(QStringLiteral("isstatus")).toBool()});
            // Kept in step with rows, so an index from rights::toggle maps back to the row's kode.
            keys.append(rec.value(QStringLiteral("kode")).toLongLong());
        }
        // Ticked or unticked at another desk since it was shown: a second flip would undo that desk's.
        changedElsewhere = index < 0 || rows.at(index).isstatus != clicked.value(QStringLiteral("isstatus")).toBool();
        if (!changedElsewhere) {
            // rights::toggle answers pairs of row index and new status. Each pair becomes one
            // update, and the commit comes after the last update so they are stored together.
            for (const auto& [changed, status] : rights::toggle(rows, index))
                db::RunCommand(database(), QStringLiteral("update tmenu set isstatus=:s where kode=:k"),
                               {{QStringLiteral("s"), status}, {QStringLiteral("k"), keys.at(changed)}});
            transaction.commit();
        }
    }
    // Reloaded in both cases, so the grid shows the stored ticks; the current row is restored by
    // its position.
    loadRights(m_rightsUser);
    rightsGrid->setCurrentRow(row);
    if (changedElsewhere)
        Dialogs::instance().warning(this, QStringLiteral("Data sudah diubah di komputer lain: %1")
                                              .arg(clicked.value(QStringLiteral("captionmenu")).toString().trimmed()));
    return !changedElsewhere;
}

bool Tfotoritasuser::validateInputs() {
    if (!MasterEditor::validateInputs())
        return false;
    // A new user cannot log in without a password; an edited one keeps the old password when none is typed.
    if (isnew && passwordBox->text().trimmed().isEmpty()) {
        Dialogs::instance().warning(this, QStringLiteral("Isikan Dahulu Password"));
        passwordBox->setFocus();
        return false;
    }
    return true;
}

bool Tfotoritasuser::checkBeforeSave() {
    // Login finds the user by name: two active users of one name would make it ambiguous.
    if (useraccounts::nameTaken(database(), userBox->text(), isnew ? -1 : editedKey())) {
        Dialogs::instance().warning(this, QStringLiteral("Pengguna Sudah Ada"));
        userBox->setFocus();
        return false;
    }
    return true;
}

void Tfotoritasuser::clearInputs() {
    MasterEditor::clearInputs();
    // Reset first, so toggleRight refuses ticks on whatever rows the grid still shows.
    m_rightsUser = -1;
    guarded(this, [this] { db::RunQuery(rightsRows, database(), QStringLiteral("select * from tmenu where kode=0")); });
}

void Tfotoritasuser::loadRecord(const QSqlRecord& row) {
    MasterEditor::loadRecord(row);
    loadRights(row.value(QStringLiteral("kode")).toLongLong());
}

QVariantMap Tfotoritasuser::rowValues() const {
    QVariantMap values = MasterEditor::rowValues();
    // With the box left blank, pwd is missing from the values; a typed password is stored only as
    // password::hash of the text.
    const QString typed = passwordBox->text();
    if (!typed.trimmed().isEmpty())
        values.insert(QStringLiteral("pwd"), password::hash(typed));
    return values;
}

// The values map is ignored: the new user is made from the text of the three boxes.
qint64 Tfotoritasuser::insertRecord(const QVariantMap&) {
    return useraccounts::createUser(database(), userBox->text(), nameBox->text(), passwordBox->text());
}

// A renamed user is checked again under the lock new users are created under: another desk may have
// taken the name since the check above.
void Tfotoritasuser::updateRecord(qint64 key, const QVariantMap& values) {
    // The name claim and the base update run in one transaction that is committed only after both
    // return.
    db::Transaction transaction(database());
    useraccounts::claimName(database(), userBox->text(), key);
    MasterEditor::updateRecord(key, values);
    transaction.commit();
}
