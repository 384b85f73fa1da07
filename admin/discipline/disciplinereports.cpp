/*
 * Turns the rows of an item model into line structs by column name (exitLines, violationLines) and
 * lays them out as A4 reports. Exit passes and exit lists go through perStudent: one section per
 * run of equal period keys, each ending in the officer's signature. The violation reports put
 * everything in one section under the school's head, with student fields where a single student is
 * shown. Each function only builds and returns a Report.
 */
#include "admin/discipline/disciplinereports.h"
#include "common/gridmodel.h"

#include <QAbstractItemModel>

namespace reports {

using namespace report;

namespace {

QVariant field(const QAbstractItemModel& model, int row, const char* name) {
    // The column is looked up by name on every call; a missing column gives an empty QVariant,
    // which converts to an empty string, zero or an invalid date.
    const int column = modelColumn(&model, QLatin1String(name));
    return column < 0 ? QVariant() : model.index(row, column).data(Qt::EditRole);
}

Report a4(const QString& title) {
    Report r(PageSetup::a4());
    r.title = title;
    return r;
}

void heading(Section& s, const SchoolHeader& school, const QString& title) {
    s.addBand(schoolHeaderBand(school));
    // Every report opens the same way: the school's head, the title, then 3 mm of space.
    s.addText(title, Style::title(12));
    s.addSpace(3);
}

void studentFields(Section& s, const QString& noinduk, const QString& nama, const QString& kelas) {
    // The field captions are given 22 mm.
    s.addFields(
        {{QStringLiteral("No. Induk"), noinduk}, {QStringLiteral("Nama"), nama}, {QStringLiteral("Kelas"), kelas}}, 22,
        Style(9));
    s.addSpace(2);
}

// "Petugas," and the name under it, at the right.
void signature(Section& s, double width, const QString& officer) {
    s.addSpace(6);
    Band band(17);
    // The block takes the rightmost 60 mm of the content width, with the name 12 mm below
    // "Petugas,".
    band.text(QRectF(width - 60, 0, 60, 5), QStringLiteral("Petugas,"), Style(9, false, Qt::AlignHCenter));
    band.text(QRectF(width - 60, 12, 60, 5), officer, Style(9, true, Qt::AlignHCenter));
    s.addBand(band);
}

// One section per student (runs of equal enrolment keys), each closed by the officer's signature.
Report perStudent(const SchoolHeader& school, const QString& title, const QList<Column>& columns,
                  const QList<ExitLine>& lines, const QString& officer, bool studentHeader,
                  const std::function<QVariantList(const ExitLine&)>& values) {
    Report r = a4(title);
    Table* table = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ExitLine& line = lines.at(i);
        // A new group starts when the period differs from the previous line. For the first line
        // table is null, so lines.at(-1) is never read. Only adjacent lines group: a period seen
        // again later opens a new section.
        if (!table || line.period != lines.at(i - 1).period) {
            // The signature for the finished group goes into the current section before the next
            // one is opened.
            if (table)
                signature(r.section(), r.page.contentWidth(), officer);
            // The first group uses the report's initial section; each later group gets a new one.
            Section& s = table ? r.newSection() : r.section();
            // Each section is named in the outline by the student's name.
            s.outline = line.nama;
            heading(s, school, title);
            if (studentHeader)
                studentFields(s, line.noinduk, line.nama, line.kelas);
            table = &s.addTable(columns);
        }
        // values gives one cell fewer than there are columns; the row-number column takes no value
        // here.
        table->addRow(values(line));
    }
    // No lines give no table and no signature.
    if (table)
        signature(r.section(), r.page.contentWidth(), officer);
    return r;
}

} // namespace

QList<ExitLine> exitLines(const QAbstractItemModel& model, int onlyRow) {
    QList<ExitLine> out;
    for (int row = 0; row < model.rowCount(); ++row) {
        // A negative onlyRow reads every row; otherwise only that row, so 3 gives a list of one
        // line.
        if (onlyRow >= 0 && row != onlyRow)
            continue;
        ExitLine l;
        l.period = field(model, row, "kodeperiode").toLongLong();
        l.noinduk = field(model, row, "noinduk").toString();
        l.nama = field(model, row, "nama").toString();
        l.kelas = field(model, row, "skelas").toString();
        l.date = field(model, row, "tgl_mulai").toDate();
        l.reason = field(model, row, "ket").toString();
        l.start = field(model, row, "jammulai").toString();
        l.end = field(model, row, "jamsampai").toString();
        out.append(l);
    }
    return out;
}

Report exitPass(const SchoolHeader& school, const QString& title, const QString& startCaption,
                const QString& endCaption, const QList<ExitLine>& lines, const QString& officer) {
    return perStudent(school, title,
                      {Column::rowNumber(QStringLiteral("No."), 10), Column::date(QStringLiteral("Tanggal"), 24),
                       Column::text(QStringLiteral("Keterangan")), Column::text(startCaption, 38),
                       Column::text(endCaption, 38)},
                      lines, officer, true, [](const ExitLine& l) {
                          // Date, reason, start and end fill the four columns after the number.
                          return QVariantList{l.date, l.reason, l.start, l.end};
                      });
}

