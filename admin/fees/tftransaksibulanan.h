#pragma once

#include "admin/fees/feeentrywindow.h"

class Tftransaksipembayaran;

// "Transaksi Bulanan": pays a month of a monthly fee for the desk's student into the desk's visit,
// whole or in parts, with a discount. Opened modally over the payment desk.
class Tftransaksibulanan : public FeeEntryWindow {
    Q_OBJECT
public:
    explicit Tftransaksibulanan(Tftransaksipembayaran& desk, QWidget* parent = nullptr);
};
