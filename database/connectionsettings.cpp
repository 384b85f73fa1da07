/*
 * Fills connection settings from an INI file's config section, and limits a file to read and write
 * by its owner alone.
 */
#include "database/connectionsettings.h"
#include "database/dberror.h"
#include "database/inifile.h"

#include <QFile>
#include <utility>

namespace db {

bool readConnectionIni(const QString& path, ConnectionSettings& out) {
    QMap<QString, QString> keys;
    if (!readIniSection(path, QStringLiteral("config"), keys))
        return false;
    // An absent key keeps the value already in `out`; a present but empty host or dbfile replaces
    // it with empty text, while an empty user keeps the default.
    out.host = keys.value(QStringLiteral("host"), out.host).trimmed();
    out.port = portNumber(keys.value(QStringLiteral("port"), QString::number(out.port)));
    out.database = keys.value(QStringLiteral("dbfile"), out.database).trimmed();
    const QString user = keys.value(QStringLiteral("user")).trimmed();
    if (!user.isEmpty())
        out.user = user;
    out.password = keys.value(QStringLiteral("pwd"), out.password);
    for (const auto& [key, seconds] :
         {std::pair{"locktimeout", &out.lockTimeout}, std::pair{"statementtimeout", &out.statementTimeout}}) {
        const QString text = keys.value(QLatin1String(key)).trimmed();
        if (text.isEmpty())
            continue;
        bool ok = false;
        const int value = text.toInt(&ok);
        // Zero is accepted (no limit), so "locktimeout=30" sets 30 seconds, while "-1" or "30s"
        // throws.
        if (!ok || value < 0)
            throw Error(QStringLiteral("%1=%2 bukan jumlah detik yang sah.").arg(QLatin1String(key), text));
        *seconds = value;
    }
    return true;
}

void restrictToOwner(const QString& path) {
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace db
