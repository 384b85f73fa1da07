#pragma once

#include <QFont>
#include <QFontMetricsF>

// How the report engine measures text: as if on a 1200 dpi device with hinting off, so a page breaks
// the same way whether it is then shown on screen, written to PDF or printed. Lengths come out in
// device pixels; kPxPerMm turns them into millimetres.
namespace report::measure {

constexpr double kDpi = 1200;
constexpr double kPxPerMm = kDpi / 25.4;

QFontMetricsF metrics(const QFont& font);

} // namespace report::measure
