#pragma once

#include "admin/discipline/permits.h"

#include <QDialog>
#include <QSqlQueryModel>

class DataGrid;
class DateBox;
class QPushButton;
class Tfmodul;
struct Session;

// "Daftar Santri Izin" (the students still out) and "Daftar Santri Terlambat" (every exit of one day,
// returned or not): a list and its printout.
class ExitList : public QDialog {
    Q_OBJECT
public:
    ExitList(Tfmodul& modul, Session& session, const permits::Family& family, bool ofOneDay, QWidget* parent);

    DateBox* dateBox = nullptr; // the day's list only
    DataGrid* grid;
    QSqlQueryModel exits;
    QPushButton* printButton;
    QPushButton* exitButton;

    void reload();
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Tfmodul& m_modul;
    Session& m_session;
    const permits::Family& m_family;
    bool m_started = false;
};

class Tfdaftarsantriizinkeluar : public ExitList {
    Q_OBJECT
public:
    Tfdaftarsantriizinkeluar(Tfmodul& modul, Session& session, QWidget* parent = nullptr);
};

class Tfdaftarsantriizinpulang : public ExitList {
    Q_OBJECT
public:
    Tfdaftarsantriizinpulang(Tfmodul& modul, Session& session, QWidget* parent = nullptr);
};

class Tfdaftarsantriterlambatizinkeluar : public ExitList {
    Q_OBJECT
public:
    Tfdaftarsantriterlambatizinkeluar(Tfmodul& modul, Session& session, QWidget* parent = nullptr);
};

class Tfdaftarsantriterlambatizinpulang : public ExitList {
    Q_OBJECT
public:
    Tfdaftarsantriterlambatizinpulang(Tfmodul& modul, Session& session, QWidget* parent = nullptr);
};
