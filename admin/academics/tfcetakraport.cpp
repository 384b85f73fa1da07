/*
 * A dialog that prints report cards for one class in one semester of the login year, after the
 * user picks both choices and can first list the class's students in the grid. showEvent reloads
 * the class and semester lookups and empties the grid each time the dialog appears. showStudents
 * and print both stop at choicesMade until both boxes hold a value. print fills m_header and
 * m_cards inside guarded, stops on a failed read or an empty class, asks before printing cards
 * without marks, and then hands a builder over those members to report::runPrintJob.
 */
#include "admin/academics/tfcetakraport.h"
#include "admin/academics/texts.h"

#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/lookupbox.h"
#include "common/report/reportbutton.h"
#include "database/queries.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using academics::s;

} // namespace

Tfcetakraport::Tfcetakraport(Tfmodul& modul, Session& session, QWidget* parent)
    : QDialog(parent), classBox(new LookupBox(this)), semesterBox(new LookupBox(this)), grid(new DataGrid(this)),
      m_modul(modul), m_session(session) {
    setObjectName(s("fcetakraport"));
    setWindowTitle(s("Cetak Raport"));
    classBox->setObjectName(s("cxLookupComboBox1"));
    semesterBox->setObjectName(s("cxLookupComboBox2"));
    classBox->setMinimumWidth(220);
    semesterBox->setMinimumWidth(220);
    // print later reads namawali from adoskelas1's current record, so that record is taken as the
    // chosen class's.
    classBox->bind(&m_modul.adoskelas1, s("kode"), s("skelas"));
    semesterBox->bind(&m_modul.adosemester, s("kode"), s("semester"));
    students.setObjectName(s("adosiswa"));

    auto* form = new FormRows(this);
    form->add(s("Kelas :"), classBox);
    form->add(s("Semester :"), semesterBox);
    auto* buttons = new ButtonPanel(this);
    showButton = buttons->addButton(s("btntampil"), s("&Tampilkan"));
    buttons->addStretch();
    printButton = buttons->addButton(s("btnprint"), s("&Print"));
    closeButton = buttons->addButton(s("btnkeluar"), s("&Keluar"));
    grid->setColumns({GridColumn::text(s("No. Induk"), s("noinduk"), 90), GridColumn::text(s("Nama"), s("nama"), 260)});
    grid->setModel(&students);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(s("Cetak Raport"), s("Digunakan Untuk Cetak Raport"), this));
    layout->addWidget(form);
    layout->addWidget(grid, 1);
    layout->addWidget(buttons);
    resize(560, 520);

    connect(showButton, &QPushButton::clicked, this, &Tfcetakraport::showStudents);
    connect(printButton, &QPushButton::clicked, this, &Tfcetakraport::print);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The lookups are queried again on every show, not only the first, so classes and semesters added
// while the dialog was closed appear. The student list is cleared so no earlier class's list is
// left in the grid.
void Tfcetakraport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    guarded(this, [this] {
        m_modul.adoskelas1.requery(m_modul.Connection, s("select * from qrkelas1 order by kode"));
        m_modul.adosemester.requery(m_modul.Connection, s("select * from tmsemester order by kode"));
        students.clear();
    });
    classBox->setFocus();
}

// The checks run in order, class first, and stop at the first empty box. With both empty, only
// "Silahkan Pilih Kelas" is shown and the class box takes focus.
bool Tfcetakraport::choicesMade() {
    const QList<std::pair<LookupBox*, QString>> choices{{classBox, s("Silahkan Pilih Kelas")},
                                                        {semesterBox, s("Silahkan Pilih Semester")}};
    for (const auto& [box, missing] : choices)
        if (box->text().trimmed().isEmpty()) {
            Dialogs::instance().warning(this, missing);
            box->setFocus();
            return false;
        }
    return true;
}

// The class is matched by its displayed name (skelas), not its key, and the year comes from the
// session's login year rather than from any box.
void Tfcetakraport::showStudents() {
    if (!choicesMade())
        return;
    guarded(this, [this] {
        db::RunQuery(students, m_modul.Connection,
                     s("select * from qrdaftarsiswa where kodethnpelajaran=:y and skelas=:k order by noinduk"),
                     {{s("y"), m_session.kodethnpelajaranlogin}, {s("k"), classBox->text()}});
    });
}

void Tfcetakraport::print() {
    if (!choicesMade())
        return;
    const bool loaded = guarded(this, [this] {
        // The semester key becomes 0 if the lookup key is not a number.
        const qint64 semester = semesterBox->key().toLongLong();
        m_header.school = reports::schoolIdentity(m_modul.Connection);
        m_header.kelas = classBox->text();
        m_header.semester = semesterBox->text();
        m_header.tahun = m_session.yearName();
        // The year's name comes from the session when it has one; otherwise it is looked up by the
        // login year's code.
        if (m_header.tahun.isEmpty())
            m_header.tahun =
                db::queryValue(m_modul.Connection, s("select thnpelajaran from tmthnpelajaran where kode=:y"),
                               {{s("y"), m_session.kodethnpelajaranlogin}})
                    .toString();
        m_header.waliKelas = m_modul.adoskelas1.value(s("namawali")).toString();
        // The principal's name is always read from the identity row with kode 1.
        m_header.kepsek =
            db::queryValue(m_modul.Connection, s("select kepsek from tidentitas where kode=1")).toString();
        m_header.printed = QDate::currentDate();
        m_cards =
            academics::loadReportCards(m_modul.Connection, m_session.kodethnpelajaranlogin, classBox->text(), semester);
    });
    // A failed read has already left through guarded, so nothing is printed and m_cards may be
    // partly stale.
    if (!loaded)
        return;
    if (m_cards.isEmpty()) {
        Dialogs::instance().information(this, s("Tidak Ada Siswa Di Kelas Ini"));
        return;
    }
    // A blank card printed by mistake wastes a page of the school's card stock: ask first.
    const auto unmarked = std::count_if(m_cards.cbegin(), m_cards.cend(),
                                        [](const academics::ReportCard& c) { return !academics::hasMarks(c); });
    // With 3 cards lacking marks the question reads "3 siswa belum punya nilai. Tetap cetak?";
    // declining stops here, and with no unmarked cards no question is asked.
    if (unmarked > 0 && !Dialogs::instance().confirm(this, unmarkedQuestion(int(unmarked))))
        return;
    report::PrintJob job;
    // The builder reads m_header and m_cards when it runs, through this, so it prints whatever the
    // members hold at that moment.
    job.build = [this] { return academics::reportCards(m_header, m_cards); };
    report::runPrintJob(this, job);
}
