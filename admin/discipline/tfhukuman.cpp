/*
 * Handles punishments for late returns from a permit family. LateReturns lists the family's exits
 * that meet the late-return condition, newest return first, and activating a row opens a
 * PunishmentEntry for that row's enrolment period. The entry shows the student through a
 * StudentPanel with scanning hidden, proposes the next violation number for today and posts a
 * violation through discipline::recordViolation. Both dialogs load their data on first show only.
 * The subclasses pick the family, and LateReturns opens the entry subclass of its own family.
 */
#include "admin/discipline/tfhukuman.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/discipline/disciplinerules.h"
#include "admin/discipline/studentpanel.h"
#include "admin/discipline/violations.h"
#include "admin/discipline/windowparts.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/inputboxes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Shared by the list and the entry, so both windows of a family carry the same subtitle.
QString lateSubtitle(const permits::Family& family) {
    return QStringLiteral("Digunakan Untuk Memberi Hukuman Santri Terlambat Izin %1").arg(family.kind);
}
} // namespace

LateReturns::LateReturns(Tfmodul& modul, Session& session, const permits::Family& family, QWidget* parent)
    : QDialog(parent), grid(new DataGrid(this)), m_modul(modul), m_session(session), m_family(family) {
    late.setObjectName(QStringLiteral("adoview"));
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setColumns(discipline::exitColumns(family));
    grid->setModel(&late);
    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    exitButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    QVBoxLayout* body = discipline::frameWindow(
        this, family.homeLeave ? QStringLiteral("fhukumanizinpulang") : QStringLiteral("fhukumanizinkeluar"),
        QStringLiteral("Hukuman"), QStringLiteral("Hukuman"), lateSubtitle(family));
    body->addWidget(grid, 1);
    layout()->addWidget(buttons);
    resize(940, 560);
    connect(grid, &DataGrid::activated, this, &LateReturns::punish);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
}

void LateReturns::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        guarded(this, [this] { reload(); });
    }
}

void LateReturns::reload() {
    // No name filter or iskembali test is added; lateReturnCondition is the whole where clause.
    db::RunQuery(late, m_modul.Connection,
                 discipline::exitSelect(m_family, m_family.exitView) + QStringLiteral(" where ") +
                     discipline::lateReturnCondition() + QStringLiteral(" order by tgl_kembali desc, kode desc"));
}

void LateReturns::punish(int row) {
    const qint64 period = grid->value(row, QStringLiteral("kodeperiode")).toLongLong();
    // A row without kodeperiode converts to 0, leaving no student to punish.
    if (period == 0)
        return;
    std::unique_ptr<PunishmentEntry> entry;
    // The entry subclass follows this window's family, so its window name and subtitle match.
    if (m_family.homeLeave)
        entry = std::make_unique<Tfinputhukumanizinpulang>(m_modul, m_session, period, this);
    else
        entry = std::make_unique<Tfinputhukumanizinkeluar>(m_modul, m_session, period, this);
    // The entry is owned here and destroyed when punish returns.
    openModal(*entry);
}

