#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace db {

// The configuration files are plain Windows INI files, often written by hand: `key=value` with the value
// taken literally (surrounding blanks and one pair of quotes removed), so that a password may hold commas,
// semicolons or backslashes. Keys are compared without regard to case; the first occurrence counts.

// The keys (in small letters) of one section. False when the file does not exist; throws db::Error when
// it exists but cannot be read.
bool readIniSection(const QString& path, const QString& section, QMap<QString, QString>& out);

// Sets one key of a section, keeping every other line of the file; creates the file when missing.
// Throws db::Error when it cannot be written.
void writeIniValue(const QString& path, const QString& section, const QString& key, const QString& value);

// The port text as a number; throws db::Error with the conversion message when it is none.
int portNumber(const QString& text);

// Decodes a text file written in UTF-8 (with or without a byte order mark) or, failing that, in the
// Windows code page such files were written in before.
QString decodeText(const QByteArray& bytes);

} // namespace db
