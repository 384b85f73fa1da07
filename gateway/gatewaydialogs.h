#pragma once

#include "common/mastereditor.h"
#include "database/sharedquery.h"

#include <QDialog>
#include <QStringList>

class LookupBox;
class QLineEdit;
class QPushButton;

namespace db {
class Database;
}

// The gateway's own small windows. They live in a namespace because the administration program has
// windows of the same names, and tests link both.
namespace lorvani {

// "Connect DB": the four values of config.ini.
class Tfconnection : public QDialog {
    Q_OBJECT
public:
    explicit Tfconnection(QWidget* parent = nullptr);

    QLineEdit* hostBox;
    QLineEdit* portBox;
    QLineEdit* databaseBox;
    QLineEdit* passwordBox;
    QPushButton* connectButton;
    QPushButton* closeButton;
};

// "Login": user, password and academic year, over the same users as the administration program.
class Tflogin : public QDialog {
    Q_OBJECT
public:
    explicit Tflogin(db::Database& database, QWidget* parent = nullptr);

    LookupBox* yearBox;
    QLineEdit* userBox;
    QLineEdit* passwordBox;
    QPushButton* loginButton;
    QPushButton* cancelButton;
    db::SharedQuery years;

    // Set by a successful login.
    bool found = false;
    qint64 yearKey = 0;

    void login();

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Database& m_db;
};

// "Info": what the program is.
class Tfinfo : public QDialog {
    Q_OBJECT
public:
    explicit Tfinfo(QWidget* parent = nullptr);
    QPushButton* closeButton;
};

// The serial ports this computer has, device paths in natural order (/dev/ttyS2 before /dev/ttyS10).
QStringList serialPorts();

// "Setting Com Modem": the modem's serial port (tsethardware, kode 1).
class Tfsetmodem : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfsetmodem(db::Database& database, QWidget* parent = nullptr);
    QStringList ports;
};

// "Setting Port Server SMS": the port the relay server listens on.
class Tfsetserversms : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfsetserversms(db::Database& database, QWidget* parent = nullptr);
};

} // namespace lorvani
