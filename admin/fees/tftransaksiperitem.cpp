/*
 * Builds the per-item payment window as a per-item fee-entry window over the desk's visit, taking
 * the desk's entry context with no header user given.
 */
#include "admin/fees/tftransaksiperitem.h"
#include "admin/fees/tftransaksipembayaran.h"

Tftransaksiperitem::Tftransaksiperitem(Tftransaksipembayaran& desk, QWidget* parent)
    : FeeEntryWindow({payment::FeeKind::PerItem, false, QStringLiteral("ftransaksiperitem"),
                      QStringLiteral("Transaksi Per Item"),
                      QStringLiteral("Digunakan Untuk Transaksi Pembayaran Per Item")},
                     desk.entryContext(), parent) {}
