#pragma once

#include "database/connectionsettings.h"
#include "database/database.h"
#include "database/sharedquery.h"

#include <QList>
#include <QObject>
#include <QString>

class QWidget;

// The data module: the program's one database connection and the look-up datasets that many
// windows bind their lists to. None of the look-ups is open at start; each window reopens the ones it needs.
class Tfmodul : public QObject {
    Q_OBJECT
public:
    // The connection name is the program's own; a test holding two workstations' modules names the second.
    explicit Tfmodul(QObject* parent = nullptr, const QString& connectionName = QStringLiteral("kalvoro"));

    // Seconds a statement may wait for a lock, or run, before the desk is told to try again
    // (config.ini keys `locktimeout` and `statementtimeout`).
    static constexpr int defaultLockTimeout = 10;
    static constexpr int defaultStatementTimeout = 60;

    // Reads `dbfile` (and the server settings) from config/config.ini under the folder. False, without
    // a message, when there is no such file; false with the "Peringatan !" warning when it cannot be read.
    bool ReadDBFile(const QString& folder, QString& name);
    bool WriteDBFile(const QString& folder, const QString& name);
    bool ConnectDB(const QString& name);
    // Asks the server; a dead connection is closed and announced through connectionLost.
    bool IsConnected();

    // Where the window's warnings are shown.
    void setDialogParent(QWidget* parent) { m_dialogParent = parent; }

    db::Database Connection;
    db::ConnectionSettings server;

    db::SharedQuery adothnpelajaran;
    db::SharedQuery adokelas;
    db::SharedQuery adojurusan;
    db::SharedQuery adoruang;
    db::SharedQuery adolevel;
    db::SharedQuery adojenispembayaran;
    db::SharedQuery adouraianpembayaran;
    db::SharedQuery adobulan;
    db::SharedQuery adoskelas;
    db::SharedQuery adosiswa;
    db::SharedQuery ADOQuery1;
    db::SharedQuery adokeuangan;
    db::SharedQuery adolvl1;
    db::SharedQuery adolvl2;
    db::SharedQuery adokamar;
    db::SharedQuery adojeniskel;
    db::SharedQuery adosekolah;
    db::SharedQuery adokategori;
    db::SharedQuery adopelajaran;
    db::SharedQuery adosemester;
    db::SharedQuery adoklasifikasi;
    db::SharedQuery adosumber;
    db::SharedQuery adorak;
    db::SharedQuery adokehadiran;
    db::SharedQuery adokepribadian;
    db::SharedQuery adoskelas1;

    QList<db::SharedQuery*> lookups();

Q_SIGNALS:
    // The server stopped answering (found by any window's check or failed statement): the connection is
    // closed and must be made again ("Connect DB"). Emitted once per loss.
    void connectionLost();

private:
    void warn(const QString& text);
    QWidget* m_dialogParent = nullptr;
};
