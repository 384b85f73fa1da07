/*
 * A reusable dialog that lists the login year's students from qrsiswa2, for windows that add their
 * own buttons. search() and showClass() each build SQL as kYear, then an optional filter, then
 * kOrder, and pass it to load. load checks the connection, binds the year, fills studentModel,
 * makes the first row current and calls the listChanged hook. studentConnection is the shared
 * check that warns the user when the server is unreachable.
 */
#include "admin/students/studentlist.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/searchlist.h"
#include "database/queries.h"
#include "database/searchpattern.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool studentConnection(Tfmodul& modul, QWidget* parent) {
    if (modul.IsConnected())
        return true;
    // The warning is shown on every failed check, and the caller gets false.
    Dialogs::instance().warning(parent, QStringLiteral("Koneksi ke server Terputus!"));
    return false;
}

namespace {
// Expects :y, which load always binds; every filter is appended with " and".
const QString kYear = QStringLiteral("select * from qrsiswa2 where kodethnpelajaran=:y and kodesiswa<>0");
// Appended last, after any filter.
const QString kOrder = QStringLiteral(" order by skelas,noinduk");
} // namespace

StudentList::StudentList(Tfmodul& modul, Session& session, const StudentListConfig& config, QWidget* parent)
    : QDialog(parent), searchBox(new QLineEdit(this)), searchButton(new QPushButton(QStringLiteral("Cari"), this)),
      grid(new DataGrid(this)), buttons(new ButtonPanel(this)), m_modul(modul), m_session(session) {
    setObjectName(config.objectName);
    grid->setColumns(config.columns);
    grid->setModel(&studentModel);
    layOutSearchWindow(*this, config.heading, config.line, config.searchLabel, searchBox, searchButton, grid, buttons);
    resize(config.size);
    connect(searchButton, &QPushButton::clicked, this, &StudentList::search);
    // Enter in the box and the button both run the same search.
    connect(searchBox, &QLineEdit::returnPressed, this, &StudentList::search);
}

// Only the first show focuses the box and loads the list; later shows keep the current results.
void StudentList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    searchBox->setFocus();
    search();
}

void StudentList::search() {
    const QString typed = searchBox->text().trimmed();
    // Empty text lists the whole year, with no :p parameter.
    if (typed.isEmpty()) {
        load(kYear + kOrder, {});
        return;
    }
    // One pattern is matched against six columns, so a hit in any of them lists the student.
    load(kYear +
             QStringLiteral(" and (upper(noinduk) like :p or upper(nama) like :p or upper(alamat) like :p"
                            " or upper(asal_daerah) like :p or upper(konsulat) like :p or upper(wali) like :p)") +
             kOrder,
         {{QStringLiteral("p"), db::searchPattern(typed)}});
}

void StudentList::showClass(const QString& skelas) {
    // The class name is trimmed and must match skelas exactly; no pattern is used.
    load(kYear + QStringLiteral(" and skelas=:k") + kOrder, {{QStringLiteral("k"), skelas.trimmed()}});
}

void StudentList::load(const QString& sql, const db::Params& params) {
    // Without a connection, the model and the current row are left as they were and listChanged is
    // not called.
    if (!studentConnection(m_modul, this))
        return;
    // :y comes first, then the caller's parameters.
    db::Params all{{QStringLiteral("y"), m_session.kodethnpelajaranlogin}};
    all.append(params);
    guarded(this, [&] { db::RunQuery(studentModel, m_modul.Connection, sql, all); });
    // A row is made current only when none is, so a subclass always has a current row whenever the
    // list is not empty.
    if (grid->rowCount() > 0 && grid->currentRow() < 0)
        grid->setCurrentRow(0);
    listChanged();
}

// Scans rows in order and selects the first whose kodesiswa matches.
bool StudentList::selectStudent(qint64 kodesiswa) {
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->value(row, QStringLiteral("kodesiswa")).toLongLong() == kodesiswa) {
            grid->setCurrentRow(row);
            return true;
        }
    return false;
}

QSqlRecord StudentList::currentStudent() const {
    // A negative current row gives an empty QSqlRecord rather than reading an invalid row.
    return grid->currentRow() < 0 ? QSqlRecord() : grid->currentRecord();
}

QList<QSqlRecord> StudentList::students() const {
    QList<QSqlRecord> rows;
    // Reads studentModel directly, so the order is the query's order by class, then number.
    for (int row = 0; row < studentModel.rowCount(); ++row)
        rows.append(studentModel.record(row));
    return rows;
}
