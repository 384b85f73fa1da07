/*
 * Two read-only violation reports that share a column layout and a button row: one covers a date
 * range, the other a single student. Each fills its model from qrlaporanpelanggaran, ordered by
 * date, then incident number (ke), then line code. Print builds its report from whatever that
 * model holds at the time, so it reflects the last listing and not filter inputs changed since.
 */
#include "admin/discipline/tflaporanpelanggaran.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/discipline/disciplinereports.h"
#include "admin/discipline/disciplinerules.h"
#include "admin/discipline/studentpanel.h"
#include "admin/discipline/windowparts.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/inputboxes.h"
#include "common/report/reportbutton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both dialogs use these columns, so their grids show the same fields in the same order.
QList<GridColumn> reportColumns() {
    return {GridColumn::date(QStringLiteral("Tanggal"), QStringLiteral("tgl"), 85),
            GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 85),
            GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 180),
            GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 110),
            GridColumn::text(QStringLiteral("Pelanggaran"), QStringLiteral("pelanggaran"), 200),
            GridColumn::number(QStringLiteral("Point"), QStringLiteral("point"), 60),
            GridColumn::text(QStringLiteral("Hukuman"), QStringLiteral("hukuman"), 200),
            GridColumn::text(QStringLiteral("Petugas"), QStringLiteral("petugas"), 120)};
}

// "Tampilkan", "Print", "Keluar".
ButtonPanel* reportButtons(QWidget* parent, QPushButton*& show, QPushButton*& print, QPushButton*& exit) {
    // Besides returning the panel, this fills the caller's three button pointers through the
    // references, so they are set before the caller connects them.
    auto* buttons = new ButtonPanel(parent);
    show = buttons->addButton(QStringLiteral("btntampil"), QStringLiteral("Tampilkan"));
    print = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    buttons->addStretch();
    exit = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    return buttons;
}

} // namespace

Tflaporanpelanggaran::Tflaporanpelanggaran(Tfmodul& modul, QWidget* parent)
    : QDialog(parent), fromBox(new DateBox(this)), toBox(new DateBox(this)), grid(new DataGrid(this)), m_modul(modul) {
    fromBox->setObjectName(QStringLiteral("tgl1"));
    toBox->setObjectName(QStringLiteral("tgl2"));
    lines.setObjectName(QStringLiteral("adoview"));
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setColumns(reportColumns());
    grid->setModel(&lines);
    auto* dates = new FormRows(this);
    // The from and to boxes share one row, separated by "S/D".
    dates->add(QStringLiteral("Tanggal :"), QList<QWidget*>{fromBox, new QLabel(QStringLiteral("S/D"), this), toBox});
    ButtonPanel* buttons = reportButtons(this, showButton, printButton, exitButton);
    QVBoxLayout* body = discipline::frameWindow(
        this, QStringLiteral("flaporanpelanggaran"), QStringLiteral("Laporan Pelanggaran"),
        QStringLiteral("Laporan Pelanggaran"), QStringLiteral("Digunakan Untuk Melihat Laporan Pelanggaran"));
    body->addWidget(dates);
    body->addWidget(grid, 1);
    layout()->addWidget(buttons);
    resize(1040, 600);
    // Nothing is listed until Tampilkan is pressed; showEvent only sets the dates.
    connect(showButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { showLines(); }); });
    connect(printButton, &QPushButton::clicked, this, &Tflaporanpelanggaran::print);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
}

void Tflaporanpelanggaran::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dates are set to today only on the first show, so reopening the dialog keeps the range
    // last used.
    if (m_started)
        return;
    m_started = true;
    guarded(this, [this] {
        // Today comes from discipline::now on the connection, not from the local clock.
        const QDate today = discipline::now(m_modul.Connection).date();
        fromBox->setValue(today);
        toBox->setValue(today);
    });
}

void Tflaporanpelanggaran::showLines() {
    // Both bounds are inclusive: with from and to on the same date, that single day is listed.
    db::RunQueryDates(lines, m_modul.Connection,
                      QStringLiteral("select * from public.qrlaporanpelanggaran where tgl>=:tgl1 and tgl<=:tgl2 "
                                     "order by tgl, ke, kodedtransaksi"),
                      fromBox->value(), toBox->value());
}

void Tflaporanpelanggaran::print() {
    // The first lambda reports whether the model has rows; the last builds the report from the
    // school identity and the lines in the model now.
    report::runPrintJob(this, report::PrintJob{{},
                                               [this] { return lines.rowCount() > 0; },
                                               QString(),
                                               false,
                                               [this] {
                                                   return reports::laporanPelanggaran(
                                                       reports::schoolIdentity(m_modul.Connection),
                                                       reports::violationLines(lines));
                                               }});
}

Tflaporanpelanggaransiswa::Tflaporanpelanggaransiswa(Tfmodul& modul, Session& session, QWidget* parent)
    : QDialog(parent), grid(new DataGrid(this)), m_modul(modul) {
    student =
        new StudentPanel(modul.Connection, session.kodethnpelajaranlogin, PickerKind::LaporanPelanggaranPerSiswa, this);
    lines.setObjectName(QStringLiteral("adoview"));
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setColumns(reportColumns());
    grid->setModel(&lines);
    ButtonPanel* buttons = reportButtons(this, showButton, printButton, exitButton);
    QVBoxLayout* body = discipline::frameWindow(
        this, QStringLiteral("flaporanpelanggaransiswa"), QStringLiteral("Laporan Pelanggaran Per Siswa"),
        QStringLiteral("Laporan Pelanggaran Per Siswa"),
        QStringLiteral("Digunakan Untuk Melihat Laporan Pelanggaran Per Siswa"));
    body->addWidget(student);
    body->addWidget(grid, 1);
    layout()->addWidget(buttons);
    resize(1040, 640);
    // Loading a student lists that student's violations at once, without Tampilkan.
    student->loaded = [this] { showLines(); };
    connect(showButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { showLines(); }); });
    connect(printButton, &QPushButton::clicked, this, &Tflaporanpelanggaransiswa::print);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
}

void Tflaporanpelanggaransiswa::showLines() {
    // Only the panel's period filters the rows, so violations of every date are listed.
    db::RunQuery(lines, m_modul.Connection,
                 QStringLiteral("select * from public.qrlaporanpelanggaran where kodeperiode=:p order by tgl, ke, "
                                "kodedtransaksi"),
                 {{QStringLiteral("p"), student->period()}});
}

void Tflaporanpelanggaransiswa::print() {
    report::runPrintJob(this, report::PrintJob{{},
                                               [this] { return lines.rowCount() > 0; },
                                               QString(),
                                               false,
                                               [this] {
                                                   // The student's number, name and class are read from
                                                   // the panel's boxes at print time.
                                                   return reports::laporanPelanggaranSiswa(
                                                       reports::schoolIdentity(m_modul.Connection),
                                                       {student->noindukBox->text(), student->nameBox->text(),
                                                        student->classBox->text()},
                                                       reports::violationLines(lines));
                                               }});
}
