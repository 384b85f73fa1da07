#pragma once

#include <QDialog>
#include <optional>

class LookupBox;
class QLineEdit;
class QPushButton;
class Tfmodul;

namespace db {
class Database;
}

// The user whose name and password these are: the first active user whose name matches (case and
// surrounding blanks ignored) and whose stored password verifies. A password still kept in clear is
// replaced by its hash on the way.
std::optional<qint64> findLoginUser(db::Database& database, const QString& user, const QString& typedPassword);

// "Login": academic year, user name and password.
class Tflogin : public QDialog {
    Q_OBJECT
public:
    explicit Tflogin(Tfmodul& modul, QWidget* parent = nullptr);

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
