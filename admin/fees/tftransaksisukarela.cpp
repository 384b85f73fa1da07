/*
 * Builds the voluntary payment window as a voluntary-kind fee-entry window whose context records
 * any header it creates under journal::kVoluntaryHeaderUser instead of the logged-in user.
 */
#include "admin/fees/tftransaksisukarela.h"
#include "admin/fees/tftransaksipembayaran.h"

Tftransaksisukarela::Tftransaksisukarela(Tftransaksipembayaran& desk, QWidget* parent)
    : FeeEntryWindow({payment::FeeKind::Voluntary, false, QStringLiteral("ftransaksisukarela"),
                      QStringLiteral("Transaksi Sukarela"),
                      QStringLiteral("Digunakan Untuk Transaksi Pembayaran Sukarela")},
                     desk.entryContext(journal::kVoluntaryHeaderUser), parent) {}
