#pragma once

#include "common/report/report.h"
#include "common/report/schoolheader.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>

// The printed arrears lists, demand letters, payment report, recapitulations, payment journal and
// ledger. Each takes the rows its window has read.
namespace arrearsreports {

// "TUNGGAKAN PEMBAYARAN " + fee type: No, No. Induk, Nama, Kelas and, with amounts, "Besar Tunggakan"
// with its total. `subtitle` ("Tunggakan Bulan Juli", an item's name) may be empty.
report::Report tunggakan(const report::SchoolHeader& school, const QString& feeType, const QString& subtitle,
                         const QList<QSqlRecord>& rows, bool withAmounts);

// One demand letter per student (qrsiswatunggakan rows), listing that student's bill lines (work rows
// with kodeperiode, ket, besar). City and date of the letter, and the treasurer who signs it.
struct LetterSigning {
    QString city;
    QString treasurer;
    QDate date;
};
report::Report suratTagihan(const report::SchoolHeader& school, const QList<QSqlRecord>& students,
                            const QList<QSqlRecord>& lines, const LetterSigning& signing);

// "LAPORAN PEMBAYARAN BULANAN": the payment actions (qrlaporanpembayaran rows), total of "Besar".
// `scope` names the fee type, the period and the class listed, under the title.
report::Report laporanPembayaran(const report::SchoolHeader& school, const QString& scope,
                                 const QList<QSqlRecord>& rows);

// A recapitulation: students against months (`bulan`) or labels (`ket`), cells holding the amount
// paid ("Print 1") or the date paid ("Print 2"). No "Kelas :" line when `className` is empty.
enum class RecapCells { Amounts, Dates };
report::Report rekapitulasi(const report::SchoolHeader& school, const QString& title, const QString& className,
                            const QList<QSqlRecord>& rows, bool byMonth, RecapCells cells);

// "BUKU JURNAL" (posting date, description, debit, credit) and "BUKU BESAR PEMBAYARAN SISWA" (item,
// debit, credit), each closed by "Total : " and "Saldo : " (debit less credit).
report::Report bukuJurnal(const report::SchoolHeader& school, const QList<QSqlRecord>& rows);
report::Report bukuBesar(const report::SchoolHeader& school, const QList<QSqlRecord>& rows);

} // namespace arrearsreports
