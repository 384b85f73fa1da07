/*
 * Two dialogs for correcting a student's payments. Tfkoreksipembayaransiswa lists enrolments from
 * qrsiswaakun, filtered by number or name, and a PickFlow ties the search box, the grid and the
 * Koreksi button to search and correct. correct re-reads the chosen enrolment by its kodeperiode
 * and opens Tfkoreksipembayaransiswa2 modally. That second dialog holds the enrolment record, a
 * date and a visit number recomputed from the date, and four buttons that each open a
 * FeeEntryWindow subclass modally. Those windows get their EntryContext from entryContext, whose
 * callback reads the date and visit boxes only when it runs.
 */
#include "admin/fees/tfkoreksipembayaransiswa.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/fees/enterkeys.h"
#include "admin/fees/tfkoreksitransaksi.h"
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

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Shared by both dialogs as window title and heading, so the second dialog reads as part of the
// same task.
const QString kCaption = QStringLiteral("Koreksi Pembayaran Siswa");
}

Tfkoreksipembayaransiswa::Tfkoreksipembayaransiswa(Tfmodul& modul, Session& session, QWidget* parent)
    : QDialog(parent), searchBox(new QLineEdit(this)), searchButton(new QPushButton(this)),
      studentGrid(new DataGrid(this)), m_modul(modul), m_session(session) {
    setObjectName(QStringLiteral("fkoreksipembayaransiswa"));
    setWindowTitle(kCaption);
    searchBox->setObjectName(QStringLiteral("cari"));
    searchBox->setMaxLength(100);
    searchBox->setMinimumWidth(260);
    searchButton->setObjectName(QStringLiteral("btncari"));
    searchButton->setIcon(ButtonPanel::iconFor(QStringLiteral("Cari")));
    // Without this the button could act as the dialog's default button and catch Enter typed in
    // the search box, bypassing the PickFlow handling.
    searchButton->setAutoDefault(false);
    students.setObjectName(QStringLiteral("adoview"));
    studentGrid->setObjectName(QStringLiteral("cxGrid1"));
    // The list holds every year's enrolments, so a student promoted once stands in it twice: the year
    // tells the rows apart.
    studentGrid->setColumns({GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 110),
                             GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 280),
                             GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 160),
                             GridColumn::text(QStringLiteral("Thn Pelajaran"), QStringLiteral("thnpelajaran"), 110),
                             GridColumn::text(QStringLiteral("Status"), QStringLiteral("status"), 70)});
    // students is a member, so the model outlives every use the grid makes of it for the dialog's
    // whole life.
    studentGrid->setModel(&students);

    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("No. Induk/ Nama Siswa :"), QList<QWidget*>{searchBox, searchButton});
    auto* buttons = new ButtonPanel(this);
    correctButton = buttons->addButton(QStringLiteral("btnkoreksi"), QStringLiteral("Koreksi"));
    buttons->addStretch();
    exitButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(kCaption, QStringLiteral("Digunakan Untuk Mengkoreksi Pembayaran Siswa"), this));
    layout->addWidget(rows);
    auto* gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(6, 0, 6, 0);
    gridBox->addWidget(studentGrid);
    layout->addLayout(gridBox, 1);
    layout->addWidget(buttons);
    resize(900, 600);
    // The dialog opens maximised; the size above is what it returns to when restored.
    setWindowState(windowState() | Qt::WindowMaximized);
    new EnterKeys(this, {});

    // Enter after a search, "Koreksi" or a double-click open the highlighted student; the whole list
    // highlights nobody until the user picks one.
    auto* flow = new PickFlow(
        searchBox, studentGrid, [this] { search(); }, [this] { correct(); }, StudentPicker::kNothingChosen);
    connect(searchButton, &QPushButton::clicked, flow, &PickFlow::search);
    connect(correctButton, &QPushButton::clicked, flow, &PickFlow::ok);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
    // The first search runs with an empty box, so the dialog opens listing every enrolment.
    flow->search();
}

void Tfkoreksipembayaransiswa::search() {
    guarded(this, [this] {
        const QString typed = searchBox->text().trimmed();
        // Newest academic year first; within a year by student number, and kodeperiode orders the
        // rows that share a number.
        const QString order = QStringLiteral(" order by thnpelajaran desc, noinduk, kodeperiode");
        // Both branches drop the row with kodesiswa 0; an empty box lists everything else.
        if (typed.isEmpty())
            db::RunQuery(students, m_modul.Connection,
                         QStringLiteral("select * from qrsiswaakun where kodesiswa<>0") + order);
        else
            db::RunQuery(students, m_modul.Connection,
                         QStringLiteral("select * from qrsiswaakun where kodesiswa<>0 and "
                                        "(upper(noinduk) like :pattern or upper(nama) like :pattern)") +
                             order,
                         {{QStringLiteral("pattern"), db::searchPattern(typed)}});
    });
}

void Tfkoreksipembayaransiswa::correct() {
    const int row = studentGrid->currentRow();
    // An empty list or no current row (currentRow -1) makes Koreksi do nothing.
    if (students.rowCount() == 0 || row < 0)
        return;
    QSqlRecord student;
    if (!guarded(this,
                 [&] {
                     // The enrolment is fetched again by kodeperiode rather than taken from the
                     // grid, so the visit works on the row as stored now; the first match is used.
                     const auto rows = db::queryRows(
                         m_modul.Connection, QStringLiteral("select * from qrsiswaakun where kodeperiode=:p"),
                         {{QStringLiteral("p"), studentGrid->value(row, QStringLiteral("kodeperiode"))}});
                     if (!rows.isEmpty())
                         student = rows.first();
                 }) ||
        student.isEmpty())
        return;
    // The visit lives on the stack for as long as openModal keeps it open, and is destroyed on
    // return.
    Tfkoreksipembayaransiswa2 visit(m_modul, m_session, student, this);
    openModal(visit);
}

