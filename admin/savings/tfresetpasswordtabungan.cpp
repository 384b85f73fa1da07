/*
 * Finds an account holder of the login year and resets that student's savings password, using two
 * pages in a stacked widget. The list page runs search() into a query model shown in a grid, and a
 * PickFlow ties the search box and grid to search() and openStudent(). openStudent copies the
 * chosen row into read-only boxes, keeps its kodesiswa in m_kodesiswa and shows the detail page.
 * reset() acts on that remembered key after a confirmation, and backToList() returns to the list.
 */
#include "admin/savings/tfresetpasswordtabungan.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/savings/savingsledger.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "common/pickflow.h"
#include "common/studentpicker.h"
#include "database/queries.h"
#include "database/searchpattern.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStackedWidget>
#include <QVBoxLayout>

// Every widget is a child of its page or of the dialog, so Qt's parent ownership deletes them;
// readOnlyBox labels each detail box with the field name it shows.
Tfresetpasswordtabungan::Tfresetpasswordtabungan(Tfmodul& modul, Session& session, QWidget* parent)
    : QDialog(parent), pages(new QStackedWidget(this)), listPage(new QWidget(pages)), detailPage(new QWidget(pages)),
      searchBox(new QLineEdit(listPage)), searchButton(new QPushButton(QStringLiteral("Cari"), listPage)),
      studentGrid(new DataGrid(listPage)), students(new QSqlQueryModel(this)),
      noindukBox(readOnlyBox(QStringLiteral("noinduk"), detailPage)),
      nameBox(readOnlyBox(QStringLiteral("nama"), detailPage)),
      classBox(readOnlyBox(QStringLiteral("skelas"), detailPage)), m_modul(modul), m_session(session) {
    setObjectName(QStringLiteral("fresetpasswordtabungan"));
    setWindowTitle(QStringLiteral("Reset Password Tabungan"));
    pages->setObjectName(QStringLiteral("PageControl1"));
    searchBox->setObjectName(QStringLiteral("edtcari"));
    searchBox->setMinimumWidth(260);
    searchButton->setObjectName(QStringLiteral("btncari"));
    searchButton->setIcon(ButtonPanel::iconFor(QStringLiteral("Cari")));
    // With auto-default off, no button becomes the dialog's default when focused, so Enter in the
    // search box is not taken by a button press.
    searchButton->setAutoDefault(false);
    students->setObjectName(QStringLiteral("adoview"));
    studentGrid->setObjectName(QStringLiteral("cxGrid1"));
    // The fields named here (noinduk, nama, skelas, status) are the query's column names;
    // kodesiswa is not shown but is read from the same row in openStudent.
    studentGrid->setColumns({GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 110),
                             GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 300),
                             GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 150),
                             GridColumn::text(QStringLiteral("Status"), QStringLiteral("status"), 70)});
    studentGrid->setModel(students);

    auto* find = new FormRows(listPage);
    find->add(QStringLiteral("No. Induk/ Nama Siswa :"), QList<QWidget*>{searchBox, searchButton});
    auto* list = new QVBoxLayout(listPage);
    list->addWidget(find);
    list->addWidget(studentGrid, 1);

    auto* detail = new FormRows(detailPage);
    detail->add(QStringLiteral("No. Induk :"), noindukBox);
    detail->add(QStringLiteral("Nama :"), nameBox);
    detail->add(QStringLiteral("Kelas :"), classBox);
    auto* detailButtons = new ButtonPanel(detailPage);
    resetButton = detailButtons->addButton(QStringLiteral("btnreset"), QStringLiteral("Reset Password Tabungan"));
    backButton = detailButtons->addButton(QStringLiteral("btnkembali"), QStringLiteral("Kembali"));
    auto* detailLayout = new QVBoxLayout(detailPage);
    detailLayout->addWidget(detail);
    detailLayout->addWidget(detailButtons);
    detailLayout->addStretch();
    pages->addWidget(listPage);
    pages->addWidget(detailPage);

    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    exitButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    // The same auto-default rule for the page buttons and Keluar, so Enter never presses Reset or
    // closes the dialog.
    for (QPushButton* b : {resetButton, backButton, exitButton})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(QStringLiteral("Reset Password Tabungan"),
                                       QStringLiteral("Digunakan Untuk Reset Password Tabungan Siswa"), this));
    layout->addWidget(pages, 1);
    layout->addWidget(buttons);
    resize(700, 520);

    // The search button below goes through m_flow's search slot rather than calling search()
    // directly, so button and flow start a search the same way.
    m_flow = new PickFlow(
        searchBox, studentGrid, [this] { search(); }, [this] { openStudent(); }, StudentPicker::kNothingChosen);
    connect(searchButton, &QPushButton::clicked, m_flow, &PickFlow::search);
    connect(resetButton, &QPushButton::clicked, this, &Tfresetpasswordtabungan::reset);
    connect(backButton, &QPushButton::clicked, this, &Tfresetpasswordtabungan::backToList);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
}

