#pragma once

#include "admin/savings/savingsledgerwindow.h"

class QLabel;
class QStackedWidget;

// "Kredit Tabungan": withdrawals from a student's savings. The student's savings password guards every
// withdrawal; a student who still has the default password first chooses one on the change page.
class Tfkredittabungan : public SavingsLedgerWindow {
    Q_OBJECT
public:
    Tfkredittabungan(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    // Hidden until a student is loaded; the program alone switches its pages.
    QStackedWidget* passwordPanel;
    QWidget* changePage;
    QWidget* entryPage;
    QWidget* verifiedPage;
    QLineEdit* oldPasswordBox; // the default password, shown so that the student knows it
    QLineEdit* newPasswordBox;
    QPushButton* updateButton;
    QLineEdit* passwordBox;
    QPushButton* checkButton;

    // "Update" on the change page.
    void changePassword();
    // "Check Password" on the entry page.
    void checkPassword();

protected:
    void studentChanged() override;
    bool mayPost() override;
    QWidget* firstInputForStudent() override;

private:
    void showEntryPage();
};
