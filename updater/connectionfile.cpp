/*
 * Finds config/connecttoserverdatabase.ini under the program folder, reads its config section into
 * a ConnectionFile and opens the tool's database connection. readIniSection supplies the keys;
 * when it finds none, hasConfigSection reads the raw text again to tell an empty section from a
 * missing header.
 */
#include "updater/connectionfile.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/inifile.h"
#include "database/queries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kestrum {

QString connectionFolder(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("config"));
}

QString connectionFilePath(const QString& programFolder) {
    // For a program folder "C:/app" this gives "C:/app/config/connecttoserverdatabase.ini".
    return QDir(connectionFolder(programFolder)).filePath(QStringLiteral("connecttoserverdatabase.ini"));
}

namespace {

bool hasConfigSection(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("Berkas %1 tidak dapat dibaca: %2").arg(path, file.errorString()));
    // The multiline option makes ^ and $ match per line, so a line holding only [config], in any
    // case and with blanks around it, is found anywhere in the text.
    static const QRegularExpression header(QStringLiteral("^\\s*\\[\\s*config\\s*\\]\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::MultilineOption);
    return header.match(db::decodeText(file.readAll()).remove(QLatin1Char('\r'))).hasMatch();
}

} // namespace

bool readConnectionFile(const QString& path, ConnectionFile& out) {
    QMap<QString, QString> keys;
    if (!db::readIniSection(path, QStringLiteral("config"), keys))
        return false;
    // The rescan runs only when no keys came back, since a section with keys must have its header;
    // an empty section that is present passes and keeps every default.
    if (keys.isEmpty() && !hasConfigSection(path))
        throw db::Error(QStringLiteral("Berkas %1 tidak berisi bagian [config]. Tulis baris [config] di atas "
                                       "host=, port=, dbfile= dan pwd=.")
                            .arg(path));
    // A missing key keeps what out already holds, but a key with an empty value replaces it.
    out.host = keys.value(QStringLiteral("host"), out.host);
    out.port = keys.value(QStringLiteral("port"), out.port);
    out.dbfile = keys.value(QStringLiteral("dbfile"), out.dbfile);
    out.pwd = keys.value(QStringLiteral("pwd"), out.pwd);
    out.locktimeout = keys.value(QStringLiteral("locktimeout"), out.locktimeout).trimmed();
    // Unlike the keys above, an empty user= keeps "postgres".
    if (!keys.value(QStringLiteral("user")).isEmpty())
        out.user = keys.value(QStringLiteral("user"));
    return true;
}

void openConnection(db::Database& database, const db::ConnectionSettings& settings) {
    database.open(settings);
    // False makes the name last for the whole session, not just the current transaction.
    db::exec(database, QStringLiteral("select set_config('application_name', 'kestrum', false)"));
}

} // namespace kestrum
