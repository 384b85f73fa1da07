#include "updater/connectionfile.h"
#include "database/dberror.h"
#include "database/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

namespace kestrum {

QString connectionFolder(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("config"));
}

QString connectionFilePath(const QString& programFolder) {
    return QDir(connectionFolder(programFolder)).filePath(QStringLiteral("connecttoserverdatabase.ini"));
}

bool readConnectionFile(const QString& path, ConnectionFile& out) {
    QMap<QString, QString> keys;
    if (!db::readIniSection(path, QStringLiteral("config"), keys))
        return false;
    out.host = keys.value(QStringLiteral("host"), out.host);
    out.port = keys.value(QStringLiteral("port"), out.port);
    out.dbfile = keys.value(QStringLiteral("dbfile"), out.dbfile);
    out.pwd = keys.value(QStringLiteral("pwd"), out.pwd);
    if (!keys.value(QStringLiteral("user")).isEmpty())
        out.user = keys.value(QStringLiteral("user"));
    return true;
}

} // namespace kestrum
