/*
 * One dialog class serves both loan lists. Its Kind, fixed by the two subclasses, decides the
 * object name, the captions, the last grid column, whether the second date box shows, the SQL and
 * the print title. On the first show both dates are set to the school's today and the list loads.
 * After that, reload runs listSql with the boxes' dates into loans and records the dates in
 * m_shownScope. The print reads only loans and m_shownScope, so it always matches the last reload,
 * not dates typed since.
 */
#include "admin/library/loanlists.h"
#include "admin/core/tfmodul.h"
#include "admin/library/libraryreports.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/format.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "common/report/reportbutton.h"
#include "database/queries.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// This is the upper-case print title; the window caption is set separately in the constructor.
QString titleOf(LoanList::Kind kind) {
    return kind == LoanList::Kind::Overdue ? QStringLiteral("TUNGGAKAN PEMINJAMAN BUKU")
                                           : QStringLiteral("LAPORAN PEMINJAMAN BUKU");
}

} // namespace

LoanList::LoanList(Tfmodul& modul, Kind kind, QWidget* parent)
    : QDialog(parent), fromBox(new DateBox(this)), toBox(new DateBox(this)), grid(new DataGrid(this)), m_modul(modul),
      m_kind(kind) {
    const bool overdue = kind == Kind::Overdue;
    setObjectName(overdue ? QStringLiteral("ftunggakanbuku") : QStringLiteral("flaporanpeminjamanbuku"));
    const QString caption =
        overdue ? QStringLiteral("Tunggakan Peminjaman Buku") : QStringLiteral("Laporan Peminjaman Buku");
    setWindowTitle(caption);
    fromBox->setObjectName(QStringLiteral("tgl1"));
    toBox->setObjectName(QStringLiteral("tgl2"));
    loans.setObjectName(QStringLiteral("adoview"));
    grid->setObjectName(QStringLiteral("cxGrid1"));
    // The last column must match the column that listSql adds for the same kind: hariterlambat for
    // the overdue list, dikembalikan for the report.
    grid->setColumns({GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduksiswa"), 80),
                      GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 180),
                      GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 110),
                      GridColumn::text(QStringLiteral("No. Induk Buku"), QStringLiteral("noinduk"), 100),
                      GridColumn::text(QStringLiteral("Judul"), QStringLiteral("judul"), 240),
                      GridColumn::text(QStringLiteral("Pengarang"), QStringLiteral("pengarang"), 130),
                      GridColumn::text(QStringLiteral("Penerbit"), QStringLiteral("penerbit"), 130),
                      GridColumn::date(QStringLiteral("Tgl Pinjam"), QStringLiteral("tgl_pinjam"), 85),
                      GridColumn::date(QStringLiteral("Tgl Kembali"), QStringLiteral("tgl_kembali"), 85),
                      overdue
                          ? GridColumn::number(QStringLiteral("Terlambat (Hari)"), QStringLiteral("hariterlambat"), 90)
                          : GridColumn::text(QStringLiteral("Dikembalikan"), QStringLiteral("dikembalikan"), 95)});
    grid->setModel(&loans);

    auto* rows = new FormRows(this);
    showButton = new QPushButton(ButtonPanel::iconFor(QStringLiteral("Cari")), QStringLiteral("Tampilkan"), this);
    showButton->setObjectName(QStringLiteral("btntampilkan"));
    // The overdue list uses a single date. toBox is hidden but still created and still set to
    // today on the first show.
    if (overdue) {
        toBox->hide();
        rows->add(QStringLiteral("Tanggal :"), QList<QWidget*>{fromBox, showButton});
    } else {
        rows->add(QStringLiteral("Tanggal :"),
                  QList<QWidget*>{fromBox, new QLabel(QStringLiteral("S/D"), this), toBox, showButton});
    }
    auto* buttons = new ButtonPanel(this);
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(caption,
                                       overdue
                                           ? QStringLiteral("Digunakan Untuk Melihat Buku Yang Terlambat Dikembalikan")
                                           : QStringLiteral("Digunakan Untuk Melihat Peminjaman Buku"),
                                       this));
    auto* top = new QHBoxLayout;
    top->setContentsMargins(6, 6, 6, 0);
    top->addWidget(rows);
    top->addStretch(1);
    layout->addLayout(top);
    auto* gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(6, 0, 6, 0);
    gridBox->addWidget(grid);
    layout->addLayout(gridBox, 1);
    layout->addWidget(buttons);
    resize(1150, 620);

    // The report is built when printing from every row loans then holds, with m_shownScope under
    // the title. Changing the dates without pressing Tampilkan therefore prints the old list with
    // its own dates. The list must have rows for the job to go ahead.
    new report::ReportButton(printButton, report::PrintJob{{},
                                                           [this] { return loans.rowCount() > 0; },
                                                           QString(),
                                                           false,
                                                           [this] {
                                                               QList<QSqlRecord> rows;
                                                               for (int r = 0; r < loans.rowCount(); ++r)
                                                                   rows.append(loans.record(r));
                                                               return reports::daftarPeminjaman(
                                                                   reports::schoolIdentity(m_modul.Connection),
                                                                   titleOf(m_kind), m_shownScope,
                                                                   m_kind == Kind::Overdue, rows);
                                                           }});
    connect(showButton, &QPushButton::clicked, this, &LoanList::reload);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

