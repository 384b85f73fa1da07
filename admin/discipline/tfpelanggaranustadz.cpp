/*
 * Records a student's violations, grouped into numbered incidents per date, with a PointPicker
 * dialog for choosing the violation type from the points table. Each time a student loads, the
 * window proposes the next incident number and keeps it in m_proposed. Post marks a line as a new
 * incident only while the number box still holds that proposal. After a line is recorded the
 * proposal is cleared, so later lines join the same incident. The grid shows the lines that match
 * the panel's period, the number box and the date.
 */
#include "admin/discipline/tfpelanggaranustadz.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/discipline/disciplinereports.h"
#include "admin/discipline/disciplinerules.h"
#include "admin/discipline/studentpanel.h"
#include "admin/discipline/violations.h"
#include "admin/discipline/windowparts.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/inputboxes.h"
#include "common/pickflow.h"
#include "common/report/reportbutton.h"
#include "database/searchpattern.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// PickFlow ties the name box and the grid to the search and choose callbacks; flow->search runs
// once at the end so the list is filled when the dialog opens.
PointPicker::PointPicker(Tfmodul& modul, QWidget* parent)
    : QDialog(parent), nameBox(new QLineEdit(this)), searchButton(new QPushButton(this)), grid(new DataGrid(this)),
      m_modul(modul) {
    nameBox->setObjectName(QStringLiteral("cxTextEdit1"));
    searchButton->setObjectName(QStringLiteral("RzBitBtn2"));
    searchButton->setIcon(ButtonPanel::iconFor(QStringLiteral("Cari")));
    searchButton->setAutoDefault(false);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setColumns({GridColumn::text(QStringLiteral("Pelanggaran"), QStringLiteral("pelanggaran"), 320),
                      GridColumn::number(QStringLiteral("Point"), QStringLiteral("point"), 70)});
    grid->setModel(&types);
    auto* searchRow = new FormRows(this);
    searchRow->add(QStringLiteral("Pelanggaran :"), QList<QWidget*>{nameBox, searchButton});
    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    okButton = buttons->addButton(QStringLiteral("btnok"), QStringLiteral("Ok"));
    cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    QVBoxLayout* body = discipline::frameWindow(
        this, QStringLiteral("fdaftarpointpelanggaran"), QStringLiteral("Daftar Point"),
        QStringLiteral("Daftar Point Pelanggaran"), QStringLiteral("Digunakan Untuk Melihat Daftar Point Pelanggaran"));
    body->addWidget(searchRow);
    body->addWidget(grid, 1);
    layout()->addWidget(buttons);
    resize(520, 480);
    auto* flow = new PickFlow(
        nameBox, grid, [this] { guarded(this, [this] { search(); }); }, [this] { choose(); },
        QStringLiteral("Silahkan Pilih Pelanggaran Dahulu"));
    connect(searchButton, &QPushButton::clicked, flow, &PickFlow::search);
    connect(okButton, &QPushButton::clicked, flow, &PickFlow::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    flow->search();
}

void PointPicker::search() {
    // A blank name lists every type except kode 0; any other text goes through searchPattern and
    // is matched against upper(pelanggaran).
    if (nameBox->text().trimmed().isEmpty())
        db::RunQuery(types, m_modul.Connection,
                     QStringLiteral("select * from public.tpointpelanggaran where kode<>0 order by kode"));
    else
        db::RunQuery(types, m_modul.Connection,
                     QStringLiteral("select * from public.tpointpelanggaran where kode<>0 and upper(pelanggaran) "
                                    "like :l order by kode"),
                     {{QStringLiteral("l"), db::searchPattern(nameBox->text())}});
}

// With no row selected the dialog stays open; otherwise chosen holds the selected record and the
// dialog is accepted.
void PointPicker::choose() {
    if (grid->currentRow() < 0)
        return;
    chosen = grid->currentRecord();
    accept();
}

Tfpelanggaranustadz::Tfpelanggaranustadz(Tfmodul& modul, Session& session, QWidget* parent)
    : QDialog(parent),
      student(new StudentPanel(modul.Connection, session.kodethnpelajaranlogin, PickerKind::PelanggaranUstadz, this)),
      dateBox(new DateBox(this)), numberBox(new SpinBox(1, 999999, this)),
      typeBox(readOnlyBox(QStringLiteral("pelanggaran"), this)), pointBox(readOnlyBox(QStringLiteral("point"), this)),
      typeButton(new QPushButton(this)), incidentBox(discipline::memoBox(QStringLiteral("masalah"), this)),
      adviceBox(discipline::memoBox(QStringLiteral("solusi"), this)),
      punishmentBox(discipline::memoBox(QStringLiteral("hukuman"), this)), grid(new DataGrid(this)), m_modul(modul),
      m_session(session) {
    dateBox->setObjectName(QStringLiteral("tgl"));
    numberBox->setObjectName(QStringLiteral("ke"));
    typeButton->setObjectName(QStringLiteral("RzBitBtn3"));
    typeButton->setText(QStringLiteral("Daftar Point"));
    typeButton->setAutoDefault(false);
    lines.setObjectName(QStringLiteral("adoview"));
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setColumns({GridColumn::text(QStringLiteral("Pelanggaran"), QStringLiteral("pelanggaran"), 260),
                      GridColumn::number(QStringLiteral("Point"), QStringLiteral("point"), 70),
                      GridColumn::text(QStringLiteral("Hukuman"), QStringLiteral("hukuman"), 320)});
    grid->setModel(&lines);
    student->rows->add(QStringLiteral("Tanggal :"), dateBox);
    student->rows->add(QStringLiteral("Ke :"), numberBox);
    student->rows->add(QStringLiteral("Pelanggaran Siswa :"), typeBox);
    student->rows->add(QStringLiteral("Point :"), QList<QWidget*>{pointBox, typeButton});
    student->rows->add(QStringLiteral("Peristiwa :"), incidentBox);
    student->rows->add(QStringLiteral("Saran :"), adviceBox);
    student->rows->add(QStringLiteral("Hukuman :"), punishmentBox);

    auto* buttons = new ButtonPanel(this);
    newButton = buttons->addButton(QStringLiteral("btnbaru"), QStringLiteral("Baru"));
    cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    buttons->addStretch();
    postButton = buttons->addButton(QStringLiteral("btnpost"), QStringLiteral("Post"));
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    exitButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    QVBoxLayout* body = discipline::frameWindow(this, QStringLiteral("fpelanggaranustadz"),
                                                QStringLiteral("Pelanggaran"), QStringLiteral("Pelanggaran"),
                                                QStringLiteral("Digunakan Untuk Mencatat Pelanggaran Siswa"));
    body->addWidget(student);
    body->addWidget(grid, 1);
    layout()->addWidget(buttons);
    resize(860, 720);

    student->loaded = [this] { studentLoaded(); };
    connect(typeButton, &QPushButton::clicked, this, &Tfpelanggaranustadz::pickType);
    connect(newButton, &QPushButton::clicked, this, &Tfpelanggaranustadz::startOver);
    connect(postButton, &QPushButton::clicked, this, &Tfpelanggaranustadz::post);
    connect(cancelButton, &QPushButton::clicked, this, &Tfpelanggaranustadz::cancelLine);
    connect(printButton, &QPushButton::clicked, this, &Tfpelanggaranustadz::print);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
    const auto refresh = [this] { guarded(this, [this] { reload(); }); };
    connect(dateBox, &QDateEdit::dateChanged, this, refresh);
    // Any typed number other than the proposal clears m_proposed, so the next post joins that
    // existing incident. For example, with proposal 5 and the user typing 3, m_proposed becomes 0
    // and newIncident is false. Typing 5 again does not restore the proposal.
    connect(numberBox, &QSpinBox::valueChanged, this, [this, refresh](int typed) {
        if (typed != m_proposed)
            m_proposed = 0;
        refresh();
    });
}

void Tfpelanggaranustadz::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        startOver();
    }
}

