/*
 * Reads the connection file's values and opens the module's one database connection with them.
 * ReadConfig fills the four out-parameters and also replaces `user`, which ConnectDB then connects
 * as, so ReadConfig should run first. Both turn a db::Error into a warning over the dialog parent
 * and a false return.
 */
#include "updater/tfmodul.h"
#include "common/dialogs.h"
#include "database/dberror.h"
#include "database/inifile.h"
#include "updater/connectionfile.h"

#include <QFileInfo>

namespace kestrum {

Tfmodul::Tfmodul(const QString& connectionName, QObject* parent) : QObject(parent), Connection(connectionName) {}

void Tfmodul::warn(const QString& text) {
    Dialogs::instance().warning(m_dialogParent, QStringLiteral("Peringatan !\n") + text);
}

bool Tfmodul::ReadConfig(const QString& folder, QString& host, QString& port, QString& dbfile, QString& pwd) {
    host.clear();
    port.clear();
    dbfile.clear();
    pwd.clear();
    // A missing folder returns false before any read, with no warning.
    if (!QFileInfo(connectionFolder(folder)).isDir())
        return false;
    try {
        ConnectionFile values;
        if (!readConnectionFile(connectionFilePath(folder), values))
            return false;
        host = values.host;
        port = values.port;
        dbfile = values.dbfile;
        pwd = values.pwd;
        // `user` changes only on a successful read; a failed read keeps the earlier one.
        user = values.user;
        return true;
    } catch (const db::Error& e) {
        warn(e.message());
        return false;
    }
}

bool Tfmodul::ConnectDB(const QString& host, const QString& port, const QString& dbfile, const QString& pwd) {
    // Closing comes before the host check, so a blank host still drops an existing connection.
    Connection.close();
    if (host.trimmed().isEmpty()) {
        Dialogs::instance().warning(m_dialogParent,
                                    QStringLiteral("Alamat IP Server kosong ! \nMohon cek kembali alamat ip server "
                                                   "postgresql di Menu KoneksiDB."));
        return false;
    }
    // Any db::Error from converting the port or opening lands in the catch below.
    try {
        db::ConnectionSettings settings;
        settings.host = host;
        settings.port = db::portNumber(port);
        settings.database = dbfile;
        settings.user = user;
        settings.password = pwd;
        openConnection(Connection, settings);
        return true;
    } catch (const db::Error& e) {
        warn(e.message());
        return false;
    }
}

} // namespace kestrum
