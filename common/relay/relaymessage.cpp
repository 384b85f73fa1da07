/*
 * Builds and reads a relay notice. compose puts a fixed tag, the name, the class and the phone in
 * '|'-delimited fields separated by blanks, adds a last field holding item lines that each end in
 * CRLF, and encodes the text as UTF-8. splitFields turns such text back into fields. parse checks
 * the field count, the tag and the item layout before it fills a Notice, and smsText builds a
 * message from the parsed name and the raw item text.
 */
#include "common/relay/relaymessage.h"

namespace relay {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool isBlank(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 32;
}

QString clean(const QString& value) {
    QString out = value;
    // A '|' inside a value would close its field early, so it becomes '/': "A|B" is sent as "A/B".
    return out.replace(QLatin1Char('|'), QLatin1Char('/'));
}

QString trimControls(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    // Characters with codes up to 32, which are spaces and control characters, are trimmed from
    // both ends.
    while (from < to && text.at(from).unicode() <= 32)
        ++from;
    while (to > from && text.at(to - 1).unicode() <= 32)
        --to;
    return text.mid(from, to - from);
}

} // namespace

QString itemLine(const QString& description, const QString& yearName) {
    return description + QStringLiteral(" Thn Pelajaran ") + yearName;
}

QByteArray compose(const Notice& notice) {
    // Without items the text ends in "|1| |". The last '|' opens a field that is never closed, and
    // splitFields reads it as an empty sixth field.
    QString text = QStringLiteral("| Ananda | |") + clean(notice.name) + QStringLiteral("| |") +
                   clean(notice.className) + QStringLiteral("| |") + clean(notice.phone) + QStringLiteral("| |1| |");
    if (!notice.items.isEmpty()) {
        text += kCrLf;
        for (const QString& item : notice.items)
            text += clean(item) + kCrLf;
        text += QLatin1Char('|');
    }
    return trimControls(text).toUtf8();
}

QStringList splitFields(const QString& input) {
    const QString s = trimControls(input);
    const qsizetype n = s.size();
    QStringList fields;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && isBlank(s.at(i)))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString field;
        if (s.at(i) == QLatin1Char('|')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (s.at(i) == QLatin1Char('|')) {
                    // Inside a delimited field a doubled "||" gives one literal '|', so "|a||b|"
                    // reads as "a|b".
                    if (i + 1 < n && s.at(i + 1) == QLatin1Char('|')) {
                        field += QLatin1Char('|');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += s.at(i++);
            }
            if (!closed)
                field.chop(1);
        } else {
            const qsizetype start = i;
            // An undelimited field runs to the next blank, comma or end of text.
            while (i < n && s.at(i).unicode() > 32 && s.at(i) != QLatin1Char(','))
                ++i;
            field = s.mid(start, i - start);
        }
        fields << field;
        skipBlanks();
        if (i < n && s.at(i) == QLatin1Char(',')) {
            ++i;
            skipBlanks();
            // A trailing comma still adds one more, empty, field.
            if (i == n)
                fields << QString();
        }
    }
    return fields;
}

Parsed parse(const QByteArray& message) {
    Parsed p;
    p.fields = splitFields(QString::fromUtf8(message));
    // The tag keeps its surrounding spaces, because delimited fields are not trimmed.
    if (p.fields.size() != 6 || p.fields.at(0) != QLatin1String(" Ananda "))
        return p;
    const QString& items = p.fields.at(5);
    if (!items.isEmpty() && !items.startsWith(kCrLf))
        return p;
    p.ok = true;
    p.notice.name = p.fields.at(1);
    p.notice.className = p.fields.at(2);
    p.notice.phone = p.fields.at(3);
    p.items = items;
    // SkipEmptyParts drops the empty pieces before the leading CRLF and after the trailing one,
    // which leaves one entry per item line.
    for (const QString& line : items.split(kCrLf, Qt::SkipEmptyParts))
        p.notice.items << line;
    return p;
}

QString smsText(const Parsed& message, const QString& schoolName) {
    return QStringLiteral("Terima kasih telah melakukan pembayaran a/n ") + message.notice.name +
           QStringLiteral(" dengan rincian : ") + message.items + kCrLf + QLatin1Char('(') + schoolName +
           QLatin1Char(')');
}

} // namespace relay
