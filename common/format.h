#pragma once

#include <QDate>
#include <QString>

// How money, numbers and dates are written on screens and reports.
namespace fmt {

// Grid footers: "Rp1.250.000", negatives in parentheses "(Rp1.250.000)"; no decimals.
QString money(double amount);
// Reports: "1.250.000", "-1.250.000"; no decimals.
QString number(double amount);
// "13 Desember 2026".
QString longDate(const QDate& date);
// "Januari" .. "Desember" for 1..12 (calendar order).
QString monthName(int month);
// Reads "1.250.000" or "1.250.000,5" (Indonesian separators); ok=false when it is not a number.
double parseNumber(const QString& text, bool* ok = nullptr);

} // namespace fmt
