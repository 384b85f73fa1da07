/*
 * Builds the student reports from rows already read: a table listing, a sheet of barcode labels,
 * and the register page of one student. The register page is a stack of fixed-height bands made by
 * sectionHeading, subHeading and fieldLine. Their shared kColon keeps every colon at 52 mm
 * whatever the indent. placeAndDate joins a place column and a date column for each TTL line.
 */
#include "admin/reports/studentreports.h"
#include "admin/reports/recordtext.h"
#include "common/format.h"

#include <QStringList>

namespace reports {

using namespace report;

namespace {

// "Malang, 15 Januari 2011"; either part may be missing.
QString placeAndDate(const QSqlRecord& row, const char* place, const char* date) {
    // Example: place "Malang" with a null date gives "Malang"; a blank place with a valid date
    // gives the date alone; both missing give an empty string.
    QStringList parts;
    if (!text(row, place).isEmpty())
        parts << text(row, place);
    const QDate day = row.value(QLatin1String(date)).toDate();
    if (day.isValid())
        parts << fmt::longDate(day);
    return parts.join(QStringLiteral(", "));
}

// The register page's lines: label, colon and value, the colons under each other whatever the indent.
constexpr double kColon = 52;
const Style kBody(10);

// Each line is a 6 mm band; the value starts 4 mm after the colon, at 56 mm.
Band fieldLine(double indent, const QString& label, const QString& value) {
    Band b(6);
    // The label takes the room left before the colon: 44 mm at indent 8, 38 mm at indent 14.
    b.text(QRectF(indent, 0, kColon - indent, 0), label, kBody);
    b.text(QRectF(kColon, 0, 4, 0), QStringLiteral(":"), kBody);
    b.text(QRectF(kColon + 4, 0, 0, 0), value, kBody);
    return b;
}

Band sectionHeading(const QString& number, const QString& title) {
    const Style bold(10, true);
    Band b(10);
    // The 8 mm number column matches indent 8 of the lines below, so titles and labels start at
    // the same place.
    b.text(QRectF(0, 3.5, 8, 0), number, bold);
    b.text(QRectF(8, 3.5, 0, 0), title, bold);
    return b;
}

Band subHeading(const QString& title) {
    Style s(10, true);
    s.setItalic();
    // Sits at 8 mm like a section title; the parent lines under it use indent 14.
    return Band(7).text(QRectF(8, 1, 0, 0), title, s);
}

} // namespace

Report daftarSiswa(const SchoolHeader& school, const QList<QSqlRecord>& students) {
    Report r(PageSetup::paper(330, 210));
    r.title = QStringLiteral("DAFTAR SISWA");
    r.setPageNumbers();
    Section& s = r.section();
    s.addBand(schoolHeaderBand(school));
    s.addText(r.title, Style::title());
    s.addSpace(3);
    Table& t = s.addTable({Column::rowNumber(QStringLiteral("No"), 9), Column::text(QStringLiteral("No. Induk"), 22),
                           Column::text(QStringLiteral("NISN"), 24), Column::text(QStringLiteral("Nama")),
                           Column::text(QStringLiteral("Tmp Lahir"), 24), Column::text(QStringLiteral("Tgl Lahir"), 22),
                           Column::text(QStringLiteral("Alamat")), Column::text(QStringLiteral("Kelas"), 28),
                           Column::text(QStringLiteral("Kamar"), 22), Column::text(QStringLiteral("Wali"), 36),
                           Column::text(QStringLiteral("No. HP"), 27)});
    t.style = Style(8);
    t.headingStyle = Style(8, true, Qt::AlignHCenter);
    // Ten values for eleven columns, the row number being the table's own; the birth date is the
    // stored text tgl_lahir, printed as written.
    for (const QSqlRecord& row : students)
        t.addRow({text(row, "noinduk"), text(row, "nisn"), text(row, "nama"), text(row, "tmp_lhr"),
                  text(row, "tgl_lahir"), text(row, "alamat"), text(row, "skelas"), text(row, "kamar"),
                  text(row, "wali"), text(row, "nohpwali")});
    return r;
}

Report barcodeSiswa(const QList<QSqlRecord>& students) {
    Report r(PageSetup::a4());
    r.title = QStringLiteral("BARCODE SISWA");
    Labels& labels = r.section().addLabels(4, QSizeF(45, 30), QSizeF(2.5, 3));
    for (const QSqlRecord& row : students) {
        Band b;
        b.box(QRectF(0, 0, 45, 30), 0.3);
        b.text(QRectF(2, 1, -2, 0), text(row, "noinduk"), Style(9, true, Qt::AlignHCenter));
        b.textBelow(2, -2, text(row, "nama"), Style(7, false, Qt::AlignHCenter));
        // Upper-cased the same way as the student cards, so both print the same symbol for a
        // student.
        b.barcode(QRectF(2, 12.5, 41, 16.5), text(row, "barcode").toUpper());
        labels.add(b);
    }
    return r;
}

Report bukuIndukSiswa(const SchoolHeader& school, const QSqlRecord& student, const QDate& printed) {
    Report r(PageSetup::paper(210, 330));
    r.title = QStringLiteral("BUKU INDUK SISWA");
    Section& s = r.section();
    s.addBand(schoolHeaderBand(school));
    s.addText(r.title, Style::title(13));
    s.addSpace(4);

    s.addBand(sectionHeading(QStringLiteral("1."), QStringLiteral("DATA SISWA")));
    s.addBand(fieldLine(8, QStringLiteral("No. Induk"), text(student, "noinduk")));
    s.addBand(fieldLine(8, QStringLiteral("Nama"), text(student, "nama")));
    s.addBand(fieldLine(8, QStringLiteral("TTL"), placeAndDate(student, "tmp_lhr", "tgl_lhr")));
    s.addBand(fieldLine(8, QStringLiteral("Alamat"), text(student, "alamat")));
    s.addBand(fieldLine(8, QStringLiteral("Sekolah Asal"), text(student, "sekolah_dari")));

    // A null or invalid date prints as an empty value rather than a formatted one.
    const auto day = [&](const char* column) {
        const QDate d = student.value(QLatin1String(column)).toDate();
        return d.isValid() ? fmt::longDate(d) : QString();
    };
    s.addBand(sectionHeading(QStringLiteral("2."), QStringLiteral("DATA PRIBADI")));
    // Empty only when both columns are blank; if only one is filled the "Dari" form still prints,
    // e.g. "2 Dari " with no sibling count.
    const QString childOf = text(student, "anak_ke").isEmpty() && text(student, "jml_sdr").isEmpty()
                                ? QString()
                                : text(student, "anak_ke") + QStringLiteral(" Dari ") + text(student, "jml_sdr");
    s.addBand(fieldLine(8, QStringLiteral("Anak Ke"), childOf));
    s.addBand(fieldLine(8, QStringLiteral("Tinggi Badan"), text(student, "tinggi")));
    s.addBand(fieldLine(8, QStringLiteral("Berat Badan"), text(student, "berat")));
    s.addBand(fieldLine(8, QStringLiteral("No. Ijazah"), text(student, "noijazah")));
    s.addBand(fieldLine(8, QStringLiteral("Tanggal Ijazah"), day("tgl_ijazah")));
    s.addBand(fieldLine(8, QStringLiteral("No. SKHUN"), text(student, "noskhu")));
    s.addBand(fieldLine(8, QStringLiteral("Tanggal SKHUN"), day("tg_skhu")));

    s.addBand(sectionHeading(QStringLiteral("3."), QStringLiteral("DATA ORANG TUA")));
    // Adds a subheading and four indented lines for one parent, in call order, so the father's
    // block prints before the mother's.
    const auto parent = [&](const QString& heading, const char* name, const char* place, const char* date,
                            const char* education, const char* work) {
        s.addBand(subHeading(heading));
        s.addBand(fieldLine(14, QStringLiteral("Nama"), text(student, name)));
        s.addBand(fieldLine(14, QStringLiteral("TTL"), placeAndDate(student, place, date)));
        s.addBand(fieldLine(14, QStringLiteral("Pendidikan"), text(student, education)));
        s.addBand(fieldLine(14, QStringLiteral("PeKerjaan"), text(student, work)));
    };
    parent(QStringLiteral("Ayah"), "ayah_nama", "ayah_tmp_lhr", "ayah_tgl_lhr", "ayah_pendidikan", "ayah_pekerjaan");
    parent(QStringLiteral("Ibu"), "ibu_nama", "ibu_tmp_lhr", "ibu_tgl_lhr", "ibu_pendidikan", "ibu_pekerjaan");
    // The parents' shared address goes back to indent 8, after both parent blocks.
    s.addBand(fieldLine(8, QStringLiteral("Alamat Ortu"), text(student, "alamat_ortu")));

    s.addBand(sectionHeading(QStringLiteral("4."), QStringLiteral("DATA WALI")));
    s.addBand(fieldLine(8, QStringLiteral("Nama"), text(student, "wali")));
    s.addBand(fieldLine(8, QStringLiteral("TTL"), placeAndDate(student, "wali_tmp_lhr", "wali_tgl_lhr")));
    s.addBand(fieldLine(8, QStringLiteral("Pendidikan"), text(student, "wali_pendidikan")));
    s.addBand(fieldLine(8, QStringLiteral("PeKerjaan"), text(student, "wali_pekerjaan")));
    s.addBand(fieldLine(8, QStringLiteral("Alamat"), text(student, "wali_alamat")));
    s.addBand(fieldLine(8, QStringLiteral("Status Hub."), text(student, "status_hub")));

    s.addSpace(10);
    // A school without a city closes with the date of printing alone, right-aligned.
    QStringList closing;
    if (!school.city.isEmpty())
        closing << school.city;
    closing << fmt::longDate(printed);
    s.addText(closing.join(QStringLiteral(", ")), Style(10, false, Qt::AlignRight));
    return r;
}

} // namespace reports
