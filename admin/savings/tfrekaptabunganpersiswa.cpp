/*
 * Dialog showing one student's savings lines and balance. A scan or the picker puts a code into
 * barcodeBox. loadStudent then looks up the student for the login school year, fills the identity
 * boxes and photo, and loads all of the student's lines and the all-time balance. View reloads
 * only the lines, limited to the period, for the student last loaded. The print takes the identity
 * boxes, the scope text and the rows shown.
 */
#include "admin/savings/tfrekaptabunganpersiswa.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/reports/schoolidentity.h"
#include "admin/savings/savingsledger.h"
#include "admin/savings/savingsreports.h"
#include "admin/savings/savingswindowparts.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/format.h"
#include "common/formrows.h"
#include "common/inputboxes.h"
#include "common/pictureframe.h"
#include "common/scanrow.h"
#include "common/studentpicker.h"
#include "database/queries.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {
// This base query is shared by the all-dates and the period loads; each appends its own date
// condition and ordering.
const QString kLines = QStringLiteral("select * from qrrekapitulasitabunganpersiswa where kodesiswa=:s");
} // namespace

Tfrekaptabunganpersiswa::Tfrekaptabunganpersiswa(Tfmodul& modul, Session& session, QWidget* parent)
    : QDialog(parent), barcodeBox(new QLineEdit(this)), pickerButton(new QPushButton(this)),
      photo(new PictureFrame(PictureFrame::Mode::Fit, this)), noindukBox(readOnlyBox(QStringLiteral("noinduk"), this)),
      nameBox(readOnlyBox(QStringLiteral("nama"), this)), classBox(readOnlyBox(QStringLiteral("skelas"), this)),
      fromBox(new DateBox(this)), toBox(new DateBox(this)), balanceBox(readOnlyBox(QStringLiteral("saldo"), this)),
      lineGrid(new DataGrid(this)), m_modul(modul), m_session(session) {
    setObjectName(QStringLiteral("frekaptabunganpersiswa"));
    setWindowTitle(QStringLiteral("Rekapitulasi Tabungan Per Siswa"));
    // Sets up the barcode box, picker button and photo frame as one scan row, with a 120 by 150
    // photo size.
    scanrow::setUp(barcodeBox, pickerButton, photo, QSize(120, 150));
    fromBox->setObjectName(QStringLiteral("tgl1"));
    toBox->setObjectName(QStringLiteral("tgl2"));
    balanceBox->setAlignment(Qt::AlignRight);
    lines.setObjectName(QStringLiteral("adoview"));
    lineGrid->setObjectName(QStringLiteral("cxGrid1"));
    lineGrid->setColumns({GridColumn::text(QStringLiteral("Keterangan"), QStringLiteral("ket"), 260),
                          GridColumn::text(QStringLiteral("Petugas"), QStringLiteral("petugas"), 180),
                          GridColumn::money(QStringLiteral("Debet"), QStringLiteral("debet"), 130).sum(),
                          GridColumn::money(QStringLiteral("Kredit"), QStringLiteral("kredit"), 130).sum()});
    lineGrid->setModel(&lines);

    auto* student = new FormRows(this);
    student->add(QStringLiteral("Barcode :"), QList<QWidget*>{barcodeBox, pickerButton});
    student->add(QStringLiteral("No. Induk :"), noindukBox);
    student->add(QStringLiteral("Nama :"), nameBox);
    student->add(QStringLiteral("Kelas :"), classBox);
    auto* period = new FormRows(this);
    period->add(QStringLiteral("Tanggal :"), QList<QWidget*>{fromBox, new QLabel(QStringLiteral("S/D"), this), toBox});
    period->add(QStringLiteral("Saldo :"), balanceBox);

    auto* buttons = new ButtonPanel(this);
    newButton = buttons->addButton(QStringLiteral("btnbaru"), QStringLiteral("Baru"));
    viewButton = buttons->addButton(QStringLiteral("btnview"), QStringLiteral("View"));
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    buttons->addStretch();
    exitButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    // Enter in barcodeBox already runs lookUpStudent through returnPressed. With auto-default off,
    // no button also becomes the default that Enter would press.
    for (QPushButton* b : {newButton, viewButton, printButton, exitButton})
        b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(6, 6, 6, 0);
    top->addWidget(student, 0, Qt::AlignTop);
    top->addWidget(photo, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addWidget(period, 0, Qt::AlignTop);
    top->addStretch(1);
    savingsui::layOut(this, QStringLiteral("Rekapitulasi Tabungan Per Siswa"),
                      QStringLiteral("Digunakan Untuk Melihat Rekapitulasi Tabungan Per Siswa"), top, lineGrid,
                      buttons);
    resize(1000, 640);

    // The identity comes from the boxes at print time; loadStudent keeps them in step with the
    // rows.
    savingsui::printRows(printButton, lines, [this](const QList<QSqlRecord>& rows) {
        return reports::rekapitulasiTabunganPerSiswa(reports::schoolIdentity(m_modul.Connection),
                                                     {noindukBox->text(), nameBox->text(), classBox->text()},
                                                     m_shownScope, rows);
    });
    connect(barcodeBox, &QLineEdit::returnPressed, this, &Tfrekaptabunganpersiswa::lookUpStudent);
    connect(pickerButton, &QPushButton::clicked, this, &Tfrekaptabunganpersiswa::openPicker);
    connect(newButton, &QPushButton::clicked, this, &Tfrekaptabunganpersiswa::startOver);
    connect(viewButton, &QPushButton::clicked, this, &Tfrekaptabunganpersiswa::viewPeriod);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
}

void Tfrekaptabunganpersiswa::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show resets the dialog; later shows keep the student and the period.
    if (m_started)
        return;
    m_started = true;
    startOver();
}

