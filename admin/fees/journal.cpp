#include "admin/fees/journal.h"
#include "database/database.h"
#include "database/keys.h"
#include "database/queries.h"

#include <QSqlRecord>

namespace journal {

namespace {

const QString kP = QStringLiteral("p");
const QString kY = QStringLiteral("y");
const QString kT = QStringLiteral("t");
const QString kM = QStringLiteral("m");

// Payments of one student period wait for each other: the balance they check and the visit header they
// find or create stay as read until the payment is stored.
void lockPeriod(db::Database& database, qint64 period) {
    db::exec(database,
             QStringLiteral("select pg_advisory_xact_lock(hashtext('tmtransaksi.kodeperiode'), "
                            "(:p % 2147483647)::int)"),
             {{kP, period}});
}

QVariant findHeader(db::Database& database, const Visit& visit) {
    return db::queryValue(
        database,
        QStringLiteral("select kode from tmtransaksi where kodeperiode=:p and ke=:ke and tgl=:tgl1 "
                       "order by kode limit 1"),
        {{kP, visit.period}, {QStringLiteral("ke"), visit.number}, {QStringLiteral("tgl1"), visit.date}});
}

qint64 money(const QVariant& value) {
    return value.isNull() ? 0 : payment::rupiah(value.toDouble());
}

} // namespace

qint64 nextVisitNumber(db::Database& database, qint64 period, const QDate& date) {
    return payment::visitNumber(db::queryValue(
        database, QStringLiteral("select max(ke) from public.tmtransaksi where kodeperiode=:p and tgl=:tgl1"),
        {{kP, period}, {QStringLiteral("tgl1"), date}}));
}

QString visitReceipt(db::Database& database, qint64 year, qint64 period, qint64 number, const QDate& date,
                     const QString& noinduk) {
    const QVariant stored =
        db::queryValue(database,
                       QStringLiteral("select nokwitansi from tmtransaksi where kodethnpelajaran=:y and kodeperiode=:p "
                                      "and ke=:ke and tgl=:tgl1 order by kode limit 1"),
                       {{kY, year}, {kP, period}, {QStringLiteral("ke"), number}, {QStringLiteral("tgl1"), date}});
    if (stored.isValid())
        return stored.toString();
    return payment::receiptNumber(noinduk, date, number);
}

namespace {

// writeAction with the period already locked by the caller's transaction.
Written writeLocked(db::Database& database, const Visit& visit, const Action& action) {
    Written written;
    const QVariant existing = findHeader(database, visit);
    if (existing.isValid()) {
        written.header = existing.toLongLong();
    } else {
        written.header = db::insertRow(database, QStringLiteral("tmtransaksi"),
                                       {{QStringLiteral("tgl"), visit.date},
                                        {QStringLiteral("kodeperiode"), visit.period},
                                        {QStringLiteral("ke"), visit.number},
                                        {QStringLiteral("nokwitansi"), visit.receipt},
                                        {QStringLiteral("kodeuser"), visit.user},
                                        {QStringLiteral("kodethnpelajaran"), visit.year}});
    }
    written.cancellationKey = payment::cancellationKey(
        written.header,
        db::queryValue(database, QStringLiteral("select max(kodepembatalan) from tdtransaksi where kodemtransaksi=:h"),
                       {{QStringLiteral("h"), written.header}}));
    QList<QVariantMap> rows;
    for (const Line& line : action.lines)
        rows << QVariantMap{{QStringLiteral("kodemtransaksi"), written.header},
                            {QStringLiteral("koderoot3"), action.account},
                            {QStringLiteral("kodejenispembayaran"), action.feeType},
                            {QStringLiteral("kodeuraianpembayaran"), line.item},
                            {QStringLiteral("kodebulan"), action.month},
                            {QStringLiteral("kodepembatalan"), written.cancellationKey},
                            {QStringLiteral("besarpembayaran"), double(line.lineAmount)},
                            {QStringLiteral("ket1"), line.text.ket1},
                            {QStringLiteral("ket2"), line.text.ket2},
                            {QStringLiteral("ket3"), line.text.ket3},
                            {QStringLiteral("ket4"), line.text.ket4},
                            {QStringLiteral("ket5"), line.text.ket5},
                            {QStringLiteral("potongan"), double(line.discount)},
                            {QStringLiteral("kredit"), 0.0},
                            {QStringLiteral("debet"), double(line.debet)},
                            {QStringLiteral("ispembayaran"), true},
                            {QStringLiteral("ismasuk"), true}};
    written.lines = db::insertRows(database, QStringLiteral("tdtransaksi"), rows);
    return written;
}

} // namespace

Written writeAction(db::Database& database, const Visit& visit, const Action& action) {
    db::Transaction transaction(database);
    lockPeriod(database, visit.period);
    const Written written = writeLocked(database, visit, action);
    transaction.commit();
    return written;
}

CancelOutcome cancelAction(db::Database& database, qint64 header, qint64 cancellationKey) {
    db::Transaction transaction(database);
    const db::Params key{{QStringLiteral("h"), header}, {QStringLiteral("k"), cancellationKey}};
    // The lines stay locked until they are gone, so a posting run cannot slip in between.
    const auto lines = db::queryRows(
        database,
        QStringLiteral("select ispost from tdtransaksi where kodemtransaksi=:h and kodepembatalan=:k for update"), key);
    if (lines.isEmpty())
        return CancelOutcome::Gone;
    for (const QSqlRecord& line : lines)
        if (line.value(0).toBool())
            return CancelOutcome::Posted;
    db::RunCommand(database, QStringLiteral("delete from tdtransaksi where kodemtransaksi=:h and kodepembatalan=:k"),
                   key);
    transaction.commit();
    return CancelOutcome::Cancelled;
}

payment::Balance monthlyBalance(db::Database& database, qint64 year, qint64 period, qint64 feeType, qint64 month) {
    const auto rows = db::queryRows(
        database,
        QStringLiteral(
            "select (select sum(besarpersiswa) from qrtotalbelumdibayarbulanan where kodethnpelajaran=:y "
            "and kodeperiode=:p and kodejenispembayaran=:t), "
            "(select sum(total) from qrtotalsudahdibayarbulanan where kodethnpelajaran=:y and kodeperiode=:p "
            "and kodejenispembayaran=:t and kodebulan=:m), "
            "(select sum(potongan) from qrtotalpotonganbulanan where kodeperiode=:p "
            "and kodejenispembayaran=:t and kodebulan=:m)"),
        {{kY, year}, {kP, period}, {kT, feeType}, {kM, month}});
    payment::Balance b;
    if (!rows.isEmpty()) {
        b.due = money(rows.first().value(0));
        b.paid = money(rows.first().value(1));
        b.discounted = money(rows.first().value(2));
    }
    return b;
}

MonthlyOutcome payMonthly(db::Database& database, const MonthlyPayment& p) {
    db::Transaction transaction(database);
    lockPeriod(database, p.visit.period);
    MonthlyOutcome out;
    out.balance = monthlyBalance(database, p.visit.year, p.visit.period, p.feeType, p.month);
    out.refusal = payment::checkMonthly(p.amount, p.discount, out.balance);
    if (out.refusal != payment::Refusal::None)
        return out; // nothing written: the transaction rolls back

    const auto feeLines = db::queryRows(
        database,
        QStringLiteral("select f.kodeuraianpembayaran, f.uraianpembayaran, f.besarpersiswa, j.koderoot3 "
                       "from qrpembayaransiswa f join tmjenispembayaran j on j.kode=f.kodejenispembayaran "
                       "where f.kodethnpelajaran=:y and f.kodeperiode=:p and f.kodejenispembayaran=:t "
                       "order by f.kodeuraianpembayaran"),
        {{kY, p.visit.year}, {kP, p.visit.period}, {kT, p.feeType}});
    out.installment = payment::installmentNumber(
        db::queryValue(database,
                       QStringLiteral("select count(*) from qrviewbulanan where kodeperiode=:p "
                                      "and kodejenispembayaran=:t and kodebulan=:m"),
                       {{kP, p.visit.period}, {kT, p.feeType}, {kM, p.month}})
            .toInt());

    QList<qint64> weights;
    for (const QSqlRecord& line : feeLines)
        weights << money(line.value(2));
    const QList<qint64> cash = payment::shares(p.amount - p.discount, weights);
    const QList<qint64> waived = payment::shares(p.discount, weights);

    Action action;
    action.feeType = p.feeType;
    action.account = feeLines.isEmpty() ? 0 : feeLines.first().value(3).toLongLong();
    action.month = p.month;
    payment::Wording wording;
    wording.type = p.feeTypeName;
    wording.month = p.monthName;
    wording.name = p.studentName;
    wording.installment = out.installment;
    wording.whole = p.amount >= out.balance.due;
    for (int i = 0; i < feeLines.size(); ++i) {
        wording.item = feeLines[i].value(1).toString();
        action.lines << Line{feeLines[i].value(0).toLongLong(), weights[i], cash[i], waived[i],
                             payment::describe(payment::FeeKind::Monthly, wording)};
    }
    out.written = writeLocked(database, p.visit, action);
    transaction.commit();
    return out;
}

} // namespace journal
