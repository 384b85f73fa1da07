/*
 * Lets the gate log students going out on approved permits. The upper grid shows the family's
 * pending view, limited to rows where isguru holds and optionally filtered by name. Post turns the
 * selected permit into an exit through permits::letOut, stamped with the session's user and the
 * database time. The lower grid lists the exits still out. Print, or activating an exit row,
 * prints a pass for the current exit row, fetched again by its kode. Data loads on first show, and
 * the subclasses only choose the family.
 */
#include "admin/discipline/tfizinsatpam.h"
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
#include "common/report/reportbutton.h"
#include "database/searchpattern.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PermitGuard::PermitGuard(Tfmodul& modul, Session& session, const permits::Family& family, QWidget* parent)
    : QDialog(parent), nameBox(new QLineEdit(this)), searchButton(new QPushButton(this)),
      permitGrid(new DataGrid(this)), exitGrid(new DataGrid(this)), m_modul(modul), m_session(session),
      m_family(family) {
    nameBox->setObjectName(QStringLiteral("cxTextEdit1"));
    searchButton->setObjectName(QStringLiteral("RzBitBtn2"));
    searchButton->setIcon(ButtonPanel::iconFor(QStringLiteral("Cari")));
    // Keeps the search button from becoming the default button, so Enter in the name box only
    // triggers returnPressed.
    searchButton->setAutoDefault(false);
    approved.setObjectName(QStringLiteral("adoview"));
    out.setObjectName(QStringLiteral("adoview2"));
    permitGrid->setObjectName(QStringLiteral("cxGrid1"));
    exitGrid->setObjectName(QStringLiteral("cxGrid2"));
    permitGrid->setColumns(discipline::pendingColumns(family));
    permitGrid->setModel(&approved);
    permitGrid->enterFrom(nameBox);
    exitGrid->setColumns(discipline::exitColumns(family));
    exitGrid->setModel(&out);

    auto* searchRow = new FormRows(this);
    searchRow->add(QStringLiteral("Nama :"), QList<QWidget*>{nameBox, searchButton});
    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    postButton = buttons->addButton(QStringLiteral("btnpost"), QStringLiteral("Post"));
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    exitButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    QVBoxLayout* body = discipline::frameWindow(
        this, family.homeLeave ? QStringLiteral("fizinpulangsatpam") : QStringLiteral("fizinkeluarsatpam"),
        QStringLiteral("Izin Satpam"), QStringLiteral("Izin Satpam"),
        QStringLiteral("Digunakan Untuk Mencatat Izin %1 Pondok Ke Satpam").arg(family.kind));
    body->addWidget(searchRow);
    body->addWidget(permitGrid, 1);
    body->addWidget(new QLabel(QStringLiteral("Santri yang sedang di luar pondok :"), this));
    body->addWidget(exitGrid, 1);
    layout()->addWidget(buttons);
    resize(940, 680);

    connect(nameBox, &QLineEdit::returnPressed, this, [this] { guarded(this, [this] { search(); }); });
    connect(searchButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { search(); }); });
    connect(postButton, &QPushButton::clicked, this, &PermitGuard::post);
    connect(printButton, &QPushButton::clicked, this, &PermitGuard::printPass);
    // Activating an exit prints the pass of the current row, the same as the Print button.
    connect(exitGrid, &DataGrid::activated, this, &PermitGuard::printPass);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
}

void PermitGuard::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        guarded(this, [this] { reload(); });
        nameBox->setFocus();
    }
}

void PermitGuard::search() {
    // Both branches start from the pending view where isguru holds; a typed name adds an
    // upper(nama) like condition with the pattern from searchPattern.
    const QString sql = QStringLiteral("select * from ") + m_family.pendingView + QStringLiteral(" where isguru");
    if (nameBox->text().trimmed().isEmpty())
        db::RunQuery(approved, m_modul.Connection, sql + QStringLiteral(" order by kode"));
    else
        db::RunQuery(approved, m_modul.Connection, sql + QStringLiteral(" and upper(nama) like :l order by kode"),
                     {{QStringLiteral("l"), db::searchPattern(nameBox->text())}});
}

void PermitGuard::reload() {
    // Clearing the name first makes the permit grid show every permit after a post, not just the
    // last search.
    nameBox->clear();
    search();
    // Only the students still out: a returned exit has left the gate's business.
    db::RunQuery(out, m_modul.Connection,
                 discipline::exitSelect(m_family, m_family.exitView) +
                     QStringLiteral(" where not iskembali order by tgl_mulai, kode"));
}

void PermitGuard::post() {
    const int row = permitGrid->currentRow();
    // With no selected permit, Post does nothing.
    if (row < 0)
        return;
    // The permit is read from the grid before the guarded call, so the reload inside it cannot
    // change which row is posted.
    const permits::Listed permit = discipline::listedAt(permitGrid, row);
    guarded(this, [&] {
        const auto exit = permits::letOut(m_modul.Connection, m_family, permit, m_session.kodeuserlogin,
                                          discipline::now(m_modul.Connection));
        // An empty result means the permit can no longer be used; the grids are reloaded either
        // way so that permit drops out.
        if (!exit)
            Dialogs::instance().warning(this, permits::noLongerValid);
        reload();
        // After the reload, the new exit is found by its kode and selected, ready for printing its
        // pass.
        if (exit)
            for (int r = 0; r < exitGrid->rowCount(); ++r)
                if (exitGrid->value(r, QStringLiteral("kode")).toLongLong() == *exit)
                    exitGrid->setCurrentRow(r);
    });
}

void PermitGuard::printPass() {
    const int row = exitGrid->currentRow();
    // An empty selection warns that there is nothing to print.
    if (row < 0) {
        Dialogs::instance().warning(this, report::kNothingToPrint);
        return;
    }
    const qint64 exit = exitGrid->value(row, QStringLiteral("kode")).toLongLong();
    // The pass query fills this local model in the job's first step, and the check refuses to
    // print when that exit no longer exists. The lambdas capture pass and exit by reference, which
    // relies on the job running within this call.
    QSqlQueryModel pass;
    report::runPrintJob(this, report::PrintJob{[&] {
                                                   db::RunQuery(pass, m_modul.Connection,
                                                                discipline::exitSelect(m_family, m_family.exitView) +
                                                                    QStringLiteral(" where kode=:k"),
                                                                {{QStringLiteral("k"), exit}});
                                               },
                                               [&] { return pass.rowCount() > 0; }, QString(), false,
                                               [&] {
                                                   // Home leave labels its start and end as dates, and
                                                   // the other family as date and time.
                                                   return reports::exitPass(
                                                       reports::schoolIdentity(m_modul.Connection),
                                                       QStringLiteral("BUKTI IZIN %1").arg(m_family.kind.toUpper()),
                                                       m_family.homeLeave ? QStringLiteral("Tanggal Mulai")
                                                                          : QStringLiteral("Tanggal Jam Mulai"),
                                                       m_family.homeLeave ? QStringLiteral("Tanggal Sampai")
                                                                          : QStringLiteral("Tanggal Jam Sampai"),
                                                       reports::exitLines(pass), m_session.userName());
                                               }});
}

// The subclasses fix only the family.
Tfizinkeluarsatpam::Tfizinkeluarsatpam(Tfmodul& modul, Session& session, QWidget* parent)
    : PermitGuard(modul, session, permits::Family::leaveOut(), parent) {}

Tfizinpulangsatpam::Tfizinpulangsatpam(Tfmodul& modul, Session& session, QWidget* parent)
    : PermitGuard(modul, session, permits::Family::homeLeaveFamily(), parent) {}
