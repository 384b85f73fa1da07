/*
 * Builds the A4 teacher list from rows already read: the school header, the title, and a
 * six-column table with one line per teacher and page numbers.
 */
#include "admin/reports/staffreports.h"

namespace reports {

using namespace report;

Report daftarGuru(const SchoolHeader& school, const QList<QSqlRecord>& teachers) {
    const auto text = [](const QSqlRecord& row, const char* column) {
        return row.value(QLatin1String(column)).toString().trimmed();
    };
    Report r(PageSetup::a4());
    r.title = QStringLiteral("DAFTAR GURU");
    r.setPageNumbers();
    Section& s = r.section();
    s.addBand(schoolHeaderBand(school));
    s.addText(r.title, Style::title());
    s.addSpace(3);
    Table& t = s.addTable({Column::rowNumber(QStringLiteral("No"), 9), Column::text(QStringLiteral("NIP"), 34),
                           Column::text(QStringLiteral("NUPTK"), 28), Column::text(QStringLiteral("Nama")),
                           Column::text(QStringLiteral("Alamat")), Column::text(QStringLiteral("No. HP"), 27)});
    t.style = Style(8);
    t.headingStyle = Style(8, true, Qt::AlignHCenter);
    // Each row gets five values, and the row-number column takes none. The phone column shows
    // notelp, or nohp when notelp is blank.
    for (const QSqlRecord& row : teachers)
        t.addRow({text(row, "nip"), text(row, "nuptk"), text(row, "nama"), text(row, "alamat"),
                  text(row, "notelp").isEmpty() ? text(row, "nohp") : text(row, "notelp")});
    return r;
}

} // namespace reports
