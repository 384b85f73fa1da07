/*
 * Builds the printed reports of fees and arrears from query rows: the arrears list, one billing
 * letter per student, the monthly payment report, the recapitulation across months or instalments,
 * and the journal and ledger books. Most of them start from headed, which puts the school header
 * on every page and numbers the pages; the letters put the header in each section instead. Each
 * report prints its title, then a table whose row values begin after the row-number column, and
 * most close it with totals.
 */
#include "admin/arrears/arrearsreports.h"
#include "common/format.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace arrearsreports {

using namespace report;

namespace {

// A missing or null column gives an empty string.
QString text(const QSqlRecord& row, const char* column) {
    return row.value(QLatin1String(column)).toString().trimmed();
}

// A null or non-numeric value gives 0, so such a line adds nothing to a total.
double amount(const QSqlRecord& row, const char* column) {
    return row.value(QLatin1String(column)).toDouble();
}

// Every report of the fees: the school at the head of each page, the page number at the foot.
Report headed(const SchoolHeader& school, const PageSetup& page, const QString& title) {
    // The title is kept on the report; each caller also prints it as the first text of its
    // section.
    Report r(page);
    r.title = title;
    r.pageHeader = schoolHeaderBand(school);
    r.setPageNumbers();
    return r;
}

PageSetup a4() {
    return PageSetup::a4().setMargins(5);
}

// "Angsuran Ke 10" after "Angsuran Ke 9": labels ordered by their number, then by their text; a label
// without a number ("Koreksi") after all the payments.
int labelNumber(const QString& label) {
    // Compiled once and reused. Example: "Angsuran Ke 10" gives 10, "Angsuran Ke 9" gives 9, and
    // "Koreksi" gives the largest int, so it sorts after every numbered label.
    static const QRegularExpression lastNumber(QStringLiteral("(\\d+)\\s*$"));
    const auto m = lastNumber.match(label);
    return m.hasMatch() ? m.captured(1).toInt() : std::numeric_limits<int>::max();
}

} // namespace

Report tunggakan(const SchoolHeader& school, const QString& feeType, const QString& subtitle,
                 const QList<QSqlRecord>& rows, bool withAmounts) {
    // The fee type is trimmed and upper-cased, so " spp" gives "TUNGGAKAN PEMBAYARAN SPP".
    Report r = headed(school, a4(), QStringLiteral("TUNGGAKAN PEMBAYARAN ") + feeType.trimmed().toUpper());
    Section& s = r.section();
    s.addText(r.title, Style::title());
    if (!subtitle.isEmpty())
        s.addText(subtitle, Style(10, true, Qt::AlignHCenter));
    s.addSpace(3);
    QList<Column> columns{Column::rowNumber(), Column::text(QStringLiteral("No. Induk"), 28),
                          Column::text(QStringLiteral("Nama")), Column::text(QStringLiteral("Kelas"), 40)};
    // The amount column and its total are added only with withAmounts; without it the list names
    // the students alone.
    if (withAmounts)
        columns.append(Column::money(QStringLiteral("Besar Tunggakan"), 35));
    Table& t = s.addTable(columns);
    for (const QSqlRecord& row : rows) {
        QVariantList values{text(row, "noinduk"), text(row, "nama"), text(row, "skelas")};
        if (withAmounts)
            values.append(amount(row, "besartunggakan"));
        t.addRow(values);
    }
    // Column 4 is "Besar Tunggakan", after the row number (0), No. Induk, Nama and Kelas.
    if (withAmounts)
        t.addTotal(QStringLiteral("Total : "), {4});
    return r;
}

