/*
 * Builds the log audit dialog: filter inputs for a date range, table, user and search text, a grid
 * over a SQL query model, and show, print and close buttons. Showing checks the date order, turns
 * the inputs into an audit::Filter, has audit::query build the statement and runs it into the
 * `entries` model that the grid displays. Printing reads the school header on load and refuses
 * while the model holds no rows. It builds the report from the filter the inputs now hold and a
 * copy of the rows the last refresh listed.
 */
#include "admin/audit/tflogaudit.h"
#include "admin/core/tfmodul.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "common/report/reportbutton.h"
#include "database/queries.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

Tflogaudit::Tflogaudit(Tfmodul& modul, QWidget* parent)
    : QDialog(parent), fromBox(new DateBox(QDate::currentDate(), this)), toBox(new DateBox(QDate::currentDate(), this)),
      tableBox(new QComboBox(this)), userBox(new QLineEdit(this)), textBox(new QLineEdit(this)),
      grid(new DataGrid(this)), m_modul(modul) {
    setObjectName(QStringLiteral("flogaudit"));
    setWindowTitle(QStringLiteral("Log Audit"));
    fromBox->setObjectName(QStringLiteral("dtpdari"));
    toBox->setObjectName(QStringLiteral("dtpsampai"));
    tableBox->setObjectName(QStringLiteral("cbtabel"));
    userBox->setObjectName(QStringLiteral("edpengguna"));
    textBox->setObjectName(QStringLiteral("edcari"));
    // The first entry carries an empty table name, which the filter treats as no table filter.
    tableBox->addItem(QStringLiteral("(Semua)"), QString());
    // Each audited table shows its caption but keeps its table name as item data, and filter()
    // reads that data rather than the shown text.
    for (const audit::AuditedTable& t : audit::auditedTables())
        tableBox->addItem(t.caption, t.table);

    grid->setObjectName(QStringLiteral("cxGrid1"));
    // The second argument of each column is a field name of the result set, so it must match a
    // column name that audit::query selects.
    grid->setColumns({GridColumn::text(QStringLiteral("Waktu"), QStringLiteral("jam"), 130),
                      GridColumn::text(QStringLiteral("Pengguna"), QStringLiteral("pengguna"), 90),
                      GridColumn::text(QStringLiteral("Workstation"), QStringLiteral("workstation"), 100),
                      GridColumn::text(QStringLiteral("Tabel"), QStringLiteral("tabel"), 110),
                      GridColumn::text(QStringLiteral("Aksi"), QStringLiteral("aksi"), 60),
                      GridColumn::text(QStringLiteral("Kode"), QStringLiteral("kunci"), 60).count(),
                      GridColumn::text(QStringLiteral("Sebelum"), QStringLiteral("sebelum"), 330),
                      GridColumn::text(QStringLiteral("Sesudah"), QStringLiteral("sesudah"), 330)});
    // The grid reads the member model directly, so each refresh that reruns the query into
    // `entries` updates what is shown.
    grid->setModel(&entries);

    // The two date boxes share one form row through a margin-free container widget.
    auto* dates = new QWidget(this);
    auto* datesLayout = new QHBoxLayout(dates);
    datesLayout->setContentsMargins(0, 0, 0, 0);
    datesLayout->addWidget(fromBox);
    datesLayout->addWidget(new QLabel(QStringLiteral("s/d"), dates));
    datesLayout->addWidget(toBox);
    datesLayout->addStretch();
    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("Tanggal :"), dates);
    rows->add(QStringLiteral("Tabel :"), tableBox);
    rows->add(QStringLiteral("Pengguna :"), userBox);
    rows->add(QStringLiteral("Cari :"), textBox);

    auto* buttons = new ButtonPanel(this);
    showButton = buttons->addButton(QStringLiteral("btntampil"), QStringLiteral("Tampilkan"));
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(QStringLiteral("Log Audit"),
                                       QStringLiteral("Digunakan Untuk Melihat Riwayat Perubahan Data"), this));
    layout->addWidget(rows);
    layout->addWidget(grid, 1);
    layout->addWidget(buttons);
    resize(1240, 620);

    // Show, Enter in the user box and Enter in the search box all run the same refresh; changing
    // the dates or the table only takes effect on the next refresh.
    connect(showButton, &QPushButton::clicked, this, &Tflogaudit::refresh);
    connect(userBox, &QLineEdit::returnPressed, this, &Tflogaudit::refresh);
    connect(textBox, &QLineEdit::returnPressed, this, &Tflogaudit::refresh);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // The header is shared between the load and build lambdas through a shared pointer, so build
    // uses what load read, and it outlives this constructor.
    auto school = std::make_shared<report::SchoolHeader>();
    report::PrintJob job;
    job.load = [this, school] { *school = reports::schoolIdentity(m_modul.Connection); };
    // Printing is refused with the empty message while the model holds no rows, for example before
    // the first refresh.
    job.hasData = [this] { return entries.rowCount() > 0; };
    job.emptyMessage = QStringLiteral("Data Log Audit Tidak Ada");
    job.build = [this, school] { return audit::logAudit(*school, filter(), listed()); };
    print = new report::ReportButton(printButton, job);
}

// The field order follows audit::Filter: from, to, table, user, text; the table comes from the
// combo's item data and is empty for the first entry.
audit::Filter Tflogaudit::filter() const {
    return {fromBox->date(), toBox->date(), tableBox->currentData().toString(), userBox->text(), textBox->text()};
}

void Tflogaudit::refresh() {
    // Equal dates pass this check; only a start date later than the end date stops here, before
    // any query runs.
    if (fromBox->date() > toBox->date()) {
        Dialogs::instance().warning(this, QStringLiteral("Tanggal Awal Melebihi Tanggal Akhir"));
        fromBox->setFocus();
        return;
    }
    guarded(this, [this] {
        // The SQL and its parameters both come from audit::query, and RunQuery fills `entries` in
        // place.
        const audit::Statement s = audit::query(filter());
        db::RunQuery(entries, m_modul.Connection, s.sql, s.params);
    });
}

// Copies each row's record out of the model in model order, so the report gets a list of its own
// that is separate from the model.
QList<QSqlRecord> Tflogaudit::listed() const {
    QList<QSqlRecord> list;
    for (int row = 0; row < entries.rowCount(); ++row)
        list.append(entries.record(row));
    return list;
}
