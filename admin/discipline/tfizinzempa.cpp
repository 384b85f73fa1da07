/*
 * Builds the board's permit window for both families: a student panel with date, length and reason
 * rows above a grid of that student's permits on the chosen date. Loading a student or changing
 * the date runs reload, which filters by the panel's period and the date. Post records a request
 * through postRequest without the special flag, and withdraw removes the selected permit.
 * startOver runs once on first show and again on "Baru".
 */
#include "admin/discipline/tfizinzempa.h"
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

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

PermitBoard::PermitBoard(Tfmodul& modul, Session& session, const permits::Family& family, QWidget* parent)
    : QDialog(parent),
      student(new StudentPanel(modul.Connection, session.kodethnpelajaranlogin,
                               family.homeLeave ? PickerKind::IzinPulangZempa : PickerKind::IzinKeluarZempa, this)),
      dateBox(new DateBox(this)), lengthBox(new SpinBox(0, 999, this)),
      reasonBox(discipline::memoBox(QStringLiteral("ket"), this)), grid(new DataGrid(this)), m_modul(modul),
      m_session(session), m_family(family) {
    dateBox->setObjectName(QStringLiteral("tgl"));
    lengthBox->setObjectName(QStringLiteral("jam"));
    requests.setObjectName(QStringLiteral("adoview"));
    grid->setObjectName(QStringLiteral("cxGrid1"));
    // The grid has no student columns, since every row belongs to the student shown in the panel.
    grid->setColumns({GridColumn::date(QStringLiteral("Tanggal"), QStringLiteral("tgl"), 90),
                      GridColumn::number(QStringLiteral("Lama (%1)").arg(family.unit), QStringLiteral("jam"), 90),
                      GridColumn::text(QStringLiteral("Alasan"), QStringLiteral("ket"), 420)});
    grid->setModel(&requests);

    student->rows->add(QStringLiteral("Tanggal :"), dateBox);
    // For both families the unit label placed after the spin box names the unit.
    student->rows->add(family.homeLeave ? QStringLiteral("Berapa Hari :") : QStringLiteral("Berapa :"),
                       QList<QWidget*>{lengthBox, new QLabel(family.unit, this)});
    student->rows->add(QStringLiteral("Alasan :"), reasonBox);

    auto* buttons = new ButtonPanel(this);
    newButton = buttons->addButton(QStringLiteral("btnbaru"), QStringLiteral("Baru"));
    cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    buttons->addStretch();
    postButton = buttons->addButton(QStringLiteral("btnpost"), QStringLiteral("Post"));
    exitButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    const QString caption = family.homeLeave ? QStringLiteral("Izin ZEMPA") : QStringLiteral("Izin Pengurus");
    QVBoxLayout* body = discipline::frameWindow(
        this, family.homeLeave ? QStringLiteral("fiziinpulangzempa") : QStringLiteral("fizinkeluarzempa"), caption,
        QStringLiteral("Izin Pengurus"),
        QStringLiteral("Digunakan Untuk Mencatat Izin %1 Pondok Ke Pengurus").arg(family.kind));
    body->addWidget(student);
    body->addWidget(grid, 1);
    layout()->addWidget(buttons);
    resize(820, 600);

    connect(newButton, &QPushButton::clicked, this, &PermitBoard::startOver);
    connect(postButton, &QPushButton::clicked, this, &PermitBoard::post);
    connect(cancelButton, &QPushButton::clicked, this, &PermitBoard::withdraw);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
    // Loading a student relists the grid for that student's period; unlike the date handler, this
    // callback is not wrapped in guarded.
    student->loaded = [this] { reload(); };
    connect(dateBox, &QDateEdit::dateChanged, this, [this] { guarded(this, [this] { reload(); }); });
}

void PermitBoard::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        startOver();
    }
}

void PermitBoard::startOver() {
    guarded(this, [this] {
        discipline::clearRequest({student, dateBox, lengthBox, reasonBox}, discipline::now(m_modul.Connection).date());
        student->clear();
        // Focus goes to the barcode box so the next student can be scanned at once.
        student->barcodeBox->setFocus();
        reload();
    });
}

void PermitBoard::reload() {
    // The leave-out board lists the day's requests; the home-leave board every permit of the day.
    db::RunQueryDate(requests, m_modul.Connection,
                     QStringLiteral("select * from ") + m_family.pending +
                         (m_family.homeLeave ? QStringLiteral(" where kodeperiode=:p and tgl=:tgl1 order by kode")
                                             : QStringLiteral(" where not isguru and kodeperiode=:p and tgl=:tgl1 "
                                                              "order by kode")),
                     dateBox->value(), {{QStringLiteral("p"), student->period()}});
}

// The reload runs only when postRequest reports success, so a refused form keeps its input.
void PermitBoard::post() {
    guarded(this, [this] {
        if (discipline::postRequest(this, m_modul.Connection, m_family, {student, dateBox, lengthBox, reasonBox},
                                    m_session.kodeuserlogin, false))
            reload();
    });
}

// Unlike takeBack on the teacher's desk, withdraw's result is not checked, so no warning appears;
// the grid is reloaded in either case.
void PermitBoard::withdraw() {
    const int row = grid->currentRow();
    if (row < 0 || !Dialogs::instance().confirm(this, QStringLiteral("Anda Ingin Membatalkan?")))
        return;
    const permits::Listed permit = discipline::listedAt(grid, row);
    guarded(this, [&] {
        permits::withdraw(m_modul.Connection, m_family, permit);
        reload();
    });
}

// The subclasses only choose the family.
Tfizinkeluarzempa::Tfizinkeluarzempa(Tfmodul& modul, Session& session, QWidget* parent)
    : PermitBoard(modul, session, permits::Family::leaveOut(), parent) {}

Tfiziinpulangzempa::Tfiziinpulangzempa(Tfmodul& modul, Session& session, QWidget* parent)
    : PermitBoard(modul, session, permits::Family::homeLeaveFamily(), parent) {}
