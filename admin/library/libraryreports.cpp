/*
 * Builds three reports: the book catalogue, a loan slip and a loan list, each returned as a Report
 * value made from database rows. The two lists go through titled, which sets the title and page
 * numbers and puts the school letterhead and title at the top of the first section; the slip
 * builds its own heading without page numbers. Cells come through the text and day helpers, so
 * null values print as empty cells.
 */
#include "admin/library/libraryreports.h"

namespace reports {

using namespace report;

namespace {

QString text(const QSqlRecord& row, const char* column) {
    // A null or missing column gives an empty string after trimming.
    return row.value(QLatin1String(column)).toString().trimmed();
}

QString day(const QSqlRecord& row, const char* column) {
    // A value that is not a date gives an invalid QDate, whose text is empty, so the cell stays
    // blank.
    return row.value(QLatin1String(column)).toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// Title under the letterhead and page numbers at the foot.
Section& titled(Report& r, const SchoolHeader& school, const QString& title) {
    // Page numbers are set on the report before the section is made, and the section is returned
    // for the caller to add its table.
    r.title = title;
    r.setPageNumbers();
    Section& s = r.section();
    s.addBand(schoolHeaderBand(school));
    s.addText(title, Style::title());
    s.addSpace(3);
    return s;
}

} // namespace

Report daftarBuku(const SchoolHeader& school, const QList<QSqlRecord>& books) {
    Report r(PageSetup::a4());
    Section& s = titled(r, school, QStringLiteral("DAFTAR BUKU"));
    // Judul Buku is the only column given no width. Each row passes four values for five columns,
    // the first being the row-number column.
    Table& t = s.addTable({Column::rowNumber(QStringLiteral("No"), 10), Column::text(QStringLiteral("No. Induk"), 28),
                           Column::text(QStringLiteral("Judul Buku")), Column::text(QStringLiteral("Pengarang"), 38),
                           Column::text(QStringLiteral("Penerbit"), 38)});
    t.style = Style(9);
    t.headingStyle = Style(9, true, Qt::AlignHCenter);
    for (const QSqlRecord& row : books)
        t.addRow({text(row, "noinduk"), text(row, "judul"), text(row, "pengarang"), text(row, "penerbit")});
    return r;
}

Report buktiPeminjaman(const LoanSlip& slip) {
    // The slip uses its own paper size and a 12-point title instead of titled, so it has no page
    // numbers.
    Report r(PageSetup::paper(215, 140, 5));
    r.title = QStringLiteral("Bukti Peminjaman Buku");
    Section& s = r.section();
    s.addBand(schoolHeaderBand(slip.school));
    s.addText(r.title, Style::title(12));
    s.addSpace(2);
    // The date is the first listed book's tgl_pinjam; with no books it is empty rather than read
    // from an empty list.
    s.addFields({{QStringLiteral("No. Induk"), slip.noinduk},
                 {QStringLiteral("Nama"), slip.nama},
                 {QStringLiteral("Kelas"), slip.kelas},
                 {QStringLiteral("Tanggal"), slip.books.isEmpty() ? QString() : day(slip.books.first(), "tgl_pinjam")}},
                22, Style(9));
    s.addSpace(2);
    Table& t = s.addTable({Column::rowNumber(QStringLiteral("No."), 10), Column::text(QStringLiteral("ID Buku"), 28),
                           Column::text(QStringLiteral("Judul")), Column::text(QStringLiteral("Pengarang"), 36),
                           Column::text(QStringLiteral("Penerbit"), 36)});
    t.style = Style(9);
    t.headingStyle = Style(9, true, Qt::AlignHCenter);
    for (const QSqlRecord& row : slip.books)
        t.addRow({text(row, "noinduk"), text(row, "judul"), text(row, "pengarang"), text(row, "penerbit")});
    return r;
}

Report daftarPeminjaman(const SchoolHeader& school, const QString& title, const QString& scope, bool overdue,
                        const QList<QSqlRecord>& loans) {
    // One layout serves two lists: overdue swaps the last column between days late and the
    // returned text.
    Report r(PageSetup::paper(330, 210));
    Section& s = titled(r, school, title);
    s.addText(scope, Style(9, false, Qt::AlignHCenter));
    s.addSpace(2);
    Table& t =
        s.addTable({Column::rowNumber(QStringLiteral("No"), 9), Column::text(QStringLiteral("No. Induk"), 22),
                    Column::text(QStringLiteral("Nama"), 45), Column::text(QStringLiteral("Kelas"), 28),
                    Column::text(QStringLiteral("No. Induk Buku"), 26), Column::text(QStringLiteral("Judul")),
                    Column::text(QStringLiteral("Pengarang"), 34), Column::text(QStringLiteral("Penerbit"), 34),
                    Column::text(QStringLiteral("Tgl Pinjam"), 21), Column::text(QStringLiteral("Tgl Kembali"), 21),
                    overdue ? Column::number(QStringLiteral("Terlambat (Hari)"), 20)
                            : Column::text(QStringLiteral("Dikembalikan"), 22)});
    t.style = Style(8);
    t.headingStyle = Style(8, true, Qt::AlignHCenter);
    // Each row gives ten values for eleven columns, the first being the row number; with overdue,
    // hariterlambat passes through as its raw value for the number column, else dikembalikan as
    // trimmed text.
    for (const QSqlRecord& row : loans)
        t.addRow({text(row, "noinduksiswa"), text(row, "nama"), text(row, "skelas"), text(row, "noinduk"),
                  text(row, "judul"), text(row, "pengarang"), text(row, "penerbit"), day(row, "tgl_pinjam"),
                  day(row, "tgl_kembali"),
                  overdue ? row.value(QStringLiteral("hariterlambat")) : QVariant(text(row, "dikembalikan"))});
    return r;
}

} // namespace reports
