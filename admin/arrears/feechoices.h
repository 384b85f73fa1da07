#pragma once

#include <QString>

class LookupBox;
class QSqlQueryModel;
namespace db {
class Database;
}

// The item list of a fee type that the arrears and recapitulation windows offer beside the fee type.
namespace feechoices {

// Binds the box to the list: shows `uraianpembayaran`, answers with `kodeuraianpembayaran`.
void bindItems(LookupBox& box, QSqlQueryModel& items);
// The items that occur among the fee type's tariffs (of any year, each once), after the empty choice.
void loadItems(db::Database& database, QSqlQueryModel& items, qint64 feeType);

} // namespace feechoices
