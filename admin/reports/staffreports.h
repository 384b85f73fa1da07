#pragma once

#include "common/report/report.h"
#include "common/report/schoolheader.h"

#include <QList>
#include <QSqlRecord>

namespace reports {

// "DAFTAR GURU" on A4: the school header, one line per listed teacher (tguru rows), page numbers at the foot.
report::Report daftarGuru(const report::SchoolHeader& school, const QList<QSqlRecord>& teachers);

} // namespace reports