// The visit number box is limited to 1 through 999999 by its constructor arguments.
Tfkoreksipembayaransiswa2::Tfkoreksipembayaransiswa2(Tfmodul& modul, Session& session, const QSqlRecord& student,
                                                     QWidget* parent)
    : QDialog(parent), noindukBox(readOnlyBox(QStringLiteral("noinduk"), this)),
      nameBox(readOnlyBox(QStringLiteral("nama"), this)), classBox(readOnlyBox(QStringLiteral("skelas"), this)),
      dateBox(new DateBox(this)), visitBox(new SpinBox(1, 999999, this)), m_modul(modul), m_session(session),
      m_student(student) {
    setObjectName(QStringLiteral("fkoreksipembayaransiswa2"));
    setWindowTitle(kCaption);
    dateBox->setObjectName(QStringLiteral("tgl"));
    visitBox->setObjectName(QStringLiteral("ke"));
    // The record passed in fills the three read-only boxes; m_student keeps a copy for the queries
    // below.
    noindukBox->setText(student.value(QStringLiteral("noinduk")).toString());
    nameBox->setText(student.value(QStringLiteral("nama")).toString());
    classBox->setText(student.value(QStringLiteral("skelas")).toString());

    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("No. Induk :"), noindukBox);
    rows->add(QStringLiteral("Nama :"), nameBox);
    rows->add(QStringLiteral("Kelas :"), classBox);
    rows->add(QStringLiteral("Tanggal :"), dateBox);
    rows->add(QStringLiteral("Ke :"), visitBox);
    auto* kinds = new ButtonPanel(this);
    monthlyButton = kinds->addButton(QStringLiteral("btnbulanan"), QStringLiteral("Koreksi Pembayaran Bulanan"));
    installmentButton = kinds->addButton(QStringLiteral("btnangsuran"), QStringLiteral("Koreksi Pembayaran Angsuran"));
    perItemButton = kinds->addButton(QStringLiteral("btnperitem"), QStringLiteral("Koreksi Pembayaran Per Item"));
    voluntaryButton = kinds->addButton(QStringLiteral("btnsukarela"), QStringLiteral("Koreksi Pembayaran Sukarela"));
    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(kCaption, QStringLiteral("Digunakan Untuk Mengkoreksi Pembayaran Siswa"), this));
    layout->addWidget(rows);
    layout->addWidget(kinds);
    layout->addStretch(1);
    layout->addWidget(buttons);
    resize(760, 340);
    new EnterKeys(this, {});

    // The date is set before the dateChanged connection exists, so the first visit number has to
    // be computed by the explicit call that follows.
    dateBox->setValue(QDate::currentDate());
    guarded(this, [this] { dateChanged(); });
    // Every date change recomputes the visit number, overwriting any number the user typed for the
    // previous date.
    connect(dateBox, &QDateEdit::dateChanged, this, [this] { guarded(this, [this] { dateChanged(); }); });
    connect(monthlyButton, &QPushButton::clicked, this, [this] { openCorrection<Tfkoreksitransaksibulanan>(); });
    connect(installmentButton, &QPushButton::clicked, this, [this] { openCorrection<Tfkoreksitransaksiangsuran>(); });
    connect(perItemButton, &QPushButton::clicked, this, [this] { openCorrection<Tfkoreksitransaksiperitem>(); });
    connect(voluntaryButton, &QPushButton::clicked, this, [this] { openCorrection<Tfkoreksitransaksisukarela>(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfkoreksipembayaransiswa2::dateChanged() {
    // An invalid date leaves the visit number unchanged.
    if (dateBox->value().isValid())
        visitBox->setValue(int(journal::nextVisitNumber(
            m_modul.Connection, m_student.value(QStringLiteral("kodeperiode")).toLongLong(), dateBox->value())));
}

EntryContext Tfkoreksipembayaransiswa2::entryContext(std::optional<qint64> headerUser) {
    // The period is fixed when the context is made, while date, visit number and noinduk are read
    // only when the callback runs.
    const qint64 period = m_student.value(QStringLiteral("kodeperiode")).toLongLong();
    return EntryContext{m_modul,
                        period,
                        m_student.value(QStringLiteral("nama")).toString(),
                        [this, period, headerUser] {
                            // The header user is headerUser when set, else
                            // m_session.kodeuserlogin; for example a voluntary correction passes
                            // kVoluntaryHeaderUser and the other three kinds pass nothing.
                            return journal::correctionVisit(
                                m_modul.Connection, period, m_student.value(QStringLiteral("noinduk")).toString(),
                                dateBox->value(), visitBox->value(), headerUser.value_or(m_session.kodeuserlogin));
                        },
                        {}};
}

template <typename Window> void Tfkoreksipembayaransiswa2::openCorrection() {
    // Each correction window is given this dialog, which is how its constructor reaches
    // entryContext; openModal keeps it until closed.
    Window window(*this, this);
    openModal(window);
}
