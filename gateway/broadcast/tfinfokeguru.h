/*
 * Declares the staff notice dialog: a QDialog of its own, not a BroadcastWindow. It holds staff,
 * the model behind its grid, and the database it lists staff from and writes their "Kirim" ticks
 * to.
 */
#pragma once

#include <QDialog>
#include <QSqlQueryModel>

class DataGrid;
class OutboxSender;
class QPlainTextEdit;
class QPushButton;

namespace db {
class Database;
}

namespace lorvani {

class BatchSender;

// "Info Ke Guru": a notice to the active staff ticked "Kirim".
class Tfinfokeguru : public QDialog {
    Q_OBJECT
public:
    Tfinfokeguru(db::Database& database, OutboxSender* sender, QWidget* parent = nullptr);

    QPlainTextEdit* infoBox;
    DataGrid* grid;
    QPushButton* showButton;
    QPushButton* sendButton;
    QPushButton* closeButton;
    BatchSender* batch;
    QSqlQueryModel staff;

    void reload();
    void send();

private:
    bool toggle(int row, bool value);
    db::Database& m_db;
};

} // namespace lorvani