// m_started makes the setup run on the first show only, so hiding and reshowing keeps the current
// page and list.
void Tfresetpasswordtabungan::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    backToList();
    // The box is still empty here, so the first list holds every account holder of the year.
    m_flow->search();
}

void Tfresetpasswordtabungan::search() {
    guarded(this, [this] {
        const QString typed = searchBox->text().trimmed();
        // Account holders: a leaver or graduate still has savings and a password to reset.
        QString sql = QStringLiteral("select * from qrsiswaakun where kodethnpelajaran=:y and kodesiswa<>0");
        db::Params params{{QStringLiteral("y"), m_session.kodethnpelajaranlogin}};
        // An empty box adds no filter, so every account holder of the year is listed; otherwise
        // the one :p pattern is matched against both number and name.
        if (!typed.isEmpty()) {
            sql += QStringLiteral(" and (upper(noinduk) like :p or upper(nama) like :p)");
            params.append({QStringLiteral("p"), db::searchPattern(typed)});
        }
        // Sorted by class, then registration number.
        db::RunQuery(*students, m_modul.Connection, sql + QStringLiteral(" order by skelas,noinduk"), params);
    });
}

void Tfresetpasswordtabungan::openStudent() {
    // With no rows or no current row, the list page stays and m_kodesiswa keeps its previous
    // value.
    if (students->rowCount() == 0 || studentGrid->currentRow() < 0)
        return;
    // This key is what reset() acts on; the boxes below are only for display.
    m_kodesiswa = studentGrid->value(QStringLiteral("kodesiswa")).toLongLong();
    noindukBox->setText(studentGrid->value(QStringLiteral("noinduk")).toString());
    nameBox->setText(studentGrid->value(QStringLiteral("nama")).toString());
    classBox->setText(studentGrid->value(QStringLiteral("skelas")).toString());
    pages->setCurrentWidget(detailPage);
    resetButton->setFocus();
}

void Tfresetpasswordtabungan::reset() {
    // Still 0 until a student has been opened, so Reset does nothing before that.
    if (m_kodesiswa == 0)
        return;
    if (!Dialogs::instance().confirm(this, QStringLiteral("Anda Yakin Ingin Reset?")))
        return;
    guarded(this, [this] {
        // Only a result of exactly 1 counts as success; any other value, such as 0 when the
        // student is no longer there, is reported as a failure.
        if (savings::resetPassword(m_modul.Connection, m_kodesiswa) == 1)
            Dialogs::instance().warning(this, QStringLiteral("Password Tabungan Berhasil Direset"));
        else
            Dialogs::instance().error(
                this, QStringLiteral("Password Tabungan Gagal Direset: data siswa tidak ditemukan lagi; mungkin sudah "
                                     "dihapus dari komputer lain."));
    });
}

// The detail boxes and m_kodesiswa are left as they are; the next openStudent overwrites them.
void Tfresetpasswordtabungan::backToList() {
    pages->setCurrentWidget(listPage);
    searchBox->setFocus();
}
