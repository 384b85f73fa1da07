#pragma once

#include "database/connectionsettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QObject;

namespace updatertest {

// Writes a file, creating its folder; fails the test run when it cannot.
void writeFile(const QString& path, const QByteArray& content);

// A connecttoserverdatabase.ini pointing at the given database.
QByteArray connectionIni(const db::ConnectionSettings& settings);

// The connection options of the command line for the given database.
QStringList connectionArgs(const db::ConnectionSettings& settings);

struct Run {
    int code = -1;
    QString out;
    QString err;
};
// Runs the built kestrum program without any display.
Run runKestrum(const QStringList& arguments);


} // namespace updatertest
