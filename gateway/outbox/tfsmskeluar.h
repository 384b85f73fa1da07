#pragma once

#include <QDialog>
#include <QSqlQueryModel>

class DataGrid;
class DateBox;
class QComboBox;
class QPushButton;
class OutboxSender;

namespace db {
class Database;
}

namespace lorvani {

// "SMS Keluar": what the gateway sent or still has to send, by date and status (held messages whatever
// their date). A failed, partly sent, stopped or held message can be queued again, a waiting or held one
// stopped.
class Tfsmskeluar : public QDialog {
    Q_OBJECT
public:
    // sender: worked after "Kirim Ulang" so the message goes out at once (may be null).
    Tfsmskeluar(db::Database& database, OutboxSender* sender, QWidget* parent = nullptr);

    DateBox* fromBox;
    DateBox* toBox;
    QComboBox* statusBox;
    DataGrid* grid;
    QPushButton* resendButton;
    QPushButton* stopButton;
    QPushButton* closeButton;
    QSqlQueryModel rows;

    void reload();
    void resend();
    void stop();

private:
    void updateButtons();
    db::Database& m_db;
    OutboxSender* m_sender;
};

} // namespace lorvani
