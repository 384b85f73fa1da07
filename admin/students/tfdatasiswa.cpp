/*
 * Student list window built on StudentList. It adds a class filter and three print buttons, each a
 * ReportButton over its own PrintJob. The list job prints the school header with students(). The
 * label job needs nothing loaded and prints barcodes of students(). The register-page job reads
 * the selected student's tsiswa row again, plus the school header. Shared pointers let each job's
 * load and build lambdas hand their results to one another. filterByClass either goes back to the
 * whole list or shows one class.
 */
#include "admin/students/tfdatasiswa.h"
#include "admin/core/tfmodul.h"
#include "admin/reports/schoolidentity.h"
#include "admin/reports/studentreports.h"
#include "common/buttonpanel.h"
#include "common/classfilter.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/report/reportbutton.h"
#include "database/queries.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace datasiswa {

StudentListConfig config() {
    StudentListConfig c;
    c.objectName = QStringLiteral("fdatasiswa");
    c.heading = QStringLiteral("Daftar Siswa");
    c.line = QStringLiteral("Digunakan Untuk Melihat Daftar Siswa");
    c.searchLabel = QStringLiteral("No. Induk/ Nama Siswa/Alamat/Daerah Asal/Konsulat/Orang Tua :");
    c.columns = {
        GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 80),
        GridColumn::text(QStringLiteral("NISN"), QStringLiteral("nisn"), 90),
        GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 180),
        GridColumn::text(QStringLiteral("Tmpt Lahir"), QStringLiteral("tmp_lhr"), 85),
        GridColumn::text(QStringLiteral("Tanggal Lahir"), QStringLiteral("tgl_lahir"), 90),
        GridColumn::text(QStringLiteral("Alamat"), QStringLiteral("alamat"), 200),
        GridColumn::text(QStringLiteral("Jenis Kelamin"), QStringLiteral("jeniskel"), 85).align(Qt::AlignCenter),
        GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 105),
        GridColumn::text(QStringLiteral("Kamar"), QStringLiteral("kamar"), 80),
        GridColumn::text(QStringLiteral("Nama Wali"), QStringLiteral("wali"), 140),
        GridColumn::text(QStringLiteral("No. HP Wali"), QStringLiteral("nohpwali"), 105)};
    c.size = QSize(1240, 620);
    return c;
}

const QString kNothing = QStringLiteral("Data Siswa Tidak Ada");

} // namespace datasiswa

Tfdatasiswa::Tfdatasiswa(Tfmodul& modul, Session& session, QWidget* parent)
    : StudentList(modul, session, datasiswa::config(), parent) {
    filterButton = buttons->addButton(QStringLiteral("btnfilter"), QStringLiteral("Filter"));
    printListButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    printLabelsButton = buttons->addButton(QStringLiteral("btnprintbarcode"), QStringLiteral("Print Barcode"));
    printRegisterButton = buttons->addButton(QStringLiteral("btnprintbukuinduk"), QStringLiteral("Print Buku Induk"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    connect(filterButton, &QPushButton::clicked, this, &Tfdatasiswa::filterByClass);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // What a print reads beyond the list itself; shared by the three jobs of one press.
    auto school = std::make_shared<report::SchoolHeader>();
    // Filled by the register job's load and read by its hasData and build.
    auto student = std::make_shared<QSqlRecord>();
    const auto readSchool = [this, school] { *school = reports::schoolIdentity(this->modul().Connection); };
    const auto hasRows = [this] { return grid->rowCount() > 0; };

    report::PrintJob list;
    list.load = readSchool;
    list.hasData = hasRows;
    list.emptyMessage = datasiswa::kNothing;
    // students() is read at build time, so the report shows the list as it is when the button is
    // pressed.
    list.build = [this, school] { return reports::daftarSiswa(*school, students()); };
    printList = new report::ReportButton(printListButton, list);

    report::PrintJob labels;
    labels.hasData = hasRows;
    labels.emptyMessage = datasiswa::kNothing;
    // The labels job has no load step, so it never reads the school identity.
    labels.build = [this] { return reports::barcodeSiswa(students()); };
    printLabels = new report::ReportButton(printLabelsButton, labels);

    // The register page is read afresh from the student's row, so it shows what is stored now.
    report::PrintJob page;
    page.load = [this, readSchool, student] {
        *student = QSqlRecord();
        const QVariant kodesiswa = currentStudent().value(QStringLiteral("kodesiswa"));
        // With no row selected the key is null, hasData fails and kNothing is shown.
        if (kodesiswa.isNull())
            return;
        const auto rows =
            db::queryRows(this->modul().Connection, QStringLiteral("select * from tsiswa where kode=:k and kode<>0"),
                          {{QStringLiteral("k"), kodesiswa}});
        // If the row was deleted meanwhile, the record stays empty and the same message appears.
        if (rows.isEmpty())
            return;
        *student = rows.first();
        // The school identity is read only once a student has been found.
        readSchool();
    };
    page.hasData = [student] { return !student->isEmpty(); };
    page.emptyMessage = datasiswa::kNothing;
    // The page is dated with today's date.
    page.build = [school, student] { return reports::bukuIndukSiswa(*school, *student, QDate::currentDate()); };
    printRegister = new report::ReportButton(printRegisterButton, page);
}

void Tfdatasiswa::filterByClass() {
    // The unique_ptr destroys the dialog when this function returns, whether the dialog was
    // accepted or not.
    std::unique_ptr<ClassFilterDialog> filter(
        makeClassFilter(ClassFilterKind::DataSiswa, modul().Connection, modul().adoskelas, this));
    if (openModal(*filter) != QDialog::Accepted)
        return;
    const QString skelas = filter->text().trimmed();
    // No class chosen: the whole year again rather than an empty list.
    if (skelas.isEmpty()) {
        searchBox->clear();
        search();
        return;
    }
    // Only the chosen class's students are listed.
    showClass(skelas);
}
