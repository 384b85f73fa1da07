#pragma once

#include "admin/fees/feeentrywindow.h"

class Tftransaksipembayaran;

// "Transaksi Per Item": pays one item of a per-item fee, whole or in parts, into the desk's visit.
class Tftransaksiperitem : public FeeEntryWindow {
    Q_OBJECT
public:
    explicit Tftransaksiperitem(Tftransaksipembayaran& desk, QWidget* parent = nullptr);
};
