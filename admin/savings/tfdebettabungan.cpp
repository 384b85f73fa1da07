/*
 * Deposit window: the shared ledger window built with true, where withdrawals pass false.
 */
#include "admin/savings/tfdebettabungan.h"

Tfdebettabungan::Tfdebettabungan(Tfmodul& modul, Session& session, QWidget* parent)
    : SavingsLedgerWindow(true, modul, session, parent) {}
