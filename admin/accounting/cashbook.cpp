/*
 * Reads, checks and stores cash entries in the journal tables, and posts unposted lines. An entry
 * is a tmtransaksi header with its first tdtransaksi line. loadEntry and saveEntry both reach that
 * line through the header key, taking the lowest line key. saveEntry runs in one transaction: for
 * a new entry it inserts both rows, and for an existing one it locks, checks and updates them.
 * saveEntry does no input checks of its own; missingInput supplies them. The kind only chooses
 * which amount column, debet or kredit, is read or written.
 */
#include "admin/accounting/cashbook.h"
#include "database/database.h"
#include "database/keys.h"
#include "database/queries.h"

#include <QSqlRecord>
#include <cmath>

namespace cash {

namespace {

// Receipt number written on every new header stored here.
const QString kReceipt = QStringLiteral("xxx");
constexpr int kDescriptionLength = 200; // ket1 .. ket4 are varchar(200)

// A receipt is a debet line, a disbursement a kredit line.
QString amountColumn(Kind kind) {
    return kind == Kind::Receipt ? QStringLiteral("debet") : QStringLiteral("kredit");
}

// The entry's line: the first of its header (an entry has one).
QList<QSqlRecord> firstLine(db::Database& database, qint64 header) {
    // Ordering by key makes loadEntry and the edit path of saveEntry pick the same line, the one
    // with the lowest key.
    return db::queryRows(
        database, QStringLiteral("select * from public.tdtransaksi where kodemtransaksi=:h order by kode limit 1"),
        {{QStringLiteral("h"), header}});
}

const QString kGone = QStringLiteral("Data Kas Ini Sudah Tidak Ada");

} // namespace

qint64 rupiah(const QVariant& amount) {
    // llround rounds halves away from zero, so a stored 1500.5 gives 1501; a null amount gives 0.
    return amount.isNull() ? 0 : std::llround(amount.toDouble());
}

QString missingInput(const Entry& entry) {
    // The checks run in this order and only the first failing one is reported; e.g. an entry with
    // neither account nor text reports the account.
    if (entry.account <= 0)
        return QStringLiteral("Isikan Dahulu Level Akuntansi");
    if (entry.description.trimmed().isEmpty())
        return QStringLiteral("Isikan Dahulu Keterangan");
    // The length is measured after trimming, matching the trimmed text that saveEntry stores.
    if (entry.description.trimmed().size() > kDescriptionLength)
        return QStringLiteral("Keterangan Terlalu Panjang, Paling Banyak %1 Huruf").arg(kDescriptionLength);
    if (entry.amount <= 0)
        return QStringLiteral("Besar Harus Lebih Dari 0");
    if (!entry.date.isValid())
        return QStringLiteral("Isikan Dahulu Tanggal");
    return {};
}

Entry loadEntry(db::Database& database, Kind kind, qint64 header) {
    const QList<QSqlRecord> rows = firstLine(database, header);
    // No line for the header means the entry was deleted meanwhile.
    if (rows.isEmpty())
        throw db::Error(kGone);
    const QSqlRecord& line = rows.first();
    Entry e;
    e.header = header;
    e.date = line.value(QStringLiteral("tgl_post")).toDate();
    e.account = line.value(QStringLiteral("koderoot3")).toLongLong();
    e.feeType = line.value(QStringLiteral("kodejenispembayaran")).toLongLong();
    e.item = line.value(QStringLiteral("kodeuraianpembayaran")).toLongLong();
    e.description = line.value(QStringLiteral("ket1")).toString();
    // Only the kind's amount column is read; the other one is ignored.
    e.amount = rupiah(line.value(amountColumn(kind)));
    return e;
}

qint64 saveEntry(db::Database& database, Kind kind, const Entry& entry, qint64 user) {
    const QString text = entry.description.trimmed();
    // The same trimmed text is written to ket1 through ket4.
    QVariantMap line{{QStringLiteral("tgl_post"), entry.date},
                     {QStringLiteral("koderoot3"), entry.account},
                     {QStringLiteral("kodejenispembayaran"), entry.feeType},
                     {QStringLiteral("kodeuraianpembayaran"), entry.item},
                     {QStringLiteral("ket1"), text},
                     {QStringLiteral("ket2"), text},
                     {QStringLiteral("ket3"), text},
                     {QStringLiteral("ket4"), text},
                     {amountColumn(kind), entry.amount}};
    db::Transaction tx(database);
    qint64 header = entry.header;
    // Header 0 means a new entry. The header is inserted first because the line needs its key in
    // kodemtransaksi.
    if (header == 0) {
        header = db::insertRow(database, QStringLiteral("public.tmtransaksi"),
                               {{QStringLiteral("tgl"), entry.date},
                                {QStringLiteral("kodeperiode"), 0},
                                {QStringLiteral("ke"), 0},
                                {QStringLiteral("nokwitansi"), kReceipt},
                                {QStringLiteral("kodeuser"), user}});
        // A new line also gets both amount columns: for a receipt debet is the amount and kredit
        // 0, for a disbursement the reverse. It is posted at once and marked as not coming from a
        // fee window.
        line.insert(QVariantMap{{QStringLiteral("kodemtransaksi"), header},
                                {QStringLiteral("kodebulan"), 0},
                                {QStringLiteral("besarpembayaran"), 0},
                                {QStringLiteral("debet"), kind == Kind::Receipt ? entry.amount : 0},
                                {QStringLiteral("kredit"), kind == Kind::Receipt ? 0 : entry.amount},
                                {QStringLiteral("ispembayaran"), false},
                                {QStringLiteral("ismasuk"), kind == Kind::Receipt},
                                {QStringLiteral("ispost"), true}});
        db::insertRow(database, QStringLiteral("public.tdtransaksi"), line);
    } else {
        // The line is locked before it is checked, so that a fee line is never changed from here.
        const QList<QSqlRecord> rows =
            db::queryRows(database,
                          QStringLiteral("select kode, ispembayaran from public.tdtransaksi where kodemtransaksi=:h "
                                         "order by kode limit 1 for update"),
                          {{QStringLiteral("h"), header}});
        if (rows.isEmpty())
            throw db::Error(kGone);
        if (rows.first().value(QStringLiteral("ispembayaran")).toBool())
            throw db::Error(QStringLiteral("Pembukuan Dari Pembayaran Siswa Tidak Bisa Diedit"));
        // On edit only the header's date changes; its receipt number, period and user stay as
        // stored.
        db::updateRow(database, QStringLiteral("public.tmtransaksi"), header, {{QStringLiteral("tgl"), entry.date}});
        db::updateRow(database, QStringLiteral("public.tdtransaksi"),
                      rows.first().value(QStringLiteral("kode")).toLongLong(), line);
    }
    // The commit is reached only after every write succeeded; an exception above leaves the
    // transaction uncommitted.
    tx.commit();
    return header;
}

bool isFeeLine(db::Database& database, qint64 line) {
    // No matching row gives a null value, so a missing line counts as not a fee line.
    return !db::queryValue(database, QStringLiteral("select 1 from public.tdtransaksi where kode=:k and ispembayaran"),
                           {{QStringLiteral("k"), line}})
                .isNull();
}

int postPayments(db::Database& database, const QDate& day) {
    db::Transaction tx(database);
    // One statement: a line another workstation posts meanwhile is seen as posted once its lock is
    // released, and is left alone.
    QSqlQuery posted =
        db::exec(database, QStringLiteral("update public.tdtransaksi set ispost=true, tgl_post=:day where not ispost"),
                 {{QStringLiteral("day"), day}});
    // numRowsAffected counts the lines this statement changed, which is 0 when none were unposted.
    const int count = posted.numRowsAffected();
    tx.commit();
    return count;
}

} // namespace cash
