#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The payment notification the desk writes to the SMS gateway: six bar-quoted fields,
//     | Ananda | |<name>| |<class>| |<phone>| |1| |
// followed, when something was paid, by CR LF, one line per paid item each ending in CR LF, and "|".
// There is no length or terminator; the text travels as UTF-8.
namespace relay {

struct Notice {
    QString name;
    QString className;
    QString phone;
    QStringList items; // "ket1 Thn Pelajaran <year>" lines
};

// The line of one paid item.
QString itemLine(const QString& description, const QString& yearName);

// The bytes the desk writes. A "|" inside a value would move every later field (the parent's number
// among them), so it is written as "/".
QByteArray compose(const Notice& notice);

// The fields of a text read with "|" as quote character and blanks as separators: a quoted field runs to
// the next "|" not followed by another one ("||" inside stands for "|"); an unquoted one up to a blank or
// ","; a "," between fields may stand alone and a trailing one adds an empty field. Leading and trailing
// characters up to code 32 are ignored.
QStringList splitFields(const QString& text);

// The notice carried by a whole message, or nothing when it is not one: exactly six fields, the first
// " Ananda ", the last empty or starting with CR LF.
struct Parsed {
    bool ok = false;
    QStringList fields;
    Notice notice;
    QString items; // field 5 as written: CR LF and every item line with its CR LF
};
Parsed parse(const QByteArray& message);

// The SMS the gateway sends for a notice, signed with the school's name.
QString smsText(const Parsed& message, const QString& schoolName);

} // namespace relay
