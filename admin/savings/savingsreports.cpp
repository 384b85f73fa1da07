/*
 * Builds the savings prints as report::Report documents: a receipt on 210 x 140 paper and three A4
 * recapitulations. Each walks its rows once, adds one table row per record, and keeps its totals
 * in qint64 from amounts rounded by rupiah, so the totals match the printed figures. listHead
 * gives the three recapitulations the same head, and closeWithBalance adds their "Total : " and
 * "Saldo : " rows. Column numbers passed to summaries count the row-number column as 0, which
 * addRow leaves for the table to fill.
 */
#include "admin/savings/savingsreports.h"
#include "common/format.h"

#include <cmath>

namespace reports {

using namespace report;

namespace {

QString text(const QSqlRecord& row, const char* column) {
    return row.value(QLatin1String(column)).toString();
}

// llround rounds halves away from zero: 1500.4 gives 1500 and 2500.5 gives 2501.
qint64 rupiah(const QSqlRecord& row, const char* column) {
    return std::llround(row.value(QLatin1String(column)).toDouble());
}

// The head of the A4 recapitulations: school, title, and what the list covers.
Section& listHead(Report& r, const SchoolHeader& school, const QString& title) {
    // The title is both the report's title and the first text under the school header; callers go
    // on adding to the returned section.
    r.title = title;
    r.setPageNumbers();
    Section& s = r.section();
    s.addBand(schoolHeaderBand(school));
    s.addText(title, Style::title(12));
    s.addSpace(2);
    return s;
}

// "Total : " of the debit and credit columns, then "Saldo : " under the debit column.
void closeWithBalance(Table& table, int debetColumn, int kreditColumn, qint64 debet, qint64 kredit) {
    // Saldo is debit minus credit: 50 000 in and 20 000 out print 30 000 under the debit column.
    table.addSummary(QStringLiteral("Total : "), {{debetColumn, double(debet)}, {kreditColumn, double(kredit)}});
    table.addSummary(QStringLiteral("Saldo : "), {{debetColumn, double(debet - kredit)}});
}

} // namespace

Report buktiTabungan(const SavingsReceipt& receipt) {
    Report r(PageSetup::paper(210, 140, 5));
    r.title = receipt.deposit ? QStringLiteral("Bukti Debet Tabungan") : QStringLiteral("Bukti Kredit Tabungan");
    Section& s = r.section();
    s.addBand(schoolHeaderBand(receipt.school));
    s.addText(r.title, Style::title(12));
    s.addSpace(2);
    s.addFields({{QStringLiteral("No. Induk"), receipt.noinduk},
                 {QStringLiteral("Nama"), receipt.nama},
                 {QStringLiteral("Kelas"), receipt.kelas},
                 {QStringLiteral("Tanggal"), receipt.date.toString(QStringLiteral("dd/MM/yyyy"))}},
                22, Style(9));
    s.addSpace(2);
    // Columns 0 No., 1 Keterangan, 2 Besar; addRow passes only the last two, and the summary puts
    // the total under column 2.
    Table& table = s.addTable({Column::rowNumber(QStringLiteral("No."), 12), Column::text(QStringLiteral("Keterangan")),
                               Column::money(QStringLiteral("Besar"), 40)});
    qint64 total = 0;
    for (const SavingsReceipt::Line& line : receipt.lines) {
        table.addRow({line.description, double(line.amount)});
        total += line.amount;
    }
    table.addSummary(QStringLiteral("Total : "), {{2, double(total)}});
    s.addSpace(4);
    // The balance at the left, the cashier signing at the right under "Petugas".
    const double signatureX = r.page.contentWidth() - 60;
    Band foot(17);
    foot.text(QRectF(0, 0, 110, 5), QStringLiteral("Saldo Tabungan : ") + fmt::number(double(receipt.balance)),
              Style(9, true));
    foot.text(QRectF(signatureX, 0, 60, 5), QStringLiteral("Petugas"), Style(9, false, Qt::AlignHCenter));
    foot.text(QRectF(signatureX, 12, 60, 5), receipt.cashier, Style(9, true, Qt::AlignHCenter));
    s.addBand(foot);
    return r;
}

Report rekapitulasiTabungan(const SchoolHeader& school, const QString& scope, const QList<QSqlRecord>& lines) {
    Report r(PageSetup::a4(Orientation::Landscape));
    Section& s = listHead(r, school, QStringLiteral("REKAPITULASI TABUNGAN"));
    s.addText(scope, Style(9, false, Qt::AlignHCenter));
    s.addSpace(2);
    // Columns 0 No to 7 Petugas: Debet is 5 and Kredit 6, the numbers given to closeWithBalance.
    Table& table =
        s.addTable({Column::rowNumber(QStringLiteral("No"), 10), Column::text(QStringLiteral("No. Induk"), 25),
                    Column::text(QStringLiteral("Nama"), 55), Column::text(QStringLiteral("Kelas"), 35),
                    Column::text(QStringLiteral("Keterangan")), Column::money(QStringLiteral("Debet"), 28),
                    Column::money(QStringLiteral("Kredit"), 28), Column::text(QStringLiteral("Petugas"), 35)});
    qint64 debet = 0, kredit = 0;
    for (const QSqlRecord& line : lines) {
        table.addRow({text(line, "noinduk"), text(line, "nama"), text(line, "skelas"), text(line, "ket"),
                      double(rupiah(line, "debet")), double(rupiah(line, "kredit")), text(line, "petugas")});
        debet += rupiah(line, "debet");
        kredit += rupiah(line, "kredit");
    }
    closeWithBalance(table, 5, 6, debet, kredit);
    return r;
}

Report rekapitulasiTabunganPerSiswa(const SchoolHeader& school, const StudentHead& student, const QString& scope,
                                    const QList<QSqlRecord>& lines) {
    Report r(PageSetup::a4());
    Section& s = listHead(r, school, QStringLiteral("REKAPITULASI TABUNGAN"));
    s.addText(scope, Style(9, false, Qt::AlignHCenter));
    s.addFields({{QStringLiteral("No. Induk"), student.noinduk},
                 {QStringLiteral("Nama"), student.nama},
                 {QStringLiteral("Kelas"), student.kelas}},
                22, Style(9));
    s.addSpace(2);
    // Columns 0 No, 1 Tanggal, 2 Keterangan, 3 Debet, 4 Kredit, 5 Petugas: hence 3 and 4 below.
    Table& table =
        s.addTable({Column::rowNumber(QStringLiteral("No"), 10), Column::date(QStringLiteral("Tanggal"), 22),
                    Column::text(QStringLiteral("Keterangan")), Column::money(QStringLiteral("Debet"), 28),
                    Column::money(QStringLiteral("Kredit"), 28), Column::text(QStringLiteral("Petugas"), 35)});
    qint64 debet = 0, kredit = 0;
    for (const QSqlRecord& line : lines) {
        table.addRow({line.value(QStringLiteral("tgl")).toDate(), text(line, "ket"), double(rupiah(line, "debet")),
                      double(rupiah(line, "kredit")), text(line, "petugas")});
        debet += rupiah(line, "debet");
        kredit += rupiah(line, "kredit");
    }
    closeWithBalance(table, 3, 4, debet, kredit);
    return r;
}

Report rekapitulasiSaldoTabungan(const SchoolHeader& school, const QList<QSqlRecord>& balances) {
    Report r(PageSetup::a4());
    Section& s = listHead(r, school, QStringLiteral("REKAPITULASI SALDO TABUNGAN"));
    // Saldo is column 3 after No, No. Induk and Nama, where the total is put.
    Table& table = s.addTable({Column::rowNumber(QStringLiteral("No"), 10),
                               Column::text(QStringLiteral("No. Induk"), 28), Column::text(QStringLiteral("Nama")),
                               Column::money(QStringLiteral("Saldo"), 32), Column::text(QStringLiteral("Kelas"), 40)});
    qint64 total = 0;
    for (const QSqlRecord& row : balances) {
        table.addRow({text(row, "noinduk"), text(row, "nama"), double(rupiah(row, "saldo")), text(row, "skelas")});
        total += rupiah(row, "saldo");
    }
    table.addSummary(QStringLiteral("Total : "), {{3, double(total)}});
    return r;
}

} // namespace reports
