/*
 * Text rules for the auto-reply, without the database: numbers are brought to one form so a sender
 * can be compared with a guardian's number, a message is trimmed and upper-cased into a keyword,
 * and the reply is built from the payment rows that belong to the sender.
 */
#include "gateway/inbox/autoreply.h"

namespace autoreply {

QString normaliseNumber(const QString& number) {
    QString n;
    for (const QChar c : number)
        if (c != QLatin1Char(' ') && c != QLatin1Char('-') && c != QLatin1Char('.') && c > QLatin1Char(' '))
            n += c;
    if (n.startsWith(QLatin1Char('+')))
        n.remove(0, 1);
    // For example "+62 812-345" loses blanks and "-" to "+62812345", then "+" to "62812345", then
    // becomes "0812345".
    if (n.startsWith(QLatin1String("62")))
        n.replace(0, 2, QLatin1String("0"));
    // An empty or non-digit result stays empty, so sameNumber never matches two unreadable
    // numbers.
    if (n.isEmpty())
        return {};
    for (const QChar c : n)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return n;
}

bool sameNumber(const QString& a, const QString& b) {
    const QString n = normaliseNumber(a);
    return !n.isEmpty() && n == normaliseNumber(b);
}

QString keyword(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from].unicode() <= 32)
        ++from;
    while (to > from && text[to - 1].unicode() <= 32)
        --to;
    QString key = text.mid(from, to - from);
    for (QChar& c : key)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return key;
}

QString reply(const QString& sender, const QList<PaymentRow>& rows) {
    QString name;
    QString lines;
    for (const PaymentRow& row : rows) {
        if (!sameNumber(row.nohpwali, sender))
            continue;
        // The name is taken from the last matching row; every matching row adds its ket1 line.
        name = row.nama;
        lines += row.ket1 + QStringLiteral("\r\n");
    }
    if (lines.isEmpty())
        return {};
    return QStringLiteral("Pa/pi anda yg bernama ") + name + QStringLiteral(" Sudah Melakukan ") + lines;
}

} // namespace autoreply
