/*
 * Checks the text values read from a spreadsheet row before they are staged. columnLengths asks
 * the database catalogue for the character limits of a staging table's columns, and checkCells
 * walks the configured fields with that map. It turns values that cannot be stored into row
 * errors, restores lost leading zeros of phone numbers and NISNs as notes, and cuts over-long
 * text. A rejected value is replaced by a null so the row can still be staged and shown.
 */
#include "common/import/cellchecks.h"
#include "database/queries.h"

#include <QRegularExpression>

namespace importing {

// When a staged row is read back, lines starting with this prefix are sorted into notes instead of
// errors.
const QString notePrefix = QStringLiteral("Catatan: ");

QHash<QString, int> columnLengths(db::Database& database, const QString& table) {
    QHash<QString, int> lengths;
    // Only the part after the last dot is compared with table_name, so "public.siswa" and "siswa"
    // find the same columns; text without a dot is kept whole.
    const QString bare = table.section(QLatin1Char('.'), -1);
    // Columns without a declared maximum are absent from the map, so a lookup for them gives 0,
    // which checkCells treats as no limit.
    for (const QSqlRecord& row :
         db::queryRows(database,
                       QStringLiteral("select column_name, character_maximum_length from information_schema.columns "
                                      "where table_schema = 'public' and table_name = :t "
                                      "and character_maximum_length is not null"),
                       {{QStringLiteral("t"), bare}}))
        lengths.insert(row.value(0).toString(), row.value(1).toInt());
    return lengths;
}

namespace {

// Codes below 0x20 and DEL count, so tab, carriage return and newline are all control characters.
bool hasControl(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

bool allDigits(const QString& text) {
    // Empty text is never all digits, so an empty cell is never padded with zeros.
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

void checkCells(const Config& config, const QHash<QString, int>& lengths, spreadsheet::ReadRow& row) {
    // A long number shown in scientific notation was saved as such: its digits are lost.
    static const QRegularExpression scientific(QStringLiteral("^[+-]?\\d+([.,]\\d+)?[eE][+-]?\\d+$"));
    for (const spreadsheet::Field& field : config.fields) {
        const QVariant value = row.values.value(field.name);
        // Numbers, dates and missing cells pass unchecked; only text is examined.
        if (value.typeId() != QMetaType::QString)
            continue;
        QString text = value.toString();
        const QString where = QStringLiteral("Baris %1, kolom %2")
                                  .arg(row.sheetRow)
                                  .arg(config.captions.value(field.name, spreadsheet::columnName(field.column)));
        // Records the message with its location and stores a null value, so the row is still
        // staged with that field empty.
        const auto fault = [&](const QString& what) {
            row.errors << where + QStringLiteral(": ") + what;
            row.values.insert(field.name, QVariant());
        };
        // The NUL test applies to every kind; the control and scientific-notation tests below
        // apply only to kinds other than Plain.
        if (text.contains(QChar(0))) {
            fault(QStringLiteral("berisi karakter NUL; ketik ulang isinya"));
            continue;
        }
        const FieldKind kind = config.kinds.value(field.name, FieldKind::Plain);
        const QString trimmed = text.trimmed();
        // The test runs on trimmed text, so leading or trailing newlines and tabs are not refused.
        if (kind != FieldKind::Plain && hasControl(trimmed)) {
            fault(QStringLiteral("berisi karakter kendali (tab, baris baru); ketik ulang isinya"));
            continue;
        }
        if (kind != FieldKind::Plain && scientific.match(trimmed).hasMatch()) {
            fault(QStringLiteral("'%1' tidak lengkap, simpan kolom sebagai teks").arg(trimmed));
            continue;
        }
        // An 8 to 13 digit number starting with 8 gets its 0 back: "81234567890" becomes
        // "081234567890", with a note and no error.
        if (kind == FieldKind::Phone && allDigits(trimmed) && trimmed.startsWith(QLatin1Char('8')) &&
            trimmed.size() >= 8 && trimmed.size() <= 13) {
            text = QLatin1Char('0') + trimmed;
            row.errors << notePrefix + where + QStringLiteral(": angka 0 di depan dikembalikan (%1)").arg(text);
        } else if (kind == FieldKind::Nisn && allDigits(trimmed) && trimmed.size() < 10) {
            // A NISN shorter than ten digits is padded at the front: "123456" becomes
            // "0000123456".
            text = trimmed.rightJustified(10, QLatin1Char('0'));
            row.errors << notePrefix + where + QStringLiteral(": dilengkapi angka 0 di depan (%1)").arg(text);
        }
        // Cutting adds an error rather than a note, so the row cannot be imported, but the
        // shortened text is kept for the preview. Text that was not mended is stored untrimmed.
        const int length = lengths.value(field.name);
        if (length > 0 && text.size() > length) {
            row.errors << where + QStringLiteral(": paling banyak %1 huruf").arg(length);
            text = text.left(length);
        }
        row.values.insert(field.name, text);
    }
}

} // namespace importing