Report suratTagihan(const SchoolHeader& school, const QList<QSqlRecord>& students, const QList<QSqlRecord>& lines,
                    const LetterSigning& signing) {
    Report r(a4());
    r.title = QStringLiteral("SURAT TAGIHAN PEMBAYARAN");
    // Each letter goes to its own family: its pages are numbered on their own.
    r.setPageNumbers();
    r.pageNumbersPerSection = true;
    // Lines are grouped by kodeperiode, the key each student row also carries; the pointers refer
    // into `lines`, which lives for the whole call.
    QHash<qint64, QList<const QSqlRecord*>> byStudent;
    for (const QSqlRecord& line : lines)
        byStudent[line.value(QStringLiteral("kodeperiode")).toLongLong()].append(&line);

    const Style body(10);
    for (const QSqlRecord& student : students) {
        // One section per student, named after the student in the outline; a student without lines
        // still gets a letter with an empty table and its total.
        Section& s = r.newSection();
        s.outline = text(student, "nama");
        s.addBand(schoolHeaderBand(school));
        s.addText(r.title, Style::title());
        s.addSpace(4);
        s.addText(QStringLiteral("Kepada Yth :"), body);
        s.addText(QStringLiteral(" "), body);
        s.addText(QStringLiteral("Orang Tua Wali dari ") + text(student, "nama"), body);
        s.addText(QStringLiteral("Di ") + text(student, "alamat"), body);
        s.addText(QStringLiteral("Telp.  ") + text(student, "nohpwali"), body);
        s.addSpace(4);
        s.addText(QStringLiteral("Assalamu'alaikum Wr. Wb"), body);
        s.addText(QStringLiteral("Dengan ini kami beritahukan bahwa :"), body);
        s.addFields({{QStringLiteral("No. Induk"), text(student, "noinduk")},
                     {QStringLiteral("Nama"), text(student, "nama")},
                     {QStringLiteral("Kelas"), text(student, "skelas")}},
                    30, body);
        s.addText(QStringLiteral("Mempunyai tunggakan pembayaran sebagai berikut dibawah ini, harap dibayar ke kantor "
                                 "administrasi "),
                  body);
        s.addSpace(2);
        Table& t = s.addTable({Column::rowNumber(QStringLiteral("No."), 12), Column::text(QStringLiteral("Uraian")),
                               Column::money(QStringLiteral("Besar"), 40)});
        for (const QSqlRecord* line : byStudent.value(student.value(QStringLiteral("kodeperiode")).toLongLong()))
            t.addRow({text(*line, "ket"), amount(*line, "besar")});
        // Column 2 is "Besar", after the number and "Uraian".
        t.addTotal(QStringLiteral("Total : "), {2});
        s.addSpace(8);
        const Style signature(10, false, Qt::AlignRight);
        // The place and date line and the treasurer's name are right-aligned, with room between
        // them for the signature.
        s.addText(signing.city + QStringLiteral(", ") + fmt::longDate(signing.date), signature);
        s.addSpace(18);
        s.addText(signing.treasurer, signature);
    }
    return r;
}

Report laporanPembayaran(const SchoolHeader& school, const QString& scope, const QList<QSqlRecord>& rows) {
    Report r = headed(school, a4(), QStringLiteral("LAPORAN PEMBAYARAN BULANAN"));
    Section& s = r.section();
    s.addText(r.title, Style::title());
    s.addText(scope, Style(9, false, Qt::AlignHCenter));
    s.addSpace(3);
    Table& t =
        s.addTable({Column::rowNumber(QStringLiteral("No"), 8), Column::text(QStringLiteral("No. Induk"), 18),
                    Column::text(QStringLiteral("Nama"), 32), Column::text(QStringLiteral("Kelas"), 20),
                    Column::date(QStringLiteral("Tanggal"), 18), Column::text(QStringLiteral("Keterangan")),
                    Column::money(QStringLiteral("Besar"), 20), Column::text(QStringLiteral("Petugas"), 20),
                    Column::money(QStringLiteral("Potongan"), 18), Column::money(QStringLiteral("Koreksi"), 18)});
    // Both the rows and the headings of these ten columns use 8-point text.
    t.style = Style(8);
    t.headingStyle = Style(8, true, Qt::AlignHCenter);
    // The values follow the columns after "No": total fills "Besar" and koreksi the last column.
    for (const QSqlRecord& row : rows)
        t.addRow({text(row, "noinduk"), text(row, "nama"), text(row, "skelas"), row.value(QStringLiteral("tgl")),
                  text(row, "ket1"), amount(row, "total"), text(row, "namapetugas"), amount(row, "potongan"),
                  amount(row, "koreksi")});
    // Money received and corrections (settled without cash) are totalled apart.
    t.addTotal(QStringLiteral("Total : "), {6, 9});
    return r;
}

