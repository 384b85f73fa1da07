/*
 * Moves a spreadsheet into the database in stages kept apart per owner (user and workstation).
 * stageFile reads and checks the sheet, then inserts its rows into the staging table in multi-row
 * statements inside one transaction. checkStaged reads the owner's rows back through the staging
 * view and collects errors from stored read messages, required fields, uniqueness against the
 * register and within the file, and key lookups. importStaged locks, checks again and, only when
 * every row is clean, writes each row through the configuration and deletes the staged rows it
 * wrote; clearStaged removes all of the owner's staged rows.
 */
#include "common/import/importpattern.h"
#include "common/import/cellchecks.h"
#include "common/spreadsheet/sheetcells.h"
#include "database/dberror.h"
#include "database/keys.h"
#include "database/queries.h"
#include "database/searchpattern.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace importing {

namespace {

// The owner's rows of a staging table or view.
const QString kOwned = QStringLiteral("kodeuser=:u and komputer=:w");

// A workstation without a name is the empty name, never NULL (the column is not null).
QString workstationOf(const Owner& owner) {
    // Staging and the ownership filter both use this, so rows staged without a workstation are
    // found again by the empty name.
    return owner.workstation.isNull() ? QStringLiteral("") : owner.workstation;
}

db::Params ownerParams(const Owner& owner) {
    return {{QStringLiteral("u"), owner.user}, {QStringLiteral("w"), workstationOf(owner)}};
}

// Read errors are kept in one text column of the staged row, one message a line.
const QChar kSeparator = QLatin1Char('\n');

QString staged(const StagedValues& record, const QString& field) {
    return record.value(field).toString();
}

} // namespace

