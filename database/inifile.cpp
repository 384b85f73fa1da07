/*
 * Reads one section of a hand-written INI file into a map and rewrites single keys in place, both
 * through the same line splitting and section matching helpers. Text is decoded as UTF-8 or,
 * failing that, a Windows code page, and written back as UTF-8 with CRLF line ends.
 */
#include "database/inifile.h"
#include "database/dberror.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

namespace db {

namespace {

// One pair of matching quotes is removed: "a;b" gives a;b, while a lone quote or "abc' stays as
// written.
QString unquoted(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

bool isSectionLine(const QString& line) { return line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')); }

// Expects a line that already passed isSectionLine; stripping the brackets lets "[ Config ]" match
// "config".
bool isSection(const QString& line, const QString& section)
{
    return line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
}

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Berkas %1 tidak dapat dibaca: %2").arg(path, file.errorString()));
    QString text = decodeText(file.readAll());
    // Removing CR first lets CRLF files split on LF alone.
    text.remove(QLatin1Char('\r'));
    return text.split(QLatin1Char('\n'));
}

} // namespace

bool readIniSection(const QString& path, const QString& section, QMap<QString, QString>& out)
{
    if (!QFileInfo(path).isFile())
        return false;
    bool inSection = false;
    for (const QString& raw : readLines(path)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (isSectionLine(line)) {
            inSection = isSection(line, section);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line with no '=', or starting with one, has no key and is skipped.
        if (!inSection || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        // A key seen earlier wins, even one from an earlier block of the same section.
        if (!out.contains(key))
            out.insert(key, unquoted(line.mid(eq + 1)));
    }
    return true;
}

void writeIniValue(const QString& path, const QString& section, const QString& key, const QString& value)
{
    QStringList lines = QFileInfo(path).isFile() ? readLines(path) : QStringList();
    // Trailing blank lines are dropped so the file does not grow on each write.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const QString entry = key + QLatin1Char('=') + value;
    int sectionAt = -1;
    int insertAt = -1;
    bool done = false;
    for (int i = 0; i < lines.size() && !done; ++i) {
        const QString line = lines.at(i).trimmed();
        if (isSectionLine(line)) {
            // Only the first matching section is searched; the next header ends it.
            if (sectionAt >= 0)
                break;
            if (isSection(line, section)) {
                sectionAt = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionAt < 0)
            continue;
        // insertAt follows the section's last non-blank line, so a new key lands after the last
        // entry, before any blank lines that separate sections.
        if (!line.isEmpty())
            insertAt = i + 1;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = entry;
            done = true;
        }
    }
    if (!done) {
        if (sectionAt < 0) {
            lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        } else {
            lines.insert(insertAt, entry);
        }
    }
    // QSaveFile replaces the file only on commit, so a failed write leaves the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("Berkas %1 tidak dapat ditulis: %2").arg(path, file.errorString()));
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    if (!file.commit())
        throw Error(QStringLiteral("Berkas %1 tidak dapat ditulis: %2").arg(path, file.errorString()));
}

int portNumber(const QString& text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    // Only 1 to 65535 pass: "0" and "70000" throw.
    if (!ok || port <= 0 || port > 65535)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return port;
}

QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Any invalid UTF-8 sequence makes the whole file decode as windows-1252, or as Latin-1 where
    // that codec is missing.
    QStringDecoder ansi("windows-1252");
    if (ansi.isValid())
        return ansi.decode(bytes);
    return QString::fromLatin1(bytes);
}

} // namespace db
