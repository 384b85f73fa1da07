#pragma once

#include "admin/discipline/permits.h"

#include <QDialog>
#include <QSqlQueryModel>

class DataGrid;
class DateBox;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class SpinBox;
class StudentPanel;
class Tfmodul;
struct Session;

// The teacher's desk ("Izin Ustadz"): approves the request selected in the request list, or with
// "Khusus" ticked issues a special permit at once; lists the permits approved on the date and takes
// an approval back.
class PermitTeacher : public QDialog {
    Q_OBJECT
public:
    PermitTeacher(Tfmodul& modul, Session& session, const permits::Family& family, QWidget* parent);

    QCheckBox* specialBox; // "Khusus"
    QStackedWidget* pages; // the request list, or the special-permit form
    DataGrid* requestGrid;
    StudentPanel* student;
    DateBox* dateBox;
    SpinBox* lengthBox;
    QPlainTextEdit* reasonBox;
    DataGrid* approvedGrid;
    QSqlQueryModel requests;
    QSqlQueryModel approved;
    QPushButton* newButton;
    QPushButton* cancelButton;
    QPushButton* exitButton;
    QPushButton* postButton;

    void startOver(); // "Baru"
    void post();
    void takeBack(); // "Batal"
    void reload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void approveSelected();
    void issueSpecial();

    Tfmodul& m_modul;
    Session& m_session;
    const permits::Family& m_family;
    bool m_started = false;
};

class Tfizinkeluarustadz : public PermitTeacher {
    Q_OBJECT
public:
    Tfizinkeluarustadz(Tfmodul& modul, Session& session, QWidget* parent = nullptr);
};

class Tfizinpulangustadz : public PermitTeacher {
    Q_OBJECT
public:
    Tfizinpulangustadz(Tfmodul& modul, Session& session, QWidget* parent = nullptr);
};
