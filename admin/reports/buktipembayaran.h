#pragma once

#include "common/report/report.h"
#include "common/report/schoolheader.h"

#include <QDate>
#include <QList>
#include <QString>

namespace reports {

// What the payment receipt prints: the visit's payment actions as the payment desk lists them.
struct Receipt {
    report::SchoolHeader school;
    QString number; // the receipt number stored with the listed payments
    QString noinduk;
    QString nama;
    QString kelas;
    QDate date;
    struct Line {
        QString description; // ket1
        double amount = 0;   // total
    };
    QList<Line> lines;
    QString cashier; // the logged-in user's name

    double total() const;
};

// "Bukti Pembayaran": a page of 210 x 140 mm with 5 mm margins; school header, receipt number, the
// student, one line per payment action, "Total : " and the cashier.
report::Report buktiPembayaran(const Receipt& receipt);

} // namespace reports
