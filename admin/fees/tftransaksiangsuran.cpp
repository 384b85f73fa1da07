/*
 * Opens the shared fee entry window for installment fees, taking the student, period and visit
 * from the payment desk's entry context.
 */
#include "admin/fees/tftransaksiangsuran.h"
#include "admin/fees/tftransaksipembayaran.h"

Tftransaksiangsuran::Tftransaksiangsuran(Tftransaksipembayaran& desk, QWidget* parent)
    : FeeEntryWindow({payment::FeeKind::Installment, false, QStringLiteral("ftransaksiangsuran"),
                      QStringLiteral("Transaksi Angsuran"),
                      QStringLiteral("Digunakan Untuk Transaksi Pembayaran Angsuran")},
                     desk.entryContext(), parent) {}