void Tfrekaptabunganpersiswa::startOver() {
    fromBox->setValue(QDate::currentDate());
    toBox->setValue(QDate::currentDate());
    barcodeBox->clear();
    // loadStudent runs with reportMissing false, so a blank code never raises the not-found
    // warning.
    guarded(this, [this] { loadStudent(false); });
    barcodeBox->setFocus();
}

void Tfrekaptabunganpersiswa::lookUpStudent() {
    // Whitespace-only codes count as empty and get the missing-code warning with no lookup.
    if (barcodeBox->text().trimmed().isEmpty()) {
        Dialogs::instance().warning(this, scanrow::kMissingCode);
        barcodeBox->setFocus();
        return;
    }
    guarded(this, [this] { loadStudent(true); });
    // Selecting the text lets the next scan replace the code instead of adding to it.
    barcodeBox->selectAll();
}

void Tfrekaptabunganpersiswa::openPicker() {
    std::unique_ptr<StudentPicker> picker(
        makeStudentPicker(PickerKind::RekapitulasiTabunganPerSiswa, m_modul.Connection, m_session.kodethnpelajaranlogin,
                          StudentPicker::intoBox(barcodeBox, [this] { loadStudent(false); }), this));
    openModal(*picker);
}

void Tfrekaptabunganpersiswa::loadStudent(bool reportMissing) {
    // m_student is replaced even when the lookup finds nothing, so View and the print follow this
    // lookup.
    m_student = savings::findStudent(m_modul.Connection, barcodeBox->text(), m_session.kodethnpelajaranlogin);
    // A field missing from the record reads as an empty string, which clears its box.
    const auto text = [&](const char* field) { return m_student.value(QLatin1String(field)).toString(); };
    noindukBox->setText(text("noinduk"));
    nameBox->setText(text("nama"));
    classBox->setText(text("skelas"));
    savingsui::showPhoto(photo, m_student);
    if (m_student.isEmpty() && reportMissing)
        Dialogs::instance().warning(this, scanrow::kNotFound);
    // With no student record the key reads as 0, because an invalid value converts to 0. The lines
    // and the balance are then queried for key 0.
    const qint64 kodesiswa = m_student.value(QStringLiteral("kodesiswa")).toLongLong();
    db::RunQuery(lines, m_modul.Connection, kLines + QStringLiteral(" order by tgl,kode"),
                 {{QStringLiteral("s"), kodesiswa}});
    // Every load shows all dates, so the scope resets to "Semua Tanggal" even if View had set a
    // period.
    m_shownScope = QStringLiteral("Semua Tanggal");
    // The balance is converted to double for formatting, and no period from View ever narrows it.
    balanceBox->setText(fmt::number(double(savings::balance(m_modul.Connection, kodesiswa))));
}

void Tfrekaptabunganpersiswa::viewPeriod() {
    // An empty code only moves the focus, with no warning, unlike lookUpStudent.
    if (barcodeBox->text().trimmed().isEmpty()) {
        barcodeBox->setFocus();
        return;
    }
    guarded(this, [this] {
        db::RunQueryDates(lines, m_modul.Connection,
                          kLines + QStringLiteral(" and tgl>=:tgl1 and tgl<=:tgl2 order by tgl,kode"), fromBox->value(),
                          toBox->value(),
                          {{QStringLiteral("s"), m_student.value(QStringLiteral("kodesiswa")).toLongLong()}});
        m_shownScope = fmt::period(fromBox->value(), toBox->value());
    });
}
