/*
 * Writes fee payments and corrections into the journal: a header row in tmtransaksi per student
 * visit, with detail lines in tdtransaksi. writeFee takes a transaction-scoped lock on the student
 * period, reads the bill through readBalance, checks the entry and the visit's header, and splits
 * the amount over the student's fee lines. It then hands the lines to writeLocked, which finds or
 * makes the header and inserts them under one cancellation key. cancelAction removes the lines of
 * one such key. The remaining functions read balances, visit numbers and receipts for the windows.
 */
#include "admin/fees/journal.h"
#include "database/database.h"
#include "database/keys.h"
#include "database/queries.h"
#include "database/searchpattern.h"

#include <QSqlRecord>

namespace journal {

namespace {

// Placeholder names: p is the period, y the school year, t the fee type and m the month.
const QString kP = QStringLiteral("p");
const QString kY = QStringLiteral("y");
const QString kT = QStringLiteral("t");
const QString kM = QStringLiteral("m");

// Payments of one student period wait for each other: the balance they check and the visit header they
// find or create stay as read until the payment is stored.
void lockPeriod(db::Database& database, qint64 period) {
    // pg_advisory_xact_lock waits until no other transaction holds the same key and keeps it until
    // this transaction ends, so it must run inside one. The second key is the period modulo
    // 2147483647: period 2147483650 locks as 3, and periods that map to the same number also wait
    // for each other.
    db::exec(database,
             QStringLiteral("select pg_advisory_xact_lock(hashtext('tmtransaksi.kodeperiode'), "
                            "(:p % 2147483647)::int)"),
             {{kP, period}});
}

QVariant findHeader(db::Database& database, const Visit& visit) {
    // A visit is its period, its number ke and its date. Of several matching headers the lowest
    // key is taken, and callers test isValid to see whether one exists.
    return db::queryValue(
        database,
        QStringLiteral("select kode from tmtransaksi where kodeperiode=:p and ke=:ke and tgl=:tgl1 "
                       "order by kode limit 1"),
        {{kP, visit.period}, {QStringLiteral("ke"), visit.number}, {QStringLiteral("tgl1"), visit.date}});
}

qint64 money(const QVariant& value) {
    // A null sum, as when a view has no rows for the bill, counts as 0.
    return value.isNull() ? 0 : payment::rupiah(value.toDouble());
}

} // namespace

qint64 nextVisitNumber(db::Database& database, qint64 period, const QDate& date) {
    // max(ke) is null before the period's first visit of the day; payment::visitNumber receives it
    // as read.
    return payment::visitNumber(db::queryValue(
        database, QStringLiteral("select max(ke) from public.tmtransaksi where kodeperiode=:p and tgl=:tgl1"),
        {{kP, period}, {QStringLiteral("tgl1"), date}}));
}

DeskVisit findAtDesk(db::Database& database, const QString& code, qint64 year, const QDate& date) {
    DeskVisit found;
    const QString key = db::codeKey(code);
    // A code that codeKey reduces to nothing finds no student.
    if (key.isEmpty())
        return found;
    // Only the student's lowest period of the year with a matching upper-cased barcode is read.
    // kedesk carries that period's largest visit number of the day, or null when there is none.
    const auto rows = db::queryRows(
        database,
        QStringLiteral("select s.*, (select max(t.ke) from public.tmtransaksi t where t.kodeperiode=s.kodeperiode "
                       "and t.tgl=:tgl1) as kedesk from (select * from qrdaftarsiswa where kodethnpelajaran=:y "
                       "and upper(barcode)=:code and kodesiswa<>0 order by kodeperiode limit 1) s"),
        {{kY, year}, {QStringLiteral("code"), key}, {QStringLiteral("tgl1"), date}});
    if (rows.isEmpty())
        return found;
    found.student = rows.first();
    found.number = payment::visitNumber(found.student.value(QStringLiteral("kedesk")));
    // kedesk is removed so the record holds only qrdaftarsiswa's columns.
    found.student.remove(found.student.indexOf(QStringLiteral("kedesk")));
    // A header numbered past the day's largest cannot exist: the new visit's receipt is the student's own.
    found.receipt =
        payment::receiptNumber(found.student.value(QStringLiteral("noinduk")).toString(), date, found.number);
    return found;
}

QString visitReceipt(db::Database& database, qint64 year, qint64 period, qint64 number, const QDate& date,
                     const QString& noinduk) {
    const QVariant stored =
        db::queryValue(database,
                       QStringLiteral("select nokwitansi from tmtransaksi where kodethnpelajaran=:y and kodeperiode=:p "
                                      "and ke=:ke and tgl=:tgl1 order by kode limit 1"),
                       {{kY, year}, {kP, period}, {QStringLiteral("ke"), number}, {QStringLiteral("tgl1"), date}});
    // A header already stored for the visit keeps its receipt number; only a new visit gets one
    // computed.
    if (stored.isValid())
        return stored.toString();
    return payment::receiptNumber(noinduk, date, number);
}

namespace {

// writeAction with the period already locked by the caller's transaction.
Written writeLocked(db::Database& database, const Visit& visit, const Action& action) {
    Written written;
    // The visit's header is reused, so several actions of one visit share one receipt; a header is
    // inserted only when none exists.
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
    // Every line of this action gets the same cancellation key, derived from the header and the
    // largest key already on it, and cancelAction later removes lines by that key.
    written.cancellationKey = payment::cancellationKey(
        written.header,
        db::queryValue(database, QStringLiteral("select max(kodepembatalan) from tdtransaksi where kodemtransaksi=:h"),
                       {{QStringLiteral("h"), written.header}}));
    QList<QVariantMap> rows;
    // Each line repeats the action's account, type, month and correction flag and is marked
    // ispembayaran, which both the select and the delete in cancelAction require.
    for (const Line& line : action.lines) {
        rows << QVariantMap{{QStringLiteral("kodemtransaksi"), written.header},
                            {QStringLiteral("koderoot3"), action.account},
                            {QStringLiteral("kodejenispembayaran"), action.feeType},
                            {QStringLiteral("kodeuraianpembayaran"), line.item},
                            {QStringLiteral("kodebulan"), action.month},
                            {QStringLiteral("besarpembayaran"), double(line.lineAmount)},
                            {QStringLiteral("ket1"), line.text.ket1},
                            {QStringLiteral("ket2"), line.text.ket2},
                            {QStringLiteral("ket3"), line.text.ket3},
                            {QStringLiteral("ket4"), line.text.ket4},
                            {QStringLiteral("ket5"), line.text.ket5},
                            {QStringLiteral("potongan"), double(line.discount)},
                            {QStringLiteral("kredit"), double(line.kredit)},
                            {QStringLiteral("debet"), double(line.debet)},
                            {QStringLiteral("ispembayaran"), true},
                            {QStringLiteral("ismasuk"), true},
                            {QStringLiteral("iskoreksi"), action.correction},
                            {QStringLiteral("kodepembatalan"), written.cancellationKey}};
    }
    written.lines = db::insertRows(database, QStringLiteral("tdtransaksi"), rows);
    return written;
}

} // namespace

Written writeAction(db::Database& database, const Visit& visit, const Action& action) {
    db::Transaction transaction(database);
    // The lock comes before writeLocked's header lookup, so two writers of one period cannot both
    // find no header and insert two.
    lockPeriod(database, visit.period);
    const Written written = writeLocked(database, visit, action);
    transaction.commit();
    return written;
}

CancelOutcome cancelAction(db::Database& database, qint64 header, qint64 cancellationKey, bool correction) {
    db::Transaction transaction(database);
    const db::Params key{{QStringLiteral("h"), header}, {QStringLiteral("k"), cancellationKey}};
    // The lines stay locked until they are gone, so a posting run cannot slip in between.
    const auto lines = db::queryRows(database,
                                     QStringLiteral("select ispost, iskoreksi from tdtransaksi where kodemtransaksi=:h "
                                                    "and kodepembatalan=:k and ispembayaran for update"),
                                     key);
    // When no lines are left under the key, for example after an earlier cancel, the outcome is
    // Gone.
    if (lines.isEmpty())
        return CancelOutcome::Gone;
    // The first line whose flags disagree decides: a payment asked to be cancelled as a
    // correction, or the reverse, gives OtherKind, and a posted line gives Posted. Each return
    // before commit deletes nothing.
    for (const QSqlRecord& line : lines) {
        if (line.value(1).toBool() != correction)
            return CancelOutcome::OtherKind;
        if (line.value(0).toBool())
            return CancelOutcome::Posted;
    }
    db::RunCommand(database,
                   QStringLiteral("delete from tdtransaksi where kodemtransaksi=:h and kodepembatalan=:k "
                                  "and ispembayaran"),
                   key);
    transaction.commit();
    return CancelOutcome::Cancelled;
}

namespace {

// The balance views read by period (and by year where the payment desk asks so).
payment::Balance readBalance(db::Database& database, const QVariant& year, const Bill& bill) {
    // Per-item and voluntary bills are read by item, with 0 as the discount. Monthly and
    // installment bills read the type's due amount, plus the paid and discounted amounts of one
    // month.
    const bool byItem = bill.kind == payment::FeeKind::PerItem || bill.kind == payment::FeeKind::Voluntary;
    // %1 takes the year condition or nothing; the discount subquery has no %1, so it is never
    // filtered by year.
    const QString yearFilter = year.isNull() ? QString() : QStringLiteral("kodethnpelajaran=:y and ");
    const QString sql =
        byItem ? QStringLiteral("select (select sum(besarpersiswa) from qrtotalbelumdibayarperitem where %1"
                                "kodeperiode=:p and kodejenispembayaran=:t and kodeuraianpembayaran=:i), "
                                "(select sum(total) from qrtotalsudahdibayarperitem where %1kodeperiode=:p "
                                "and kodejenispembayaran=:t and kodeuraianpembayaran=:i), 0")
               : QStringLiteral("select (select sum(besarpersiswa) from qrtotalbelumdibayarbulanan where %1"
                                "kodeperiode=:p and kodejenispembayaran=:t), "
                                "(select sum(total) from qrtotalsudahdibayarbulanan where %1kodeperiode=:p "
                                "and kodejenispembayaran=:t and kodebulan=:m), "
                                "(select sum(potongan) from qrtotalpotonganbulanan where kodeperiode=:p "
                                "and kodejenispembayaran=:t and kodebulan=:m)");
    db::Params params{{kP, bill.period}, {kT, bill.feeType}};
    if (byItem)
        params.append({QStringLiteral("i"), bill.item});
    else
        params.append({kM, bill.month});
    // y is bound only when the SQL uses it.
    if (!year.isNull())
        params.append({kY, year});
    const auto rows = db::queryRows(database, sql.arg(yearFilter), params);
    payment::Balance b;
    if (!rows.isEmpty()) {
        b.due = money(rows.first().value(0));
        b.paid = money(rows.first().value(1));
        b.discounted = money(rows.first().value(2));
    }
    return b;
}

bool isCorrectionReceipt(const QString& receipt) {
    return receipt.startsWith(QStringLiteral("KOR-"));
}

// The earlier actions on the same bill, for the installment number.
int earlierActions(db::Database& database, const FeeEntry& e, qint64 month) {
    // Counts the rows the kind's payment view holds for the bill; voluntary fees fall out of the
    // switch to 0.
    switch (e.kind) {
    case payment::FeeKind::Monthly:
        return db::queryValue(database,
                              QStringLiteral("select count(*) from qrviewbulanan where kodeperiode=:p "
                                             "and kodejenispembayaran=:t and kodebulan=:m"),
                              {{kP, e.visit.period}, {kT, e.feeType}, {kM, month}})
            .toInt();
    case payment::FeeKind::Installment:
        return db::queryValue(
                   database,
                   QStringLiteral(
                       "select count(*) from qrviewangsuran where kodeperiode=:p and kodejenispembayaran=:t"),
                   {{kP, e.visit.period}, {kT, e.feeType}})
            .toInt();
    case payment::FeeKind::PerItem:
        return db::queryValue(database,
                              QStringLiteral("select count(*) from qrviewperitem where kodeperiode=:p "
                                             "and kodejenispembayaran=:t and kodeuraianpembayaran=:i"),
                              {{kP, e.visit.period}, {kT, e.feeType}, {QStringLiteral("i"), e.item}})
            .toInt();
    case payment::FeeKind::Voluntary:
        break;
    }
    return 0;
}

} // namespace

payment::Balance monthlyBalance(db::Database& database, qint64 year, qint64 period, qint64 feeType, qint64 month) {
    // Unlike billBalance, this limits the due and paid sums to the given school year.
    return readBalance(database, year, Bill{period, payment::FeeKind::Monthly, feeType, month, 0});
}

payment::Balance billBalance(db::Database& database, const Bill& bill) {
    Bill b = bill;
    // Installment bills are written and read under the lowest month, so the kodebulan filter of
    // the monthly views matches them; the item kinds' SQL ignores the month.
    if (b.kind != payment::FeeKind::Monthly)
        b.month = lowestMonth(database);
    return readBalance(database, QVariant(), b);
}

qint64 lowestMonth(db::Database& database) {
    return db::queryValue(database, QStringLiteral("select min(kode) from tmbulan")).toLongLong();
}

Visit correctionVisit(db::Database& database, qint64 period, const QString& noinduk, const QDate& date, qint64 number,
                      qint64 user) {
    Visit v;
    v.period = period;
    v.date = date;
    v.number = number;
    v.receipt = payment::correctionReceiptNumber(noinduk);
    // The year is read from the tsthnpelajaran row keyed 1, not from the student.
    v.year = db::queryValue(database, QStringLiteral("select kodethnpelajaran from tsthnpelajaran where kode=1"))
                 .toLongLong();
    v.user = user;
    return v;
}

// Fills a FeeEntry as a monthly payment, leaving correction and item as FeeEntry sets them, and
// writes it through writeFee.
MonthlyOutcome payMonthly(db::Database& database, const MonthlyPayment& p) {
    FeeEntry e;
    e.visit = p.visit;
    e.kind = payment::FeeKind::Monthly;
    e.feeType = p.feeType;
    e.feeTypeName = p.feeTypeName;
    e.month = p.month;
    e.monthName = p.monthName;
    e.studentName = p.studentName;
    e.amount = p.amount;
    e.discount = p.discount;
    return writeFee(database, e);
}

FeeOutcome writeFee(db::Database& database, const FeeEntry& e) {
    using payment::FeeKind;
    db::Transaction transaction(database);
    // The lock holds until commit or rollback, so the balance checked here cannot change before
    // the lines are stored.
    lockPeriod(database, e.visit.period);
    FeeOutcome out;
    // Non-monthly entries are booked under the lowest month, the same month billBalance reads them
    // by.
    const qint64 month = e.kind == FeeKind::Monthly ? e.month : lowestMonth(database);
    out.balance = readBalance(database, QVariant(), Bill{e.visit.period, e.kind, e.feeType, month, e.item});
    // Monthly payments are checked together with their discount; corrections and the other kinds
    // are checked by amount against the balance.
    out.refusal = e.kind == FeeKind::Monthly && !e.correction
                      ? payment::checkMonthly(e.amount, e.discount, out.balance)
                      : payment::checkAmount(e.kind, e.correction, e.amount, out.balance);
    if (out.refusal != payment::Refusal::None)
        return out; // nothing written: the transaction rolls back

    // A visit number the cashier reuses may already have a header, and that header's receipt
    // decides whether this entry may join it.
    const QVariant existing = findHeader(database, e.visit);
    if (existing.isValid()) {
        const db::Params header{{QStringLiteral("h"), existing}};
        // Payments and corrections never share a visit: a correction receipt holds no cash and a cash
        // receipt no correction, whichever number the cashier typed into "Ke :".
        if (e.correction !=
            isCorrectionReceipt(
                db::queryValue(database, QStringLiteral("select nokwitansi from tmtransaksi where kode=:h"), header)
                    .toString())) {
            out.refusal = payment::Refusal::VisitTaken;
            return out;
        }
        // A voluntary line with the same type, month and item already on this header is refused
        // instead of being written twice.
        if (e.kind == FeeKind::Voluntary &&
            db::queryValue(
                database,
                QStringLiteral("select count(*) from tdtransaksi where kodemtransaksi=:h "
                               "and kodejenispembayaran=:t and kodebulan=:m and kodeuraianpembayaran=:i"),
                {{QStringLiteral("h"), existing}, {kT, e.feeType}, {kM, month}, {QStringLiteral("i"), e.item}})
                    .toLongLong() > 0) {
            out.refusal = payment::Refusal::AlreadyRecorded;
            return out;
        }
    }

    // Item kinds get exactly one row from the aggregate query, weighted by the item's fee-line
    // amount (0 when the student has none). The other kinds get one row per fee line of the type.
    const bool byItem = e.kind == FeeKind::PerItem || e.kind == FeeKind::Voluntary;
    // Per-item and voluntary actions write the chosen item, with the fee line's amount (0 without one).
    const auto feeLines = db::queryRows(
        database,
        byItem ? QStringLiteral(
                     "select cast(:i as bigint), ''::text, coalesce(sum(besarpersiswa), 0) from qrpembayaransiswa "
                     "where kodeperiode=:p and kodejenispembayaran=:t and kodeuraianpembayaran=:i")
               : QStringLiteral("select kodeuraianpembayaran, uraianpembayaran, besarpersiswa from qrpembayaransiswa "
                                "where kodeperiode=:p and kodejenispembayaran=:t order by kodeuraianpembayaran"),
        byItem ? db::Params{{kP, e.visit.period}, {kT, e.feeType}, {QStringLiteral("i"), e.item}}
               : db::Params{{kP, e.visit.period}, {kT, e.feeType}});
    // Corrections carry no installment number.
    if (!e.correction)
        out.installment = payment::installmentNumber(earlierActions(database, e, month));

    // The weights are the fee lines' amounts as converted by money(), in the order of feeLines.
    QList<qint64> weights;
    for (const QSqlRecord& line : feeLines)
        weights << money(line.value(2));
    // Monthly and installment amounts are spread over the fee lines by payment::shares with those
    // weights: a 150000 payment with a 10000 discount spreads 140000 as cash and 10000 as waived.
    // Item kinds book the whole amount on their one line, with nothing waived.
    const QList<qint64> cash = byItem ? QList<qint64>{e.amount} : payment::shares(e.amount - e.discount, weights);
    const QList<qint64> waived = byItem ? QList<qint64>{0} : payment::shares(e.discount, weights);

    Action action;
    action.feeType = e.feeType;
    // The account comes from the fee type's row.
    action.account = db::queryValue(database, QStringLiteral("select koderoot3 from tmjenispembayaran where kode=:t"),
                                    {{kT, e.feeType}})
                         .toLongLong();
    action.month = month;
    action.correction = e.correction;
    payment::Wording wording;
    wording.type = e.feeTypeName;
    wording.month = e.monthName;
    wording.name = e.studentName;
    wording.installment = out.installment;
    // whole is set when the amount reaches the whole due sum, read before this entry.
    wording.whole = e.amount >= out.balance.due;
    wording.correction = e.correction;
    for (int i = 0; i < feeLines.size(); ++i) {
        wording.item = byItem ? e.itemName : feeLines[i].value(1).toString();
        // Item kinds name each line by the chosen item's text; the other kinds use each fee line's
        // own text.
        action.lines << Line{feeLines[i].value(0).toLongLong(), weights[i], cash[i],
                             e.correction ? cash[i] : 0,        waived[i],  payment::describe(e.kind, wording)};
    }
    // writeLocked runs in this same transaction, so the header and lines are committed together
    // with the checks, or not at all.
    out.written = writeLocked(database, e.visit, action);
    transaction.commit();
    return out;
}

} // namespace journal
