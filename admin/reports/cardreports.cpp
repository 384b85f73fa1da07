/*
 * Lays out the two student cards on label sheets, two across. cards places one 92 x 60 mm band per
 * student. Each card's band starts from cardFrame, which draws the shared background, frame, place
 * and date, signatory block and barcode before the card adds its own lines. cardCode is the one
 * source of the code that is both printed and checked by unprintableCodes, so both see the same
 * trimmed, upper-cased text.
 */
#include "admin/reports/cardreports.h"
#include "admin/reports/recordtext.h"
#include "common/barcode128.h"
#include "common/format.h"

namespace reports {

using namespace report;

namespace {

constexpr double kWidth = 92;
constexpr double kHeight = 60;

QString cardCode(const QSqlRecord& student) {
    return text(student, "barcode").toUpper();
}

// Label, colon and value in one line of the card.
void fieldLine(Band& b, double x, double y, const QString& label, const QString& value) {
    const Style style(7);
    b.text(QRectF(x, y, 13, 0), label, style);
    b.text(QRectF(x + 13, y, 2, 0), QStringLiteral(":"), style);
    // The value runs from x + 15 to 2 mm short of the card's right edge: at x = 26 it starts at 41
    // mm and is 49 mm wide, ending at 90.
    b.text(QRectF(x + 15, y, kWidth - x - 17, 0), value, style);
}

// What both cards share: the framed background, place and date, signature block and barcode.
Band cardFrame(const CardSettings& card, const char* background, const QSqlRecord& student) {
    Band b(kHeight);
    const QByteArray picture = card.settings.value(QLatin1String(background)).toByteArray();
    // An empty setting, as from an empty settings record, leaves the card without a background;
    // the frame below is drawn either way, over the picture.
    if (!picture.isEmpty())
        b.image(QRectF(0, 0, kWidth, kHeight), picture, false);
    b.box(QRectF(0, 0, kWidth, kHeight), 0.3);
    // The right half holds place and date, title, stamp and name: from 50 mm, 39 mm wide, ending 3
    // mm inside the edge.
    const double right = kWidth / 2 + 4;
    const double blockWidth = kWidth / 2 - 7;
    QStringList placeDate;
    // A blank city drops both the city and its comma, leaving the date alone.
    if (!card.city.trimmed().isEmpty())
        placeDate << card.city.trimmed();
    placeDate << fmt::longDate(card.printed);
    b.text(QRectF(right, 32, blockWidth, 0), placeDate.join(QStringLiteral(", ")), Style(6.5, false, Qt::AlignRight));
    b.text(QRectF(right, 36, blockWidth, 0), QStringLiteral("Ketua ZEMPA"), Style(7, false, Qt::AlignHCenter));
    const QByteArray stamp = card.settings.value(QStringLiteral("stempel")).toByteArray();
    if (!stamp.isEmpty())
        b.image(QRectF(right + 6, 40, blockWidth - 12, 11), stamp);
    b.text(QRectF(right, 52, blockWidth, 0), text(card.settings, "nama_direktur"), Style(7, true, Qt::AlignHCenter));
    b.barcode(QRectF(3, 41, 40, 16), cardCode(student));
    return b;
}

Report cards(const QList<QSqlRecord>& students, const QString& title,
             const std::function<Band(const QSqlRecord&)>& card) {
    // Two 92 mm cards with 3 mm between them take 187 mm, exactly the width left by 6 mm margins
    // on 199 mm paper.
    Report r(PageSetup::paper(199, 299, 6));
    r.title = title;
    Labels& labels = r.section().addLabels(2, QSizeF(kWidth, kHeight), QSizeF(3, 4));
    for (const QSqlRecord& student : students)
        labels.add(card(student));
    return r;
}

} // namespace

QString placeAndDateOfBirth(const QSqlRecord& student) {
    QString date = text(student, "tgl_lahir");
    // The stored text wins; the date column is formatted only when the text is empty and the date
    // is valid.
    if (date.isEmpty() && student.value(QStringLiteral("tgl_lhr")).toDate().isValid())
        date = fmt::longDate(student.value(QStringLiteral("tgl_lhr")).toDate());
    const QString place = text(student, "tmp_lhr");
    // Either part empty gives the other alone, or an empty string, without a stray comma.
    if (place.isEmpty() || date.isEmpty())
        return place + date;
    return place + QStringLiteral(", ") + date;
}

Report kartuPelajar(const CardSettings& card, const QList<QSqlRecord>& students) {
    return cards(students, QStringLiteral("KARTU PELAJAR"), [&card](const QSqlRecord& student) {
        Band b = cardFrame(card, "back_depan", student);
        // A student without a photo gets an empty frame of the same 20 x 26 mm in its place.
        const QByteArray photo = student.value(QStringLiteral("photo")).toByteArray();
        if (!photo.isEmpty())
            b.image(QRectF(3, 8, 20, 26), photo);
        else
            b.box(QRectF(3, 8, 20, 26), 0.2);
        fieldLine(b, 26, 9, QStringLiteral("NIS"), text(student, "noinduk"));
        fieldLine(b, 26, 14, QStringLiteral("Nama"), text(student, "nama"));
        fieldLine(b, 26, 19, QStringLiteral("TTL"), placeAndDateOfBirth(student));
        fieldLine(b, 26, 24, QStringLiteral("Alamat"), text(student, "alamat"));
        return b;
    });
}

Report kartuMuhrim(const CardSettings& card, const QList<QSqlRecord>& students) {
    return cards(students, QStringLiteral("KARTU MUHRIM"), [&card](const QSqlRecord& student) {
        Band b = cardFrame(card, "back_belakang", student);
        b.text(QRectF(0, 3, kWidth, 0), QStringLiteral("KARTU MUHRIM"), Style(10, true, Qt::AlignHCenter));
        fieldLine(b, 6, 10, QStringLiteral("Nama "), text(student, "wali"));
        b.text(QRectF(6, 15, 40, 0), QStringLiteral("Muhrim Dari :"), Style(7, true));
        fieldLine(b, 6, 20, QStringLiteral("NIS"), text(student, "noinduk"));
        fieldLine(b, 6, 25, QStringLiteral("Nama"), text(student, "nama"));
        return b;
    });
}

QStringList unprintableCodes(const QList<QSqlRecord>& students) {
    // Each code is checked as cardCode gives it to the printed barcode, so a student listed here
    // is one whose card symbol cannot be drawn.
    QStringList names;
    for (const QSqlRecord& student : students)
        if (barcode::code128Values(cardCode(student)).isEmpty())
            names << text(student, "noinduk") + QLatin1Char(' ') + text(student, "nama");
    return names;
}

} // namespace reports
