#pragma once

#include "admin/fees/feeentrywindow.h"

class Tftransaksipembayaran;

// "Transaksi Angsuran": pays an installment fee in any number of parts into the desk's visit, one line per fee line of
// the type.
class Tftransaksiangsuran : public FeeEntryWindow {
    Q_OBJECT
public:
    explicit Tftransaksiangsuran(Tftransaksipembayaran& desk, QWidget* parent = nullptr);
};
