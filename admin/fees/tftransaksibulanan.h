#pragma once

#include "admin/fees/paymentrules.h"

#include <QDialog>
#include <QSqlQueryModel>

class DataGrid;
class LookupBox;
class MoneyBox;
class QPushButton;
class Tftransaksipembayaran;

// "Transaksi Bulanan": pays a month of a monthly fee for the desk's student into the desk's visit,
// whole or in parts, with a discount. Opened modally over the payment desk.
class Tftransaksibulanan : public QDialog {
    Q_OBJECT
public:
    explicit Tftransaksibulanan(Tftransaksipembayaran& desk, QWidget* parent = nullptr);

    LookupBox* typeBox;
    LookupBox* monthBox;
    MoneyBox* amountBox;
    MoneyBox* discountBox;
    DataGrid* feeLineGrid;
    DataGrid* paymentGrid;
    QSqlQueryModel feeLines; // the student's fee lines of the chosen type (qrpembayaransiswa)
    QSqlQueryModel payments; // the student's payments of the type (qrviewbulanan)
    QPushButton* payButton;
    QPushButton* exitButton;

    void FormShow();
    void typeChosen();
    void monthChosen();
    // "Bayar".
    void pay();

    // As last read for the chosen type and month.
    const payment::Balance& balance() const { return m_balance; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    qint64 feeType() const;
    // The chosen month, or the first of the list while none is chosen.
    qint64 month() const;
    // Reads due, paid and waived for the type and month; the amount box offers what is still open, the
    // discount box (unless kept) shows what was waived.
    void showBalance(bool keepDiscount);
    void reloadFeeLines();
    void reloadPayments();

    Tftransaksipembayaran& m_desk;
    payment::Balance m_balance;
    bool m_shown = false;
};
