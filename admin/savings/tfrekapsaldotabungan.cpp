/*
 * Dialog listing students' savings balances from qrsaldotabungan, for all students or for the
 * students of one class. Each button passes load a fixed SQL condition, and the filter also passes
 * a class key bound as :k. load appends the condition to the where clause and orders by name, then
 * student key. The print button builds the balance report from the rows shown.
 */
#include "admin/savings/tfrekapsaldotabungan.h"
#include "admin/core/tfmodul.h"
#include "admin/reports/schoolidentity.h"
#include "admin/savings/savingsreports.h"
#include "admin/savings/savingswindowparts.h"
#include "common/buttonpanel.h"
#include "common/classfilter.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "database/queries.h"

#include <QPushButton>
#include <memory>

Tfrekapsaldotabungan::Tfrekapsaldotabungan(Tfmodul& modul, Session&, QWidget* parent)
    : QDialog(parent), balanceGrid(new DataGrid(this)), m_modul(modul) {
    setObjectName(QStringLiteral("frekapsaldotabungan"));
    setWindowTitle(QStringLiteral("Rekap Saldo Tabungan"));
    balances.setObjectName(QStringLiteral("adoview"));
    balanceGrid->setObjectName(QStringLiteral("cxGrid1"));
    // Saldo is marked for summing, giving the total balance of the rows shown.
    balanceGrid->setColumns({GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 110),
                             GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 300),
                             GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 160),
                             GridColumn::money(QStringLiteral("Saldo"), QStringLiteral("saldo"), 140).sum()});
    balanceGrid->setModel(&balances);

    auto* buttons = new ButtonPanel(this);
    showButton = buttons->addButton(QStringLiteral("btntampil"), QStringLiteral("Tampilkan"));
    filterButton = buttons->addButton(QStringLiteral("btnfilter"), QStringLiteral("Filter"));
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    buttons->addStretch();
    exitButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    savingsui::layOut(this, QStringLiteral("Rekap Saldo Tabungan"),
                      QStringLiteral("Digunakan Untuk Melihat Laporan Rekapitulasi Saldo Tabungan Siswa"), nullptr,
                      balanceGrid, buttons);
    resize(900, 640);

    // This report gets no scope text, only the school identity and the rows.
    savingsui::printRows(printButton, balances, [this](const QList<QSqlRecord>& rows) {
        return reports::rekapitulasiSaldoTabungan(reports::schoolIdentity(m_modul.Connection), rows);
    });
    connect(showButton, &QPushButton::clicked, this, &Tfrekapsaldotabungan::showAll);
    connect(filterButton, &QPushButton::clicked, this, &Tfrekapsaldotabungan::filterByClass);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
}

void Tfrekapsaldotabungan::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show empties the list; later shows keep what was loaded.
    if (m_started)
        return;
    m_started = true;
    // The list starts empty; "Tampilkan" or "Filter" fills it.
    load(QStringLiteral("false"), QVariant());
}

void Tfrekapsaldotabungan::showAll() {
    // The condition "true" matches every row: "select * from qrsaldotabungan b where true order by
    // b.nama, b.kodesiswa".
    load(QStringLiteral("true"), QVariant());
}

void Tfrekapsaldotabungan::filterByClass() {
    std::unique_ptr<ClassFilterDialog> filter(
        makeClassFilter(ClassFilterKind::SaldoTabungan, m_modul.Connection, m_modul.adoskelas, this));
    // A cancelled filter or an empty choice leaves the list unchanged.
    if (openModal(*filter) != QDialog::Accepted)
        return;
    const QVariant key = filter->choice();
    // By student key rather than registration number: two students never share a key.
    if (!key.isNull())
        load(QStringLiteral("b.kodesiswa in (select kodesiswa from qrsiswaakun where kodeskelas=:k)"), key);
}

// The condition is spliced into the SQL text as given, so it must come only from the fixed strings
// above. Any value goes through :k instead.
void Tfrekapsaldotabungan::load(const QString& condition, const QVariant& classKey) {
    guarded(this, [&] {
        db::Params params;
        // :k is bound only when a class key is given, which matches the one condition that uses
        // it.
        if (!classKey.isNull())
            params.append({QStringLiteral("k"), classKey});
        // The class beside each balance is the student's class today (kept with the balance row).
        db::RunQuery(balances, m_modul.Connection,
                     QStringLiteral("select * from qrsaldotabungan b where ") + condition +
                         QStringLiteral(" order by b.nama, b.kodesiswa"),
                     params);
    });
}
