/*
 * Builds the data module: one named database connection, a fixed set of look-up datasets that are
 * given a name and a select statement but not opened, and the server settings that connecting
 * uses. ReadDBFile fills those settings from the configuration under a folder, WriteDBFile stores
 * the chosen database name, and ConnectDB closes the connection and every look-up before opening
 * the connection with the stored settings and the trimmed name. A db::Error in any of them becomes
 * a "Peringatan !" warning over the dialog parent and a false result instead of an exception. A
 * lost connection reported by the database object is passed on as the module's own connectionLost
 * signal.
 */
#include "admin/core/tfmodul.h"
#include "admin/core/appconfig.h"
#include "common/dialogs.h"
#include "database/dberror.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Schema-qualified select of a whole table; for example "tmkelas" gives "select * from
// public.tmkelas".
QString fromPublic(const char* table) {
    return QStringLiteral("select * from public.") + QLatin1String(table);
}
} // namespace

// Every look-up is parented to the module. ADOQuery1 gets an empty statement, and adosemester,
// adokehadiran and adokepribadian name their tables without the public schema.
Tfmodul::Tfmodul(QObject* parent, const QString& connectionName)
    : QObject(parent), Connection(connectionName),
      adothnpelajaran(QStringLiteral("adothnpelajaran"), fromPublic("tmthnpelajaran"), this),
      adokelas(QStringLiteral("adokelas"), fromPublic("tmkelas"), this),
      adojurusan(QStringLiteral("adojurusan"), fromPublic("tmjurusan"), this),
      adoruang(QStringLiteral("adoruang"), fromPublic("tmruang"), this),
      adolevel(QStringLiteral("adolevel"), fromPublic("qrrootakuntansi"), this),
      adojenispembayaran(QStringLiteral("adojenispembayaran"), fromPublic("tmjenispembayaran"), this),
      adouraianpembayaran(QStringLiteral("adouraianpembayaran"), fromPublic("tmuraianpembayaran"), this),
      adobulan(QStringLiteral("adobulan"), fromPublic("tmbulan"), this),
      adoskelas(QStringLiteral("adoskelas"), fromPublic("qrkelas"), this),
      adosiswa(QStringLiteral("adosiswa"), fromPublic("qrdaftarsiswa3"), this),
      ADOQuery1(QStringLiteral("ADOQuery1"), QString(), this),
      adokeuangan(QStringLiteral("adokeuangan"), fromPublic("tmkeuangan"), this),
      adolvl1(QStringLiteral("adolvl1"), fromPublic("troot1"), this),
      adolvl2(QStringLiteral("adolvl2"), fromPublic("troot2"), this),
      adokamar(QStringLiteral("adokamar"), fromPublic("tmkamar"), this),
      adojeniskel(QStringLiteral("adojeniskel"), fromPublic("tmjeniskel"), this),
      adosekolah(QStringLiteral("adosekolah"), fromPublic("tsekolah"), this),
      adokategori(QStringLiteral("adokategori"), fromPublic("tmkategori"), this),
      adopelajaran(QStringLiteral("adopelajaran"), fromPublic("tmpelajaran"), this),
      adosemester(QStringLiteral("adosemester"), QStringLiteral("select * from tmsemester"), this),
      adoklasifikasi(QStringLiteral("adoklasifikasi"), fromPublic("tmklasifikasi"), this),
      adosumber(QStringLiteral("adosumber"), fromPublic("tmsumberbuku"), this),
      adorak(QStringLiteral("adorak"), fromPublic("tmrak"), this),
      adokehadiran(QStringLiteral("adokehadiran"), QStringLiteral("select * from tkehadiran"), this),
      adokepribadian(QStringLiteral("adokepribadian"), QStringLiteral("select * from tkepribadian"), this),
      adoskelas1(QStringLiteral("adoskelas1"), fromPublic("qrkelas1"), this) {
    // Every window works on this connection, so whichever of them finds it dead, the main window hears it.
    connect(&Connection, &db::Database::connectionLost, this, &Tfmodul::connectionLost);
    // ReadDBFile replaces server only when the file was read, so these defaults stay in force when
    // no configuration is read.
    server.lockTimeout = defaultLockTimeout;
    server.statementTimeout = defaultStatementTimeout;
}

// The list ConnectDB walks to close the look-ups: a look-up that is not listed here is not closed
// when the module reconnects.
QList<db::SharedQuery*> Tfmodul::lookups() {
    return {&adothnpelajaran,
            &adokelas,
            &adojurusan,
            &adoruang,
            &adolevel,
            &adojenispembayaran,
            &adouraianpembayaran,
            &adobulan,
            &adoskelas,
            &adosiswa,
            &ADOQuery1,
            &adokeuangan,
            &adolvl1,
            &adolvl2,
            &adokamar,
            &adojeniskel,
            &adosekolah,
            &adokategori,
            &adopelajaran,
            &adosemester,
            &adoklasifikasi,
            &adosumber,
            &adorak,
            &adokehadiran,
            &adokepribadian,
            &adoskelas1};
}

// Shown over the widget given to setDialogParent.
void Tfmodul::warn(const QString& text) {
    Dialogs::instance().warning(m_dialogParent, QStringLiteral("Peringatan !\n") + text);
}

bool Tfmodul::ReadDBFile(const QString& folder, QString& name) {
    // Cleared first, so every false return leaves name empty.
    name.clear();
    if (!QFileInfo(appconfig::configFolder(folder)).isDir())
        return false;
    try {
        db::ConnectionSettings settings;
        settings.lockTimeout = defaultLockTimeout;
        settings.statementTimeout = defaultStatementTimeout;
        // The file is read into a local copy that starts from the default timeouts, so a failed
        // read leaves server as it was.
        if (!db::readConnectionIni(appconfig::configFile(folder), settings))
            return false;
        name = settings.database;
        server = settings;
        return true;
    } catch (const db::Error& e) {
        warn(e.message());
        return false;
    }
}

bool Tfmodul::WriteDBFile(const QString& folder, const QString& name) {
    try {
        // Only the dbfile key is written; the server settings in the file are left to the
        // configuration helper.
        appconfig::writeValue(folder, QStringLiteral("dbfile"), name);
        return true;
    } catch (const db::Error& e) {
        warn(e.message());
        return false;
    }
}

bool Tfmodul::ConnectDB(const QString& name) {
    // Closing comes before any check, so a failed or refused attempt leaves no connection and no
    // open look-up, not the previous database.
    Connection.close();
    for (db::SharedQuery* q : lookups())
        q->close();
    // Surrounding blanks are ignored: " sekolah " connects to "sekolah". A blank name warns
    // without trying the server.
    const QString database = name.trimmed();
    if (database.isEmpty()) {
        warn(QStringLiteral("Nama database belum diisi.\nIsikan nama database melalui menu Connect DB."));
        return false;
    }
    try {
        // A copy, so server keeps its own database value; the name passed in is used for this
        // attempt only.
        db::ConnectionSettings settings = server;
        settings.database = database;
        Connection.open(settings);
        return true;
    } catch (const db::Error& e) {
        warn(e.message());
        return false;
    }
}

bool Tfmodul::IsConnected() {
    return Connection.isConnected();
}
