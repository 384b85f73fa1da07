/*
 * Locates config/config.ini under the program folder and writes single keys into its `config`
 * section. writeValue creates the folder, writes the key, then rereads the section and restricts
 * the file to its owner once `pwd` holds a value.
 */
#include "admin/core/appconfig.h"
#include "database/dberror.h"
#include "database/inifile.h"

#include <QDir>
#include <QFileInfo>

namespace appconfig {

QString configFolder(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("config"));
}

QString configFile(const QString& programFolder) {
    return QDir(configFolder(programFolder)).filePath(QStringLiteral("config.ini"));
}

void writeValue(const QString& programFolder, const QString& key, const QString& value) {
    const QString folder = configFolder(programFolder);
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // throws.
    if (!QDir().mkpath(folder))
        throw db::Error(QStringLiteral("Folder %1 tidak dapat dibuat.").arg(folder));
    const QString path = configFile(programFolder);
    db::writeIniValue(path, QStringLiteral("config"), key, value);
    QMap<QString, QString> keys;
    db::readIniSection(path, QStringLiteral("config"), keys);
    if (!keys.value(QStringLiteral("pwd")).isEmpty())
        db::restrictToOwner(path);
}

} // namespace appconfig
