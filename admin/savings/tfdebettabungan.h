#pragma once

#include "admin/savings/savingsledgerwindow.h"

// "Debet Tabungan": deposits into a student's savings, one receipt group at a time.
class Tfdebettabungan : public SavingsLedgerWindow {
    Q_OBJECT
public:
    Tfdebettabungan(Tfmodul& modul, Session& session, QWidget* parent = nullptr);
};
