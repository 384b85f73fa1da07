#pragma once

#include <QString>

// The text of an arrears reminder to a student's guardian.
namespace reminder {

enum class Kind { Monthly, Installment, PerItem, Voluntary };

struct Wording {
    QString name;  // the student's name
    QString type;  // the fee type's name
    QString month; // the month's name (monthly fees)
    QString item;  // the fee item's description (voluntary fees)
    QString year;  // the academic year's name
};

QString text(Kind kind, const Wording& wording);

} // namespace reminder
