#pragma once

#include "admin/core/session.h"
#include "admin/core/windowregistry.h"
#include "common/pictureframe.h"

#include <QMainWindow>
#include <QPixmap>
#include <QSqlQueryModel>
#include <QString>
#include <QTcpSocket>

class QAction;
class QCheckBox;
class QLabel;
class QuickAccessBar;
class Ribbon;
class Tfmodul;

// The administration program's main window: the ribbon, the login values, the school identity and the
// relay connection to the SMS gateway.
class Tfmain : public QMainWindow {
    Q_OBJECT
public:
    Tfmain(Tfmodul& modul, const QString& programFolder, const WindowRegistry& registry, QWidget* parent = nullptr);

    // Hides every page the user's rights open and returns to "System".
    void ResetMenu();
    // Reads the configuration and connects; offers "Login" on success and "Connect DB" otherwise.
    void Reconnect();
    void ConnectDBClick();
    // "Login" opens the login dialog; "Logout" asks and logs out.
    void LoginClick();
    // Applies a successful login: rights, login values, caption and status bar.
    void applyLogin(qint64 userKey, qint64 yearKey);
    // Creates, shows modally and frees the window of a command.
    void openWindow(const QString& windowClass);
    void cxCheckBox1Changed(bool ticked);
    void loadWallpaper();
    void connectionLost();

    Ribbon* AdvToolBarPager1;
    QuickAccessBar* AdvQuickAccessToolBar1;
    QCheckBox* cxCheckBox1;
    QAction* btnconnectdb;
    QAction* btnlogin;
    QAction* btnkeluar;
    PictureFrame* AdvOfficeImage1;
    QLabel* statusNotice;
    QLabel* statusUser;
    QSqlQueryModel adoidentitas;
    QSqlQueryModel adohardware;
    QTcpSocket ClientSocket1;
    Session session;
    const QString& pathaplikasi;

private:
    void buildRibbon();
    void updateQuickAccess();

    Tfmodul& m_modul;
    const WindowRegistry& m_registry;
};
