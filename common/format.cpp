/*
 * Writes and reads numbers, money and dates in the program's Indonesian style, with "." grouping
 * thousands and "," marking decimals. money and number share groupThousands for the digits and
 * isNegative for the sign, and differ only in how the sign is shown. parseNumberStrict is the
 * reverse of these and accepts both the plain and the money form; parseNumber wraps it for callers
 * that want a number and a flag.
 */
#include "common/format.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace fmt {

namespace {
// Rounds the magnitude to whole units and inserts a dot every three digits from the right:
// 1250000.4 becomes "1250000", then a dot is inserted at index 4 and at index 1, giving
// "1.250.000".
QString groupThousands(double amount) {
    const qint64 whole = static_cast<qint64>(std::llround(std::fabs(amount)));
    QString digits = QString::number(whole);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return digits;
}

bool isNegative(double amount) {
    // The sign is tested after rounding, so -0.4 prints as "0" rather than "-0", while -0.5 rounds
    // away from zero and prints as "-1".
    return std::llround(amount) < 0;
}
} // namespace

QString money(double amount) {
    const QString text = QStringLiteral("Rp") + groupThousands(amount);
    return isNegative(amount) ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

QString number(double amount) {
    const QString text = groupThousands(amount);
    return isNegative(amount) ? QLatin1Char('-') + text : text;
}

QString monthName(int month) {
    static const QStringList names{QStringLiteral("Januari"), QStringLiteral("Februari"), QStringLiteral("Maret"),
                                   QStringLiteral("April"),   QStringLiteral("Mei"),      QStringLiteral("Juni"),
                                   QStringLiteral("Juli"),    QStringLiteral("Agustus"),  QStringLiteral("September"),
                                   QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Desember")};
    return month >= 1 && month <= 12 ? names.at(month - 1) : QString();
}

QString longDate(const QDate& date) {
    if (!date.isValid())
        return QString();
    return QString::number(date.day()) + QLatin1Char(' ') + monthName(date.month()) + QLatin1Char(' ') +
           QString::number(date.year());
}

QString period(const QDate& from, const QDate& to) {
    const QString f = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("Tanggal : ") + from.toString(f) + QStringLiteral(" S/D ") + to.toString(f);
}

std::optional<double> parseNumberStrict(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(-)?(?:Rp\.?\s*)?(-)?(\d{1,3}(?:\.\d{3})+|\d+)(?:,(\d+))?$)"),
        QRegularExpression::CaseInsensitiveOption);
    QString t = text.trimmed();
    bool parenthesised = false;
    // A parenthesised value counts as one sign. The brackets are removed before matching, so
    // "(Rp1.250.000)" is matched as "Rp1.250.000".
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        parenthesised = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    const QRegularExpressionMatch match = pattern.match(t);
    if (!match.hasMatch())
        return std::nullopt;
    // The three possible signs are a leading minus, a minus after "Rp" and brackets. Any two
    // together, for example "-Rp-5", are refused.
    const int signs = int(match.hasCaptured(1)) + int(match.hasCaptured(2)) + int(parenthesised);
    if (signs > 1)
        return std::nullopt;
    // Grouping dots are dropped and the decimal comma becomes a dot: "1.250.000,5" becomes
    // "1250000.5".
    QString digits = match.captured(3).remove(QLatin1Char('.'));
    if (match.hasCaptured(4))
        digits += QLatin1Char('.') + match.captured(4);
    bool ok = false;
    const double value = digits.toDouble(&ok); // QString::toDouble always reads "." as decimal point
    if (!ok)
        return std::nullopt;
    return signs == 1 ? -value : value;
}

double parseNumber(const QString& text, bool* ok) {
    const std::optional<double> value = parseNumberStrict(text);
    if (ok)
        *ok = value.has_value();
    // On failure the value is 0, so callers must check ok to tell "0" from bad text.
    return value.value_or(0.0);
}

} // namespace fmt
