/*
 * Dialog listing every savings deposit and withdrawal line in a date range, across all classes or
 * for one class picked in the class filter. Both buttons lead into load. load queries
 * qrrekapitulasitabungan into the lines model the grid shows and records the scope text the print
 * uses. The first opening sets both dates to today and shows all classes.
 */
#include "admin/savings/tfrekapitulasitabungan.h"
#include "admin/core/tfmodul.h"
#include "admin/reports/schoolidentity.h"
#include "admin/savings/savingsreports.h"
#include "admin/savings/savingswindowparts.h"
#include "common/buttonpanel.h"
#include "common/classfilter.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/format.h"
#include "common/formrows.h"
#include "common/inputboxes.h"
#include "database/queries.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <memory>

Tfrekapitulasitabungan::Tfrekapitulasitabungan(Tfmodul& modul, QWidget* parent)
    : QDialog(parent), fromBox(new DateBox(this)), toBox(new DateBox(this)), lineGrid(new DataGrid(this)),
      m_modul(modul) {
    setObjectName(QStringLiteral("frekapitulasitabungan"));
    setWindowTitle(QStringLiteral("Rekapitulasi Tabungan"));
    fromBox->setObjectName(QStringLiteral("tgl1"));
    toBox->setObjectName(QStringLiteral("tgl2"));
    lines.setObjectName(QStringLiteral("adoview"));
    lineGrid->setObjectName(QStringLiteral("cxGrid1"));
    // The two money columns are marked for summing, giving debit and credit totals for the rows
    // shown.
    lineGrid->setColumns({GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 100),
                          GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 220),
                          GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 130),
                          GridColumn::text(QStringLiteral("Keterangan"), QStringLiteral("ket"), 180),
                          GridColumn::money(QStringLiteral("Debet"), QStringLiteral("debet"), 120).sum(),
                          GridColumn::money(QStringLiteral("Kredit"), QStringLiteral("kredit"), 120).sum(),
                          GridColumn::text(QStringLiteral("Petugas"), QStringLiteral("petugas"), 150)});
    lineGrid->setModel(&lines);

    auto* period = new QHBoxLayout;
    period->setContentsMargins(6, 6, 6, 0);
    period->addWidget(new QLabel(QStringLiteral("Tanggal :"), this));
    period->addWidget(fromBox);
    period->addWidget(new QLabel(QStringLiteral("S/D"), this));
    period->addWidget(toBox);
    period->addStretch(1);

    auto* buttons = new ButtonPanel(this);
    showButton = buttons->addButton(QStringLiteral("btntampil"), QStringLiteral("Tampilkan"));
    filterButton = buttons->addButton(QStringLiteral("btnfilter"), QStringLiteral("Filter"));
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    buttons->addStretch();
    exitButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    savingsui::layOut(this, QStringLiteral("Rekapitulasi Tabungan"),
                      QStringLiteral("Digunakan Untuk Melihat Laporan Rekapitulasi Tabungan Siswa"), period, lineGrid,
                      buttons);
    resize(1100, 640);

    // The report is built from the rows in the model at print time. It uses the scope recorded at
    // the last load, not the current date boxes.
    savingsui::printRows(printButton, lines, [this](const QList<QSqlRecord>& rows) {
        return reports::rekapitulasiTabungan(reports::schoolIdentity(m_modul.Connection), m_shownScope, rows);
    });
    connect(showButton, &QPushButton::clicked, this, &Tfrekapitulasitabungan::showAll);
    connect(filterButton, &QPushButton::clicked, this, &Tfrekapitulasitabungan::filterByClass);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
}

void Tfrekapitulasitabungan::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show initialises the dialog; showing it again keeps the chosen dates and
    // rows.
    if (m_started)
        return;
    m_started = true;
    fromBox->setValue(QDate::currentDate());
    toBox->setValue(QDate::currentDate());
    showAll();
}

void Tfrekapitulasitabungan::showAll() {
    // A null key adds no class condition, so every class in the period is shown.
    load(QVariant());
}

void Tfrekapitulasitabungan::filterByClass() {
    std::unique_ptr<ClassFilterDialog> filter(
        makeClassFilter(ClassFilterKind::RekapTabungan, m_modul.Connection, m_modul.adoskelas, this));
    // Cancelling the filter, or accepting with no choice, leaves the rows and the print scope as
    // they were.
    if (openModal(*filter) != QDialog::Accepted)
        return;
    const QVariant key = filter->choice();
    if (!key.isNull())
        load(key, filter->text());
}

void Tfrekapitulasitabungan::load(const QVariant& classKey, const QString& className) {
    guarded(this, [&] {
        QString sql = QStringLiteral("select * from qrrekapitulasitabungan where tgl>=:tgl1 and tgl<=:tgl2");
        db::Params params;
        // With a class key of, say, 5, the query gains "and kodeskelas=:k" with k bound to 5
        // before the ordering. Without a key it is limited by the period only.
        if (!classKey.isNull()) {
            sql += QStringLiteral(" and kodeskelas=:k");
            params.append({QStringLiteral("k"), classKey});
        }
        // The range comes from the two date boxes and is passed to RunQueryDates beside the
        // parameter list. The scope text set afterwards adds "   Kelas : " and the class name only
        // when a class is filtered.
        db::RunQueryDates(lines, m_modul.Connection, sql + QStringLiteral(" order by tgl,nama,kode"), fromBox->value(),
                          toBox->value(), params);
        // The print names the rows shown, whatever the boxes say by then.
        m_shownScope = fmt::period(fromBox->value(), toBox->value()) +
                       (classKey.isNull() ? QString() : QStringLiteral("   Kelas : ") + className);
    });
}
