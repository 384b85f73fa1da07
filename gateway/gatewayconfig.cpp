/*
 * Loads and saves config/config.ini under the program folder. read first puts every field back to
 * its default, then takes each key found in section `config`; a number that does not parse, or
 * falls below its floor, keeps the default. write stores only host, port, dbfile and pwd, and
 * limits the file to its owner.
 */
#include "gateway/gatewayconfig.h"
#include "database/connectionsettings.h"
#include "database/dberror.h"
#include "database/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

QString GatewayConfig::file(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("config/config.ini"));
}

bool GatewayConfig::read(const QString& programFolder) {
    *this = GatewayConfig();
    // Port is blanked as well as host, so when read returns false both are empty rather than
    // holding the 5432 default; a file that is read gets 5432 back below when it has no port key.
    host = port = QString();
    QMap<QString, QString> keys;
    if (!QFileInfo(file(programFolder)).isFile() ||
        !db::readIniSection(file(programFolder), QStringLiteral("config"), keys))
        return false;
    const auto value = [&](const char* key, const QString& fallback) {
        return keys.value(QLatin1String(key), fallback);
    };
    host = value("host", QString());
    port = value("port", QStringLiteral("5432"));
    dbfile = value("dbfile", QString());
    pwd = value("pwd", QString());
    const QString named = value("user", QString()).trimmed();
    // A blank or missing user keeps the default "postgres".
    if (!named.isEmpty())
        user = named;
    // Trimmed and lowercased so that "Gammu " still matches the exact names ReadConfig accepts; a
    // missing key keeps "gammu".
    modem = value("modem", modem).trimmed().toLower();
    simlog = value("simlog", QString()).trimmed();
    relayallow = value("relayallow", QString()).trimmed();
    // A value that is not a number keeps the default rather than stopping the outbox.
    siminbox = value("siminbox", QString()).trimmed();
    // Keeps the default unless the text is a whole number at least `least`: sms_retries=0 leaves
    // 3, while sms_retry_seconds=0 is taken.
    const auto number = [&](const char* key, int& out, int least) {
        bool ok = false;
        const int n = value(key, QString()).trimmed().toInt(&ok);
        if (ok && n >= least)
            out = n;
    };
    number("sms_retries", smsRetries, 1);
    number("sms_retry_seconds", smsRetrySeconds, 0);
    number("relay_per_minute", relayPerMinute, 1);
    number("relay_connections", relayConnections, 1);
    number("relay_idle_seconds", relayIdleSeconds, 1);
    number("sms_part_seconds", smsPartSeconds, 1);
    number("sms_hold_hours", smsHoldHours, 1);
    // Blank entries are dropped: " 0812, ,0813" yields the two numbers "0812" and "0813".
    for (const QString& n : value("sim_fail_numbers", QString()).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            simFailNumbers << n.trimmed();
    return true;
}

void GatewayConfig::write(const QString& programFolder) const {
    const QString path = file(programFolder);
    if (!QDir().mkpath(QFileInfo(path).path()))
        throw db::Error(QStringLiteral("Folder %1 tidak dapat dibuat.").arg(QFileInfo(path).path()));
    // Owner-only before the password goes in.
    if (!QFileInfo::exists(path))
        db::writeIniValue(path, QStringLiteral("config"), QStringLiteral("host"), host);
    db::restrictToOwner(path);
    for (const auto& [key, text] :
         {std::pair{"host", host}, std::pair{"port", port}, std::pair{"dbfile", dbfile}, std::pair{"pwd", pwd}})
        db::writeIniValue(path, QStringLiteral("config"), QLatin1String(key), text);
    db::restrictToOwner(path);
}
