/*
 * Keeps the savings ledger. The desk finds an account by card with findStudent or findAtDesk;
 * findAtDesk also returns the next receipt group and the kept balance. post then stores a deposit
 * or withdrawal line, and cancel deletes one, both inside a transaction and under the student's
 * lock. Refusals come back as an Outcome that outcomeText turns into the desk's message, and
 * withdrawals and cancellations are checked against ledgerBalance, the sum of the ledger lines.
 * The password functions read the savings password, replace it only while it is the default, or
 * restore the default.
 */
#include "admin/savings/savingsledger.h"
#include "admin/core/savingspassword.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/keys.h"
#include "database/queries.h"
#include "database/searchpattern.h"

#include <cmath>

namespace savings {

namespace {

// The bind name for the student's code, shared by the queries below.
const QString kS = QStringLiteral("s");

qint64 rupiah(const QVariant& value) {
    // A null value, as for a student without lines, counts as 0; other amounts round to whole
    // rupiah, 1500.5 becoming 1501.
    return value.isNull() ? 0 : std::llround(value.toDouble());
}

// Everything that reads a student's balance and then writes depends on it waits on the student's lock,
// so the balance stays as read until the line is stored. Taken before insertRow's key lock, always in
// that order.
using db::lockStudent;

} // namespace

// A deposit reads "Debet Tgl " and a withdrawal "Kredit Tgl ", followed by the day as dd/MM/yyyy.
QString lineText(bool deposit, const QDate& date) {
    return (deposit ? QStringLiteral("Debet Tgl ") : QStringLiteral("Kredit Tgl ")) +
           date.toString(QStringLiteral("dd/MM/yyyy"));
}

namespace {

// The enrolment a card finds among the account holders (leavers and graduates keep their savings): that
// of the login year, else the student's latest one, a current enrolment before a left or graduated one.
const QString kCardSql =
    QStringLiteral("select * from qrsiswaakun where upper(barcode)=:code and kodesiswa<>0 "
                   "order by (kodethnpelajaran=:y) desc, (status='Aktif') desc, kodethnpelajaran desc, "
                   "kodeperiode desc limit 1");

db::Params cardParams(const QString& code, qint64 loginYear) {
    return {{QStringLiteral("code"), db::codeKey(code)}, {QStringLiteral("y"), loginYear}};
}

// The balance of the student `kodesiswa` (an SQL expression), null without lines.
QString balanceSql(const QString& kodesiswa) {
    // Spliced in as text: the callers here pass "c.kodesiswa" or the bind name ":s".
    return QStringLiteral("(select b.saldo from public.qrsaldotabungan b where b.kodesiswa=") + kodesiswa +
           QStringLiteral(")");
}

} // namespace

QSqlRecord findStudent(db::Database& database, const QString& barcode, qint64 loginYear) {
    const QString code = barcode.trimmed();
    // A blank card returns an empty record without querying.
    if (code.isEmpty())
        return {};
    const auto rows = db::queryRows(database, kCardSql, cardParams(code, loginYear));
    return rows.isEmpty() ? QSqlRecord() : rows.first();
}

DeskStudent findAtDesk(db::Database& database, const QString& barcode, qint64 loginYear, const QDate& date,
                       bool deposit) {
    const QString code = barcode.trimmed();
    if (code.isEmpty())
        return {};
    db::Params params = cardParams(code, loginYear);
    // :d and :tgl1 are used only by the outer query; :code and :y reach the wrapped card query.
    params.append({QStringLiteral("d"), deposit});
    params.append({QStringLiteral("tgl1"), date});
    // The next group number: deposits and withdrawals of the enrolment on that date count apart, from 1.
    const auto rows = db::queryRows(
        database,
        QStringLiteral("select c.*, coalesce((select max(t.ke) from public.ttabungan t where t.isdebet=:d "
                       "and t.kodeperiode=c.kodeperiode and t.tgl=:tgl1), 0) + 1 as kebaru, ") +
            balanceSql(QStringLiteral("c.kodesiswa")) + QStringLiteral(" as saldotabungan from (") + kCardSql +
            QStringLiteral(") c"),
        params);
    if (rows.isEmpty())
        return {};
    DeskStudent found;
    found.student = rows.first();
    // kebaru is a preview read without the lock; post numbers the group again under the lock when
    // the line's group is zero or less.
    found.nextGroup = found.student.value(QStringLiteral("kebaru")).toLongLong();
    // saldotabungan is null when the student has no lines, which gives a balance of 0.
    found.balance = rupiah(found.student.value(QStringLiteral("saldotabungan")));
    return found;
}

qint64 balance(db::Database& database, qint64 kodesiswa) {
    return rupiah(
        db::queryValue(database, QStringLiteral("select ") + balanceSql(QStringLiteral(":s")), {{kS, kodesiswa}}));
}

QString outcomeText(Outcome outcome) {
    switch (outcome) {
    case Outcome::Done:
        return QString();
    case Outcome::OverBalance:
        return QStringLiteral("Kredit Melebihi Saldo");
    case Outcome::BalanceTooLow:
        return QStringLiteral("Saldo Tidak Mencukupi Untuk Pembatalan");
    case Outcome::Gone:
        return QStringLiteral("Data Sudah Dihapus Dari Komputer Lain");
    }
    return QString();
}

qint64 ledgerBalance(db::Database& database, qint64 kodesiswa) {
    // Sums the lines of every period of the student; with no lines both sums are null, and so is
    // the difference, which reads as 0.
    return rupiah(db::queryValue(database,
                                 QStringLiteral("select sum(t.debet) - sum(t.kredit) from public.ttabungan t "
                                                "join public.tperiode p on p.kode=t.kodeperiode where p.kodesiswa=:s"),
                                 {{kS, kodesiswa}}));
}

Outcome post(db::Database& database, const Line& line, qint64* group) {
    db::Transaction transaction(database);
    // Taken before the existence check, so that check and the withdrawal check work under the
    // lock. With 50000 in the ledger a withdrawal of 50000 goes through and one of 50001 is
    // refused; deposits are not checked.
    lockStudent(database, line.kodesiswa);
    // The student may have been deleted at another desk since the card was read.
    if (db::queryValue(database, QStringLiteral("select 1 from public.tperiode where kode=:p and kodesiswa=:s"),
                       {{QStringLiteral("p"), line.kodeperiode}, {kS, line.kodesiswa}})
            .isNull())
        return Outcome::Gone;
    // The withdrawal is checked against the ledger's own lines, added up under the lock: the kept sums
    // are not what a withdrawal trusts.
    if (!line.deposit && line.amount > ledgerBalance(database, line.kodesiswa))
        return Outcome::OverBalance;
    // A positive group from the caller is stored as given.
    qint64 taken = line.group;
    if (taken <= 0)
        // The receipt group is numbered here, under the student's lock: two desks serving the student at
        // once get two receipts.
        taken = db::queryValue(database,
                               QStringLiteral("select coalesce(max(ke), 0) + 1 from public.ttabungan "
                                              "where kodeperiode=:p and tgl=:tgl1 and isdebet=:d"),
                               {{QStringLiteral("p"), line.kodeperiode},
                                {QStringLiteral("tgl1"), line.date},
                                {QStringLiteral("d"), line.deposit}})
                    .toLongLong();
    // group may be null when the caller does not need the number.
    if (group)
        *group = taken;
    // Only one of debet and kredit carries the amount; the other is 0.
    db::insertRow(database, QStringLiteral("public.ttabungan"),
                  {{QStringLiteral("kodeperiode"), line.kodeperiode},
                   {QStringLiteral("tgl"), line.date},
                   {QStringLiteral("ke"), taken},
                   {QStringLiteral("ket"), lineText(line.deposit, line.date)},
                   {QStringLiteral("debet"), double(line.deposit ? line.amount : 0)},
                   {QStringLiteral("kredit"), double(line.deposit ? 0 : line.amount)},
                   {QStringLiteral("isdebet"), line.deposit},
                   {QStringLiteral("kodeuser"), line.user}});
    transaction.commit();
    return Outcome::Done;
}

Outcome cancel(db::Database& database, qint64 kode) {
    // Columns are read by position below: 0 isdebet, 1 debet, 2 kodesiswa.
    const QString lineSql = QStringLiteral("select t.isdebet, t.debet, p.kodesiswa from public.ttabungan t "
                                           "join public.tperiode p on p.kode=t.kodeperiode where t.kode=:k");
    const db::Params key{{QStringLiteral("k"), kode}};
    db::Transaction transaction(database);
    auto rows = db::queryRows(database, lineSql, key);
    if (rows.isEmpty())
        return Outcome::Gone;
    // The first read only learns which student to lock; the values used are taken from the second
    // read.
    const qint64 kodesiswa = rows.first().value(2).toLongLong();
    lockStudent(database, kodesiswa);
    // Read again under the lock: the line may have gone while this station waited.
    rows = db::queryRows(database, lineSql, key);
    if (rows.isEmpty())
        return Outcome::Gone;
    const QSqlRecord found = rows.first();
    // Only cancelling a deposit can lower the balance. With 30000 in the ledger, cancelling a
    // deposit of 50000 would leave -20000 and is refused; cancelling a withdrawal is not checked.
    if (found.value(0).toBool() && ledgerBalance(database, kodesiswa) - rupiah(found.value(1)) < 0)
        return Outcome::BalanceTooLow;
    db::RunCommand(database, QStringLiteral("delete from public.ttabungan where kode=:k"), key);
    transaction.commit();
    return Outcome::Done;
}

namespace {

// found stays false when no tsiswa row matched, leaving both strings empty.
struct Stored {
    QString pass;
    QString noinduk;
    bool found = false;
};

Stored storedPassword(db::Database& database, qint64 kodesiswa, bool forUpdate) {
    // With forUpdate the row stays locked until the transaction ends, so the password checked is
    // the one replaced.
    const auto rows =
        db::queryRows(database,
                      QStringLiteral("select pass, noinduk from public.tsiswa where kode=:s and kode<>0") +
                          (forUpdate ? QStringLiteral(" for update") : QString()),
                      {{kS, kodesiswa}});
    if (rows.isEmpty())
        return {};
    return {rows.first().value(0).toString(), rows.first().value(1).toString(), true};
}

} // namespace

Password passwordOf(db::Database& database, qint64 kodesiswa) {
    const Stored stored = storedPassword(database, kodesiswa, false);
    const QString suffix = savingspassword::suffix(database);
    Password p;
    p.defaultText = savingspassword::defaultPassword(stored.noinduk, suffix);
    p.isDefault = savingspassword::isDefault(stored.pass, stored.noinduk, suffix);
    return p;
}

// Checks typed against the student's stored pass; a missing student is checked against an empty
// stored value.
bool checkPassword(db::Database& database, qint64 kodesiswa, const QString& typed) {
    return savingspassword::verify(storedPassword(database, kodesiswa, false).pass, typed);
}

QString changeText(Change change) {
    switch (change) {
    case Change::Changed:
    case Change::NotDefault:
        // NotDefault gives no message either; the caller learns of it from the Change value alone.
        return QString();
    case Change::Empty:
        return QStringLiteral("Password Baru Tidak Boleh Kosong");
    case Change::SameAsDefault:
        return QStringLiteral("Password Baru Tidak Boleh Sama Dengan Password Lama");
    }
    return QString();
}

Change changePassword(db::Database& database, qint64 kodesiswa, const QString& newPassword) {
    // Surrounding blanks are dropped before the checks and the hash, so "abc " and "abc" are the
    // same password.
    const QString chosen = newPassword.trimmed();
    // Refused before any query or lock.
    if (chosen.isEmpty())
        return Change::Empty;
    db::Transaction transaction(database);
    const Stored stored = storedPassword(database, kodesiswa, true);
    if (!stored.found)
        throw db::Error(QStringLiteral("Data siswa tidak ditemukan lagi; mungkin sudah dihapus dari komputer lain."));
    const QString suffix = savingspassword::suffix(database);
    // Compared with the default text itself, before checking whether the current password is still
    // the default.
    if (chosen == savingspassword::defaultPassword(stored.noinduk, suffix))
        return Change::SameAsDefault;
    // A password already changed is left as it is; nothing is written.
    if (!savingspassword::isDefault(stored.pass, stored.noinduk, suffix))
        return Change::NotDefault;
    db::updateRow(database, QStringLiteral("public.tsiswa"), kodesiswa,
                  {{QStringLiteral("pass"), savingspassword::hash(chosen)}});
    transaction.commit();
    return Change::Changed;
}

int resetPassword(db::Database& database, qint64 kodesiswa) {
    db::Transaction transaction(database);
    const Stored stored = storedPassword(database, kodesiswa, true);
    // A missing student gives 0 and changes nothing.
    if (!stored.found)
        return 0;
    const int changed =
        db::updateRow(database, QStringLiteral("public.tsiswa"), kodesiswa,
                      {{QStringLiteral("pass"), savingspassword::defaultHash(database, stored.noinduk)}});
    transaction.commit();
    return changed;
}

} // namespace savings