PunishmentEntry::PunishmentEntry(Tfmodul& modul, Session& session, const permits::Family& family, qint64 period,
                                 QWidget* parent)
    : QDialog(parent),
      student(new StudentPanel(modul.Connection, session.kodethnpelajaranlogin, PickerKind::PelanggaranUstadz, this)),
      dateBox(new DateBox(this)), numberBox(new SpinBox(1, 999999, this)), typeBox(new QComboBox(this)),
      pointBox(readOnlyBox(QStringLiteral("point"), this)),
      incidentBox(discipline::memoBox(QStringLiteral("masalah"), this)),
      adviceBox(discipline::memoBox(QStringLiteral("solusi"), this)),
      punishmentBox(discipline::memoBox(QStringLiteral("hukuman"), this)), m_modul(modul), m_session(session),
      m_period(period) {
    // The student comes from the late return; there is nothing to scan or pick.
    student->barcodeBox->hide();
    student->pickerButton->hide();
    // The label is hidden too, so no caption is left beside the hidden code box.
    student->rows->label(QStringLiteral("Barcode :"))->hide();
    dateBox->setObjectName(QStringLiteral("tgl"));
    numberBox->setObjectName(QStringLiteral("ke"));
    typeBox->setObjectName(QStringLiteral("cxLookupComboBox1"));
    types.setObjectName(QStringLiteral("adopoint"));
    typeBox->setModel(&types);
    // The entry's own fields go into the panel's FormRows below the student's rows, so they are
    // laid out in the same form.
    student->rows->add(QStringLiteral("Tanggal :"), dateBox);
    student->rows->add(QStringLiteral("Ke :"), numberBox);
    student->rows->add(QStringLiteral("Pelanggaran Siswa :"), typeBox);
    student->rows->add(QStringLiteral("Point :"), pointBox);
    student->rows->add(QStringLiteral("Peristiwa :"), incidentBox);
    student->rows->add(QStringLiteral("Saran :"), adviceBox);
    student->rows->add(QStringLiteral("Hukuman :"), punishmentBox);

    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    postButton = buttons->addButton(QStringLiteral("btnpost"), QStringLiteral("Post"));
    cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    QVBoxLayout* body = discipline::frameWindow(
        this, family.homeLeave ? QStringLiteral("finputhukumanizinpulang") : QStringLiteral("finputhukumanizinkeluar"),
        QStringLiteral("Hukuman"), QStringLiteral("Hukuman"), lateSubtitle(family));
    body->addWidget(student);
    body->addStretch(1);
    layout()->addWidget(buttons);
    resize(720, 560);

    // Choosing a type refreshes its point value.
    connect(typeBox, &QComboBox::currentIndexChanged, this, &PunishmentEntry::showPoints);
    connect(postButton, &QPushButton::clicked, this, &PunishmentEntry::post);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void PunishmentEntry::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    guarded(this, [this] {
        // The database clock, not the local one, sets the default date and the day used for the
        // proposed number.
        const QDate today = discipline::now(m_modul.Connection).date();
        dateBox->setValue(today);
        student->loadPeriod(m_period);
        // The empty placeholder first: no type is chosen until the user picks one.
        db::RunQuery(types, m_modul.Connection,
                     QStringLiteral("select pelanggaran, kode, point from public.tpointpelanggaran order by kode"));
        // Setting an index that is already current emits no currentIndexChanged, so showPoints is
        // called directly below.
        typeBox->setCurrentIndex(0);
        showPoints();
        // post compares the chosen number with this proposal to decide newIncident.
        m_proposed = violations::nextNumber(m_modul.Connection, today);
        // The blocker keeps this programmatic value from emitting valueChanged, and it ends with
        // the lambda.
        const QSignalBlocker block(numberBox);
        numberBox->setValue(int(m_proposed));
    });
    // These run on every show, so reopening the dialog starts with an empty punishment text.
    punishmentBox->clear();
    punishmentBox->setFocus();
}

void PunishmentEntry::showPoints() {
    // Index -1 means no item and gives an empty point box.
    const int row = typeBox->currentIndex();
    pointBox->setText(row < 0 ? QString() : types.record(row).value(QStringLiteral("point")).toString());
}

void PunishmentEntry::post() {
    const int row = typeBox->currentIndex();
    // An empty type name counts as no choice, the same as no row.
    if (row < 0 || typeBox->currentText().trimmed().isEmpty()) {
        typeBox->setFocus();
        return;
    }
    if (punishmentBox->toPlainText().trimmed().isEmpty()) {
        punishmentBox->setFocus();
        return;
    }
    guarded(this, [&] {
        violations::Violation v;
        v.date = dateBox->value();
        v.number = numberBox->value();
        v.period = m_period;
        v.type = types.record(row).value(QStringLiteral("kode")).toLongLong();
        v.incident = incidentBox->toPlainText();
        v.advice = adviceBox->toPlainText();
        v.punishment = punishmentBox->toPlainText();
        v.user = m_session.kodeuserlogin;
        // For example, with 7 proposed, posting 7 is a new incident; posting 5 instead is not, and
        // neither is posting 7 again after a successful post, because m_proposed is then 0.
        v.newIncident = m_proposed != 0 && v.number == m_proposed;
        if (!discipline::recordViolation(this, m_modul.Connection, v))
            return;
        m_proposed = 0;
        // The number box keeps the posted number, so a further punishment posts under it with
        // newIncident false.
        numberBox->setValue(int(v.number));
        punishmentBox->clear();
    });
}

// The subclasses fix only the family.
Tfhukumanizinkeluar::Tfhukumanizinkeluar(Tfmodul& modul, Session& session, QWidget* parent)
    : LateReturns(modul, session, permits::Family::leaveOut(), parent) {}

Tfhukumanizinpulang::Tfhukumanizinpulang(Tfmodul& modul, Session& session, QWidget* parent)
    : LateReturns(modul, session, permits::Family::homeLeaveFamily(), parent) {}

Tfinputhukumanizinkeluar::Tfinputhukumanizinkeluar(Tfmodul& modul, Session& session, qint64 period, QWidget* parent)
    : PunishmentEntry(modul, session, permits::Family::leaveOut(), period, parent) {}

Tfinputhukumanizinpulang::Tfinputhukumanizinpulang(Tfmodul& modul, Session& session, qint64 period, QWidget* parent)
    : PunishmentEntry(modul, session, permits::Family::homeLeaveFamily(), period, parent) {}
