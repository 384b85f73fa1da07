/*
 * Supplies the item look-up shown beside a fee type. loadItems fills a query model with the
 * distinct items of that fee type, and bindItems attaches a LookupBox to that model, showing the
 * item name and answering with the item code.
 */
#include "admin/arrears/feechoices.h"
#include "common/lookupbox.h"
#include "database/queries.h"

#include <QSqlQueryModel>

namespace feechoices {

void bindItems(LookupBox& box, QSqlQueryModel& items) {
    box.bind(&items, QStringLiteral("kodeuraianpembayaran"), QStringLiteral("uraianpembayaran"),
             QStringLiteral("kodeuraianpembayaran"));
}

// Rows with fee type 0 are kept alongside the chosen type. Because the list is ordered by
// kodejenispembayaran first, those rows sort ahead of the chosen type's items.
void loadItems(db::Database& database, QSqlQueryModel& items, qint64 feeType) {
    // The look-up holds an item once per year of tariffs; it is offered once.
    db::RunQuery(items, database,
                 QStringLiteral("select distinct kodejenispembayaran, kodeuraianpembayaran, uraianpembayaran"
                                " from qruraianlook where kodejenispembayaran=0 or kodejenispembayaran=:t"
                                " order by kodejenispembayaran, uraianpembayaran"),
                 {{QStringLiteral("t"), feeType}});
}

} // namespace feechoices
