/*
 * Builds the status condition for the lists that chase money, and the caption of the choice that
 * switches them.
 */
#include "database/studentstate.h"

namespace studentstate {

QString chaseCondition(bool leaversAndGraduates) {
    return leaversAndGraduates ? QStringLiteral(" and status<>'Aktif'") : QStringLiteral(" and status='Aktif'");
}

QString chaseChoiceCaption() {
    return QStringLiteral("Siswa Keluar / Alumni");
}

} // namespace studentstate
