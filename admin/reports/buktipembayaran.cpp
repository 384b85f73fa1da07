/*
 * Builds the printable payment receipt from a Receipt. Receipt::total adds up its lines.
 * buktiPembayaran lays out a single section: the school header, the receipt number, the student
 * fields, a table of the payment lines with a total row, and a signature block for the cashier at
 * the right.
 */
#include "admin/reports/buktipembayaran.h"

namespace reports {

double Receipt::total() const {
    // Starts at zero, so a receipt without lines totals 0.
    double sum = 0;
    for (const Line& line : lines)
        sum += line.amount;
    return sum;
}

report::Report buktiPembayaran(const Receipt& receipt) {
    using namespace report;
    Report r(PageSetup::paper(210, 140, 5));
    r.title = QStringLiteral("Bukti Pembayaran");
    Section& s = r.section();
    s.addBand(schoolHeaderBand(receipt.school));
    s.addText(r.title, Style::title(12));
    s.addText(QStringLiteral("No. Kwitansi : ") + receipt.number, Style(9, false, Qt::AlignHCenter));
    s.addSpace(2);
    s.addFields({{QStringLiteral("No. Induk"), receipt.noinduk},
                 {QStringLiteral("Nama"), receipt.nama},
                 {QStringLiteral("Kelas"), receipt.kelas},
                 {QStringLiteral("Tanggal"), receipt.date.toString(QStringLiteral("dd/MM/yyyy"))}},
                22, Style(9));
    s.addSpace(2);
    Table& table = s.addTable({Column::rowNumber(QStringLiteral("No."), 12), Column::text(QStringLiteral("Keterangan")),
                               Column::money(QStringLiteral("Besar"), 40)});
    for (const Receipt::Line& line : receipt.lines)
        table.addRow({line.description, line.amount});
    table.addTotal(QStringLiteral("Total : "), {2});
    s.addSpace(6);
    // The cashier signs at the right, under "Petugas".
    const double signatureX = r.page.contentWidth() - 60;
    Band signature(17);
    signature.text(QRectF(signatureX, 0, 60, 5), QStringLiteral("Petugas"), Style(9, false, Qt::AlignHCenter));
    signature.text(QRectF(signatureX, 12, 60, 5), receipt.cashier, Style(9, true, Qt::AlignHCenter));
    s.addBand(signature);
    return r;
}

} // namespace reports