namespace {

// Rows staged by one statement: a round trip a row made 50,000 rows take a minute and a half; a few
// hundred a statement keep the bound values far below the server's limit of 65,535 parameters.
constexpr int kRowsPerStatement = 250;

// The suffix _index lets several rows share one statement; it must equal the tuple number
// stagingSql gives the row. The read messages become one newline-separated keterangan, or NULL
// when there are none.
db::Params stagingParams(const Config& config, const Owner& owner, const spreadsheet::ReadRow& row, int index) {
    const QString suffix = QStringLiteral("_%1").arg(index);
    db::Params params{{QStringLiteral("kodeuser") + suffix, owner.user},
                      {QStringLiteral("komputer") + suffix, workstationOf(owner)},
                      {QStringLiteral("keterangan") + suffix,
                       row.errors.isEmpty() ? QVariant() : QVariant(row.errors.join(kSeparator))}};
    for (const spreadsheet::Field& field : config.fields)
        params.append({field.name + suffix, row.values.value(field.name)});
    return params;
}

// insert ... values (...), (...) for rows first..first+count-1 of the batch, numbered 0..count-1.
QString stagingSql(const Config& config, int count) {
    // The column order fixes the placeholders: with fields a and b and count 2 the values are
    // (:kodeuser_0,:komputer_0,:keterangan_0,:a_0,:b_0),(:kodeuser_1,...,:b_1).
    QStringList columns{QStringLiteral("kodeuser"), QStringLiteral("komputer"), QStringLiteral("keterangan")};
    for (const spreadsheet::Field& field : config.fields)
        columns << field.name;
    QStringList tuples;
    for (int i = 0; i < count; ++i) {
        QStringList names;
        for (const QString& column : columns)
            names << QStringLiteral(":%1_%2").arg(column).arg(i);
        tuples << QLatin1Char('(') + names.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return QStringLiteral("insert into %1 (%2) values %3")
        .arg(config.stagingTable, columns.join(QLatin1Char(',')), tuples.join(QLatin1Char(',')));
}

} // namespace

Loaded stageFile(db::Database& database, const Config& config, const Owner& owner, const QString& path,
                 const QString& sheetName) {
    Loaded loaded;
    spreadsheet::SheetRead sheet = spreadsheet::readSheet(path, config.fields, config.firstRow, sheetName);
    // The column limits are read once for the file and used for every row.
    const QHash<QString, int> lengths = columnLengths(database, config.stagingTable);
    for (spreadsheet::ReadRow& row : sheet.rows)
        checkCells(config, lengths, row);
    // A read error and the sheet names are returned even when no rows were read; the loop then
    // stages nothing.
    loaded.error = sheet.error;
    loaded.sheetNames = sheet.sheetNames;
    loaded.rows = int(sheet.rows.size());
    // Built once for full batches; only a shorter last batch needs its own text. For 600 rows the
    // batches hold 250, 250 and 100.
    const QString fullBatch = stagingSql(config, kRowsPerStatement);
    const QString savepoint = QStringLiteral("staging_batch");
    // All batches share this transaction, and the commit at the end is reached only when every
    // batch was staged.
    db::Transaction transaction(database);
    for (qsizetype first = 0; first < sheet.rows.size(); first += kRowsPerStatement) {
        const int count = int(std::min<qsizetype>(kRowsPerStatement, sheet.rows.size() - first));
        db::Params params;
        for (int i = 0; i < count; ++i)
            params.append(stagingParams(config, owner, sheet.rows[first + i], i));
        // The savepoint lets a refused batch be undone without aborting the whole transaction, so
        // the single-row attempts below can still run.
        db::RunCommand(database, QStringLiteral("savepoint ") + savepoint);
        try {
            db::RunCommand(database, count == kRowsPerStatement ? fullBatch : stagingSql(config, count), params);
        } catch (const db::Error& batchError) {
            // After a lost connection no retry can run, so the error goes up unchanged.
            if (batchError.kind() == db::ErrorKind::ConnectionLost)
                throw;
            // Find the row the server refused, one row at a time: nothing of the file is staged, and the
            // user learns which row it was.
            db::RunCommand(database, QStringLiteral("rollback to savepoint ") + savepoint);
            // The first row refused alone is reported with its sheet row, the server's message and
            // the original error kind; if every row passes alone, the batch error is rethrown, so
            // a refused batch always ends staging with an exception.
            const QString single = stagingSql(config, 1);
            for (int i = 0; i < count; ++i) {
                const spreadsheet::ReadRow& row = sheet.rows[first + i];
                try {
                    db::RunCommand(database, single, stagingParams(config, owner, row, 0));
                } catch (const db::Error& e) {
                    throw db::Error(QStringLiteral("Baris %1 tidak dapat dibaca ke tabel sementara; tidak ada baris "
                                                   "file ini yang dimuat:\n%2")
                                        .arg(row.sheetRow)
                                        .arg(e.message()),
                                    e.kind());
                }
            }
            throw;
        }
        // Releasing after each batch lets the next batch set a savepoint of the same name.
        db::RunCommand(database, QStringLiteral("release savepoint ") + savepoint);
        // The staged rows are in the server now; the sheet's copy goes, so that reading and checking
        // never hold the whole list twice.
        for (int i = 0; i < count; ++i)
            sheet.rows[first + i] = {};
    }
    transaction.commit();
    return loaded;
}

void clearStaged(db::Database& database, const Config& config, const Owner& owner) {
    db::RunCommand(database, QStringLiteral("delete from %1 where ").arg(config.stagingTable) + kOwned,
                   ownerParams(owner));
}

// Builds one StagedRow per staged row of the owner, in kode order, with its errors, notes and
// looked-up keys.
QList<StagedRow> checkStaged(db::Database& database, const Config& config, const Owner& owner) {
    QList<StagedRow> rows;
    {
        QSqlQuery query = db::exec(database,
                                   QStringLiteral("select * from %1 where ").arg(config.stagingView) + kOwned +
                                       QStringLiteral(" order by kode"),
                                   ownerParams(owner));
        const QSqlRecord shape = query.record();
        // One column-name index is shared by every row's values through the shared pointer.
        auto columns = std::make_shared<QHash<QString, int>>();
        for (int i = 0; i < shape.count(); ++i)
            columns->insert(shape.fieldName(i), i);
        // -1 when the view has no keterangan column; the rows then carry no read messages.
        const int readingColumn = columns->value(QStringLiteral("keterangan"), -1);
        // query.size() is -1 when the driver cannot tell the count; nothing is reserved then.
        rows.reserve(query.size() > 0 ? query.size() : 0);
        while (query.next()) {
            QList<QVariant> values;
            values.reserve(shape.count());
            for (int i = 0; i < shape.count(); ++i)
                values << query.value(i);
            StagedRow row;
            const QString reading = readingColumn < 0 ? QString() : values.at(readingColumn).toString();
            row.record = StagedValues(columns, std::move(values));
            for (const QString& line : reading.split(kSeparator, Qt::SkipEmptyParts))
                (line.startsWith(notePrefix) ? row.notes : row.errors) << line;
            // A required field counts as missing when its trimmed text is empty, NULL included.
            for (const Required& required : config.required)
                if (staged(row.record, required.field).trimmed().isEmpty())
                    row.errors << required.message;
            rows << row;
        }
    }

    // Values are compared through db::codeKey, so two spellings with the same key count as one
    // value.
    for (const Unique& unique : config.unique) {
        QHash<QString, int> counts;
        for (const StagedRow& row : rows)
            ++counts[db::codeKey(staged(row.record, unique.field))];
        // One question for all values instead of one a row: a school's largest sheet has 50,000 of them.
        // The values are bound as one text, split on a control character that codes cannot hold.
        QStringList values = counts.keys();
        // The empty key is neither looked up nor reported; the row loop below skips it too.
        values.removeAll(QString());
        QSet<QString> taken;
        // registerSql is a condition on :v; it is rewritten to test x.v, so one query checks every
        // value, bound as one text joined with chr(31), and returns those already in the register.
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
            // A value on two rows gives both rows the repeated message, besides any taken message.
            if (counts.value(value) > 1)
                row.errors << unique.repeatedMessage;
        }
    }

