/*
 * Builds the teacher's permit window for both the leave-out and the home-leave family; the family
 * given by each subclass constructor decides the picker kind, the labels, the window name and the
 * view that is queried. The "Khusus" box switches the stacked page between the request grid and
 * the student form, and post branches on the same box, so what is shown and what Post does stay
 * matched. On first show startOver resets the form and reload fills both grids. Each action that
 * changes a permit reloads afterwards.
 */
#include "admin/discipline/tfizinustadz.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/discipline/disciplinerules.h"
#include "admin/discipline/studentpanel.h"
#include "admin/discipline/windowparts.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/inputboxes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// m_family is kept by reference, so the Family passed in must outlive the dialog.
PermitTeacher::PermitTeacher(Tfmodul& modul, Session& session, const permits::Family& family, QWidget* parent)
    : QDialog(parent), specialBox(new QCheckBox(QStringLiteral("Khusus"), this)), pages(new QStackedWidget(this)),
      requestGrid(new DataGrid(this)),
      student(new StudentPanel(modul.Connection, session.kodethnpelajaranlogin,
                               family.homeLeave ? PickerKind::PulangGuru : PickerKind::KeluarGuru, this)),
      dateBox(new DateBox(this)), lengthBox(new SpinBox(0, 999, this)),
      reasonBox(discipline::memoBox(QStringLiteral("ket"), this)), approvedGrid(new DataGrid(this)), m_modul(modul),
      m_session(session), m_family(family) {
    specialBox->setObjectName(QStringLiteral("cxCheckBox1"));
    dateBox->setObjectName(QStringLiteral("tgl"));
    lengthBox->setObjectName(QStringLiteral("jam"));
    requests.setObjectName(QStringLiteral("adoview"));
    approved.setObjectName(QStringLiteral("adoview2"));
    requestGrid->setObjectName(QStringLiteral("cxGrid1"));
    approvedGrid->setObjectName(QStringLiteral("cxGrid2"));
    // Both grids use the family's pending columns; they differ only in the filter that reload puts
    // on the view.
    requestGrid->setColumns(discipline::pendingColumns(family));
    requestGrid->setModel(&requests);
    approvedGrid->setColumns(discipline::pendingColumns(family));
    approvedGrid->setModel(&approved);

    student->rows->add(family.homeLeave ? QStringLiteral("Berapa Hari :") : QStringLiteral("Berapa Jam :"),
                       QList<QWidget*>{lengthBox, new QLabel(family.unit, this)});
    student->rows->add(QStringLiteral("Alasan :"), reasonBox);
    // Page 0 is the request grid and page 1 is the student form; the toggled handler and startOver
    // both depend on this order.
    pages->addWidget(requestGrid);
    pages->addWidget(student);

    auto* dateRow = new FormRows(this);
    dateRow->add(QStringLiteral("Tanggal :"), dateBox);
    dateRow->addWide(specialBox);

    auto* buttons = new ButtonPanel(this);
    newButton = buttons->addButton(QStringLiteral("btnbaru"), QStringLiteral("Baru"));
    cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    buttons->addStretch();
    postButton = buttons->addButton(QStringLiteral("btnpost"), QStringLiteral("Post"));
    exitButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    QVBoxLayout* body = discipline::frameWindow(
        this, family.homeLeave ? QStringLiteral("fizinpulangustadz") : QStringLiteral("fizinkeluarustadz"),
        QStringLiteral("Izin Ustadz"), QStringLiteral("Izin Ustadz"),
        QStringLiteral("Digunakan Untuk Mencatat Izin %1 Pondok Ke Ustadz").arg(family.kind));
    body->addWidget(dateRow);
    body->addWidget(pages, 1);
    body->addWidget(new QLabel(QStringLiteral("Izin yang sudah disetujui pada tanggal ini :"), this));
    body->addWidget(approvedGrid, 1);
    layout()->addWidget(buttons);
    resize(900, 680);

    connect(specialBox, &QCheckBox::toggled, pages, [this](bool on) { pages->setCurrentIndex(on ? 1 : 0); });
    connect(newButton, &QPushButton::clicked, this, &PermitTeacher::startOver);
    connect(postButton, &QPushButton::clicked, this, &PermitTeacher::post);
    connect(cancelButton, &QPushButton::clicked, this, &PermitTeacher::takeBack);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
    // A date change reloads both lists, though only the approved query uses the date.
    connect(dateBox, &QDateEdit::dateChanged, this, [this] { guarded(this, [this] { reload(); }); });
}

