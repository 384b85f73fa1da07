/*
 * Lists a permit family's exits in a grid with a printable report, in two forms chosen by
 * ofOneDay: the exits still out, or the late exits of one chosen day. The one-day form adds a date
 * box, and each change to it reloads the list. The list loads on first show, with the date set
 * from the database clock. print turns the loaded rows into a report with the school identity and
 * the session's user name. Four subclasses fix the family and the form.
 */
#include "admin/discipline/tfdaftarsantri.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/discipline/disciplinereports.h"
#include "admin/discipline/disciplinerules.h"
#include "admin/discipline/windowparts.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/inputboxes.h"
#include "common/report/reportbutton.h"

#include <QPushButton>
#include <QVBoxLayout>

ExitList::ExitList(Tfmodul& modul, Session& session, const permits::Family& family, bool ofOneDay, QWidget* parent)
    : QDialog(parent), grid(new DataGrid(this)), m_modul(modul), m_session(session), m_family(family) {
    exits.setObjectName(QStringLiteral("adoview"));
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setColumns(discipline::exitColumns(family));
    grid->setModel(&exits);
    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    exitButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    // Window names join the form prefix with the family suffix; for example, the one-day list for
    // home leave is named fdaftarsantriterlambatizinpulang.
    const QString suffix = family.homeLeave ? QStringLiteral("pulang") : QStringLiteral("keluar");
    QVBoxLayout* body = discipline::frameWindow(
        this, (ofOneDay ? QStringLiteral("fdaftarsantriterlambatizin") : QStringLiteral("fdaftarsantriizin")) + suffix,
        ofOneDay ? QStringLiteral("Daftar Santri Terlambat") : QStringLiteral("Daftar Santri Izin"),
        ofOneDay ? QStringLiteral("Daftar Santri Terlambat") : QStringLiteral("Daftar Santri Izin"),
        (ofOneDay ? QStringLiteral("Digunakan Untuk Melihat Daftar Santri Terlambat Izin %1")
                  : QStringLiteral("Digunakan Untuk Melihat Daftar Santri Izin %1"))
            .arg(family.kind));
    // Only the one-day form creates dateBox; otherwise it stays null, and reload and print test
    // that pointer to tell the forms apart.
    if (ofOneDay) {
        dateBox = new DateBox(this);
        dateBox->setObjectName(QStringLiteral("tgl"));
        auto* dateRow = new FormRows(this);
        dateRow->add(QStringLiteral("Tanggal :"), dateBox);
        body->addWidget(dateRow);
        connect(dateBox, &QDateEdit::dateChanged, this, [this] { guarded(this, [this] { reload(); }); });
    }
    body->addWidget(grid, 1);
    layout()->addWidget(buttons);
    resize(940, 600);

    connect(printButton, &QPushButton::clicked, this, &ExitList::print);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
}

void ExitList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    guarded(this, [this] {
        if (dateBox) {
            // Blocking dateChanged stops the initial date from triggering a second reload; the
            // single reload below then uses that date.
            const QSignalBlocker block(dateBox);
            dateBox->setValue(discipline::now(m_modul.Connection).date());
        }
        reload();
    });
}

// The one-day query binds the chosen date and a stamp of the database clock as now, for use by
// lateCondition; the other form needs no parameters.
void ExitList::reload() {
    // Both forms share this select; only the where clause and the order differ.
    const QString select = discipline::exitSelect(m_family, m_family.exitView);
    if (dateBox) // the day's exits of students who were late, not every exit of the day
        db::RunQueryDate(exits, m_modul.Connection,
                         select + QStringLiteral(" where tgl=:tgl1 and ") + discipline::lateCondition(m_family) +
                             QStringLiteral(" order by kodeperiode, kode"),
                         dateBox->value(),
                         {{QStringLiteral("now"), discipline::stamp(discipline::now(m_modul.Connection))}});
    else
        db::RunQuery(exits, m_modul.Connection,
                     select + QStringLiteral(" where not iskembali order by kodeperiode, kode"));
}

void ExitList::print() {
    // The heading follows the form, with the family kind in upper case appended.
    const QString title =
        (dateBox ? QStringLiteral("DAFTAR SANTRI TERLAMBAT IZIN %1") : QStringLiteral("DAFTAR SANTRI IZIN %1"))
            .arg(m_family.kind.toUpper());
    // The first member is left empty, unlike the pass printout, which runs its query there, so the
    // rows already loaded in exits are printed; the check refuses an empty list.
    report::runPrintJob(this,
                        report::PrintJob{{},
                                         [this] { return exits.rowCount() > 0; },
                                         QString(),
                                         false,
                                         [&] {
                                             // The start and end captions come from the family,
                                             // and the rows are turned into report lines by
                                             // reports::exitLines.
                                             return reports::exitList(reports::schoolIdentity(m_modul.Connection),
                                                                      title, m_family.startCaption, m_family.endCaption,
                                                                      reports::exitLines(exits), m_session.userName());
                                         }});
}

// The four subclasses differ only in family and in the ofOneDay flag.
Tfdaftarsantriizinkeluar::Tfdaftarsantriizinkeluar(Tfmodul& modul, Session& session, QWidget* parent)
    : ExitList(modul, session, permits::Family::leaveOut(), false, parent) {}

Tfdaftarsantriizinpulang::Tfdaftarsantriizinpulang(Tfmodul& modul, Session& session, QWidget* parent)
    : ExitList(modul, session, permits::Family::homeLeaveFamily(), false, parent) {}

Tfdaftarsantriterlambatizinkeluar::Tfdaftarsantriterlambatizinkeluar(Tfmodul& modul, Session& session, QWidget* parent)
    : ExitList(modul, session, permits::Family::leaveOut(), true, parent) {}

Tfdaftarsantriterlambatizinpulang::Tfdaftarsantriterlambatizinpulang(Tfmodul& modul, Session& session, QWidget* parent)
    : ExitList(modul, session, permits::Family::homeLeaveFamily(), true, parent) {}
