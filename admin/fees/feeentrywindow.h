#pragma once

#include "admin/fees/journal.h"

#include <QDialog>
#include <QSqlQueryModel>
#include <functional>

class DataGrid;
class LookupBox;
class MoneyBox;
class QLabel;
class QPushButton;
class Tfmodul;

// Whom a payment or correction window writes for and into which visit: the payment desk's student and
// visit, or the correction visit chosen for a student.
struct EntryContext {
    Tfmodul& modul;
    qint64 period = 0;
    QString studentName;
    // The visit as it stands when "Bayar" is pressed.
    std::function<journal::Visit()> visit;
    // After each write (the desk reloads its list).
    std::function<void()> written;
};

struct EntrySetup {
    payment::FeeKind kind = payment::FeeKind::Installment;
    bool correction = false;
    QString objectName;
    QString caption;
    QString subtitle;
};

// The four payment windows and the four correction windows are one pattern: a fee type (and a month or
// an item where the kind has one), the amount (with a discount for monthly payments), the student's fee
// lines of the type and the payments made on the bill. "Bayar" hands the entry to journal::writeFee, which
// checks it against the bill and writes it whole or not at all.
class FeeEntryWindow : public QDialog {
    Q_OBJECT
public:
    FeeEntryWindow(const EntrySetup& setup, const EntryContext& context, QWidget* parent = nullptr);

    LookupBox* typeBox;
    LookupBox* monthBox = nullptr; // monthly correction only
    LookupBox* itemBox = nullptr;  // per-item and voluntary fees
    MoneyBox* amountBox;
    MoneyBox* discountBox = nullptr;      // monthly payment only: the discount of this payment
    QLabel* givenDiscountLabel = nullptr; // the discount earlier payments of the month were given
    DataGrid* feeLineGrid;
    DataGrid* paymentGrid;
    QSqlQueryModel items;    // the item look-up (qruraianlook), each item once
    QSqlQueryModel feeLines; // the student's fee lines of the type (qrpembayaransiswa)
    QSqlQueryModel payments; // the actions on the bill (qrviewangsuran, qrviewperitem, ...)
    QPushButton* payButton;
    QPushButton* cancelButton = nullptr; // corrections only: "Batal" of the chosen correction
    QPushButton* exitButton;

    void FormShow();
    void typeChosen();
    void billChosen(); // a month or an item
    // "Bayar".
    void pay();
    // "Batal" (corrections): takes back the chosen correction action, nothing else.
    void cancelCorrection();

    const payment::Balance& balance() const { return m_balance; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool byItem() const;
    qint64 feeType() const;
    qint64 month() const;
    qint64 item() const;
    // Reads the bill; the amount box offers what is still open (voluntary fees have no bill), the discount
    // box starts at 0 and the discount already given is shown beside it.
    void showBalance();
    void reloadItems();
    void reloadPayments();
    // The first message of a missing choice, empty when all is chosen.
    QString missingChoice(QWidget** focus) const;

    EntrySetup m_setup;
    EntryContext m_context;
    payment::Balance m_balance;
    bool m_shown = false;
};
