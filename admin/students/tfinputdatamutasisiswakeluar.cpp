/*
 * Lists the leavers (exit mutations) of the login year and lets a maintainer record or change one.
 * The list window runs the queries from leavers and opens Tfinputmutasikeluar for a new leaver
 * (key 0) or for the current row, then searches again when the form is accepted. The form has two
 * stacked pages: page 0 picks a student of the year from qrdaftarsiswa, and page 1 shows the
 * details that load fills from tsiswa and the year's enrolment. save needs a chosen student
 * (m_kodesiswa non-zero) and a confirmation before it hands the entered fields to
 * exitmutation::save.
 */
#include "admin/students/tfinputdatamutasisiswakeluar.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/students/promotion.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "common/pickflow.h"
#include "common/studentpicker.h"
#include "database/searchpattern.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Both queries are limited to the year bound as :y and leave out the row with kodesiswa 0. Both
// sort by class and then by number, so leavers of one class stay together. matchSql compares the
// upper-cased number and name against :p.
SearchListConfig leavers(qint64 year) {
    SearchListConfig c;
    c.objectName = QStringLiteral("finputdatamutasisiswakeluar");
    c.heading = QStringLiteral("Mutasi Siswa Keluar");
    c.line = QStringLiteral("Digunakan Untuk Memasukkan Data Mutasi Siswa Keluar");
    c.searchLabel = QStringLiteral("No. Induk/ Nama Siswa :");
    c.columns = {GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 90),
                 GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 200),
                 GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 120),
                 GridColumn::text(QStringLiteral("Alamat"), QStringLiteral("alamat"), 200),
                 GridColumn::text(QStringLiteral("Nama Wali"), QStringLiteral("wali"), 150),
                 GridColumn::date(QStringLiteral("Tgl Keluar"), QStringLiteral("tglkeluar"), 90)};
    c.allSql = QStringLiteral("select * from qrsiswamutasikeluar where kodethnpelajaran=:y and kodesiswa<>0 "
                              "order by skelas,noinduk");
    c.matchSql = QStringLiteral("select * from qrsiswamutasikeluar where kodethnpelajaran=:y and kodesiswa<>0 "
                                "and (upper(noinduk) like :p or upper(nama) like :p) order by skelas,noinduk");
    // Only :y is bound here; its value is the year passed in, which the constructor takes from the
    // session's login year.
    c.params = {{QStringLiteral("y"), year}};
    c.size = QSize(860, 520);
    return c;
}

} // namespace

