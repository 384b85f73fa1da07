#pragma once

#include "database/database.h"

#include <QObject>
#include <QString>

class QWidget;

namespace kestrum {

// The update tool's data module: its one database connection and the connection file.
class Tfmodul : public QObject {
    Q_OBJECT
public:
    explicit Tfmodul(const QString& connectionName = QStringLiteral("kestrum"), QObject* parent = nullptr);

    // Reads config/connecttoserverdatabase.ini under the folder. All four values come back empty first;
    // from a file without the key, host "localhost" and port "5432". False without a message when the
    // folder or the file is missing; false with the "Peringatan !" warning when it cannot be read or has
    // no [config] section.
    bool ReadConfig(const QString& folder, QString& host, QString& port, QString& dbfile, QString& pwd);
    // Connects as `user`; a warning tells why when it cannot.
    bool ConnectDB(const QString& host, const QString& port, const QString& dbfile, const QString& pwd);

    void setDialogParent(QWidget* parent) { m_dialogParent = parent; }

    db::Database Connection;
    // "postgres" unless the connection file names another user.
    QString user = QStringLiteral("postgres");

private:
    void warn(const QString& text);
    QWidget* m_dialogParent = nullptr;
};

} // namespace kestrum
