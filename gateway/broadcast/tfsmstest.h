#pragma once

#include <QDialog>

class OutboxSender;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace db {
class Database;
}

namespace lorvani {

// "SMS Test": one message to a number, through the outbox like every other SMS; its outcome is shown.
class Tfsmstest : public QDialog {
    Q_OBJECT
public:
    Tfsmstest(db::Database& database, OutboxSender* sender, QWidget* parent = nullptr);

    QLineEdit* numberBox;
    QPlainTextEdit* messageBox;
    QLineEdit* resultBox;
    QPushButton* sendButton;
    QPushButton* closeButton;

    void send();

private:
    db::Database& m_db;
    OutboxSender* m_sender;
};

} // namespace lorvani
