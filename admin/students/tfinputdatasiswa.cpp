/*
 * Lists the students of the login year through StudentList and manages them. Tambah and Edit open
 * TfInputsiswa, which is told through isnew whether it adds or edits, and gets an empty record or
 * the current row. After a save the list is searched again and the saved student is reselected.
 * Hapus asks for confirmation, checks the student connection and calls
 * studentregister::deleteStudent, which returns refusal text.
 */
#include "admin/students/tfinputdatasiswa.h"
#include "admin/core/tfmodul.h"
#include "admin/students/studentregister.h"
#include "admin/students/tfinputsiswa.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"

#include <QPushButton>

namespace inputdatasiswa {

// Only the look and the columns are set here; no query is given in this config.
StudentListConfig config() {
    StudentListConfig c;
    c.objectName = QStringLiteral("finputdatasiswa");
    c.heading = QStringLiteral("Input Data Siswa");
    c.line = QStringLiteral("Digunakan Untuk Memasukkan Data Siswa");
    c.searchLabel = QStringLiteral("No. Induk/ Nama Siswa/Daerah Asal/Konsulat :");
    c.columns = {
        GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 80),
        GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 180),
        GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 105),
        GridColumn::text(QStringLiteral("Alamat"), QStringLiteral("alamat"), 200),
        GridColumn::text(QStringLiteral("Nama Wali"), QStringLiteral("wali"), 140),
        GridColumn::text(QStringLiteral("No. HP"), QStringLiteral("nohpwali"), 105),
        GridColumn::text(QStringLiteral("Daerah Asal"), QStringLiteral("asal_daerah"), 100),
        GridColumn::text(QStringLiteral("Konsulat"), QStringLiteral("konsulat"), 130),
        GridColumn::text(QStringLiteral("Jenis Kelamin"), QStringLiteral("jeniskel"), 85).align(Qt::AlignCenter)};
    c.size = QSize(1200, 600);
    return c;
}

} // namespace inputdatasiswa

Tfinputdatasiswa::Tfinputdatasiswa(Tfmodul& modul, Session& session, QWidget* parent)
    : StudentList(modul, session, inputdatasiswa::config(), parent) {
    addButton = buttons->addButton(QStringLiteral("btntambah"), QStringLiteral("Tambah"));
    editButton = buttons->addButton(QStringLiteral("btnedit"), QStringLiteral("Edit"));
    deleteButton = buttons->addButton(QStringLiteral("btnhapus"), QStringLiteral("Hapus"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    connect(addButton, &QPushButton::clicked, this, &Tfinputdatasiswa::addStudent);
    connect(editButton, &QPushButton::clicked, this, &Tfinputdatasiswa::editStudent);
    connect(deleteButton, &QPushButton::clicked, this, &Tfinputdatasiswa::deleteStudent);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &DataGrid::activated, this, &Tfinputdatasiswa::editStudent);
    // Called once here so Edit and Hapus match the grid from the start.
    listChanged();
}

// Edit and Hapus are disabled when the grid is empty. Tambah is always enabled.
void Tfinputdatasiswa::listChanged() {
    const bool rows = grid->rowCount() > 0;
    editButton->setEnabled(rows);
    deleteButton->setEnabled(rows);
}

void Tfinputdatasiswa::addStudent() {
    isnew = true;
    openForm(QSqlRecord());
}

// An empty record means no row is current, so nothing opens.
void Tfinputdatasiswa::editStudent() {
    const QSqlRecord row = currentStudent();
    if (row.isEmpty())
        return;
    isnew = false;
    openForm(row);
}

// When FormShow returns false, the modal dialog is skipped. After an accepted save, the list is
// searched again and the saved student is selected, so the edited row stays current.
void Tfinputdatasiswa::openForm(const QSqlRecord& row) {
    TfInputsiswa form(modul(), session(), isnew, row, this);
    if (!form.FormShow()) {
        search(); // the student may have been deleted elsewhere: show the list as it is now
        return;
    }
    if (openModal(form) != QDialog::Accepted)
        return;
    search();
    selectStudent(form.savedStudent());
}

// The steps run in order: a current row, then the user's confirmation, then studentConnection; any
// of them can stop the delete. If guarded reports failure (done false), the refusal is not shown
// and the list is searched again. A non-empty refusal is shown, and the list is left as it was.
void Tfinputdatasiswa::deleteStudent() {
    const QSqlRecord row = currentStudent();
    if (row.isEmpty())
        return;
    if (!Dialogs::instance().confirm(this, QStringLiteral("Anda Ingin Hapus Data Siswa?")))
        return;
    if (!studentConnection(modul(), this))
        return;
    QString refusal;
    const bool done = guarded(this, [&] {
        refusal =
            studentregister::deleteStudent(modul().Connection, row.value(QStringLiteral("kodesiswa")).toLongLong());
    });
    if (done && !refusal.isEmpty()) {
        Dialogs::instance().warning(this, refusal);
        return;
    }
    search();
}
