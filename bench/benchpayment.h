#pragma once

#include "admin/fees/journal.h"

#include <optional>

namespace bench {

// A monthly payment that settles what the period still owes for the month of a monthly fee, as the
// monthly window would write it (user 1, receipt "BENCH", today); none when nothing is owed.
inline std::optional<journal::MonthlyPayment> settlingPayment(db::Database& database, qint64 year, qint64 period,
                                                              qint64 feeType, qint64 month) {
    const payment::Balance open = journal::monthlyBalance(database, year, period, feeType, month);
    if (open.open() <= 0)
        return std::nullopt;
    journal::MonthlyPayment p;
    p.visit.period = period;
    p.visit.date = QDate::currentDate();
    p.visit.number = journal::nextVisitNumber(database, period, p.visit.date);
    p.visit.receipt = QStringLiteral("BENCH");
    p.visit.year = year;
    p.visit.user = 1;
    p.feeType = feeType;
    p.feeTypeName = QStringLiteral("SPP");
    p.month = month;
    p.monthName = QStringLiteral("Bulan %1").arg(month);
    p.studentName = QStringLiteral("Bench");
    p.amount = open.open();
    return p;
}

} // namespace bench
