#include "common/import/importpattern.h"
#include "common/import/cellchecks.h"
#include "common/spreadsheet/sheetcells.h"
#include "database/dberror.h"
#include "database/keys.h"
#include "database/queries.h"
#include "database/searchpattern.h"

#include <QSet>

namespace importing {

namespace {

// The owner's rows of a staging table or view.
const QString kOwned = QStringLiteral("kodeuser=:u and komputer=:w");

// A workstation without a name is the empty name, never NULL (the column is not null).
QString workstationOf(const Owner& owner) {
    return owner.workstation.isNull() ? QStringLiteral("") : owner.workstation;
}

db::Params ownerParams(const Owner& owner) {
    return {{QStringLiteral("u"), owner.user}, {QStringLiteral("w"), workstationOf(owner)}};
}

// Read errors are kept in one text column of the staged row, one message a line.
const QChar kSeparator = QLatin1Char('\n');

QString staged(const QSqlRecord& record, const QString& field) {
    return record.value(field).toString();
}

} // namespace

Loaded stageFile(db::Database& database, const Config& config, const Owner& owner, const QString& path) {
    Loaded loaded;
    spreadsheet::SheetRead sheet = spreadsheet::readSheet(path, config.fields, config.firstRow);
    const QHash<QString, int> lengths = columnLengths(database, config.stagingTable);
    for (spreadsheet::ReadRow& row : sheet.rows)
        checkCells(config, lengths, row);
    loaded.error = sheet.error;
    QStringList columns{QStringLiteral("kodeuser"), QStringLiteral("komputer"), QStringLiteral("keterangan")};
    for (const spreadsheet::Field& field : config.fields)
        columns << field.name;
    const QString sql =
        QStringLiteral("insert into %1 (%2) values (:%3)")
            .arg(config.stagingTable, columns.join(QLatin1Char(',')), columns.join(QStringLiteral(",:")));
    db::Transaction transaction(database);
    for (const spreadsheet::ReadRow& row : sheet.rows) {
        db::Params params{
            {QStringLiteral("kodeuser"), owner.user},
            {QStringLiteral("komputer"), workstationOf(owner)},
            {QStringLiteral("keterangan"), row.errors.isEmpty() ? QVariant() : QVariant(row.errors.join(kSeparator))}};
        for (const spreadsheet::Field& field : config.fields)
            params.append({field.name, row.values.value(field.name)});
        try {
            db::exec(database, sql, params);
        } catch (const db::Error& e) {
            // Nothing of the file is staged; the user learns which row the server refused.
            throw db::Error(QStringLiteral("Baris %1 tidak dapat dibaca ke tabel sementara; tidak ada baris file "
                                           "ini yang dimuat:\n%2")
                                .arg(row.sheetRow)
                                .arg(e.message()),
                            e.kind());
        }
    }
    transaction.commit();
    loaded.rows = int(sheet.rows.size());
    return loaded;
}

void clearStaged(db::Database& database, const Config& config, const Owner& owner) {
    db::RunCommand(database, QStringLiteral("delete from %1 where ").arg(config.stagingTable) + kOwned,
                   ownerParams(owner));
}

QList<StagedRow> checkStaged(db::Database& database, const Config& config, const Owner& owner) {
    QList<StagedRow> rows;
    for (const QSqlRecord& record : db::queryRows(database,
                                                  QStringLiteral("select * from %1 where ").arg(config.stagingView) +
                                                      kOwned + QStringLiteral(" order by kode"),
                                                  ownerParams(owner))) {
        StagedRow row;
        row.record = record;
        const QString reading = staged(record, QStringLiteral("keterangan"));
        for (const QString& line : reading.split(kSeparator, Qt::SkipEmptyParts))
            (line.startsWith(notePrefix) ? row.notes : row.errors) << line;
        for (const Required& required : config.required)
            if (staged(record, required.field).trimmed().isEmpty())
                row.errors << required.message;
        rows << row;
    }

    for (const Unique& unique : config.unique) {
        QHash<QString, int> counts;
        for (const StagedRow& row : rows)
            ++counts[db::codeKey(staged(row.record, unique.field))];
        // One question for all values instead of one a row: a school's largest sheet has 50,000 of them.
        // The values are bound as one text, split on a control character that codes cannot hold.
        QStringList values = counts.keys();
        values.removeAll(QString());
        QSet<QString> taken;
        if (!values.isEmpty())
            for (const QSqlRecord& found : db::queryRows(
                     database,
                     QStringLiteral("select x.v from unnest(string_to_array(:vs, chr(31))) as x(v) where exists (%1)")
                         .arg(QString(unique.registerSql).replace(QStringLiteral(":v"), QStringLiteral("x.v"))),
                     {{QStringLiteral("vs"), values.join(QChar(31))}}))
                taken.insert(found.value(0).toString());
        for (StagedRow& row : rows) {
            const QString value = db::codeKey(staged(row.record, unique.field));
            if (value.isEmpty())
                continue;
            if (taken.contains(value))
                row.errors << unique.takenMessage;
            if (counts.value(value) > 1)
                row.errors << unique.repeatedMessage;
        }
    }

    for (const Lookup& lookup : config.lookups) {
        QHash<QString, QVariant> found; // a class name repeats on most rows: ask once per name
        for (StagedRow& row : rows) {
            const QString value = db::codeKey(staged(row.record, lookup.field));
            if (value.isEmpty()) {
                row.keys.insert(lookup.field, 0);
                if (lookup.required)
                    row.errors << lookup.message.arg(QString());
                continue;
            }
            auto key = found.constFind(value);
            if (key == found.cend())
                key = found.insert(value, db::queryValue(database, lookup.sql, {{QStringLiteral("v"), value}}));
            if (key->isNull() && lookup.unmatchedIsZero)
                row.keys.insert(lookup.field, 0);
            else if (key->isNull())
                row.errors << lookup.message.arg(staged(row.record, lookup.field).trimmed());
            else
                row.keys.insert(lookup.field, key->toLongLong());
        }
    }
    return rows;
}

Outcome importStaged(db::Database& database, const Config& config, const Owner& owner,
                     const std::function<void(int, int)>& progress) {
    Outcome outcome;
    db::Transaction transaction(database);
    for (const QString& table : config.lockedTables)
        db::lockKeys(database, table);
    // The owner's staged rows, held so that a second press with the same rows waits.
    db::exec(database,
             QStringLiteral("select kode from %1 where ").arg(config.stagingTable) + kOwned +
                 QStringLiteral(" for update"),
             ownerParams(owner));
    const QList<StagedRow> rows = checkStaged(database, config, owner);
    for (const StagedRow& row : rows)
        if (!row.errors.isEmpty())
            ++outcome.wrongRows;
    if (outcome.wrongRows > 0 || rows.isEmpty())
        return outcome;
    QStringList imported;
    for (const StagedRow& row : rows) {
        config.write(database, row);
        imported << row.record.value(QStringLiteral("kode")).toString();
        ++outcome.imported;
        if (progress)
            progress(outcome.imported, int(rows.size()));
    }
    db::Params params = ownerParams(owner);
    params.append({QStringLiteral("k"), imported.join(QLatin1Char(','))});
    db::RunCommand(database,
                   QStringLiteral("delete from %1 where ").arg(config.stagingTable) + kOwned +
                       QStringLiteral(" and kode = any(string_to_array(:k, ',')::bigint[])"),
                   params);
    transaction.commit();
    return outcome;
}

} // namespace importing
