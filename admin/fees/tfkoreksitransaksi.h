#pragma once

#include "admin/fees/feeentrywindow.h"

class Tfkoreksipembayaransiswa2;

// The four corrections: each settles a bill like its payment twin, without cash (debet = kredit), in the
// correction visit chosen for the student.

// "Koreksi Transaksi Bulanan": settles exactly what is open of a month.
class Tfkoreksitransaksibulanan : public FeeEntryWindow {
    Q_OBJECT
public:
    explicit Tfkoreksitransaksibulanan(Tfkoreksipembayaransiswa2& visit, QWidget* parent = nullptr);
};

// "Koreksi Transaksi Angsuran".
class Tfkoreksitransaksiangsuran : public FeeEntryWindow {
    Q_OBJECT
public:
    explicit Tfkoreksitransaksiangsuran(Tfkoreksipembayaransiswa2& visit, QWidget* parent = nullptr);
};

// "Koreksi Transaksi Per Item".
class Tfkoreksitransaksiperitem : public FeeEntryWindow {
    Q_OBJECT
public:
    explicit Tfkoreksitransaksiperitem(Tfkoreksipembayaransiswa2& visit, QWidget* parent = nullptr);
};

// "Koreksi Transaksi Sukarela".
class Tfkoreksitransaksisukarela : public FeeEntryWindow {
    Q_OBJECT
public:
    explicit Tfkoreksitransaksisukarela(Tfkoreksipembayaransiswa2& visit, QWidget* parent = nullptr);
};
