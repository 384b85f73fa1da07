#pragma once

#include "common/report/report.h"
#include "common/report/schoolheader.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>

// The library's prints, each built from the rows its window shows.
namespace reports {

// "DAFTAR BUKU" on A4 from qrdaftarbuku rows.
report::Report daftarBuku(const report::SchoolHeader& school, const QList<QSqlRecord>& books);

// The loan receipt "Bukti Peminjaman Buku" on paper 215 x 140 mm: the student, the date of the first
// listed loan and every book the student still holds (qrviewpeminjaman rows).
struct LoanSlip {
    report::SchoolHeader school;
    QString noinduk;
    QString nama;
    QString kelas;
    QList<QSqlRecord> books;
};
report::Report buktiPeminjaman(const LoanSlip& slip);

// "TUNGGAKAN PEMINJAMAN BUKU" and "LAPORAN PEMINJAMAN BUKU" on landscape paper 330 x 210 mm from the
// rows of the loan lists, `scope` (the dates) under the title. The overdue list ends with the days each
// book is overdue ("hariterlambat"), the loan report with whether it came back ("dikembalikan").
report::Report daftarPeminjaman(const report::SchoolHeader& school, const QString& title, const QString& scope,
                                bool overdue, const QList<QSqlRecord>& loans);

} // namespace reports
