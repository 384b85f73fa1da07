/*
 * Pure computations of the payment journal: visit and installment numbers, receipt texts,
 * cancellation keys, proportional splitting of amounts, line descriptions, and the refusal checks
 * with their messages. Nothing here reads the database. Callers pass in what they read, with a
 * null QVariant meaning no row yet. shares works in 128-bit integers so that total times weight
 * cannot overflow qint64.
 */
#include "admin/fees/paymentrules.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace payment {

// A negative largest is clamped to 0, so the result is at least 1; a largest of 3 gives 4.
qint64 visitNumber(const QVariant& largestVisit) {
    if (largestVisit.isNull())
        return 1;
    return std::max<qint64>(largestVisit.toLongLong(), 0) + 1;
}

QString receiptNumber(const QString& noinduk, const QDate& date, qint64 visit) {
    return QStringLiteral("1") + noinduk + date.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char('-') +
           QString::number(visit);
}

QString correctionReceiptNumber(const QString& noinduk) {
    return QStringLiteral("KOR-") + noinduk + QStringLiteral("-XXXX");
}

QString cashReceiptNumber() {
    return QStringLiteral("xxx");
}

// Keys never fall below the header key: header 40 with largest 40 gives 41, and header 40 with
// largest 12 still gives 40.
qint64 cancellationKey(qint64 headerKey, const QVariant& largestKeyInVisit) {
    if (largestKeyInVisit.isNull())
        return headerKey;
    return std::max(headerKey, largestKeyInVisit.toLongLong() + 1);
}

// Negative counts are clamped: 0 or fewer earlier actions give installment 1.
int installmentNumber(int earlierActions) {
    return std::max(earlierActions, 0) + 1;
}

namespace {
// Floor of a / b for b > 0, also for negative a.
__int128 floorDiv(__int128 a, __int128 b) {
    // C++ division truncates toward zero, so -7 / 2 is -3 with remainder -1, and the step down
    // corrects it to -4.
    __int128 q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return q;
}
} // namespace

// For example, total 100 over weights {1,1,1}: each exact part is 100/3, floored to 33 with
// remainder 1, which leaves 1 rupiah. The stable sort keeps index 0 first, so the result is
// {34,33,33}.
QList<qint64> shares(qint64 total, const QList<qint64>& weights) {
    const int n = static_cast<int>(weights.size());
    QList<qint64> out(n, 0);
    if (n == 0)
        return out;
    QList<qint64> w = weights;
    __int128 sum = std::accumulate(w.cbegin(), w.cend(), __int128(0));
    if (sum == 0) {
        std::fill(w.begin(), w.end(), 1);
        sum = n;
    }
    // Work with a positive divisor; the proportions stay the same.
    const __int128 sign = sum < 0 ? -1 : 1;
    const __int128 divisor = sum * sign;
    QList<__int128> remainders(n);
    __int128 given = 0;
    for (int i = 0; i < n; ++i) {
        const __int128 exact = __int128(total) * w[i] * sign;
        const __int128 part = floorDiv(exact, divisor);
        out[i] = static_cast<qint64>(part);
        remainders[i] = exact - part * divisor;
        given += part;
    }
    // Floors leave 0 .. n-1 rupiah over; they go to the largest remainders.
    qint64 left = static_cast<qint64>(__int128(total) - given);
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return remainders[a] > remainders[b]; });
    for (int i = 0; left > 0; i = (i + 1) % n, --left)
        ++out[order[i]];
    return out;
}

