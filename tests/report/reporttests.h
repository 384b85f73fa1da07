#pragma once

#include "common/report/report.h"
#include "common/report/schoolheader.h"
#include "tests/report/sampleschool.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

namespace reporttest {

// Standard output of a tool (poppler-utils, unrtf, python3); fails the test when it does not run.
QString tool(const QString& program, const QStringList& arguments);
// The text of each page, as `pdftotext -layout` reads it.
QStringList pdfPages(const QString& pdf);
// Page sizes in points, as `pdfinfo` reports them.
QList<QSizeF> pdfPageSizes(const QString& pdf);

// A school with a logo (a small PNG made here).
// A student list with the school header, a title, rows "Santri 001"…, money and dates, a total and
// page numbers. Row i has the amount 1000 * i + 250000.
report::Report sampleList(int rows, const report::PageSetup& page = report::PageSetup::a4());
// Students grouped by class, each class from a new page: "VII A" (80 students, two pages), "VII B" (3)
// and "VIII A" (5), whose header names its group "Kelas VIII A" itself.
report::Report classGroups();

} // namespace reporttest
