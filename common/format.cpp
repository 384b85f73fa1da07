#include "common/format.h"

#include <QStringList>
#include <cmath>

namespace fmt {

namespace {
QString groupThousands(double amount)
{
    const qint64 whole = static_cast<qint64>(std::llround(std::fabs(amount)));
    QString digits = QString::number(whole);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return digits;
}

bool isNegative(double amount) { return std::llround(amount) < 0; }
} // namespace

QString money(double amount)
{
    const QString text = QStringLiteral("Rp") + groupThousands(amount);
    return isNegative(amount) ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

QString number(double amount)
{
    const QString text = groupThousands(amount);
    return isNegative(amount) ? QLatin1Char('-') + text : text;
}

QString monthName(int month)
{
    static const QStringList names{QStringLiteral("Januari"), QStringLiteral("Februari"), QStringLiteral("Maret"),
                                   QStringLiteral("April"),   QStringLiteral("Mei"),      QStringLiteral("Juni"),
                                   QStringLiteral("Juli"),    QStringLiteral("Agustus"),  QStringLiteral("September"),
                                   QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Desember")};
    return month >= 1 && month <= 12 ? names.at(month - 1) : QString();
}

QString longDate(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return QString::number(date.day()) + QLatin1Char(' ') + monthName(date.month()) + QLatin1Char(' ') +
           QString::number(date.year());
}

double parseNumber(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool good = false;
    const double value = t.toDouble(&good);
    if (ok)
        *ok = good;
    return good ? value : 0.0;
}

} // namespace fmt