// The stretch pushes Keluar to the far end of the panel. Edit and a double-click on a grid row
// both open the form for the current row.
Tfinputdatamutasisiswakeluar::Tfinputdatamutasisiswakeluar(Tfmodul& modul, Session& session, QWidget* parent)
    : SearchList(modul.Connection, leavers(session.kodethnpelajaranlogin), parent), m_modul(modul), m_session(session) {
    addButton = buttons->addButton(QStringLiteral("btntambah"), QStringLiteral("Tambah"));
    editButton = buttons->addButton(QStringLiteral("btnedit"), QStringLiteral("Edit"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    connect(addButton, &QPushButton::clicked, this, [this] { openForm(true); });
    connect(editButton, &QPushButton::clicked, this, [this] { openForm(false); });
    connect(grid, &DataGrid::activated, this, [this] { openForm(false); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// For an edit, a missing current row or a row with key 0 both give kodesiswa 0, and the form is
// not opened. The form lives on the stack for the modal run, and an accepted save is followed by a
// new search so the list shows it.
void Tfinputdatamutasisiswakeluar::openForm(bool isNew) {
    isnew = isNew;
    const qint64 kodesiswa = isNew ? 0 : grid->value(QStringLiteral("kodesiswa")).toLongLong();
    if (!isNew && kodesiswa == 0)
        return;
    Tfinputmutasikeluar form(m_modul, m_session, kodesiswa, this);
    if (openModal(form) == QDialog::Accepted)
        search();
}

// Page 0 (choose) must be added before page 1 (details), because the rest of the form switches
// pages by these indices.
Tfinputmutasikeluar::Tfinputmutasikeluar(Tfmodul& modul, Session& session, qint64 kodesiswa, QWidget* parent)
    : QDialog(parent), m_modul(modul), m_session(session) {
    setObjectName(QStringLiteral("finputmutasikeluar"));
    setWindowTitle(QStringLiteral("Input Mutasi Keluar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new HeadingPanel(windowTitle(), QStringLiteral("Digunakan Untuk Memasukkan Data Siswa Mutasi Keluar"), this));
    pages = new QStackedWidget(this);
    layout->addWidget(pages, 1);

    auto* choosePage = new QWidget;
    auto* chooseLayout = new QVBoxLayout(choosePage);
    auto* searchRow = new FormRows;
    searchBox = new QLineEdit;
    searchBox->setObjectName(QStringLiteral("edtcari"));
    searchButton = new QPushButton(QStringLiteral("Cari"));
    // Keeps the Cari button from becoming the dialog's default button when it takes focus.
    searchButton->setAutoDefault(false);
    searchRow->add(QStringLiteral("No. Induk/ Nama Siswa :"), {searchBox, searchButton});
    studentGrid = new DataGrid;
    studentGrid->setColumns({GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 90),
                             GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 220),
                             GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 140)});
    // studentGrid only displays m_students; search refills that model in place.
    studentGrid->setModel(&m_students);
    chooseLayout->addWidget(searchRow);
    chooseLayout->addWidget(studentGrid, 1);
    pages->addWidget(choosePage);

    auto* details = new FormRows;
    // Number, NISN, name and class are read-only and only load fills them. Only school, reason,
    // date and Aktif can be edited.
    noindukBox = details->add(QStringLiteral("No. Induk :"), readOnlyBox(QStringLiteral("edtnoinduk"), this));
    nisnBox = details->add(QStringLiteral("NISN :"), readOnlyBox(QStringLiteral("edtnisn"), this));
    nameBox = details->add(QStringLiteral("Nama :"), readOnlyBox(QStringLiteral("edtnama"), this));
    classBox = details->add(QStringLiteral("Kelas :"), readOnlyBox(QStringLiteral("edtkelas"), this));
    schoolBox = details->add(QStringLiteral("Sekolah Tujuan :"), new QLineEdit);
    schoolBox->setMaxLength(100);
    reasonBox = details->add(QStringLiteral("Alasan Mutasi :"), new QPlainTextEdit);
    leftOnBox = details->add(QStringLiteral("Tgl Keluar :"), new DateBox(QDate::currentDate()));
    leftOnBox->setObjectName(QStringLiteral("dttglkeluar"));
    activeBox = new QCheckBox(QStringLiteral("Aktif"));
    details->addWide(activeBox);
    pages->addWidget(details);

    auto* buttons = new ButtonPanel(this);
    saveButton = buttons->addButton(QStringLiteral("btnsimpan"), QStringLiteral("Simpan"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    layout->addWidget(buttons);
    // The flow gets two callbacks: one that runs search and one that chooses the grid's current
    // row. The Cari button triggers the flow's search and not search directly.
    auto* flow = new PickFlow(
        searchBox, studentGrid, [this] { search(); }, [this] { choose(studentGrid->currentRow()); },
        StudentPicker::kNothingChosen);
    connect(searchButton, &QPushButton::clicked, flow, &PickFlow::search);
    connect(saveButton, &QPushButton::clicked, this, &Tfinputmutasikeluar::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(620, 480);

    // A new mutation opens on the choose page, already listing the year's students. An edit goes
    // straight to the details page. If load finds no student there, m_kodesiswa stays 0 and save
    // refuses.
    if (kodesiswa == 0) {
        pages->setCurrentIndex(0);
        flow->search();
    } else {
        pages->setCurrentIndex(1);
        guarded(this, [this, kodesiswa] { load(kodesiswa); });
    }
}

// A blank or all-space entry lists every student of the year. Otherwise :p holds db::searchPattern
// of the trimmed text, so " ani " is matched as "ani".
void Tfinputmutasikeluar::search() {
    guarded(this, [this] {
        const QString typed = searchBox->text().trimmed();
        db::Params params{{QStringLiteral("y"), m_session.kodethnpelajaranlogin}};
        QString sql = QStringLiteral("select * from qrdaftarsiswa where kodethnpelajaran=:y and kodesiswa<>0");
        if (!typed.isEmpty()) {
            sql += QStringLiteral(" and (upper(noinduk) like :p or upper(nama) like :p)");
            params.append({QStringLiteral("p"), db::searchPattern(typed)});
        }
        db::RunQuery(m_students, m_modul.Connection, sql + QStringLiteral(" order by skelas,noinduk"), params);
    });
}

// If tsiswa has no such student, the method returns before m_kodesiswa or any box is touched, so
// chosen() keeps its earlier answer.
void Tfinputmutasikeluar::load(qint64 kodesiswa) {
    const auto rows =
        db::queryRows(m_modul.Connection, QStringLiteral("select * from tsiswa where kode=:k and kode<>0"),
                      {{QStringLiteral("k"), kodesiswa}});
    if (rows.isEmpty())
        return;
    const QSqlRecord& student = rows.first();
    m_kodesiswa = kodesiswa;
    noindukBox->setText(student.value(QStringLiteral("noinduk")).toString());
    nisnBox->setText(student.value(QStringLiteral("nisn")).toString());
    nameBox->setText(student.value(QStringLiteral("nama")).toString());
    schoolBox->setText(student.value(QStringLiteral("sekolah_tujuan")).toString());
    reasonBox->setPlainText(student.value(QStringLiteral("alasan_tujuan")).toString());
    // The row is read by position: 0 is skelas, 1 is tglkeluar, 2 is ismutasikeluar. Reordering
    // the select list breaks those reads. limit 1 keeps a single enrolment.
    const auto enrolment =
        db::queryRows(m_modul.Connection,
                      QStringLiteral("select skelas, tglkeluar, ismutasikeluar from qrdaftarsiswa3 d join tperiode p "
                                     "on p.kode=d.kodeperiode where d.kodesiswa=:k and d.kodethnpelajaran=:y limit 1"),
                      {{QStringLiteral("k"), kodesiswa}, {QStringLiteral("y"), m_session.kodethnpelajaranlogin}});
    // The class is left blank when the student has no enrolment in the login year. activeBox is
    // never set here, so it keeps whatever state it already has.
    classBox->setText(enrolment.isEmpty() ? QString() : enrolment.first().value(0).toString());
    // A recorded leaver shows the day as stored (empty when unknown); a new mutation starts at today.
    if (!enrolment.isEmpty() && enrolment.first().value(2).toBool())
        leftOnBox->setValue(enrolment.first().value(1).toDate());
    else
        leftOnBox->setValue(QDate::currentDate());
}

// The details page opens only if load found the student. Focus goes to the school box, the first
// editable field.
void Tfinputmutasikeluar::choose(int row) {
    guarded(this, [this, row] {
        load(studentGrid->value(row, QStringLiteral("kodesiswa")).toLongLong());
        if (chosen()) {
            pages->setCurrentIndex(1);
            schoolBox->setFocus();
        }
    });
}

// The checks run in order: a student must be chosen, then the user must confirm, then the record
// is written. A false result from exitmutation::save means the student is not enrolled in the
// login year, and the dialog stays open. Accepting returns Accepted to the list window, which then
// searches again.
void Tfinputmutasikeluar::save() {
    if (!chosen()) {
        Dialogs::instance().warning(this, QStringLiteral("Silahkan Pilih Siswa Mana Yang Akan Dimutasi"));
        return;
    }
    if (!Dialogs::instance().confirm(this, QStringLiteral("Anda Yakin Akan Memutasi Keluar?")))
        return;
    guarded(this, [this] {
        if (!exitmutation::save(m_modul.Connection, m_kodesiswa, m_session.kodethnpelajaranlogin,
                                schoolBox->text().trimmed(), reasonBox->toPlainText().trimmed(), activeBox->isChecked(),
                                leftOnBox->value())) {
            Dialogs::instance().warning(this, QStringLiteral("Siswa Tidak Terdaftar Di Thn Pelajaran Ini"));
            return;
        }
        accept();
    });
}
