/*
 * Keeps relay notices in a file with one compact JSON object per line. The message is stored as
 * Base64, so bytes such as newlines cannot break the line format. append writes one line and syncs
 * it. entries reads every line back in order. size counts what entries returns. usable checks that
 * a notice could be written now. clear deletes the file.
 */
#include "gateway/relay/relayspool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <unistd.h>

bool RelaySpool::append(const Entry& entry, QString* why) {
    const auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (m_path.isEmpty())
        return fail(QStringLiteral("tidak ada berkas antrean sementara"));
    // The count goes through entries(), so unreadable lines do not count toward kCapacity.
    if (size() >= kCapacity)
        return fail(QStringLiteral("antrean sementara penuh (%1 pesan)").arg(kCapacity));
    // The folder is created so the first append can create the file.
    QDir().mkpath(QFileInfo(m_path).path());
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return fail(file.errorString());
    const QJsonObject line{{QStringLiteral("peer"), entry.peer},
                           {QStringLiteral("message"), QString::fromLatin1(entry.message.toBase64())}};
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    // The notice counts as kept only once it is on the disk.
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0)
        return fail(file.errorString());
    return true;
}

QList<RelaySpool::Entry> RelaySpool::entries() const {
    QList<Entry> out;
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return out;
    // The empty piece after the final newline parses to an empty object, and the contains check
    // skips it.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.contains(QStringLiteral("message")))
            out.append({QByteArray::fromBase64(o.value(QStringLiteral("message")).toString().toLatin1()),
                        o.value(QStringLiteral("peer")).toString()});
    }
    return out;
}

bool RelaySpool::usable() const {
    if (m_path.isEmpty() || size() >= kCapacity)
        return false;
    QDir().mkpath(QFileInfo(m_path).path());
    QFile file(m_path);
    // Opening in append mode creates a missing file and writes nothing.
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
}

bool RelaySpool::clear() {
    // A missing file counts as already cleared.
    return !QFileInfo::exists(m_path) || QFile::remove(m_path);
}
