#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Payment notices that arrived while the database was away, kept in a small file beside the configuration
// (one JSON line each, written through to the disk) until they can be checked and queued.
class RelaySpool {
public:
    // At most this many notices wait; a desk flooding the gateway while the database is away cannot fill
    // the disk.
    static constexpr int kCapacity = 500;

    explicit RelaySpool(QString path = QString()) : m_path(std::move(path)) {}
    void setPath(const QString& path) { m_path = path; }
    const QString& path() const { return m_path; }

    struct Entry {
        QByteArray message;
        QString peer;
    };
    // Appends and syncs one notice; false (with the reason) when the file cannot take it.
    bool append(const Entry& entry, QString* why = nullptr);
    // The waiting notices in their order; entries it cannot read are skipped.
    QList<Entry> entries() const;
    int size() const { return int(entries().size()); }
    // True when a notice could be kept now (the file can be written and is not full).
    bool usable() const;
    // Removes the notices once they are queued.
    bool clear();

private:
    QString m_path;
};
