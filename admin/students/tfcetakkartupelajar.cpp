/*
 * Dialog for choosing students and printing their student or guardian cards. A tick is not kept in
 * the grid: it is the column tsiswa.iskartu. Ticking one row, "Pilih Semua" and Reset each run an
 * UPDATE straight away and then re-query the list, so ticks survive new searches and reopening the
 * dialog. The list can be narrowed by a typed registration number or name, by a class (an
 * enrolment in any year), or by both. printCards collects the ticked rows shown on screen, loads
 * the card settings and the school's city, builds the chosen cards and, after a preview, warns
 * about codes that print only as text.
 */
#include "admin/students/tfcetakkartupelajar.h"
#include "admin/core/tfmodul.h"
#include "admin/reports/cardreports.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/lookupbox.h"
#include "common/report/reportbutton.h"
#include "database/searchpattern.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Students with an enrolment in the class, in any academic year.
const QString kInClass = QStringLiteral("kode in (select kodesiswa from tperiode where kodeskelas=:c)");
} // namespace

Tfcetakkartupelajar::Tfcetakkartupelajar(Tfmodul& modul, QWidget* parent) : QDialog(parent), m_modul(modul) {
    setObjectName(QStringLiteral("fcetakkartupelajar"));
    setWindowTitle(QStringLiteral("Cetak Kartu Pelajar"));
    searchBox = new QLineEdit(this);
    searchBox->setObjectName(QStringLiteral("edtcari"));
    searchButton = new QPushButton(QStringLiteral("Cari"), this);
    searchButton->setAutoDefault(false);
    classBox = new LookupBox(this);
    // The lookup shows skelas and yields kode from m_classes, which stays empty until the first
    // showEvent fills it.
    classBox->bind(&m_classes, QStringLiteral("kode"), QStringLiteral("skelas"));
    allBox = new QCheckBox(QStringLiteral("Pilih Semua"), this);
    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("No. Induk/ Nama Siswa :"), QList<QWidget*>{searchBox, searchButton});
    rows->add(QStringLiteral("Kelas :"), QList<QWidget*>{classBox, allBox});
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setColumns({GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 100),
                      GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 260),
                      GridColumn::tick(QStringLiteral("Pilih"), QStringLiteral("iskartu"), 50)});
    grid->setModel(&m_students);
    grid->enterFrom(searchBox);
    // A tick is written to the student's row at once, found by the row's kode; the kode<>0
    // condition keeps the row with code 0 from ever being changed.
    grid->setTickHandler(QStringLiteral("iskartu"), [this](int row, bool value) {
        db::RunCommand(m_modul.Connection, QStringLiteral("update tsiswa set iskartu=:v where kode=:k and kode<>0"),
                       {{QStringLiteral("v"), value}, {QStringLiteral("k"), grid->value(row, QStringLiteral("kode"))}});
        return true;
    });
    auto* buttons = new ButtonPanel(this);
    studentCardButton = buttons->addButton(QStringLiteral("btncetakkta"), QStringLiteral("Cetak KTA"));
    guardianCardButton = buttons->addButton(QStringLiteral("btncetakmahrom"), QStringLiteral("Cetak Kartu Mahrom"));
    resetButton = buttons->addButton(QStringLiteral("btnreset"), QStringLiteral("Reset"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(QStringLiteral("Cetak Kartu Pelajar"),
                                       QStringLiteral("Digunakan Untuk Cetak Kartu Pelajar"), this));
    layout->addWidget(rows);
    layout->addWidget(grid, 1);
    layout->addWidget(buttons);
    resize(620, 560);

    connect(searchButton, &QPushButton::clicked, this, &Tfcetakkartupelajar::search);
    connect(searchBox, &QLineEdit::returnPressed, this, &Tfcetakkartupelajar::search);
    // The typed text is cleared first, so choosing a class lists the whole class rather than the
    // class narrowed by an earlier search.
    connect(classBox, &LookupBox::chosen, this, [this] {
        searchBox->clear();
        search();
    });
    connect(allBox, &QCheckBox::clicked, this, &Tfcetakkartupelajar::tickAll);
    connect(resetButton, &QPushButton::clicked, this, &Tfcetakkartupelajar::reset);
    connect(studentCardButton, &QPushButton::clicked, this, [this] { printCards(false); });
    connect(guardianCardButton, &QPushButton::clicked, this, [this] { printCards(true); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfcetakkartupelajar::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The class list and the first search load only on the first show; later shows keep the
    // current list and the chosen class.
    if (m_opened)
        return;
    m_opened = true;
    guarded(this, [this] {
        db::RunQuery(m_classes, m_modul.Connection, QStringLiteral("select * from public.qrkelas order by kode"));
        search();
    });
}

void Tfcetakkartupelajar::search() {
    guarded(this, [this] {
        // The query is built step by step, and each filter that is set adds an AND. With no text
        // and no class it lists every student except code 0. For example, text "ahm" with class 5
        // gives "... where kode<>0 and (upper(noinduk) like :p or upper(nama) like :p) and kode in
        // (select kodesiswa from tperiode where kodeskelas=:c) order by noinduk".
        const QString typed = searchBox->text().trimmed();
        // When no class is chosen, the key converts to 0 and the class filter is left out.
        const qint64 kodeskelas = classBox->key().toLongLong();
        QString sql = QStringLiteral("select * from tsiswa where kode<>0");
        db::Params params;
        if (!typed.isEmpty()) {
            sql += QStringLiteral(" and (upper(noinduk) like :p or upper(nama) like :p)");
            params.append({QStringLiteral("p"), db::searchPattern(typed)});
        }
        if (kodeskelas != 0) {
            sql += QStringLiteral(" and ") + kInClass;
            params.append({QStringLiteral("c"), kodeskelas});
        }
        db::RunQuery(m_students, m_modul.Connection, sql + QStringLiteral(" order by noinduk"), params);
    });
}

// The typed search does not limit this: it ticks or unticks every student of the chosen class (in
// any year), or every student except code 0 when no class is chosen.
void Tfcetakkartupelajar::tickAll(bool ticked) {
    guarded(this, [this, ticked] {
        const qint64 kodeskelas = classBox->key().toLongLong();
        if (kodeskelas != 0)
            db::RunCommand(m_modul.Connection, QStringLiteral("update tsiswa set iskartu=:v where ") + kInClass,
                           {{QStringLiteral("v"), ticked}, {QStringLiteral("c"), kodeskelas}});
        else
            db::RunCommand(m_modul.Connection, QStringLiteral("update tsiswa set iskartu=:v where kode<>0"),
                           {{QStringLiteral("v"), ticked}});
    });
    // The re-query runs after the update so the grid shows the ticks now stored.
    search();
}

void Tfcetakkartupelajar::reset() {
    // This clears every student's tick, including students outside the current list.
    guarded(this, [this] { db::RunCommand(m_modul.Connection, QStringLiteral("update tsiswa set iskartu=false")); });
    allBox->setChecked(false);
    search();
}

void Tfcetakkartupelajar::printCards(bool guardian) {
    // Exactly the ticked students of the list on the screen: a tick left on a student outside the
    // search or class shown is not printed.
    QList<QSqlRecord> students;
    // The ticks are read from the grid's check state, row by row. m_students.record(row) then
    // relies on the grid showing the model's rows in the same order.
    const int tick = grid->columnOf(QStringLiteral("iskartu"));
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->gridModel()->index(row, tick).data(Qt::CheckStateRole).toInt() == Qt::Checked)
            students << m_students.record(row);
    if (students.isEmpty()) {
        Dialogs::instance().warning(this, kNoneTicked);
        return;
    }
    // The prompt states the count; for example, three ticked rows give "Cetak 3 kartu?".
    if (!Dialogs::instance().confirm(this, QStringLiteral("Cetak %1 kartu?").arg(students.size())))
        return;
    reports::CardSettings card;
    report::PrintJob job;
    // load and build capture card and students by reference, so they are valid only while
    // printCards is running.
    job.load = [&] {
        const auto settings = db::queryRows(m_modul.Connection, QStringLiteral("select * from tskartu where kode=1"));
        // When tskartu has no row with kode 1, an empty record stands as the settings.
        card.settings = settings.isEmpty() ? QSqlRecord() : settings.first();
        card.city = reports::schoolIdentity(m_modul.Connection).city;
        card.printed = QDate::currentDate();
    };
    job.build = [&] { return guardian ? reports::kartuMuhrim(card, students) : reports::kartuPelajar(card, students); };
    // The warning about codes that cannot be drawn as barcodes appears only when the job ended in
    // a preview.
    if (report::runPrintJob(this, job) == report::PrintOutcome::Previewed) {
        const QStringList unprintable = reports::unprintableCodes(students);
        if (!unprintable.isEmpty())
            Dialogs::instance().warning(
                this, QStringLiteral("Barcode Siswa Berikut Tidak Dapat Dicetak Sebagai Barcode (Hanya Teks):\n%1")
                          .arg(unprintable.join(QLatin1Char('\n'))));
    }
    // The list is re-queried after every print attempt, whatever its outcome.
    search();
}
