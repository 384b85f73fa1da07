/*
 * Builds the school letterhead. schoolHeaderFrom copies an identity record into a SchoolHeader,
 * trimming the texts and keeping the raw logo bytes. schoolHeaderBand then lays that header out as
 * a band: the logo, the centred texts and two rules with space below.
 */
#include "common/report/schoolheader.h"

#include <QSqlRecord>
#include <QStringList>

namespace report {

QString SchoolHeader::contactLine() const {
    QStringList parts;
    // A blank or whitespace-only value is left out together with its label. A school with only a
    // phone and an email gets "Telp. X Email Y".
    const auto add = [&](const QString& label, const QString& value) {
        if (!value.trimmed().isEmpty())
            parts << label + value.trimmed();
    };
    add(QStringLiteral("Telp. "), phone);
    add(QStringLiteral("Fax. "), fax);
    add(QStringLiteral("Website "), website);
    add(QStringLiteral("Email "), email);
    return parts.join(QLatin1Char(' '));
}

SchoolHeader schoolHeaderFrom(const QSqlRecord& identitas) {
    // A field missing from the record gives an invalid QVariant, whose text is empty.
    const auto text = [&](const char* field) { return identitas.value(QLatin1String(field)).toString().trimmed(); };
    SchoolHeader h;
    h.name = text("nama");
    h.address = text("alamat");
    h.phone = text("notelp");
    h.fax = text("fax");
    h.website = text("website");
    h.email = text("email");
    h.city = text("kota");
    h.logo = identitas.value(QStringLiteral("logo")).toByteArray();
    return h;
}

Band schoolHeaderBand(const SchoolHeader& school) {
    constexpr double logoSize = 20;
    Band band;
    // Bytes that do not decode as an image give a null QImage, which is treated as no logo, so the
    // texts then use the full width.
    const QImage logo = school.logo.isEmpty() ? QImage() : QImage::fromData(school.logo);
    // With a logo the texts keep clear of it on both sides, so they stay centred on the page.
    const double side = logo.isNull() ? 0 : logoSize + 2;
    band.image(QRectF(0, 0, logoSize, logoSize), logo);
    // With a logo, side is 22 mm (the 20 mm logo plus a 2 mm gap). The same amount is used as the
    // left offset and as the negative right-hand value, keeping the texts symmetrical about the
    // page centre.
    band.text(QRectF(side, 1, -side, 0), school.name, Style(14, true, Qt::AlignHCenter));
    band.textBelow(side, -side, school.address, Style(9, false, Qt::AlignHCenter), 0.5);
    band.textBelow(side, -side, school.contactLine(), Style(8, false, Qt::AlignHCenter), 0.3);
    band.ruleBelow(1.5, 0.6);
    band.ruleBelow(0.5, 0.2);
    band.ruleBelow(2, 0); // space under the rules
    return band;
}

} // namespace report
