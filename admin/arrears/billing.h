#pragma once

#include "database/queries.h"

#include <QList>
#include <QSqlRecord>
#include <QString>

// The billing work rows (ttagihansiswa) behind the demand letters. Each running program and login
// keeps its own rows, so workstations billing different classes at the same time never clear each
// other's letters.
namespace billing {

// Whose rows: the running program's key and the logged-in user.
struct Owner {
    QString station;
    qint64 user = 0;
};

// The key of this running program (made once per run).
QString programKey();

struct Request {
    qint64 year = 0;       // the login academic year: class names repeat every year
    QString skelas;        // the class
    qint64 untilMonth = 0; // monthly fees are billed up to and including this month
    bool leavers = false;  // bill those who left or graduated and still owe, instead of current members
};

// Replaces the owner's rows by the class's bill lines: "Tagihan Bulan " + month for each monthly fee
// type and month up to the chosen one, "Tagihan " + fee type for installment fees, "Tagihan " + item
// for per-item fees, each with what is still owed. Rows of any owner older than a day go too. All in
// one transaction: on an error the owner's earlier rows stay. Returns the number of lines.
int create(db::Database& database, const Owner& owner, const Request& request);

// The owner's key and user as the statements below bind them (:s, :u).
db::Params ownerParams(const Owner& owner);
// The students with lines among the owner's rows (bound by ownerParams).
QString studentsStatement();

// The students with lines among the owner's rows, ordered by registration number.
QList<QSqlRecord> students(db::Database& database, const Owner& owner);
// The owner's lines, in the order they were made.
QList<QSqlRecord> lines(db::Database& database, const Owner& owner);

} // namespace billing
