/*
 * Two dialogs for daily student attendance in the login year. Tfpresensisiswa lists the
 * qrabsensisiswa rows of the chosen date and can filter them by student number or name. The list
 * is read again on every show, on the search button, on Enter in the search box, on a date change,
 * after "Proses Siswa Masuk Semua" and after the row dialog closes. Tfpresensisiswa2 loads one
 * attendance row by its kode, lets the user pick a mark, and writes it through
 * attendance::setMark.
 */
#include "admin/academics/tfpresensisiswa.h"
#include "admin/academics/texts.h"

#include "admin/academics/attendance.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "database/queries.h"
#include "database/searchpattern.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using academics::s;

} // namespace

Tfpresensisiswa::Tfpresensisiswa(Tfmodul& modul, Session& session, QWidget* parent)
    : QDialog(parent), searchBox(new QLineEdit(this)), searchButton(new QPushButton(s("Cari"), this)),
      dateBox(new DateBox(QDate::currentDate(), this)), grid(new DataGrid(this)), m_modul(modul), m_session(session) {
    setObjectName(s("fpresensisiswa"));
    setWindowTitle(s("Presensi Siswa"));
    searchBox->setObjectName(s("cxTextEdit1"));
    searchButton->setObjectName(s("btncari"));
    searchButton->setIcon(ButtonPanel::iconFor(s("Cari")));
    dateBox->setObjectName(s("cxDateEdit1"));
    list.setObjectName(s("adoview"));
    searchBox->setMinimumWidth(260);

    auto* form = new FormRows(this);
    form->add(s("No. Induk/ Nama Siswa :"), {searchBox, searchButton});
    form->add(s("Tanggal :"), dateBox);
    auto* buttons = new ButtonPanel(this);
    processButton = buttons->addButton(s("btnproses"), s("Proses Siswa Masuk Semua"));
    buttons->addStretch();
    closeButton = buttons->addButton(s("btnkeluar"), s("Keluar"));

    grid->setColumns({GridColumn::date(s("Tanggal"), s("tgl"), 80), GridColumn::text(s("No. Induk"), s("noinduk"), 80),
                      GridColumn::text(s("Nama"), s("nama"), 220), GridColumn::text(s("Kelas"), s("skelas"), 120),
                      GridColumn::text(s("Jam Masuk"), s("jammasuk"), 70).align(Qt::AlignCenter),
                      GridColumn::number(s("S"), s("s"), 35), GridColumn::number(s("I"), s("i"), 35),
                      GridColumn::number(s("A"), s("a"), 35)});
    grid->setModel(&list);
    grid->enterFrom(searchBox);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(s("Presensi Siswa"), s("Digunakan Untuk Presensi Siswa"), this));
    layout->addWidget(form);
    layout->addWidget(grid, 1);
    layout->addWidget(buttons);
    resize(820, 560);

    connect(searchButton, &QPushButton::clicked, this, &Tfpresensisiswa::relist);
    connect(searchBox, &QLineEdit::returnPressed, this, &Tfpresensisiswa::relist);
    // Any date change lists again, which is why the first show blocks this signal while setting
    // the date.
    connect(dateBox, &QDateEdit::dateChanged, this, &Tfpresensisiswa::relist);
    connect(processButton, &QPushButton::clicked, this, &Tfpresensisiswa::markAllPresent);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &DataGrid::activated, this, &Tfpresensisiswa::editRow);
}

void Tfpresensisiswa::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show sets the date, so a date the user picked stays when the dialog is shown
    // again; the list is still read on every show.
    if (!m_shown) {
        m_shown = true;
        // The school's day, not the workstation's: a desk with its clock off records the right day.
        guarded(this, [this] {
            // Without the blocker, setDate would emit dateChanged and run relist once here and
            // again below.
            const QSignalBlocker block(dateBox);
            dateBox->setDate(db::schoolToday(m_modul.Connection));
        });
    }
    relist();
    searchBox->setFocus();
}

// Both queries keep only rows with kodeperiode other than 0 for the date bound as :tgl1 and the
// login year. They also format jam_masuk as text into jammasuk for the "Jam Masuk" column. A
// non-empty search adds an upper-cased LIKE on noinduk or nama with the pattern from
// db::searchPattern; an empty one lists every row.
void Tfpresensisiswa::relist() {
    const QString typed = searchBox->text().trimmed();
    guarded(this, [&] {
        if (typed.isEmpty())
            db::RunQueryDate(list, m_modul.Connection,
                             s("select *, to_char(jam_masuk, 'HH24:MI:SS') as jammasuk from qrabsensisiswa where "
                               "kodeperiode<>0 and tgl=:tgl1 and kodethnpelajaran=:y "
                               "order by noinduk"),
                             dateBox->date(), {{s("y"), m_session.kodethnpelajaranlogin}});
        else
            db::RunQueryDate(list, m_modul.Connection,
                             s("select *, to_char(jam_masuk, 'HH24:MI:SS') as jammasuk from qrabsensisiswa where "
                               "kodeperiode<>0 and tgl=:tgl1 and kodethnpelajaran=:y "
                               "and (upper(noinduk) like :p or upper(nama) like :p) order by noinduk"),
                             dateBox->date(),
                             {{s("y"), m_session.kodethnpelajaranlogin}, {s("p"), db::searchPattern(typed)}});
    });
}

