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
    Tfmain(Tfmodul& modul, const QString& folder, const WindowRegistry& registry, QWidget* parent = nullptr);

    // Hides every page the user's rights open and returns to "System".
    void ResetMenu();
    // Reads the configuration and connects; offers "Login" on success and "Connect DB" otherwise.
    void Reconnect();
    // "Connect DB": asks for the database name, stores it and connects again.
    void chooseDatabase();
    // "Login" opens the login dialog; "Logout" asks and logs out.
    void loginOrLogout();
    // Applies a successful login: rights, login values, caption and status bar.
    void applyLogin(qint64 userKey, qint64 yearKey);
    // Creates, shows modally and frees the window of a command.
    void openWindow(const QString& windowClass);
    // The "SMS" box: opens or closes the relay connection to the gateway and stores the choice.
    void setSmsRelay(bool ticked);
    // The connection to the SMS gateway, opened again when the gateway closed it for being idle while
    // "SMS" stays ticked; false when there is none.
    bool relayReady();
    void loadWallpaper();
    void connectionLost();

    Ribbon* ribbon;
    QuickAccessBar* quickAccess;
    QCheckBox* smsBox;
    QAction* connectDbCommand;
    QAction* loginCommand;
    QAction* exitCommand;
    PictureFrame* wallpaper;
    QLabel* statusNotice;
    QLabel* statusUser;
    QSqlQueryModel identity;         // the school identity row, loaded on connecting
    QSqlQueryModel hardwareSettings; // the SMS settings row, read when the "SMS" box is ticked
    QTcpSocket relaySocket;          // to the SMS gateway while the "SMS" box is ticked
    Session session;
    // The program's folder, with a trailing separator (the session's pathaplikasi).
    const QString& programFolder;

private:
    void buildRibbon();
    void updateQuickAccess();

    Tfmodul& m_modul;
    const WindowRegistry& m_registry;
};
