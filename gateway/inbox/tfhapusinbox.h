#pragma once

#include "common/report/report.h"

#include <QDialog>
#include <QList>
#include <QSqlQueryModel>
#include <QSqlRecord>

class ButtonPanel;
class DataGrid;
class DateBox;
class QPushButton;

namespace db {
class Database;
}

namespace report {
struct SchoolHeader;
}

namespace lorvani {

// "LAPORAN INBOX" (A4): the listed messages, numbered, with the page number at the foot.
report::Report laporanInbox(const report::SchoolHeader& school, const QList<QSqlRecord>& messages);

// "Hapus Inbox": the received messages of a date range, listed, printed and deleted.
class Tfhapusinbox : public QDialog {
    Q_OBJECT
public:
    explicit Tfhapusinbox(db::Database& database, QWidget* parent = nullptr);

    DateBox* fromBox;
    DateBox* toBox;
    DataGrid* grid;
    QPushButton* showButton;
    QPushButton* deleteButton;
    QPushButton* printButton;
    QPushButton* closeButton;
    QSqlQueryModel messages;

    void reload();
    // Deletes the listed range after the user's Yes; returns how many rows went (-1: not asked or refused).
    int remove();

private:
    db::Database& m_db;
    // The newest message listed: a message that arrives after the list was shown is never deleted unseen.
    qint64 m_lastListed = 0;
};

} // namespace lorvani
