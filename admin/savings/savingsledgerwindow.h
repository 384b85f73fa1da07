#pragma once

#include "admin/savings/savingsledger.h"
#include "admin/savings/savingsreports.h"

#include <QDialog>
#include <QSqlQueryModel>
#include <QSqlRecord>

class DataGrid;
class DateBox;
class MoneyBox;
class PictureFrame;
class QBoxLayout;
class QLineEdit;
class QPushButton;
class SpinBox;
class Tfmodul;
struct Session;

// What the deposit and the withdrawal windows share: the student found by card or picker, the date and
// receipt group number, the amount, the balance, the grid of the current receipt group, and the buttons
// "Baru", "Batal", "Keluar", "Print", "Post". A scanned card ends with Enter and finds the student; the
// focus then stands where the next thing is typed, and Enter in the amount posts it.
class SavingsLedgerWindow : public QDialog {
    Q_OBJECT
public:
    QLineEdit* barcodeBox;
    QPushButton* pickerButton;
    PictureFrame* photo;
    QLineEdit* noindukBox;
    QLineEdit* nameBox;
    QLineEdit* classBox;
    QLineEdit* schoolBox;
    DateBox* dateBox;
    SpinBox* groupBox; // "Ke :"
    MoneyBox* amountBox;
    QLineEdit* balanceBox;
    DataGrid* lineGrid;
    QSqlQueryModel lines; // the current receipt group
    QPushButton* newButton;
    QPushButton* cancelButton;
    QPushButton* exitButton;
    QPushButton* printButton;
    QPushButton* postButton;

    // "Baru": no student, today, a new receipt.
    void startOver();
    // Enter in the card box.
    void lookUpStudent();
    void openPicker();
    // Shows the current receipt group and the student's balance.
    void refresh();
    // "Post": one amount into the current receipt group.
    void post();
    // "Batal": takes back the line chosen in the grid after confirmation.
    void cancelLine();

    bool deposit() const { return m_deposit; }
    bool hasStudent() const { return kodeperiode() != 0; }
    qint64 kodeperiode() const;
    qint64 kodesiswa() const;
    qint64 balance() const { return m_balance; }
    reports::SavingsReceipt receipt();

protected:
    SavingsLedgerWindow(bool deposit, Tfmodul& modul, Session& session, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // Where the withdrawal window puts its password panel (beside the amount and balance).
    QBoxLayout* sideArea() const { return m_side; }
    // After a student was loaded or cleared (the withdrawal window chooses its password page).
    virtual void studentChanged() {}
    // Asked before an amount is posted; false stops the post (the window has said why).
    virtual bool mayPost() { return true; }
    // Where the focus goes once a student is there.
    virtual QWidget* firstInputForStudent();

    Tfmodul& m_modul;
    Session& m_session;

private:
    // The student for the code in the box, the next group number, the group and the balance.
    void loadStudent(bool reportMissing);
    void showStudent(const savings::DeskStudent& found);
    void showBalance(qint64 balance);
    // The code in the box is still the loaded student's.
    bool boxHoldsStudent() const;

    bool m_deposit;
    QSqlRecord m_student;
    qint64 m_balance = 0;
    QBoxLayout* m_side;
    bool m_started = false;
    // "Ke :" names a receipt group already written to (or typed by the cashier), not only the one offered.
    bool m_groupTaken = false;
};
