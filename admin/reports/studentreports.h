#pragma once

#include "common/report/report.h"
#include "common/report/schoolheader.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>

// The student register's reports. Each is built from rows already read (qrsiswa2 rows for the lists,
// a tsiswa row for the register page), so what is printed is exactly what the window showed.
namespace reports {

// "DAFTAR SISWA" on landscape paper 330 x 210 mm: one line per student, page numbers at the foot.
report::Report daftarSiswa(const report::SchoolHeader& school, const QList<QSqlRecord>& students);

// Barcode labels on A4, four across: a framed box with the registration number, the name and the Code 128
// (code set A) symbol of the barcode, which desks compare in capitals.
report::Report barcodeSiswa(const QList<QSqlRecord>& students);

// "BUKU INDUK SISWA", the register page of one student on paper 210 x 330 mm, closed by the school's city
// and the date of printing.
report::Report bukuIndukSiswa(const report::SchoolHeader& school, const QSqlRecord& student, const QDate& printed);

} // namespace reports