Report rekapitulasi(const SchoolHeader& school, const QString& title, const QString& className,
                    const QList<QSqlRecord>& rows, bool byMonth, RecapCells cells) {
    // A 330 by 210 page, wider than A4, leaves room for one column per month or instalment.
    Report r = headed(school, PageSetup::paper(330, 210), title);
    Section& s = r.section();
    s.addText(title, Style::title());
    if (!className.isEmpty())
        s.addText(QStringLiteral("Kelas : ") + className, Style(10, true));
    s.addSpace(3);

    // Columns in month order, or by the label's number.
    QList<std::pair<qint64, QString>> keys;
    QList<CrossValue> values;
    for (const QSqlRecord& row : rows) {
        // Each row becomes one cell: a student, a column label (the month or the payment's ket)
        // and either the amount paid or the payment date.
        const QString column = byMonth ? text(row, "bulan") : text(row, "ket");
        const qint64 order =
            byMonth ? row.value(QStringLiteral("kodebulan")).toLongLong() : qint64(labelNumber(column));
        // Each label is kept once, with the sort key of the first row that names it.
        if (std::none_of(keys.cbegin(), keys.cend(), [&](const auto& k) { return k.second == column; }))
            keys.append({order, column});
        const QVariant cell =
            cells == RecapCells::Amounts ? QVariant(amount(row, "dibayar")) : row.value(QStringLiteral("tgl"));
        values.append({{text(row, "noinduk"), text(row, "nama")}, column, cell});
    }
    // Example without months: "Angsuran Ke 10" (10), "Koreksi" (max) and "Angsuran Ke 9" (9) come
    // out as 9, 10, then Koreksi; labels with equal keys are ordered by their text.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    QVariantList order;
    for (const auto& k : keys)
        order.append(k.second);
    // crossTable gets the three fixed columns, the cells, the column kind the cells take (money or
    // date) and the labels in their sorted order.
    Table t =
        crossTable({Column::rowNumber(QStringLiteral("No"), 9), Column::text(QStringLiteral("No. Induk"), 24),
                    Column::text(QStringLiteral("Nama"), 55)},
                   values, cells == RecapCells::Amounts ? Column::money(QString()) : Column::date(QString()), order);
    t.style = Style(8);
    t.headingStyle = Style(8, true, Qt::AlignHCenter);
    s.addTable(std::move(t));
    return r;
}

namespace {

// Debit and credit totals and the balance under a book's table.
void closeBook(Table& t, int debetColumn, int kreditColumn) {
    // The sums come from the rows already added, so closeBook must follow the last addRow.
    // Example: debet 500000 and kredit 200000 print both as Total and 300000 as Saldo under the
    // debet column.
    const double debet = t.sum(debetColumn);
    const double kredit = t.sum(kreditColumn);
    t.addSummary(QStringLiteral("Total : "), {{debetColumn, debet}, {kreditColumn, kredit}});
    t.addSummary(QStringLiteral("Saldo : "), {{debetColumn, debet - kredit}});
}

} // namespace

Report bukuJurnal(const SchoolHeader& school, const QList<QSqlRecord>& rows) {
    Report r = headed(school, a4(), QStringLiteral("BUKU JURNAL"));
    Section& s = r.section();
    s.addText(r.title, Style::title());
    s.addSpace(3);
    Table& t = s.addTable({Column::rowNumber(), Column::date(QStringLiteral("Tanggal"), 22),
                           Column::text(QStringLiteral("Keterangan")), Column::money(QStringLiteral("DEBET"), 30),
                           Column::money(QStringLiteral("Kredit"), 30)});
    // tgl_post is passed unchanged to the date column, and ket3 becomes the description.
    for (const QSqlRecord& row : rows)
        t.addRow(
            {row.value(QStringLiteral("tgl_post")), text(row, "ket3"), amount(row, "debet"), amount(row, "kredit")});
    // Columns 3 and 4 are DEBET and Kredit, after the number, the date and the description.
    closeBook(t, 3, 4);
    return r;
}

Report bukuBesar(const SchoolHeader& school, const QList<QSqlRecord>& rows) {
    Report r = headed(school, a4(), QStringLiteral("BUKU BESAR PEMBAYARAN SISWA"));
    Section& s = r.section();
    s.addText(r.title, Style::title());
    s.addSpace(3);
    Table& t = s.addTable({Column::rowNumber(), Column::text(QStringLiteral("Pembayaran")),
                           Column::money(QStringLiteral("DEBET"), 35), Column::money(QStringLiteral("Kredit"), 35)});
    for (const QSqlRecord& row : rows)
        t.addRow({text(row, "uraianpembayaran"), amount(row, "debet"), amount(row, "kredit")});
    // Here they are columns 2 and 3, because the ledger has no date column.
    closeBook(t, 2, 3);
    return r;
}

} // namespace arrearsreports
