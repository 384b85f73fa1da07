#pragma once

#include "admin/discipline/permits.h"

#include <QDialog>
#include <QSqlQueryModel>

class DataGrid;
class DateBox;
class QPlainTextEdit;
class QPushButton;
class SpinBox;
class StudentPanel;
class Tfmodul;
struct Session;

// The board's desk ("Izin Pengurus"): records a student's request for a permit after the checks of its
// family, lists the student's permits of the day and withdraws one.
class PermitBoard : public QDialog {
    Q_OBJECT
public:
    PermitBoard(Tfmodul& modul, Session& session, const permits::Family& family, QWidget* parent);

    StudentPanel* student;
    DateBox* dateBox;
    SpinBox* lengthBox; // hours or days
    QPlainTextEdit* reasonBox;
    DataGrid* grid;
    QSqlQueryModel requests;
    QPushButton* newButton;
    QPushButton* cancelButton;
    QPushButton* exitButton;
    QPushButton* postButton;

    void startOver(); // "Baru"
    void post();
    void withdraw(); // "Batal"
    void reload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Tfmodul& m_modul;
    Session& m_session;
    const permits::Family& m_family;
    bool m_started = false;
};

class Tfizinkeluarzempa : public PermitBoard {
    Q_OBJECT
public:
    Tfizinkeluarzempa(Tfmodul& modul, Session& session, QWidget* parent = nullptr);
};

class Tfiziinpulangzempa : public PermitBoard {
    Q_OBJECT
public:
    Tfiziinpulangzempa(Tfmodul& modul, Session& session, QWidget* parent = nullptr);
};