Descriptions describe(FeeKind kind, const Wording& w) {
    const bool byItem = kind == FeeKind::PerItem || kind == FeeKind::Voluntary;
    // Corrections and voluntary fees count as whole payments, so their texts never carry "Angsuran
    // Ke".
    const bool whole = w.whole || w.correction || kind == FeeKind::Voluntary;
    const QString subject = byItem ? w.item : w.type;
    const QString fullSubject = w.type + QStringLiteral(" Uraian ") + w.item;
    const QString when = kind == FeeKind::Monthly ? QStringLiteral(" Bulan ") + w.month : QString();
    const QString part = whole ? QString() : QStringLiteral(" Angsuran Ke ") + QString::number(w.installment);
    const QString payer = QStringLiteral(" Oleh ") + w.name;
    const QString paid = w.correction ? QStringLiteral("Koreksi Pembayaran ") : QStringLiteral("Pembayaran ");

    Descriptions d;
    // Monthly, type "SPP", month "Juli", installment 2, not whole gives "Pembayaran SPP Bulan Juli
    // Angsuran Ke 2".
    d.ket1 = paid + subject + when + part;
    d.ket2 = paid + fullSubject + when + part;
    d.ket3 = d.ket1 + payer;
    d.ket4 = d.ket2 + payer;
    if (kind == FeeKind::Voluntary)
        d.ket5 = w.correction ? QStringLiteral("Angsuran 1") : QStringLiteral("Pembayaran 1");
    else
        d.ket5 = QStringLiteral("Angsuran Ke ") + QString::number(whole ? 1 : w.installment);
    for (QString* text : {&d.ket1, &d.ket2, &d.ket3, &d.ket4, &d.ket5})
        text->truncate(kDescriptionLength);
    return d;
}

Refusal checkMonthly(qint64 amount, qint64 discount, const Balance& balance) {
    // The bill is checked before the amount, so with 30000 open an amount of 30001 is AboveBill,
    // and with nothing open any positive amount is too.
    if (amount > balance.open())
        return Refusal::AboveBill;
    if (amount <= 0)
        return Refusal::NothingToPay;
    if (discount < 0 || discount > amount)
        return Refusal::DiscountTooLarge;
    return Refusal::None;
}

Refusal checkAmount(FeeKind kind, bool correction, qint64 amount, const Balance& balance) {
    const bool settlesOpen = kind == FeeKind::Monthly && correction;
    // An amount of 0 or less is judged before the bill; voluntary fees then skip the bill check
    // entirely.
    if (amount <= 0)
        return settlesOpen ? Refusal::NothingToPay : Refusal::NoAmount;
    if (kind != FeeKind::Voluntary && amount > balance.open())
        return Refusal::AboveBill;
    return Refusal::None;
}

Notice refusalNotice(FeeKind kind, bool correction, Refusal refusal, const Wording& w) {
    switch (refusal) {
    case Refusal::None:
        // Only None and NoAmount come back as information rather than a warning.
        return {false, QString()};
    case Refusal::AboveBill:
        return {true, kind == FeeKind::PerItem ? QStringLiteral("Pembayaran Lebih Besar Dari Tagihan")
                                               : QStringLiteral("Pembayaran Melebihi Tagihan")};
    case Refusal::NothingToPay:
        return {true, paidMessage(w.name, w.type, w.month)};
    case Refusal::DiscountTooLarge:
        return {true, QStringLiteral("Potongan Tidak Boleh Melebihi Besar Bayar")};
    case Refusal::NoAmount:
        return {false, correction ? QStringLiteral("Isikan Besar Koreksi Pembayaran")
                                  : QStringLiteral("Isikan Besar Pembayaran")};
    case Refusal::AlreadyRecorded:
        return {true, QStringLiteral("Pembayaran Ini Sudah Tercatat Pada Transaksi Ini")};
    case Refusal::VisitTaken:
        return {true, QStringLiteral("No. Ke Sudah Dipakai Transaksi Pembayaran")};
    }
    // Reached only for a value outside the enum's listed cases.
    return {true, QString()};
}

QString paidMessage(const QString& name, const QString& type, const QString& month) {
    return name + QStringLiteral("\ntelah membayar ") + type + QStringLiteral("\nbulan ") + month;
}

qint64 rupiah(double amount) {
    // llround rounds halves away from zero: 2.5 gives 3, -2.5 gives -3.
    return std::llround(amount);
}

} // namespace payment