    for (const Lookup& lookup : config.lookups) {
        QHash<QString, QVariant> found; // a class name repeats on most rows: ask once per name
        for (StagedRow& row : rows) {
            const QString value = db::codeKey(staged(row.record, lookup.field));
            // An empty value gets key 0 and is an error only for a required lookup, whose message
            // then receives an empty argument.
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
    // Locks are taken before any staged row is read, so the check below sees the register as the
    // writes will.
    for (const QString& table : config.lockedTables)
        db::lockKeys(database, table);
    // The owner's staged rows, held so that a second press with the same rows waits.
    db::exec(database,
             QStringLiteral("select kode from %1 where ").arg(config.stagingTable) + kOwned +
                 QStringLiteral(" for update"),
             ownerParams(owner));
    // The rows are checked again under the lock, so the outcome reflects the data at import time,
    // not an earlier preview.
    const QList<StagedRow> rows = checkStaged(database, config, owner);
    for (const StagedRow& row : rows)
        if (!row.errors.isEmpty())
            ++outcome.wrongRows;
    // With any wrong row, or none at all, nothing is written, the transaction is left uncommitted
    // and imported stays 0.
    if (outcome.wrongRows > 0 || rows.isEmpty())
        return outcome;
    QStringList imported;
    for (const StagedRow& row : rows) {
        // Rows are written in kode order; progress receives the number written so far and the
        // total.
        config.write(database, row);
        imported << row.record.value(QStringLiteral("kode")).toString();
        ++outcome.imported;
        if (progress)
            progress(outcome.imported, int(rows.size()));
    }
    db::Params params = ownerParams(owner);
    // Only the codes written here are deleted, passed as one comma-joined text cast to a bigint
    // array.
    params.append({QStringLiteral("k"), imported.join(QLatin1Char(','))});
    db::RunCommand(database,
                   QStringLiteral("delete from %1 where ").arg(config.stagingTable) + kOwned +
                       QStringLiteral(" and kode = any(string_to_array(:k, ',')::bigint[])"),
                   params);
    // The writes and the deletion of the staged rows take effect together.
    transaction.commit();
    return outcome;
}

} // namespace importing
