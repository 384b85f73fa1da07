/*
 * Builds the printable academic reports: a daily attendance list, a month attendance recap and a
 * class's report cards. The two attendance lists open the same way through listReport, then add a
 * table filled from rows the caller has already queried. Report cards take two steps:
 * loadReportCards reads every record a card needs, one card per student, and reportCards then lays
 * each card out in its own section. The grade table on a card is drawn box by box, with positions
 * taken from kW. The small value helpers print NULL as empty text, so blank database fields stay
 * blank on paper.
 */
#include "admin/academics/academicreports.h"
#include "admin/academics/texts.h"

#include "common/format.h"
#include "database/queries.h"

namespace academics {

using namespace report;

namespace {

using academics::s;

// Reads a column by name as trimmed text. A NULL or absent column gives an invalid QVariant, which
// prints as an empty string.
QString text(const QSqlRecord& row, const char* column) {
    return row.value(QLatin1String(column)).toString().trimmed();
}

// A whole number as printed: empty for NULL.
QString whole(const QVariant& value) {
    return value.isNull() ? QString() : QString::number(value.toLongLong());
}

// Prints two decimals with a comma as the decimal separator, for example 78.5 becomes "78,50".
// NULL prints as empty.
QString decimal(const QVariant& value) {
    return value.isNull() ? QString()
                          : QString::number(value.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Prints hours and minutes only, for example 07:05:30 becomes "07:05". NULL prints as empty, so a
// student with no time recorded shows a blank cell.
QString time(const QVariant& value) {
    return value.isNull() ? QString() : value.toTime().toString(s("HH:mm"));
}

// Common opening of both attendance lists: page numbers on, then the school header band, the
// title, a centred 9-point date line and 3 units of space. Callers add their table to the same
// section returned by r.section().
Report listReport(const PageSetup& page, const SchoolHeader& school, const QString& title, const QString& dateLine) {
    Report r(page);
    r.title = title;
    r.setPageNumbers();
    Section& sec = r.section();
    sec.addBand(schoolHeaderBand(school));
    sec.addText(title, Style::title());
    sec.addText(dateLine, Style(9, false, Qt::AlignHCenter));
    sec.addSpace(3);
    return r;
}

} // namespace

Report absensiHarian(const SchoolHeader& school, const QDate& day, const QList<QSqlRecord>& rows) {
    Report r =
        listReport(PageSetup::a4(), school, s("LAPORAN ABSENSI HARIAN SISWA"), s("Tanggal : ") + fmt::longDate(day));
    Table& t =
        r.section().addTable({Column::rowNumber(s("No"), 9), Column::text(s("No. Induk"), 22), Column::text(s("Nama")),
                              Column::text(s("Kelas"), 30), Column::text(s("Jam Masuk"), 21, Qt::AlignHCenter),
                              Column::text(s("Jam Keluar"), 21, Qt::AlignHCenter), Column::number(s("S"), 8),
                              Column::number(s("I"), 8), Column::number(s("A"), 8)});
    // 8-point body text with a bold, centred 8-point heading.
    t.style = Style(8);
    t.headingStyle = Style(8, true, Qt::AlignHCenter);
    for (const QSqlRecord& row : rows)
        t.addRow({text(row, "noinduk"), text(row, "nama"), text(row, "skelas"), time(row.value(s("jam_masuk"))),
                  time(row.value(s("jam_keluar"))), row.value(s("s")).toLongLong(), row.value(s("i")).toLongLong(),
                  row.value(s("a")).toLongLong()});
    return r;
}

// The table has 39 columns: four fixed ones, 31 day columns and four totals, on landscape A4.
Report absensiRekap(const SchoolHeader& school, const QString& periode, const QList<QSqlRecord>& rows) {
    Report r = listReport(PageSetup::a4(Orientation::Landscape), school, s("LAPORAN ABSENSI REKAP SISWA"),
                          s("Tanggal : ") + periode);
    QList<Column> columns{Column::rowNumber(s("No"), 7), Column::text(s("No. Induk"), 17), Column::text(s("Nama")),
                          Column::text(s("Kelas"), 22)};
    // There is one 5.2-wide centred column for each day 1 to 31 whatever the month's length. Days
    // the record leaves NULL print blank through whole.
    for (int d = 1; d <= 31; ++d)
        columns << Column::text(QString::number(d), 5.2, Qt::AlignHCenter);
    for (const char* total : {"S", "I", "A", "Masuk"})
        columns << Column::number(s(total), total[1] ? 11 : 7);
    Section& sec = r.section();
    // "Total" over its four columns: the table's own heading is one line.
    Band over(5);
    over.text(QRectF(0, 0, 0, 0), s("Total"), Style(7, true, Qt::AlignRight));
    sec.addBand(over);
    Table& t = sec.addTable(columns);
    // 7-point type and a padding of 0.6 are used for all 39 columns.
    t.style = Style(7);
    t.headingStyle = Style(7, true, Qt::AlignHCenter);
    t.padding = 0.6;
    for (const QSqlRecord& row : rows) {
        QVariantList values{text(row, "noinduk"), text(row, "nama"), text(row, "skelas")};
        for (int d = 1; d <= 31; ++d)
            values << whole(row.value(s("t") + QString::number(d)));
        for (const char* count : {"s", "i", "a", "m"})
            values << row.value(QLatin1String(count)).toDouble();
        t.addRow(values);
    }
    return r;
}

// True only when a totals record was found and jmlk or jmlp is non-zero. A missing field reads as
// an invalid QVariant, which is 0. For example, totals with jmlk 0 and jmlp NULL count as no
// marks.
bool hasMarks(const ReportCard& card) {
    return !card.totals.isEmpty() && (card.totals.value(QStringLiteral("jmlk")).toLongLong() != 0 ||
                                      card.totals.value(QStringLiteral("jmlp")).toLongLong() != 0);
}

// Runs one query for the class's students, then five more per student, all keyed by that student's
// kodeperiode: general subjects, local subjects, absences, personality and totals. Cards come out
// in the students' noinduk order.
QList<ReportCard> loadReportCards(db::Database& database, qint64 year, const QString& kelas, qint64 semester) {
    QList<ReportCard> cards;
    const QList<QSqlRecord> students = db::queryRows(
        database, s("select * from qrdaftarsiswa where kodethnpelajaran=:y and skelas=:k order by noinduk"),
        {{s("y"), year}, {s("k"), kelas}});
    // Semester and year are shared by every student. Each card copies this list and appends its
    // own :p.
    const db::Params common{{s("m"), semester}, {s("y"), year}};
    for (const QSqlRecord& student : students) {
        ReportCard card;
        card.noinduk = text(student, "noinduk");
        card.nama = text(student, "nama");
        db::Params p = common;
        p.append({s("p"), student.value(s("kodeperiode"))});
        // The same grade query runs twice, with :c set to 1 for card.umum and 2 for card.mulok.
        // Its rows are ordered by noraport, so they come out in card order.
        const QString lines = s("select * from qrraport where kodekategori=:c and kodesemester=:m and kode=:p "
                                "and kodethnpelajaran=:y order by noraport, pelajaran, kodepelajaran");
        db::Params umum = p;
        umum.append({s("c"), 1});
        card.umum = db::queryRows(database, lines, umum);
        db::Params mulok = p;
        mulok.append({s("c"), 2});
        card.mulok = db::queryRows(database, lines, mulok);
        card.kehadiran = db::queryRows(database,
                                       s("select * from qrraportkehadiran where kodesemester=:m and kode=:p "
                                         "and kodethnpelajaran=:y order by kodekehadiran"),
                                       p);
        card.kepribadian = db::queryRows(database,
                                         s("select * from qrraportkepribadian where kodesemester=:m and kode=:p "
                                           "and kodethnpelajaran=:y order by kodekepribadian"),
                                         p);
        // The totals query filters on semester and kodeperiode only, with no year parameter.
        const QList<QSqlRecord> totals =
            db::queryRows(database, s("select * from qrjmlrataraport where kodesemester=:m and kodeperiode=:p"),
                          {{s("m"), semester}, {s("p"), student.value(s("kodeperiode"))}});
        // Only the first totals row is kept. With none, totals stays an empty record: hasMarks
        // then reads false and the Jumlah and Rata-rata cells print blank.
        if (!totals.isEmpty())
            card.totals = totals.first();
        cards << card;
    }
    return cards;
}

namespace {

// The grade table's columns: No., Pelajaran, KKM, knowledge figure and words, practice figure and
// words, attitude.
constexpr double kW[] = {9, 49, 12, 13, 36, 13, 36, 22};
// Must equal the number of entries in kW. It is also how many values gradeRow reads.
constexpr int kColumns = 8;

// Left edge of a column as the sum of the widths before it. For example, xOf(3) = 9 + 49 + 12 =
// 70, and xOf(8) = 190 is the table's right edge.
double xOf(int column) {
    double x = 0;
    for (int c = 0; c < column; ++c)
        x += kW[c];
    return x;
}

// Width from the left of `from` to the right of `to`, both included. For example, widthOf(3, 4) =
// xOf(5) − xOf(3) = 119 − 70 = 49, and widthOf(0, 7) = 190.
double widthOf(int from, int to) {
    return xOf(to + 1) - xOf(from);
}

// A boxed cell with its text; the text sits a little under the top so one line looks centred. A
// one-line cell keeps its text inside the box: a long grade in words is printed smaller.
void cell(Band& b, double x, double y, double w, double h, const QString& value, const Style& style, int lines = 1) {
    b.box(QRectF(x, y, w, h), 0.2);
    // Converts the font size from points to millimetres (0.3528 per point), with 1.2 line spacing.
    // An 8-point line is about 3.39 high, so in a 5.5 row the text starts about 1.06 down. The top
    // offset is never less than 0.4.
    const double lineHeight = style.size * 0.3528 * 1.2 * lines;
    const double top = std::max(0.4, (h - lineHeight) / 2);
    b.text(QRectF(x + 1, y + top, w - 2, 0), value, Style(style).setFit(lines == 1));
}

const Style kCell(8);
const Style kCentre(8, false, Qt::AlignHCenter);
const Style kHead(8, true, Qt::AlignHCenter);
const Style kBold(8, true);
// The height of every grade row, total row, list row and list heading, and of the top and bottom
// heading levels.
constexpr double kRow = 5.5;

// The first three columns span all three levels, 5.5 + 8 + 5.5 = 18.5 high. "Nilai Hasil Belajar"
// spans columns 3 to 7, 120 wide. "Sikap" covers the middle and bottom levels.
Band gradeHeading() {
    // Three heading levels; the middle one has room for "Pengetahuan dan Pemahaman Konsep" on two lines.
    const double top = kRow;
    const double middle = 8;
    const double bottom = kRow;
    const double all = top + middle + bottom;
    Band b;
    cell(b, xOf(0), 0, kW[0], all, s("No."), kHead);
    cell(b, xOf(1), 0, kW[1], all, s("Pelajaran"), kHead);
    cell(b, xOf(2), 0, kW[2], all, s("KKM"), kHead);
    cell(b, xOf(3), 0, widthOf(3, 7), top, s("Nilai Hasil Belajar"), kHead);
    // Two lines of 8-point text are about 6.77 high, so in the 8-high middle level the text starts
    // about 0.61 down.
    cell(b, xOf(3), top, widthOf(3, 4), middle, s("Pengetahuan dan Pemahaman Konsep"), kHead, 2);
    cell(b, xOf(5), top, widthOf(5, 6), middle, s("Praktik"), kHead);
    cell(b, xOf(7), top, kW[7], middle + bottom, s("Sikap"), kHead);
    // "Angka" sits under the figure columns 3 and 5, and "Huruf" under the word columns 4 and 6.
    for (int c : {3, 5})
        cell(b, xOf(c), top + middle, kW[c], bottom, s("Angka"), kHead);
    for (int c : {4, 6})
        cell(b, xOf(c), top + middle, kW[c], bottom, s("Huruf"), kHead);
    return b;
}

// values.value(c) gives an empty string past the list's end, so a short list still draws all eight
// boxes. Columns No., KKM, the two figures and attitude are centred. Subject and the two word
// columns are left-aligned.
Band gradeRow(const QStringList& values) {
    Band b(kRow);
    for (int c = 0; c < kColumns; ++c) {
        const bool centred = c == 0 || c == 2 || c == 3 || c == 5 || c == 7;
        cell(b, xOf(c), 0, kW[c], kRow, values.value(c), centred ? kCentre : kCell);
    }
    return b;
}

// One bold box across the table's full width of 190, used for the "A." and "B." subject headings.
Band wideRow(const QString& label) {
    Band b(kRow);
    cell(b, 0, 0, widthOf(0, 7), kRow, label, kBold);
    return b;
}

// "Jumlah" and "Rata-rata": the label over No., Pelajaran and KKM, figures under the two "Angka" columns.
Band totalRow(const QString& label, const QString& knowledge, const QString& practice) {
    Band b(kRow);
    cell(b, 0, 0, widthOf(0, 2), kRow, label, kBold);
    cell(b, xOf(3), 0, kW[3], kRow, knowledge, kCentre);
    // The empty boxes keep the grid closed. The last one spans practice words and attitude, 36 +
    // 22 = 58 wide.
    cell(b, xOf(4), 0, kW[4], kRow, QString(), kCell);
    cell(b, xOf(5), 0, kW[5], kRow, practice, kCentre);
    cell(b, xOf(6), 0, widthOf(6, 7), kRow, QString(), kCell);
    return b;
}

// Numbering restarts at 1 in each group. The knowledge figure comes from nr, the practice figure
// from prtkd_hasil, and the three word columns from terbilangk, terbilangp and terbilanga.
void addSubjects(Section& sec, const QString& heading, const QList<QSqlRecord>& lines) {
    sec.addBand(wideRow(heading));
    int number = 0;
    for (const QSqlRecord& line : lines)
        sec.addBand(gradeRow({QString::number(++number), text(line, "pelajaran"), whole(line.value(s("kkm"))),
                              whole(line.value(s("nr"))), text(line, "terbilangk"), whole(line.value(s("prtkd_hasil"))),
                              text(line, "terbilangp"), text(line, "terbilanga")}));
}

// A small boxed list: heading row, then one row per record.
void addList(Section& sec, const QList<double>& widths, const QStringList& headings, const QList<QStringList>& rows) {
    Band head(kRow);
    double x = 0;
    for (int c = 0; c < widths.size(); ++c) {
        cell(head, x, 0, widths.at(c), kRow, headings.at(c), kHead);
        x += widths.at(c);
    }
    sec.addBand(head);
    for (const QStringList& values : rows) {
        Band b(kRow);
        x = 0;
        for (int c = 0; c < widths.size(); ++c) {
            cell(b, x, 0, widths.at(c), kRow, values.value(c), c == 1 ? kCell : kCentre);
            x += widths.at(c);
        }
        sec.addBand(b);
    }
}

// When the logo data is empty or does not decode, side is 0 and the centred lines use the full
// width. Otherwise they start 24 in, which is the 22 logo plus 2. The band ends with three rules
// under the text.
Band cardHeader(const ReportCardHeader& h) {
    constexpr double logoSize = 22;
    const SchoolHeader& school = h.school;
    Band b;
    const QImage logo = school.logo.isEmpty() ? QImage() : QImage::fromData(school.logo);
    const double side = logo.isNull() ? 0 : logoSize + 2;
    b.image(QRectF(0, 0, logoSize, logoSize), logo);
    b.text(QRectF(side, 0, -side, 0), s("PEMERINTAH KABUPATEN ") + school.city.toUpper(),
           Style(11, true, Qt::AlignHCenter));
    b.textBelow(side, -side, s("DINAS PENDIDIKAN"), Style(11, true, Qt::AlignHCenter));
    b.textBelow(side, -side, school.name, Style(13, true, Qt::AlignHCenter), 0.3);
    b.textBelow(side, -side, school.address, Style(9, false, Qt::AlignHCenter), 0.3);
    b.textBelow(side, -side, school.contactLine(), Style(8, false, Qt::AlignHCenter), 0.3);
    b.ruleBelow(1.5, 0.6);
    b.ruleBelow(0.5, 0.2);
    b.ruleBelow(2, 0);
    return b;
}

// The 190-wide area, the same as the grade table, splits into thirds of about 63.33. Place and
// print date go in the right third on top. The three titles sit at 11 and the names at 32, which
// leaves room to sign. The parent's place has dots instead of a name.
Band signatures(const ReportCardHeader& h) {
    const Style centre(9, false, Qt::AlignHCenter);
    const Style name(9, true, Qt::AlignHCenter);
    const double third = 190.0 / 3;
    Band b;
    b.text(QRectF(2 * third, 0, third, 0), h.school.city + s(", ") + fmt::longDate(h.printed), centre);
    b.text(QRectF(0, 6, third, 0), s("Mengetahui"), centre);
    b.text(QRectF(0, 11, third, 0), s("Wali Murid"), centre);
    b.text(QRectF(third, 11, third, 0), s("Wali Kelas"), centre);
    b.text(QRectF(2 * third, 11, third, 0), s("Kepala Sekolah"), centre);
    b.text(QRectF(0, 32, third, 0), s("(............................)"), centre);
    b.text(QRectF(third, 32, third, 0), h.waliKelas, name);
    b.text(QRectF(2 * third, 32, third, 0), h.kepsek, name);
    return b;
}

} // namespace

// Uses 210 × 330 mm paper with one section per card, outlined by student number and name. The
// order on each card is: header, title, identity fields, grade heading, general subjects, local
// subjects, totals, absences, personality, signatures.
Report reportCards(const ReportCardHeader& h, const QList<ReportCard>& cards) {
    Report r(PageSetup::paper(210, 330));
    r.title = s("LAPORAN HASIL BELAJAR");
    for (const ReportCard& card : cards) {
        Section& sec = r.newSection();
        sec.outline = card.noinduk + s(" ") + card.nama;
        sec.addBand(cardHeader(h));
        sec.addText(r.title, Style::title(12));
        sec.addSpace(3);
        sec.addFields({{s("No. Induk"), card.noinduk},
                       {s("Nama"), card.nama},
                       {s("Kelas/Semester"), h.kelas + s(" / ") + h.semester},
                       {s("Thn Pelajaran "), h.tahun}},
                      32, Style(9));
        sec.addSpace(3);
        sec.addBand(gradeHeading());
        addSubjects(sec, s("A. Mata Pelajaran Umum"), card.umum);
        addSubjects(sec, s("B. Mata Pelajaran Mulok"), card.mulok);
        const QSqlRecord& t = card.totals;
        // Sums print as whole numbers and averages with two decimals.
        sec.addBand(totalRow(s("Jumlah"), whole(t.value(s("jmlk"))), whole(t.value(s("jmlp")))));
        sec.addBand(totalRow(s("Rata-rata"), decimal(t.value(s("ratak"))), decimal(t.value(s("ratap")))));
        sec.addSpace(5);
        sec.addText(s("Ketidakhadiran"), Style(9, true));
        QList<QStringList> absences;
        // The counter is shared by both lists and reset to 0 before the personality list.
        int n = 0;
        for (const QSqlRecord& row : card.kehadiran)
            absences << QStringList{QString::number(++n), text(row, "kehadiran"), text(row, "nilai")};
        addList(sec, {9, 70, 40}, {s("No."), s("Alasan Ketidakhadiran"), s("Keterangan")}, absences);
        sec.addSpace(5);
        sec.addText(s("Kepribadian"), Style(9, true));
        QList<QStringList> aspects;
        n = 0;
        for (const QSqlRecord& row : card.kepribadian)
            aspects << QStringList{QString::number(++n), text(row, "kepribadian"), text(row, "nilai"), QString()};
        addList(sec, {9, 70, 25, 50}, {s("No."), s("Aspek"), s("Predikat"), s("Keterangan")}, aspects);
        sec.addSpace(8);
        sec.addBand(signatures(h));
    }
    return r;
}

} // namespace academics