void Tfpelanggaranustadz::startOver() {
    guarded(this, [this] {
        student->clear();
        incidentBox->clear();
        {
            // Signals are blocked while the date is set, so the date handler does not reload
            // before studentLoaded proposes a number and reloads once.
            const QSignalBlocker block(dateBox);
            dateBox->setValue(discipline::now(m_modul.Connection).date());
        }
        // The first type by kode that is not deleted becomes the default; if there is none, an
        // empty record blanks the type and point boxes.
        const auto types = db::queryRows(
            m_modul.Connection,
            QStringLiteral("select * from public.tpointpelanggaran where not isdelete order by kode limit 1"));
        showType(types.isEmpty() ? QSqlRecord() : types.first());
        studentLoaded();
    });
    // Focus goes to the barcode box so the next student can be scanned.
    student->barcodeBox->setFocus();
}

void Tfpelanggaranustadz::studentLoaded() {
    // Each student loaded starts a new incident unless the user types an existing number.
    const QSignalBlocker block(numberBox);
    // numberBox's signals stay blocked until this method returns, so the valueChanged handler
    // neither clears the fresh proposal nor reloads before the reload below. The proposal is
    // computed for the date in dateBox.
    m_proposed = violations::nextNumber(m_modul.Connection, dateBox->value());
    numberBox->setValue(int(m_proposed));
    reload();
}

