#pragma once

#include "database/backup.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class Tfmodul;
struct Session;

// "Backup Database": writes a backup file of the database the program works in, or loads a backup into
// a new database (never over the one in use) and tells how to switch to it. For administrators: users
// allowed to manage the user rights.
class Tfbackupdatabase : public QDialog {
    Q_OBJECT
public:
    Tfbackupdatabase(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    QLineEdit* databaseBox;
    QLineEdit* newDatabaseBox;
    QProgressBar* progress;
    QLabel* stepLabel;
    QPushButton* backupButton;
    QPushButton* restoreButton;
    QPushButton* cancelButton;
    QPushButton* closeButton;

    void backup();
    void restore();

    // Esc or closing the window while a backup or restore runs cancels it.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool allowed();
    void setBusy(bool busy);
    void showProgress(int percent, const QString& step);
    void run(const std::function<db::BackupResult(const db::BackupProgress&, const db::BackupOptions&)>& tool);

    Tfmodul& m_modul;
    Session& m_session;
    bool m_busy = false;
    bool m_cancelRequested = false;
};
