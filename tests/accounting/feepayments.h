#pragma once

// Fee payments written by the fee windows' own rule, for the posting and the books.

#include "admin/fees/journal.h"
#include "tests/fees/paymentschool.h"

#include <QDate>
#include <QTest>

namespace accountingtest {

// One whole month of SPP (three lines, 350 000) paid by the student on the day, unposted.
inline journal::MonthlyOutcome payMonth(paymenttest::FeeSchool& school, qint64 period, const QDate& day, qint64 month,
                                        qint64 visit = 1) {
    journal::MonthlyPayment p;
    p.visit.period = period;
    p.visit.date = day;
    p.visit.number = visit;
    p.visit.receipt = QStringLiteral("K-%1").arg(period);
    p.visit.year = school.year;
    p.visit.user = 1;
    p.feeType = school.spp;
    p.feeTypeName = QStringLiteral("SPP");
    p.month = month;
    p.monthName = QStringLiteral("Bulan %1").arg(month);
    p.studentName = QStringLiteral("Santri %1").arg(period);
    p.amount = paymenttest::FeeSchool::kMonth;
    const journal::MonthlyOutcome out = journal::payMonthly(school.d, p);
    if (out.refusal != payment::Refusal::None)
        qFatal("payment refused");
    return out;
}

} // namespace accountingtest
