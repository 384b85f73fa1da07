/*
 * Provides two attendance print windows: a daily sheet for one class on one date, and a monthly
 * recap for one class. Both windows share the layout helper, the class lookup and the class-chosen
 * check. Showing a window resets its date, or its month and year, to today and rereads the class
 * list. Print first checks that a class is chosen, then hands runPrintJob a job whose load fills
 * m_rows from a query view, whose hasData tests for rows and whose build turns those rows, with
 * the school identity, into the report.
 */
#include "admin/academics/tfcetakabsensi.h"
#include "admin/academics/texts.h"

#include "admin/academics/academicreports.h"
#include "admin/academics/attendance.h"
#include "admin/core/tfmodul.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "common/report/reportbutton.h"
#include "database/queries.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using academics::s;

// Heading, the form rows, "Print" and "Keluar": the furniture of both print windows.
QVBoxLayout* printWindow(QDialog* w, const QString& caption, const QString& line, FormRows* form,
                         QPushButton*& printButton, QPushButton*& closeButton) {
    w->setWindowTitle(caption);
    auto* buttons = new ButtonPanel(w);
    buttons->addStretch();
    printButton = buttons->addButton(s("btnprint"), s("Print"));
    closeButton = buttons->addButton(s("btnkeluar"), s("Keluar"));
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(caption, line, w));
    layout->addWidget(form);
    layout->addStretch();
    layout->addWidget(buttons);
    // Keluar closes the dialog by rejecting it; Print is left for each window to connect.
    QObject::connect(closeButton, &QPushButton::clicked, w, &QDialog::reject);
    w->resize(480, 260);
    return layout;
}

LookupBox* classLookup(Tfmodul& modul, QWidget* parent) {
    auto* box = new LookupBox(parent);
    box->setObjectName(s("cxLookupComboBox1"));
    box->setMinimumWidth(220);
    // The box binds to modul.adoskelas with kode as the value and skelas as the shown text; both
    // print queries filter by that text, not by kode.
    box->bind(&modul.adoskelas, s("kode"), s("skelas"));
    return box;
}

void readClasses(QWidget* w, Tfmodul& modul) {
    // Runs on every show, so classes added since the window was last shown are offered.
    guarded(w, [&] { modul.adoskelas.requery(modul.Connection, s("select * from qrkelas order by kode")); });
}

// A class must be chosen before anything is read.
bool classChosen(QWidget* w, LookupBox* box) {
    // Text made only of whitespace counts as no class chosen.
    if (!box->text().trimmed().isEmpty())
        return true;
    Dialogs::instance().warning(w, s("Pilih Dahulu Kelas"));
    box->setFocus();
    return false;
}

// Both windows show this message when their query returns no rows.
const QString kNothing = s("Data Absensi Tidak Ada");

} // namespace

Tfcetakabsensihariansiswa::Tfcetakabsensihariansiswa(Tfmodul& modul, QWidget* parent)
    : QDialog(parent), dateBox(new DateBox(QDate::currentDate(), this)), classBox(classLookup(modul, this)),
      m_modul(modul) {
    setObjectName(s("fcetakabsensihariansiswa"));
    dateBox->setObjectName(s("cxDateEdit1"));
    auto* form = new FormRows(this);
    form->add(s("Tanggal :"), dateBox);
    form->add(s("Kelas :"), classBox);
    printWindow(this, s("Cetak Absensi Harian"), s("Digunakan Untuk Mencetak Absensi Harian Siswa"), form, printButton,
                closeButton);
    connect(printButton, &QPushButton::clicked, this, &Tfcetakabsensihariansiswa::print);
}

void Tfcetakabsensihariansiswa::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each show resets the date to today, whatever date was chosen before.
    dateBox->setDate(QDate::currentDate());
    readClasses(this, m_modul);
}

void Tfcetakabsensihariansiswa::print() {
    if (!classChosen(this, classBox))
        return;
    report::PrintJob job;
    // load fills m_rows and build reads the same rows, so build depends on load having run first.
    // The query filters by the class's shown text and the chosen date.
    job.load = [this] {
        m_rows = db::queryRows(m_modul.Connection,
                               s("select * from qrabsensisiswa where skelas=:k and tgl=:tgl order by noinduk"),
                               {{s("k"), classBox->text()}, {s("tgl"), dateBox->date()}});
    };
    job.hasData = [this] { return !m_rows.isEmpty(); };
    job.emptyMessage = kNothing;
    job.build = [this] {
        return academics::absensiHarian(reports::schoolIdentity(m_modul.Connection), dateBox->date(), m_rows);
    };
    report::runPrintJob(this, job);
}

Tfcetakabsensirekapsiswa::Tfcetakabsensirekapsiswa(Tfmodul& modul, QWidget* parent)
    : QDialog(parent), classBox(classLookup(modul, this)), monthBox(new QComboBox(this)), yearBox(new QSpinBox(this)),
      m_modul(modul) {
    setObjectName(s("fcetakabsensirekapsiswa"));
    monthBox->setObjectName(s("cxComboBox1"));
    yearBox->setObjectName(s("cxSpinEdit1"));
    monthBox->addItems(attendance::monthNames());
    yearBox->setRange(2000, 2100);
    // Turning the separator off shows the year as plain digits, with no thousands separator.
    yearBox->setGroupSeparatorShown(false);
    auto* form = new FormRows(this);
    form->add(s("Kelas :"), classBox);
    form->add(s("Periode Bulan"), {monthBox, yearBox});
    printWindow(this, s("Cetak Absensi Rekap Siswa"), s("Digunakan Untuk Mencetak Absensi Rekap Siswa"), form,
                printButton, closeButton);
    connect(printButton, &QPushButton::clicked, this, &Tfcetakabsensirekapsiswa::print);
    // A month later in the year than today is last year's: December chosen in January is last December.
    connect(monthBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QDate today = QDate::currentDate();
        // Index 0 is January. For example, in March, choosing index 4 gives month 5, which is
        // greater than 3, so the year is set to last year.
        yearBox->setValue(index + 1 > today.month() ? today.year() - 1 : today.year());
    });
}

void Tfcetakabsensirekapsiswa::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QDate today = QDate::currentDate();
    // Changing the index fires the handler above, which sets the year. The next line sets the year
    // again, which also covers the case where the index was already today's month and no signal
    // fired.
    monthBox->setCurrentIndex(today.month() - 1);
    yearBox->setValue(today.year());
    readClasses(this, m_modul);
}

QString Tfcetakabsensirekapsiswa::periode() const {
    // Month 1 to 12 and the year go into periodeOf, whose result is the value qrabsensirekapsiswa
    // is filtered by in print.
    return attendance::periodeOf(monthBox->currentIndex() + 1, yearBox->value());
}

void Tfcetakabsensirekapsiswa::print() {
    if (!classChosen(this, classBox))
        return;
    report::PrintJob job;
    // The recap rows are filtered by the class's shown text and the periode of the chosen month
    // and year, and listed by student number.
    job.load = [this] {
        m_rows = db::queryRows(m_modul.Connection,
                               s("select * from qrabsensirekapsiswa where skelas=:k and periode=:periode "
                                 "order by noinduk"),
                               {{s("k"), classBox->text()}, {s("periode"), periode()}});
    };
    job.hasData = [this] { return !m_rows.isEmpty(); };
    job.emptyMessage = kNothing;
    job.build = [this] {
        return academics::absensiRekap(reports::schoolIdentity(m_modul.Connection), periode(), m_rows);
    };
    report::runPrintJob(this, job);
}
