#include "admin/core/appconfig.h"
#include "database/dberror.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace appconfig {

QString configFolder(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("config"));
}

QString configFile(const QString& programFolder) {
    return QDir(configFolder(programFolder)).filePath(QStringLiteral("config.ini"));
}

void writeValue(const QString& programFolder, const QString& key, const QString& value) {
    const QString folder = configFolder(programFolder);
    if (!QDir().mkpath(folder))
        throw db::Error(QStringLiteral("Folder %1 tidak dapat dibuat.").arg(folder));
    const QString path = configFile(programFolder);
    bool hasPassword = false;
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(QStringLiteral("config/") + key, value);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            throw db::Error(QStringLiteral("Berkas %1 tidak dapat ditulis.").arg(path));
        hasPassword = !ini.value(QStringLiteral("config/pwd")).toString().isEmpty();
    }
    if (hasPassword)
        db::restrictToOwner(path);
}

} // namespace appconfig