void PermitTeacher::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // m_started limits startOver to the first show, so hiding and showing the dialog again keeps
    // what was typed.
    if (!m_started) {
        m_started = true;
        startOver();
    }
}

void PermitTeacher::startOver() {
    guarded(this, [this] {
        // The cleared form takes its date from discipline::now on the connection, not from the
        // workstation clock.
        discipline::clearRequest({student, dateBox, lengthBox, reasonBox}, discipline::now(m_modul.Connection).date());
        student->clear();
        // Clearing does not untick "Khusus", so the page is set again to match the box.
        pages->setCurrentIndex(specialBox->isChecked() ? 1 : 0);
        specialBox->setFocus();
        reload();
    });
}

// Requests are all pending rows not yet marked isguru, whatever their date; the approved list
// holds only isguru rows whose tgl equals the chosen date.
void PermitTeacher::reload() {
    db::RunQuery(requests, m_modul.Connection,
                 QStringLiteral("select * from ") + m_family.pendingView +
                     QStringLiteral(" where not isguru order by kode"));
    db::RunQueryDate(approved, m_modul.Connection,
                     QStringLiteral("select * from ") + m_family.pendingView +
                         QStringLiteral(" where isguru and tgl=:tgl1 order by kode"),
                     dateBox->value());
}

void PermitTeacher::post() {
    if (specialBox->isChecked())
        issueSpecial();
    else
        approveSelected();
}

void PermitTeacher::approveSelected() {
    // The request selected now: a key remembered earlier may by then belong to another student's request.
    const int row = requestGrid->currentRow();
    // With nothing selected, Post does nothing and shows no message.
    if (row < 0)
        return;
    const permits::Listed request = discipline::listedAt(requestGrid, row);
    guarded(this, [&] {
        // A false result shows noLongerValid, and the reload still runs so the stale row leaves
        // the grid.
        if (!permits::approve(m_modul.Connection, m_family, request, m_session.kodeuserlogin))
            Dialogs::instance().warning(this, permits::noLongerValid);
        reload();
    });
}

// Posts the form with the special flag true, the same call the board desk makes with false; the
// reload runs only when postRequest reports success, so a refused form keeps its input.
void PermitTeacher::issueSpecial() {
    guarded(this, [this] {
        if (discipline::postRequest(this, m_modul.Connection, m_family, {student, dateBox, lengthBox, reasonBox},
                                    m_session.kodeuserlogin, true))
            reload();
    });
}

// Confirmation is asked only when a row is selected; the permit is read before the guarded call,
// and the lambda uses it by reference while it is still in scope.
void PermitTeacher::takeBack() {
    const int row = approvedGrid->currentRow();
    if (row < 0 || !Dialogs::instance().confirm(this, QStringLiteral("Anda Ingin Membatalkan?")))
        return;
    const permits::Listed permit = discipline::listedAt(approvedGrid, row);
    guarded(this, [&] {
        if (!permits::takeBack(m_modul.Connection, m_family, permit))
            Dialogs::instance().warning(this, permits::noLongerValid);
        reload();
    });
}

// The subclasses only choose the family; each behaviour comes from PermitTeacher.
Tfizinkeluarustadz::Tfizinkeluarustadz(Tfmodul& modul, Session& session, QWidget* parent)
    : PermitTeacher(modul, session, permits::Family::leaveOut(), parent) {}

Tfizinpulangustadz::Tfizinpulangustadz(Tfmodul& modul, Session& session, QWidget* parent)
    : PermitTeacher(modul, session, permits::Family::homeLeaveFamily(), parent) {}
