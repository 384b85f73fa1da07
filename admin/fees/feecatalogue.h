#pragma once

#include <QVariant>

namespace db {
class Database;
}

// The rules of the fee catalogue that the windows call: copying a year's tariffs, the one tariff per
// fee line of a class, the per-student amounts, and what may no longer be deleted.
namespace fees {

// One fee line of a student period: a fee item of a fee type.
struct FeeLine {
    qint64 period = 0;
    qint64 type = 0;
    qint64 item = 0;
};

struct CopyOutcome {
    bool refused = false; // the target year holds tariffs already (deleted-marked rows count too)
    int copied = 0;
};

// Copies the tariffs in use of `fromYear` into `toYear`, all or nothing. Refused while `toYear` holds any
// tariff row, so that a second run (from this or another workstation) never doubles the year's bills.
CopyOutcome copyTariffs(db::Database& database, qint64 fromYear, qint64 toYear);

// Whether the year already has a tariff for this class, major, fee type and item other than `exceptKey`
// (a second one would make every student of the class owe the line twice).
bool tariffExists(db::Database& database, qint64 year, qint64 kelas, qint64 jurusan, qint64 type, qint64 item,
                  qint64 exceptKey);

// The per-student amount of a fee line; null when the line follows the tariff.
QVariant personalAmount(db::Database& database, const FeeLine& line);
// Sets the amount the student pays instead of the tariff: the line's one row is updated or made.
void setPersonalAmount(db::Database& database, const FeeLine& line, double amount);
// Removes it, so that the line follows the tariff again.
void removePersonalAmount(db::Database& database, const FeeLine& line);

// A fee type or item that tariffs, per-student amounts or journal lines still name: deleting it would
// leave bills and receipts without a name (and tariffs still billing a fee nobody can see).
bool feeTypeInUse(db::Database& database, qint64 type);
bool feeItemInUse(db::Database& database, qint64 item);

} // namespace fees
