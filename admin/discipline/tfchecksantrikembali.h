#pragma once

#include "admin/discipline/permits.h"

#include <QDialog>
#include <QSqlQueryModel>

class DataGrid;
class QLineEdit;
class QPushButton;
class Tfmodul;

// "Check Santri Kembali": the students still out above (searched by name), the returns below; "Check"
// records the return of the selected student and whether it was late.
class ReturnCheck : public QDialog {
    Q_OBJECT
public:
    ReturnCheck(Tfmodul& modul, const permits::Family& family, QWidget* parent);

    QLineEdit* nameBox;
    QPushButton* searchButton;
    DataGrid* outGrid;
    DataGrid* returnGrid;
    QSqlQueryModel out;
    QSqlQueryModel returned;
    QPushButton* checkButton;
    QPushButton* exitButton;

    void search();
    void reload();
    void check();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Tfmodul& m_modul;
    const permits::Family& m_family;
    bool m_started = false;
};

class Tfchecksantrikembalikeluar : public ReturnCheck {
    Q_OBJECT
public:
    explicit Tfchecksantrikembalikeluar(Tfmodul& modul, QWidget* parent = nullptr);
};

class Tfchecksantrikembalipulang : public ReturnCheck {
    Q_OBJECT
public:
    explicit Tfchecksantrikembalipulang(Tfmodul& modul, QWidget* parent = nullptr);
};
