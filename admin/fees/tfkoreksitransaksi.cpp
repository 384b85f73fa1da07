/*
 * Builds the four correction windows by handing FeeEntryWindow a configuration of fee kind, a true
 * flag, object name, caption and subtitle, together with the EntryContext of the correction visit
 * they were opened from. The windows differ only in these values and in the header user.
 */
#include "admin/fees/tfkoreksitransaksi.h"
#include "admin/fees/tfkoreksipembayaransiswa.h"

using payment::FeeKind;

Tfkoreksitransaksibulanan::Tfkoreksitransaksibulanan(Tfkoreksipembayaransiswa2& visit, QWidget* parent)
    : FeeEntryWindow({FeeKind::Monthly, true, QStringLiteral("fkoreksitransaksibulanan"),
                      QStringLiteral("Koreksi Transaksi Bulanan"),
                      QStringLiteral("Digunakan Untuk Koreksi Transaksi Bulanan")},
                     visit.entryContext(), parent) {}

Tfkoreksitransaksiangsuran::Tfkoreksitransaksiangsuran(Tfkoreksipembayaransiswa2& visit, QWidget* parent)
    : FeeEntryWindow({FeeKind::Installment, true, QStringLiteral("fkoreksitransaksiangsuran"),
                      QStringLiteral("Koreksi Transaksi Angsuran"),
                      QStringLiteral("Digunakan Untuk Koreksi Transaksi Angsuran")},
                     visit.entryContext(), parent) {}

Tfkoreksitransaksiperitem::Tfkoreksitransaksiperitem(Tfkoreksipembayaransiswa2& visit, QWidget* parent)
    : FeeEntryWindow({FeeKind::PerItem, true, QStringLiteral("fkoreksitransaksiperitem"),
                      QStringLiteral("Koreksi Transaksi Per Item"),
                      QStringLiteral("Digunakan Untuk Koreksi Transaksi Per Item")},
                     visit.entryContext(), parent) {}

// Only the voluntary correction passes journal::kVoluntaryHeaderUser, so headers it creates are
// recorded under that user instead of the logged-in one; the other three fall back to the session
// user.
Tfkoreksitransaksisukarela::Tfkoreksitransaksisukarela(Tfkoreksipembayaransiswa2& visit, QWidget* parent)
    : FeeEntryWindow({FeeKind::Voluntary, true, QStringLiteral("fkoreksitransaksisukarela"),
                      QStringLiteral("Koreksi Transaksi Sukarela"),
                      QStringLiteral("Digunakan Untuk Koreksi Transaksi Sukarela")},
                     visit.entryContext(journal::kVoluntaryHeaderUser), parent) {}
