#pragma once

// The payment report at school scale, built as the report benchmark and the preview tests print it:
// school header, title, nine columns, a total, page numbers. Row i (from 0) is paid by
// "Santri <i+1> bin Abdullah".

#include "common/report/report.h"
#include "common/report/schoolheader.h"
#include "tests/report/sampleschool.h"

#include <QDate>

namespace reporttest {

inline report::Report paymentList(int rows) {
    using namespace report;
    Report r(PageSetup::a4());
    r.title = QStringLiteral("LAPORAN PEMBAYARAN BULANAN");
    r.setPageNumbers();
    Section& s = r.section();
    s.addBand(schoolHeaderBand(sampleSchool()));
    s.addText(r.title, Style::title());
    s.addSpace(3);
    Table& t = s.addTable({Column::rowNumber(), Column::text(QStringLiteral("No. Induk"), 20),
                           Column::text(QStringLiteral("Nama")), Column::text(QStringLiteral("Kelas"), 14),
                           Column::date(QStringLiteral("Tanggal"), 20), Column::text(QStringLiteral("Keterangan"), 40),
                           Column::money(QStringLiteral("Besar"), 22), Column::text(QStringLiteral("Petugas"), 18),
                           Column::money(QStringLiteral("Potongan"), 18)});
    t.style = Style(8);
    t.headingStyle = Style(8, true, Qt::AlignHCenter);
    const QDate start(2026, 7, 1);
    for (int i = 0; i < rows; ++i)
        t.addRow({QStringLiteral("2026%1").arg(i % 900 + 1, 4, 10, QLatin1Char('0')),
                  QStringLiteral("Santri %1 bin Abdullah").arg(i + 1), QStringLiteral("VII %1").arg(QChar('A' + i % 4)),
                  start.addDays(i % 180), QStringLiteral("SPP Bulan %1 2026/2027").arg(i % 12 + 1),
                  150000.0 + (i % 7) * 25000, QStringLiteral("Admin"), i % 10 == 0 ? 15000.0 : 0.0});
    t.addTotal(QStringLiteral("Total : "), {6, 8});
    return r;
}

} // namespace reporttest
