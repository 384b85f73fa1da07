/*
 * Holds two teacher windows. Tfdaftarguru is a SearchList built from the teacherList config, with
 * added Print and Keluar buttons. Its print job reads the school identity when it loads and builds
 * "DAFTAR GURU" from the list's model when it builds. Tfimportdataguru is an ImportWindow with the
 * staff import config and grid columns, and it records the login user and workstation from the
 * session.
 */
#include "admin/students/tfdaftarguru.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/reports/schoolidentity.h"
#include "admin/reports/staffreports.h"
#include "admin/students/staff.h"
#include "admin/students/tfinputguru.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/report/reportbutton.h"

#include <QPushButton>
#include <memory>

Tfdaftarguru::Tfdaftarguru(db::Database& database, QWidget* parent)
    : SearchList(database,
                 teacherList(QStringLiteral("fdaftarguru"), QStringLiteral("Daftar Guru"),
                             QStringLiteral("Digunakan Untuk Melihat Daftar Guru")),
                 parent) {
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // The load and build lambdas share one header through this pointer: load fills it and build
    // reads it.
    auto school = std::make_shared<report::SchoolHeader>();
    report::PrintJob list;
    list.load = [this, school] { *school = reports::schoolIdentity(this->database()); };
    // hasData is false when the grid is empty, and emptyMessage is the text for that case.
    list.hasData = [this] { return grid->rowCount() > 0; };
    list.emptyMessage = QStringLiteral("Data Guru Tidak Ada");
    list.build = [this, school] {
        QList<QSqlRecord> teachers;
        // The report takes every record of the rows model, in the model's order.
        for (int row = 0; row < rows.rowCount(); ++row)
            teachers << rows.record(row);
        return reports::daftarGuru(*school, teachers);
    };
    print = new report::ReportButton(printButton, list);
}

namespace {
importing::WindowConfig teacherImport() {
    importing::WindowConfig w;
    w.objectName = QStringLiteral("fimportdataguru");
    w.heading = QStringLiteral("Import Data Guru");
    w.line = QStringLiteral("Digunakan Untuk Memasukkan Data Guru Dari File Excel");
    w.columns = {GridColumn::text(QStringLiteral("Barcode"), QStringLiteral("barcode"), 90),
                 GridColumn::text(QStringLiteral("NIP"), QStringLiteral("nip"), 150),
                 GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 200),
                 GridColumn::text(QStringLiteral("Alamat"), QStringLiteral("alamat"), 220),
                 GridColumn::text(QStringLiteral("No. HP"), QStringLiteral("nohp"), 110)};
    w.import = staff::importConfig();
    // Staged rows are kept, not cleared, each time the window opens.
    w.clearOnOpen = false;
    return w;
}
} // namespace

Tfimportdataguru::Tfimportdataguru(Tfmodul& modul, Session& session, QWidget* parent)
    : ImportWindow(modul.Connection, {session.kodeuserlogin, session.workstation}, teacherImport(), parent) {}