// If the call fails, guarded returns false and the list is left as it was. When the result reports
// no students, a warning replaces the relist.
void Tfpresensisiswa::markAllPresent() {
    attendance::RunResult result;
    const bool ok = guarded(this, [&] {
        result = attendance::markAllPresent(m_modul.Connection, m_session.kodethnpelajaranlogin, dateBox->date());
    });
    if (!ok)
        return;
    if (result.noStudents) {
        Dialogs::instance().warning(this, s("Data Siswa Belum Dimasukkan,\r\nSilahkan Masukkan Terlebih Dahulu"));
        return;
    }
    relist();
}

// The range check drops activations with no valid row, for example -1. The row's kode column picks
// the attendance row to edit. The list is read again however the dialog closed, so a cancel also
// refreshes it.
void Tfpresensisiswa::editRow(int row) {
    if (row < 0 || row >= grid->rowCount())
        return;
    Tfpresensisiswa2 dialog(m_modul, grid->value(row, s("kode")).toLongLong(), this);
    openModal(dialog);
    relist();
}

Tfpresensisiswa2::Tfpresensisiswa2(Tfmodul& modul, qint64 kodeAbsensi, QWidget* parent)
    : QDialog(parent), noindukBox(readOnlyBox(s("cxTextEdit1"), this)), namaBox(readOnlyBox(s("cxTextEdit2"), this)),
      kelasBox(readOnlyBox(s("cxTextEdit3"), this)), sakitChoice(new QRadioButton(s("Sakit"), this)),
      izinChoice(new QRadioButton(s("Izin"), this)), alphaChoice(new QRadioButton(s("Alpha (Tanpa Keterangan)"), this)),
      masukChoice(new QRadioButton(s("Masuk"), this)), m_modul(modul), m_kode(kodeAbsensi) {
    setObjectName(s("fpresensisiswa2"));
    setWindowTitle(s("Presensi Siswa"));
    auto* group = new QButtonGroup(this);
    for (QRadioButton* choice : {sakitChoice, izinChoice, alphaChoice, masukChoice})
        group->addButton(choice);
    // The dialog always opens on Sakit, whatever mark the row already has.
    sakitChoice->setChecked(true);

    auto* form = new FormRows(this);
    form->add(s("No. Induk  :"), noindukBox);
    form->add(s("Nama :"), namaBox);
    form->add(s("Kelas :"), kelasBox);
    auto* choices = new QWidget(this);
    auto* choiceLayout = new QVBoxLayout(choices);
    for (QRadioButton* choice : {sakitChoice, izinChoice, alphaChoice, masukChoice})
        choiceLayout->addWidget(choice);
    form->addWide(choices);
    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    applyButton = buttons->addButton(s("btnsimpan"), s("Absen"), ButtonPanel::iconFor(s("Simpan")));
    cancelButton = buttons->addButton(s("btnbatal"), s("Batal"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(s("Presensi Siswa"), s("Digunakan Untuk Presensi Siswa"), this));
    layout->addWidget(form);
    layout->addWidget(buttons);
    resize(440, 380);

    // When no row has this kode, the three boxes stay empty and no message is shown; apply then
    // finds the row missing.
    guarded(this, [this] {
        const QList<QSqlRecord> rows =
            db::queryRows(m_modul.Connection, s("select noinduk, nama, skelas from qrabsensisiswa where kode=:k"),
                          {{s("k"), m_kode}});
        if (rows.isEmpty())
            return;
        noindukBox->setText(rows.first().value(0).toString());
        namaBox->setText(rows.first().value(1).toString());
        kelasBox->setText(rows.first().value(2).toString());
    });
    connect(applyButton, &QPushButton::clicked, this, &Tfpresensisiswa2::apply);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfpresensisiswa2::apply() {
    using attendance::Mark;
    // Sakit is the fallback when none of the other three choices is checked; the exclusive button
    // group keeps only one checked.
    const Mark mark = masukChoice->isChecked()   ? Mark::Masuk
                      : izinChoice->isChecked()  ? Mark::Izin
                      : alphaChoice->isChecked() ? Mark::Alpha
                                                 : Mark::Sakit;
    // found starts true, so only a setMark call that returns false shows the "Sakit" row-deleted
    // warning. If the call fails, guarded returns false and the dialog stays open. A missing row
    // still accepts the dialog so the caller's list drops it.
    bool found = true;
    if (!guarded(this, [&] { found = attendance::setMark(m_modul.Connection, m_kode, mark); }))
        return;
    if (!found)
        Dialogs::instance().warning(this, s("Data Presensi Sudah Dihapus"));
    accept();
}
