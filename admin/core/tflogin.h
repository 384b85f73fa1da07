/*
 * Declares the login dialog. It holds a reference to the data module, so that module must outlive
 * the dialog. After the dialog has run modally, callers read found and, when found is true,
 * userKey and yearKey. The three message texts are public static constants.
 */
#pragma once

#include "database/userlogin.h"

#include <QDialog>
#include <optional>

class LookupBox;
class QLineEdit;
class QPushButton;
class Tfmodul;

namespace db {
class Database;
}

// "Login": academic year, user name and password.
class Tflogin : public QDialog {
    Q_OBJECT
public:
    explicit Tflogin(Tfmodul& modul, QWidget* parent = nullptr);

    inline static const QString kWrongLogin = QStringLiteral("Pengguna atau password salah");
    inline static const QString kMissingUser = QStringLiteral("Silahkan Isi Nama Pengguna");
    inline static const QString kMissingPassword = QStringLiteral("Silahkan Isi Password");

    LookupBox* yearBox;
    QLineEdit* userBox;
    QLineEdit* passwordBox;
    QPushButton* loginButton;
    QPushButton* cancelButton;

    // Set by a successful login.
    qint64 userKey = 0;
    qint64 yearKey = 0;
    bool found = false;

    void login();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Tfmodul& m_modul;
};
