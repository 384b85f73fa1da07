#pragma once

#include <QMainWindow>
#include <QSqlQueryModel>
#include <QString>

class QAction;
class QLabel;
class Ribbon;
class Tfmodul;

// The administration program's main window: the ribbon, the connection state and the school identity.
class Tfmain : public QMainWindow {
    Q_OBJECT
public:
    Tfmain(Tfmodul& modul, const QString& programFolder, QWidget* parent = nullptr);

    // Hides every page the user's rights open and returns to "System".
    void ResetMenu();
    // Reads the configuration and connects; offers "Login" on success and "Connect DB" otherwise.
    void Reconnect();
    void ConnectDBClick();

    Ribbon* AdvToolBarPager1;
    QAction* btnconnectdb;
    QAction* btnlogin;
    QAction* btnkeluar;
    QLabel* statusNotice;
    QLabel* statusUser;
    QSqlQueryModel adoidentitas;
    const QString pathaplikasi;

private:
    Tfmodul& m_modul;
};