Report exitList(const SchoolHeader& school, const QString& title, const QString& startCaption,
                const QString& endCaption, const QList<ExitLine>& lines, const QString& officer) {
    return perStudent(school, title,
                      {Column::rowNumber(QStringLiteral("No."), 9), Column::text(startCaption, 30),
                       Column::text(QStringLiteral("Keterangan")), Column::text(QStringLiteral("No. Induk"), 20),
                       Column::text(QStringLiteral("Nama"), 34), Column::text(QStringLiteral("Kelas"), 20),
                       Column::text(endCaption, 30)},
                      lines, officer, false, [](const ExitLine& l) {
                          // The start caption comes first here and the end caption last, with the
                          // student fields between them.
                          return QVariantList{l.start, l.reason, l.noinduk, l.nama, l.kelas, l.end};
                      });
}

QList<ViolationLine> violationLines(const QAbstractItemModel& model) {
    QList<ViolationLine> out;
    for (int row = 0; row < model.rowCount(); ++row) {
        ViolationLine l;
        l.date = field(model, row, "tgl").toDate();
        l.noinduk = field(model, row, "noinduk").toString();
        l.nama = field(model, row, "nama").toString();
        l.kelas = field(model, row, "skelas").toString();
        l.violation = field(model, row, "pelanggaran").toString();
        l.points = field(model, row, "point").toLongLong();
        l.punishment = field(model, row, "hukuman").toString();
        l.officer = field(model, row, "petugas").toString();
        out.append(l);
    }
    return out;
}

Report buktiPelanggaran(const SchoolHeader& school, const StudentLines& student, const QList<ViolationLine>& lines) {
    Report r = a4(QStringLiteral("Bukti Pelanggaran Siswa"));
    Section& s = r.section();
    heading(s, school, r.title);
    s.addFields({{QStringLiteral("No. Induk"), student.noinduk},
                 {QStringLiteral("Nama"), student.nama},
                 {QStringLiteral("Kelas"), student.kelas},
                 {QStringLiteral("Tanggal"),
                  lines.isEmpty() ? QString() : lines.first().date.toString(QStringLiteral("dd/MM/yyyy"))}},
                22, Style(9));
    s.addSpace(2);
    Table& t = s.addTable({Column::rowNumber(QStringLiteral("No."), 10), Column::text(QStringLiteral("Pelanggaran")),
                           Column::number(QStringLiteral("Point"), 16), Column::text(QStringLiteral("Hukuman"))});
    for (const ViolationLine& l : lines)
        t.addRow({l.violation, l.points, l.punishment});
    return r;
}

Report laporanPelanggaran(const SchoolHeader& school, const QList<ViolationLine>& lines) {
    // Landscape, to fit nine columns.
    Report r(PageSetup::a4(Orientation::Landscape));
    r.title = QStringLiteral("LAPORAN PELANGGARAN SISWA");
    Section& s = r.section();
    heading(s, school, r.title);
    Table& t = s.addTable({Column::rowNumber(QStringLiteral("No"), 10), Column::text(QStringLiteral("No. Induk"), 24),
                           Column::text(QStringLiteral("Nama"), 45), Column::text(QStringLiteral("Kelas"), 28),
                           Column::date(QStringLiteral("Tanggal"), 22), Column::text(QStringLiteral("Pelanggaran")),
                           Column::text(QStringLiteral("Hukuman")), Column::number(QStringLiteral("Point"), 14),
                           Column::text(QStringLiteral("Petugas"), 32)});
    for (const ViolationLine& l : lines)
        t.addRow({l.noinduk, l.nama, l.kelas, l.date, l.violation, l.punishment, l.points, l.officer});
    // This report and the per-student one get page numbers; the proof and the exit reports do not.
    r.setPageNumbers();
    return r;
}

Report laporanPelanggaranSiswa(const SchoolHeader& school, const StudentLines& student,
                               const QList<ViolationLine>& lines) {
    Report r = a4(QStringLiteral("LAPORAN PELANGGARAN PER SISWA"));
    Section& s = r.section();
    heading(s, school, r.title);
    // The student's fields once above the table, so the rows leave out name and class.
    studentFields(s, student.noinduk, student.nama, student.kelas);
    Table& t = s.addTable({Column::rowNumber(QStringLiteral("No"), 10), Column::date(QStringLiteral("Tanggal"), 22),
                           Column::text(QStringLiteral("Pelanggaran")), Column::text(QStringLiteral("Hukuman")),
                           Column::number(QStringLiteral("Point"), 14), Column::text(QStringLiteral("Petugas"), 32)});
    for (const ViolationLine& l : lines)
        t.addRow({l.date, l.violation, l.punishment, l.points, l.officer});
    r.setPageNumbers();
    return r;
}

} // namespace reports
