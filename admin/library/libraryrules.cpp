/*
 * Carries the library's loan rules into the database. dueDate and isOverdue are plain date
 * arithmetic, and receiptNumber builds the number of a new receipt header. lendBook and undoReturn
 * each run in one transaction, take the key lock of public.tdpeminjaman and re-read the book's
 * lines before writing. cancelLoan and returnBook are single statements whose where clause holds
 * the state check, so their affected-row count tells whether the line was still in that state.
 * findLoanLine turns a scanned code into the line key that returnBook expects, with 0 meaning
 * nothing matched.
 */
#include "admin/library/libraryrules.h"
#include "database/database.h"
#include "database/keys.h"
#include "database/queries.h"
#include "database/searchpattern.h"

#include <QSqlRecord>
#include <QVariantMap>
#include <limits>

namespace library {

// An invalid loan date gives an invalid due date (QDate::addDays), which isOverdue never counts as
// late. Across a year end, 28/12/2026 gives 04/01/2027.
QDate dueDate(const QDate& loanDate) {
    return loanDate.addDays(kLoanDays);
}

// The comparison is strict: a line due 01/02 is not late on 01/02 and is late from 02/02, like the
// overdue list's tgl_kembali<:tgl1.
bool isOverdue(const QDate& due, bool returned, const QDate& day) {
    return !returned && due.isValid() && due < day;
}

std::optional<qint64> receiptNumber(const QDate& loanDate, const QString& noinduk, qint64 period, QString* error) {
    const QString day = loanDate.toString(QStringLiteral("ddMMyyyy"));
    const QString digits = noinduk.trimmed();
    bool ok = false;
    // Only ASCII digits qualify, so a blank, spaced or lettered No. Induk goes straight to the
    // enrolment form below.
    const bool numeric =
        !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (numeric) {
        // The prefix and the date make nine digits, so a No. Induk of up to ten digits fits in a
        // qint64. Eleven digits make twenty, toLongLong overflows with ok false, and the enrolment
        // form is used instead.
        const qint64 number = (QStringLiteral("5") + day + digits).toLongLong(&ok);
        if (ok)
            return number;
    }
    // Any other No. Induk: the enrolment's key, under its own leading digit so it never meets a number
    // made from a No. Induk.
    const qint64 number = (QStringLiteral("6") + day + QString::number(period)).toLongLong(&ok);
    // A negative period puts a minus sign inside the text and fails the parse. A period of 0, the
    // Loan default, parses but is refused here.
    if (ok && period > 0)
        return number;
    if (error)
        *error = QStringLiteral("No. Induk Siswa \"%1\" Tidak Bisa Dipakai,\nFaktur Peminjaman Tidak Bisa Dibuat")
                     .arg(digits);
    return std::nullopt;
}

// Nothing is inserted until both checks pass and a receipt key is known, and every early return
// leaves before commit().
LoanOutcome lendBook(db::Database& database, const Loan& loan, QString* error) {
    db::Transaction transaction(database);
    // Lines are written under the table's key lock: the check below sees every line another desk
    // has written, so one book is never out twice.
    db::lockKeys(database, QStringLiteral("public.tdpeminjaman"));
    // The header table is locked as well because the day's receipt may be created below; both the
    // lookup and that insert come after the locks.
    db::lockKeys(database, QStringLiteral("public.tmpeminjaman"));
    QVariant receipt = db::queryValue(database,
                                      QStringLiteral("select kode from public.tmpeminjaman "
                                                     "where kodeperiode=:p and tgl=:t order by kode limit 1"),
                                      {{QStringLiteral("p"), loan.period}, {QStringLiteral("t"), loan.date}});
    // This check runs first, so a book already on this enrolment's receipt of the day reports
    // AlreadyOnReceipt even while that line is still out. The test also counts returned lines on
    // the receipt.
    if (!receipt.isNull() &&
        !db::queryValue(database,
                        QStringLiteral("select 1 from public.tdpeminjaman where kodempeminjaman=:m and kodebuku=:b"),
                        {{QStringLiteral("m"), receipt}, {QStringLiteral("b"), loan.book}})
             .isNull())
        return LoanOutcome::AlreadyOnReceipt;
    // Any line of the book not yet returned blocks the loan, whichever student holds it.
    if (!db::queryValue(database,
                        QStringLiteral("select 1 from public.tdpeminjaman where kodebuku=:b and not iskembali limit 1"),
                        {{QStringLiteral("b"), loan.book}})
             .isNull())
        return LoanOutcome::OnLoanElsewhere;
    if (receipt.isNull()) {
        // The number is made only for a new header, and a failure returns before any insert.
        const std::optional<qint64> number = receiptNumber(loan.date, loan.noinduk, loan.period, error);
        if (!number)
            return LoanOutcome::BadReceiptNumber;
        receipt = db::insertRow(database, QStringLiteral("public.tmpeminjaman"),
                                {{QStringLiteral("kodeperiode"), loan.period},
                                 {QStringLiteral("tgl"), loan.date},
                                 {QStringLiteral("faktur"), *number},
                                 {QStringLiteral("ke"), 1}});
    }
    // ispinjam true and iskembali false is the state that returnBook's update and cancelLoan's
    // delete look for.
    db::insertRow(database, QStringLiteral("public.tdpeminjaman"),
                  {{QStringLiteral("kodempeminjaman"), receipt},
                   {QStringLiteral("kodebuku"), loan.book},
                   {QStringLiteral("tgl_pinjam"), loan.date},
                   {QStringLiteral("tgl_kembali"), dueDate(loan.date)},
                   {QStringLiteral("ispinjam"), true},
                   {QStringLiteral("iskembali"), false}});
    transaction.commit();
    return LoanOutcome::Lent;
}

bool cancelLoan(db::Database& database, qint64 line) {
    return db::exec(database, QStringLiteral("delete from public.tdpeminjaman where kode=:k and not iskembali"),
                    {{QStringLiteral("k"), line}})
               .numRowsAffected() == 1;
}

// An empty codeKey result stops the lookup without a query. The order puts the preferred line
// first, since the comparison is true only for it, then the earliest loan, then the lowest line
// key. For copies lent on 03/01 and 05/01 with the 05/01 line selected, that line wins; with
// nothing selected (0), the 03/01 line wins. When no row matches, the null value becomes 0 through
// toLongLong.
qint64 findLoanLine(db::Database& database, qint64 student, const QString& code, qint64 preferredLine) {
    const QString key = db::codeKey(code);
    if (key.isEmpty())
        return 0;
    return db::queryValue(
               database,
               QStringLiteral("select kodedpeminjaman from public.qrviewpeminjaman "
                              "where kodesiswa=:s and (upper(btrim(barcode))=:c or upper(btrim(noinduk))=:c) "
                              "order by (kodedpeminjaman=:pref) desc, tgl_pinjam, kodedpeminjaman limit 1"),
               {{QStringLiteral("s"), student}, {QStringLiteral("c"), key}, {QStringLiteral("pref"), preferredLine}})
        .toLongLong();
}

ReturnOutcome returnBook(db::Database& database, qint64 line, const QDate& day) {
    if (line == 0)
        return ReturnOutcome::NotFound;
    const int changed = db::exec(database,
                                 QStringLiteral("update public.tdpeminjaman set iskembali=true, tgl_pengembalian=:t "
                                                "where kode=:k and ispinjam and not iskembali"),
                                 {{QStringLiteral("t"), day}, {QStringLiteral("k"), line}})
                            .numRowsAffected();
    return changed == 1 ? ReturnOutcome::Returned : ReturnOutcome::AlreadyReturned;
}

UndoOutcome undoReturn(db::Database& database, qint64 line) {
    db::Transaction transaction(database);
    db::lockKeys(database, QStringLiteral("public.tdpeminjaman"));
    // The row lock (for update) and the key lock hold until commit, so neither this line nor the
    // book's other lines can change between the checks and the update. Early returns skip
    // commit().
    const QList<QSqlRecord> rows = db::queryRows(
        database, QStringLiteral("select kodebuku, iskembali from public.tdpeminjaman where kode=:k for update"),
        {{QStringLiteral("k"), line}});
    if (rows.isEmpty() || !rows.first().value(QStringLiteral("iskembali")).toBool())
        return UndoOutcome::NotReturned;
    if (!db::queryValue(database,
                        QStringLiteral("select 1 from public.tdpeminjaman where kodebuku=:b and not iskembali limit 1"),
                        {{QStringLiteral("b"), rows.first().value(QStringLiteral("kodebuku"))}})
             .isNull())
        return UndoOutcome::LentAgain;
    // Only the return flag and date are reset; tgl_kembali, the due date set at lending, stays as
    // it was.
    db::RunCommand(
        database, QStringLiteral("update public.tdpeminjaman set iskembali=false, tgl_pengembalian=null where kode=:k"),
        {{QStringLiteral("k"), line}});
    transaction.commit();
    return UndoOutcome::Undone;
}

} // namespace library
