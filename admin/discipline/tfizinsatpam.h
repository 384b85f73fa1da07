#pragma once

#include "admin/discipline/permits.h"

#include <QDialog>
#include <QSqlQueryModel>

class DataGrid;
class QLineEdit;
class QPushButton;
class Tfmodul;
struct Session;

// The guard's desk ("Izin Satpam"): the approved permits (searched by name) above, the students out
// below. "Post" lets the selected permit's student out and stamps the deadline; "Print" prints the pass.
class PermitGuard : public QDialog {
    Q_OBJECT
public:
    PermitGuard(Tfmodul& modul, Session& session, const permits::Family& family, QWidget* parent);

    QLineEdit* nameBox;
    QPushButton* searchButton;
    DataGrid* permitGrid;
    DataGrid* exitGrid;
    QSqlQueryModel approved;
    QSqlQueryModel out;
    QPushButton* exitButton;
    QPushButton* printButton;
    QPushButton* postButton;

    void search();
    void reload();
    void post();
    void printPass();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Tfmodul& m_modul;
    Session& m_session;
    const permits::Family& m_family;
    bool m_started = false;
};

class Tfizinkeluarsatpam : public PermitGuard {
    Q_OBJECT
public:
    Tfizinkeluarsatpam(Tfmodul& modul, Session& session, QWidget* parent = nullptr);
};

class Tfizinpulangsatpam : public PermitGuard {
    Q_OBJECT
public:
    Tfizinpulangsatpam(Tfmodul& modul, Session& session, QWidget* parent = nullptr);
};