// m_shown limits the setup to the first show, so hiding and reshowing the dialog keeps the dates
// the user chose.
void LoanList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Overdue means before the school's today, not the workstation's.
    guarded(this, [this] {
        const QDate today = db::schoolToday(m_modul.Connection);
        fromBox->setValue(today);
        toBox->setValue(today);
    });
    reload();
}

// Each query's date parameters are bound by RunQueryDate or RunQueryDates in reload.
QString LoanList::listSql(Kind kind) {
    // The overdue list counts the days past the due date up to the day asked for; the report says of
    // every loan whether the book came back, and when.
    if (kind == Kind::Overdue)
        return QStringLiteral("select *, cast(:tgl1 as date) - tgl_kembali as hariterlambat from qrlaporanpeminjaman "
                              "where tgl_kembali<:tgl1 and not iskembali order by tgl_kembali, kode");
    // Both ends of the range are inclusive. A returned line shows its return date, or "Sudah" when
    // that date is null; a line still out shows "Belum".
    return QStringLiteral("select *, case when iskembali then coalesce(to_char(tgl_pengembalian, 'DD/MM/YYYY'), "
                          "'Sudah') else 'Belum' end as dikembalikan from qrlaporanpeminjaman "
                          "where tgl_pinjam>=:tgl1 and tgl_pinjam<=:tgl2 order by tgl_pinjam, kode");
}

// The scope text is recorded only after its query ran inside the same guarded block. The overdue
// list reads, for example, "Per Tanggal : 10/02/2027".
void LoanList::reload() {
    guarded(this, [this] {
        const QString f = QStringLiteral("dd/MM/yyyy");
        if (m_kind == Kind::Overdue) {
            db::RunQueryDate(loans, m_modul.Connection, listSql(m_kind), fromBox->value());
            m_shownScope = QStringLiteral("Per Tanggal : ") + fromBox->value().toString(f);
        } else {
            db::RunQueryDates(loans, m_modul.Connection, listSql(m_kind), fromBox->value(), toBox->value());
            m_shownScope = fmt::period(fromBox->value(), toBox->value());
        }
    });
}

// The subclasses only fix the kind, so the window registry can build each list by its own name.
Tftunggakanbuku::Tftunggakanbuku(Tfmodul& modul, QWidget* parent) : LoanList(modul, Kind::Overdue, parent) {}

Tflaporanpeminjamanbuku::Tflaporanpeminjamanbuku(Tfmodul& modul, QWidget* parent)
    : LoanList(modul, Kind::Report, parent) {}
