#pragma once

#include "admin/dashboard/dashboardfigures.h"
#include "common/report/report.h"
#include "common/report/schoolheader.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QStringList>

// "Ringkasan Sekolah" printed: the school's head, then every tile (its chart as a picture and its figures)
// on one A4 landscape page.
namespace dashboardreport {

struct TilePrint {
    QString title;
    QImage picture;
    QStringList lines;
};

// The picture a tile is printed from, in pixels, shaped like its place on the page.
QSize pictureSize(dashboard::Tile tile);

// `tiles` in the order of dashboard::allTiles().
report::Report page(const report::SchoolHeader& school, const QString& yearName, const QString& monthName,
                    const QList<TilePrint>& tiles);

} // namespace dashboardreport
