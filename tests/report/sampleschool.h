/*
 * Builds the school header that report tests print. It paints a two-circle logo into a transparent
 * 200 by 200 image, encodes it as PNG in memory, and returns a header with fixed name, contact and
 * city texts plus those PNG bytes.
 */
#pragma once

// The school the report tests and the report benchmark print: a header with every contact field and a logo.

#include "common/report/schoolheader.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace reporttest {

inline report::SchoolHeader sampleSchool() {
    QImage logo(200, 200, QImage::Format_ARGB32);
    // Alpha format and a transparent fill leave the corners outside the outer circle see-through.
    logo.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved, so every stroke is in the
        // PNG.
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x1b, 0x6b, 0x3a));
        p.setPen(Qt::NoPen);
        p.drawEllipse(10, 10, 180, 180);
        p.setBrush(QColor(0xf2, 0xc1, 0x2e));
        p.drawEllipse(60, 60, 80, 80);
    }
    QByteArray png;
    // The buffer writes straight into png, so after save the byte array holds the encoded file
    // that becomes school.logo.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");

    report::SchoolHeader school;
    school.name = QStringLiteral("PONDOK PESANTREN DARUL HIKMAH");
    school.address = QStringLiteral("Jl. Raya Sukoharjo No. 17, Kartasura, Jawa Tengah");
    school.phone = QStringLiteral("0271-781234");
    school.fax = QStringLiteral("0271-781235");
    school.website = QStringLiteral("www.darulhikmah.sch.id");
    school.email = QStringLiteral("info@darulhikmah.sch.id");
    school.city = QStringLiteral("Sukoharjo");
    school.logo = png;
    return school;
}

} // namespace reporttest
