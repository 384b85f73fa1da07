/*
 * Builds an arrears reminder's wording from its kind: voluntary fees name only the item, every
 * other kind names the student, fee type and year, and monthly fees also add the month.
 */
#include "gateway/broadcast/remindertext.h"

namespace reminder {

QString text(Kind kind, const Wording& w) {
    if (kind == Kind::Voluntary)
        return QStringLiteral("Tunggakan ") + w.item;
    QString text = QStringLiteral("Ananda ") + w.name + QStringLiteral(" Mempunyai Tunggakan ") + w.type;
    if (kind == Kind::Monthly)
        text += QStringLiteral(" Bulan ") + w.month;
    return text + QStringLiteral(" Thn Pelajaran ") + w.year;
}

} // namespace reminder
