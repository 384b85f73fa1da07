#pragma once

#include "admin/fees/feeentrywindow.h"

class Tftransaksipembayaran;

// "Transaksi Sukarela": takes a voluntary contribution of any amount for an item, once per item in a visit.
class Tftransaksisukarela : public FeeEntryWindow {
    Q_OBJECT
public:
    explicit Tftransaksisukarela(Tftransaksipembayaran& desk, QWidget* parent = nullptr);
};