void Tfpelanggaranustadz::reload() {
    // Lists the lines of one incident: the panel's period, the number in the box and the date.
    db::RunQueryDate(lines, m_modul.Connection,
                     QStringLiteral("select * from public.qrviewpelanggaran where kodeperiode=:p and ke=:ke and "
                                    "tgl=:tgl1 order by kodedtransaksi"),
                     dateBox->value(),
                     {{QStringLiteral("p"), student->period()}, {QStringLiteral("ke"), numberBox->value()}});
}

// The whole record is kept in m_type; for an empty record the point box is blanked.
void Tfpelanggaranustadz::showType(const QSqlRecord& type) {
    m_type = type;
    typeBox->setText(type.value(QStringLiteral("pelanggaran")).toString());
    pointBox->setText(type.isEmpty() ? QString() : type.value(QStringLiteral("point")).toString());
}

void Tfpelanggaranustadz::pickType() {
    PointPicker picker(m_modul, this);
    // The current type stays when the picker is cancelled or returns an empty record.
    if (openModal(picker) == QDialog::Accepted && !picker.chosen.isEmpty())
        showType(picker.chosen);
}

void Tfpelanggaranustadz::post() {
    // The checks run in order (student, punishment text, type); the first one missing gets the
    // focus and post stops without a message.
    if (!student->hasStudent()) {
        student->barcodeBox->setFocus();
        return;
    }
    if (punishmentBox->toPlainText().trimmed().isEmpty()) {
        punishmentBox->setFocus();
        return;
    }
    // Without any type (an empty list) nothing can be recorded: the user picks one first.
    if (currentType() == 0) {
        typeButton->setFocus();
        return;
    }
    guarded(this, [this] {
        violations::Violation v;
        v.date = dateBox->value();
        v.number = numberBox->value();
        v.period = student->period();
        v.type = currentType();
        v.incident = incidentBox->toPlainText();
        v.advice = adviceBox->toPlainText();
        v.punishment = punishmentBox->toPlainText();
        v.user = m_session.kodeuserlogin;
        // Example: with proposal 7 and the box at 7 this is true; with the box at 4, or with the
        // proposal already cleared to 0, it is false.
        v.newIncident = m_proposed != 0 && v.number == m_proposed;
        // When recordViolation returns false, the form is left as it was.
        if (!discipline::recordViolation(this, m_modul.Connection, v))
            return;
        // The student's further lines join the incident, under the number it got.
        m_proposed = 0;
        {
            const QSignalBlocker block(numberBox);
            // The box is set to v.number with its signals blocked, so m_proposed stays 0 and the
            // reload below runs only once.
            numberBox->setValue(int(v.number));
        }
        reload();
        // Only incident and advice are cleared; the punishment and the type stay for the student's
        // next line.
        incidentBox->clear();
        adviceBox->clear();
    });
}

void Tfpelanggaranustadz::cancelLine() {
    const int row = grid->currentRow();
    // Cancelling needs rows, a selected row and confirmation; the line code comes from the row's
    // kodedtransaksi column before the guarded call.
    if (lines.rowCount() == 0 || row < 0 ||
        !Dialogs::instance().confirm(this, QStringLiteral("Anda Ingin Membatalkan?")))
        return;
    const qint64 line = grid->value(row, QStringLiteral("kodedtransaksi")).toLongLong();
    guarded(this, [&] {
        violations::cancelLine(m_modul.Connection, line);
        reload();
    });
}

void Tfpelanggaranustadz::print() {
    // The student's details for the slip are read from the panel's boxes at print time, and its
    // lines are those of the incident now in the grid.
    report::runPrintJob(this, report::PrintJob{{},
                                               [this] { return lines.rowCount() > 0; },
                                               QString(),
                                               false,
                                               [this] {
                                                   return reports::buktiPelanggaran(
                                                       reports::schoolIdentity(m_modul.Connection),
                                                       {student->noindukBox->text(), student->nameBox->text(),
                                                        student->classBox->text()},
                                                       reports::violationLines(lines));
                                               }});
}
