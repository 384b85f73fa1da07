/*
 * Opens the shared fee entry window for monthly fees, bound to the payment desk's current student
 * and visit through its entry context.
 */
#include "admin/fees/tftransaksibulanan.h"
#include "admin/fees/tftransaksipembayaran.h"

Tftransaksibulanan::Tftransaksibulanan(Tftransaksipembayaran& desk, QWidget* parent)
    : FeeEntryWindow({payment::FeeKind::Monthly, false, QStringLiteral("ftransaksibulanan"),
                      QStringLiteral("Transaksi Bulanan"),
                      QStringLiteral("Digunakan Untuk Transaksi Pembayaran Bulanan")},
                     desk.entryContext(), parent) {}
