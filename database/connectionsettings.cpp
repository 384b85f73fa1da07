#include "database/connectionsettings.h"
#include "database/dberror.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace db {

bool readConnectionIni(const QString& path, ConnectionSettings& out) {
    if (!QFileInfo(path).isFile())
        return false;
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw Error(QStringLiteral("Berkas konfigurasi tidak dapat dibaca: %1").arg(path));
    ini.beginGroup(QStringLiteral("config"));
    out.host = ini.value(QStringLiteral("host"), out.host).toString().trimmed();
    const QString portText = ini.value(QStringLiteral("port"), QString::number(out.port)).toString().trimmed();
    bool ok = false;
    const int port = portText.toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(portText));
    out.port = port;
    out.database = ini.value(QStringLiteral("dbfile"), out.database).toString().trimmed();
    out.user = ini.value(QStringLiteral("user"), out.user).toString().trimmed();
    out.password = ini.value(QStringLiteral("pwd"), out.password).toString();
    return true;
}

void restrictToOwner(const QString& path) {
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace db
