/*
 * Builds the printed cash reports: the receipt or disbursement list, the cash book or journal, and
 * the ledger. Each starts from titled, which sets up an A4 report with page numbers, the school
 * header, the title and an optional scope line. Each then adds one table of the lines and its
 * summary rows. Amounts are summed in whole rupiah as qint64 and turned into double only for the
 * table.
 */
#include "admin/accounting/cashreports.h"

namespace cashreports {

using namespace report;

namespace {

Report titled(const SchoolHeader& school, const QString& title, const QString& scope = {}) {
    Report r(PageSetup::a4());
    r.title = title;
    r.setPageNumbers();
    Section& s = r.section();
    s.addBand(schoolHeaderBand(school));
    s.addText(title, Style::title());
    if (!scope.isEmpty())
        s.addText(scope, Style(9, false, Qt::AlignHCenter));
    s.addSpace(3);
    return r;
}

// Debet and kredit columns with their totals, and the balance (debet minus kredit) under the debet.
void addTotals(Table& t, int debetColumn, int kreditColumn, const QList<Line>& lines) {
    // Summed as qint64 so that totals stay exact in whole rupiah.
    qint64 debet = 0;
    qint64 kredit = 0;
    for (const Line& line : lines) {
        debet += line.debet;
        kredit += line.kredit;
    }
    t.addSummary(QStringLiteral("Total : "), {{debetColumn, double(debet)}, {kreditColumn, double(kredit)}});
    // Saldo is debet minus kredit: e.g. 500000 debet and 200000 kredit print 300000 under the
    // debet column, and the value is negative when kredit is larger.
    t.addSummary(QStringLiteral("Saldo : "), {{debetColumn, double(debet - kredit)}});
}

} // namespace

Report cashList(const SchoolHeader& school, const QString& title, const QString& scope, const QString& amountHeading,
                bool debet, const QList<Line>& lines) {
    Report r = titled(school, title, scope);
    QList<Column> columns{Column::rowNumber(QStringLiteral("No"), 10), Column::date(QStringLiteral("Tanggal"), 24),
                          Column::text(QStringLiteral("Keterangan")), Column::money(amountHeading, 32)};
    if (debet)
        columns << Column::money(QStringLiteral("Koreksi"), 28);
    Table& t = r.section().addTable(columns);
    qint64 total = 0;
    qint64 corrections = 0;
    for (const Line& line : lines) {
        const qint64 amount = debet ? line.debet : line.kredit;
        total += amount;
        corrections += line.correction;
        // Row values start at Tanggal, so the No column gets no value from here. The summary
        // indexes below count No, so 3 is the amount and 4 the correction.
        QVariantList row{line.date, line.text, double(amount)};
        if (debet)
            row << (line.correction ? QVariant(double(line.correction)) : QVariant());
        t.addRow(row);
    }
    std::vector<std::pair<int, double>> totals{{3, double(total)}};
    if (debet)
        totals.emplace_back(4, double(corrections));
    t.addSummary(QStringLiteral("Total : "), totals);
    return r;
}

Report cashBook(const SchoolHeader& school, const QString& title, const QString& scope, const QList<Line>& lines) {
    Report r = titled(school, title, scope);
    Table& t =
        r.section().addTable({Column::rowNumber(QStringLiteral("No"), 10), Column::date(QStringLiteral("Tanggal"), 24),
                              Column::text(QStringLiteral("Keterangan")), Column::money(QStringLiteral("DEBET"), 30),
                              Column::money(QStringLiteral("Kredit"), 30)});
    for (const Line& line : lines)
        t.addRow({line.date, line.text, double(line.debet), double(line.kredit)});
    // DEBET and Kredit are columns 3 and 4, after No, Tanggal and Keterangan.
    addTotals(t, 3, 4, lines);
    return r;
}

Report ledger(const SchoolHeader& school, const QList<Line>& lines) {
    Report r = titled(school, QStringLiteral("BUKU BESAR"));
    Table& t =
        r.section().addTable({Column::rowNumber(QStringLiteral("No"), 10), Column::text(QStringLiteral("Akuntansi")),
                              Column::money(QStringLiteral("DEBET"), 34), Column::money(QStringLiteral("Kredit"), 34)});
    for (const Line& line : lines)
        t.addRow({line.text, double(line.debet), double(line.kredit)});
    // The ledger has no date column, so its amounts are at 2 and 3.
    addTotals(t, 2, 3, lines);
    return r;
}

} // namespace cashreports
