#pragma once

#include "admin/fees/feeentrywindow.h"
#include "admin/fees/journal.h"
#include "admin/reports/buktipembayaran.h"

#include <QDialog>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <optional>

class DataGrid;
class DateBox;
class PictureFrame;
class QLineEdit;
class QPushButton;
class SpinBox;
class Tfmodul;
struct Session;

// "Transaksi Pembayaran": the cashier finds the student (barcode or the student picker), the desk fixes
// the visit (date, visit number, receipt number), opens the payment windows that write into it, lists
// the visit's payments, cancels one of them, and prints the receipt.
//
// At a busy desk the scanner does it all: a scanned code ends with Enter and finds the student, the focus
// then stands on "Transaksi Bulanan" (Enter opens it), and when that window closes it is back in the code
// box, ready for the next card.
class Tftransaksipembayaran : public QDialog {
    Q_OBJECT
public:
    Tftransaksipembayaran(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    QLineEdit* barcodeBox;
    QPushButton* pickerButton;
    QLineEdit* noindukBox;
    QLineEdit* nameBox;
    QLineEdit* classBox;
    QLineEdit* schoolBox;
    PictureFrame* photo;
    QLineEdit* yearBox;
    DateBox* dateBox;
    SpinBox* visitBox;
    QLineEdit* receiptBox;
    DataGrid* paymentGrid;
    QSqlQueryModel payments; // the visit's payment actions (qrviewpembayaran)
    QPushButton* newButton;
    QPushButton* monthlyButton;
    QPushButton* installmentButton;
    QPushButton* perItemButton;
    QPushButton* voluntaryButton;
    QPushButton* cancelButton;
    QPushButton* printButton;
    QPushButton* smsButton;
    QPushButton* printSmsButton;
    QPushButton* exitButton;

    // "Baru": a new visit with no student, dated today.
    void startOver();
    // Enter in the code box: the student of the login year with this code, the visit number and the
    // visit's payments and receipt number.
    void lookUpStudent();
    void reloadPayments();
    void showReceiptNumber();
    // "Batal": removes the focused payment action after confirmation.
    void cancelPayment();
    void openMonthly();
    void openInstallment();
    void openPerItem();
    void openVoluntary();
    void openPicker();

    // What the payment windows take from the desk.
    qint64 period() const;
    QString studentName() const;
    journal::Visit visit() const;
    Tfmodul& modul() { return m_modul; }
    // What the installment, per-item and voluntary windows write for; a header they create is recorded
    // under `headerUser` when given, else under the logged-in user.
    EntryContext entryContext(std::optional<qint64> headerUser = std::nullopt);

    // The receipt of the listed payments.
    reports::Receipt receipt();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Shows the student row (an empty record clears the boxes).
    void showStudent(const QSqlRecord& student);
    // The student fields, visit number, payments and receipt number for the code in the box.
    void findStudent(bool reportMissing);
    bool hasStudent();
    // Opens a payment window over the desk's student and visit, then lists what it wrote.
    template <typename Window> void openPayment();

    Tfmodul& m_modul;
    Session& m_session;
    QSqlRecord m_student;
};
