/*
 * Builds and reads the per-owner billing work rows in ttagihansiswa that feed the demand letters.
 * create clears the owner's rows and any stale ones, then inserts the class's outstanding monthly,
 * installment and per-item lines under a key lock, all in one transaction. students and lines read
 * back only that owner's rows, filtered by the :s and :u values from ownerParams. For a new owner,
 * create must run first, or both reads come back empty.
 */
#include "admin/arrears/billing.h"
#include "database/database.h"
#include "database/keys.h"
#include "database/queries.h"
#include "database/studentstate.h"

#include <QUuid>

namespace billing {

// The function-local static is initialised once per process, so every call in one run returns the
// same random key. A second copy of the program gets a different key, which keeps each running
// copy's rows apart.
QString programKey() {
    static const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return key;
}

db::Params ownerParams(const Owner& owner) {
    return {{QStringLiteral("s"), owner.station}, {QStringLiteral("u"), owner.user}};
}

// Joins each period row with its student, and joins the class name with a left join, so a period
// without a matching class still appears, with no class name. Only periods that have lines among
// this owner's rows are listed.
QString studentsStatement() {
    return QStringLiteral("select p.kode as kodeperiode, s.noinduk, s.nama, k.skelas, s.nohpwali, s.alamat"
                          " from tperiode p join tsiswa s on s.kode=p.kodesiswa"
                          " left join qrkelas k on k.kode=p.kodeskelas where p.kode in"
                          " (select kodeperiode from ttagihansiswa where kunci=:s and kodeuser=:u)"
                          " order by s.noinduk, s.nama");
}

namespace {

// The class's bill lines of the year, each kind ordered as the letter lists them: the months in order
// (every monthly fee type of a month together), then installment fees, then per-item fees.
// Current members, or only leavers and graduates (`state`), as the window asks.
QString linesSql(const QString& state) {
    // `state` is pasted directly after each select's where clause, so it must be empty or a
    // fragment that continues that clause. kind (1, 2, 3), k1 and k2 exist only to order the
    // lines. A monthly line sorts by month, then by fee type, and all of a student's monthly lines
    // come before their installment lines and item lines.
    return QStringLiteral("select kodeperiode, 1 as kind, kodebulan as k1, kodejenispembayaran as k2,"
                          " ('Tagihan Bulan ' || bulan)::varchar(100) as ket, besartunggakan as besar"
                          " from qrtunggakanbulanan where kodethnpelajaran=:y and skelas=:k and kodebulan<=:m"
                          " and besartunggakan>0") +
           state +
           QStringLiteral(
               " union all"
               " select kodeperiode, 2, kodejenispembayaran, 0, ('Tagihan ' || jenispembayaran)::varchar(100),"
               " besartunggakan from qrtunggakanangsuran where kodethnpelajaran=:y and skelas=:k"
               " and besartunggakan>0") +
           state +
           QStringLiteral(" union all"
                          " select kodeperiode, 3, kodejenispembayaran, kodeuraianpembayaran,"
                          " ('Tagihan ' || uraianpembayaran)::varchar(100), besartunggakan"
                          " from qrtunggakanperitem where kodethnpelajaran=:y and skelas=:k and besartunggakan>0") +
           state;
}

} // namespace

int create(db::Database& database, const Owner& owner, const Request& request) {
    db::Transaction transaction(database);
    // The lock is taken before the delete and before the max(kode) read in the insert. Without it,
    // two workstations creating rows at the same time could compute the same next keys.
    db::lockKeys(database, QStringLiteral("ttagihansiswa"));
    db::RunCommand(database,
                   QStringLiteral("delete from ttagihansiswa where (kunci=:s and kodeuser=:u)"
                                  " or tglbuat < now() - interval '1 day'"),
                   ownerParams(owner));
    db::Params params = ownerParams(owner);
    params.append({{QStringLiteral("y"), request.year},
                   {QStringLiteral("k"), request.skelas},
                   {QStringLiteral("m"), request.untilMonth}});
    // Keys stay max + 1, in line order, taken under the table's key lock.
    const QSqlQuery insert =
        db::exec(database,
                 QStringLiteral("insert into ttagihansiswa (kode, kodeperiode, ket, besar, kunci, kodeuser, tglbuat)"
                                " select (select coalesce(max(kode), 0) from ttagihansiswa)"
                                " + row_number() over (order by l.kodeperiode, l.kind, l.k1, l.k2),"
                                " l.kodeperiode, l.ket, l.besar, :s, :u, now() from (") +
                     linesSql(studentstate::chaseCondition(request.leavers)) + QStringLiteral(") l"),
                 params);
    const int count = insert.numRowsAffected();
    transaction.commit();
    return count;
}

QList<QSqlRecord> students(db::Database& database, const Owner& owner) {
    return db::queryRows(database, studentsStatement(), ownerParams(owner));
}

QList<QSqlRecord> lines(db::Database& database, const Owner& owner) {
    return db::queryRows(database,
                         QStringLiteral("select * from ttagihansiswa where kunci=:s and kodeuser=:u order by kode"),
                         ownerParams(owner));
}

} // namespace billing
