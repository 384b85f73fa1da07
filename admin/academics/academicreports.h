#pragma once

#include "common/report/report.h"
#include "common/report/schoolheader.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>

namespace db {
class Database;
}

namespace academics {

// "LAPORAN ABSENSI HARIAN SISWA": one class on one day (rows of qrabsensisiswa), A4.
report::Report absensiHarian(const report::SchoolHeader& school, const QDate& day, const QList<QSqlRecord>& rows);

// "LAPORAN ABSENSI REKAP SISWA": one class in one month (rows of qrabsensirekapsiswa), landscape A4.
report::Report absensiRekap(const report::SchoolHeader& school, const QString& periode, const QList<QSqlRecord>& rows);

// What one report card prints.
struct ReportCard {
    QString noinduk;
    QString nama;
    QList<QSqlRecord> umum;        // qrraport, category 1, in card order
    QList<QSqlRecord> mulok;       // qrraport, category 2
    QList<QSqlRecord> kehadiran;   // qrraportkehadiran
    QList<QSqlRecord> kepribadian; // qrraportkepribadian
    QSqlRecord totals;             // qrjmlrataraport; empty without grades
};

// What every card of a class shares.
struct ReportCardHeader {
    report::SchoolHeader school;
    QString kelas;    // skelas
    QString semester; // the semester's name
    QString tahun;    // the academic year's name
    QString waliKelas;
    QString kepsek;
    QDate printed;
};

// The card carries a mark: the student has a grade row in the semester with a score above nothing.
bool hasMarks(const ReportCard& card);

// The cards of a class's current members in a semester, ordered by student number.
QList<ReportCard> loadReportCards(db::Database& database, qint64 year, const QString& kelas, qint64 semester);

// "LAPORAN HASIL BELAJAR", one page of 210 x 330 mm per card.
report::Report reportCards(const ReportCardHeader& header, const QList<ReportCard>& cards);

} // namespace academics
