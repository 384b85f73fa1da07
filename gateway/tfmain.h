#pragma once

#include "gateway/gatewayservice.h"

#include <QMainWindow>
#include <QSqlQueryModel>

class DataGrid;
class DateBox;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class Ribbon;

namespace lorvani {

// The gateway's main window: the ribbon, the last payment notice relayed, the auto-reply panel, the day's
// incoming messages, and the status of modem and relay server. Everything it does without a login is the
// service's; the window shows it.
class Tfmain : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfmain(GatewayService& service, QWidget* parent = nullptr);

    // Hides every page but the first and the last.
    void ResetMenu();
    // Configuration, database, modem and relay server; the ribbon follows the outcome.
    void Reconnect();
    void chooseConnection();
    void loginOrLogout();
    void openWindow(const QString& windowClass);
    void reloadInbox();

    GatewayService& service;
    Ribbon* ribbon;
    QAction* connectDbCommand;
    QAction* loginCommand;
    QAction* exitCommand;
    QPlainTextEdit* clientMemo1;
    QLineEdit* clientnoinduk;
    QLineEdit* clientnama;
    QLineEdit* clientkelas;
    QLineEdit* clientnohp;
    QPlainTextEdit* clientmemosms; // the SMS sent for the last notice
    QListWidget* relayLog;         // what came over the relay and what became of it
    QLineEdit* autonohp;           // the last received message's number
    QLineEdit* automessage;        // and its text
    QPlainTextEdit* automemo1;     // the reply queued for it
    DateBox* inboxDate;
    DataGrid* inboxGrid;
    QSqlQueryModel inbox; // tsmsmasuk of the chosen day
    QLabel* statusNotice;
    QLabel* statusModem;
    QLabel* statusRelay;
    bool loggedIn = false;
    qint64 kodethnpelajaranlogin = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildRibbon();
    QWidget* buildRelayPanel();
    QWidget* buildAutoReplyPanel();
    QWidget* buildInboxPanel();
    void showNotice(const QByteArray& raw, const relay::Parsed& parsed, const QString& sms, bool queued,
                    const QString& problem);
    void addLogLine(const QString& line);
};

} // namespace lorvani
