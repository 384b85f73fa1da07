#include "database/connectionsettings.h"
#include "database/dberror.h"
#include "database/inifile.h"

#include <QFile>

namespace db {

bool readConnectionIni(const QString& path, ConnectionSettings& out)
{
    QMap<QString, QString> keys;
    if (!readIniSection(path, QStringLiteral("config"), keys))
        return false;
    out.host = keys.value(QStringLiteral("host"), out.host).trimmed();
    out.port = portNumber(keys.value(QStringLiteral("port"), QString::number(out.port)));
    out.database = keys.value(QStringLiteral("dbfile"), out.database).trimmed();
    const QString user = keys.value(QStringLiteral("user")).trimmed();
    if (!user.isEmpty())
        out.user = user;
    out.password = keys.value(QStringLiteral("pwd"), out.password);
    return true;
}

void restrictToOwner(const QString& path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace db
