#pragma once

#include "common/report/report.h"
#include "common/report/schoolheader.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>

// The savings prints, built from rows the window has already read, so what is printed is what it shows.
namespace reports {

// A receipt of one savings receipt group.
struct SavingsReceipt {
    report::SchoolHeader school;
    bool deposit = true;
    QString noinduk;
    QString nama;
    QString kelas;
    QDate date; // of the group's first line
    struct Line {
        QString description; // ket
        qint64 amount = 0;   // debet or kredit
    };
    QList<Line> lines;
    QString cashier;    // the logged-in user's name
    qint64 balance = 0; // the student's balance after these lines
};

// "Bukti Debet Tabungan" / "Bukti Kredit Tabungan" on paper 210 x 140 mm: school header, the student,
// one line per amount, "Total : ", the cashier under "Petugas" and "Saldo Tabungan : ".
report::Report buktiTabungan(const SavingsReceipt& receipt);

// "REKAPITULASI TABUNGAN" on A4 (landscape), `scope` (the period, the class) under the title: one line per
// savings line (qrrekapitulasitabungan rows) with the student and class, debet and kredit in the screen's
// order, "Total : " of both columns and "Saldo : " deposits minus withdrawals.
report::Report rekapitulasiTabungan(const report::SchoolHeader& school, const QString& scope,
                                    const QList<QSqlRecord>& lines);

// The same title for one student (qrrekapitulasitabunganpersiswa rows), the student in the head; the
// "Saldo : " is that of the lines printed.
struct StudentHead {
    QString noinduk;
    QString nama;
    QString kelas;
};
report::Report rekapitulasiTabunganPerSiswa(const report::SchoolHeader& school, const StudentHead& student,
                                            const QString& scope, const QList<QSqlRecord>& lines);

// "REKAPITULASI SALDO TABUNGAN" on A4: one line per student (noinduk, nama, saldo, skelas), "Total : ".
report::Report rekapitulasiSaldoTabungan(const report::SchoolHeader& school, const QList<QSqlRecord>& balances);

} // namespace reports
