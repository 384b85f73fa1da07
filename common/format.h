#pragma once

#include <QDate>
#include <QString>
#include <optional>

// How money, numbers and dates are written on screens and reports.
namespace fmt {

// Grid footers: "Rp1.250.000", negatives in parentheses "(Rp1.250.000)"; no decimals.
QString money(double amount);
// Reports: "1.250.000", "-1.250.000"; no decimals.
QString number(double amount);
// "13 Desember 2026".
QString longDate(const QDate& date);
// A report's period under its title: "Tanggal : 01/12/2026 S/D 15/12/2026", as the window's date boxes.
QString period(const QDate& from, const QDate& to);
// "Januari" .. "Desember" for 1..12 (calendar order).
QString monthName(int month);
// "1.250.000" -> 1250000, "1.250.000,5", "12,5", "-12,5", "Rp 2.500", "(Rp1.250.000)" -> -1250000.
// Thousands groups must have three digits, so "1.5" (an English decimal) is refused rather than read
// as 15; so are exponents and a second sign.
std::optional<double> parseNumberStrict(const QString& text);
// parseNumberStrict, 0 with ok=false when the text is not a number.
double parseNumber(const QString& text, bool* ok = nullptr);

} // namespace fmt
