#pragma once

#include "common/report/report.h"

#include <QByteArray>
#include <QString>

class QSqlRecord;

namespace report {

// The school's identity as every report prints it at its head.
struct SchoolHeader {
    QString name;
    QString address;
    QString phone;
    QString fax;
    QString website;
    QString email;
    QString city;
    QByteArray logo; // JPEG/PNG bytes

    // "Telp. … Fax. … Website … Email …", leaving out what the school has not filled in.
    QString contactLine() const;
};

// From a `tidentitas` row (nama, alamat, notelp, fax, website, email, kota, logo).
SchoolHeader schoolHeaderFrom(const QSqlRecord& identitas);

// Logo at the left; name (bold), address and contact line centred; a double rule under it all.
Band schoolHeaderBand(const SchoolHeader& school);

} // namespace report
