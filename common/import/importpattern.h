#pragma once

#include "common/spreadsheet/xlsreader.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace db {
class Database;
}

// Importing rows from a spreadsheet: the sheet is read into a staging table (each workstation's user
// has rows of its own there), every staged row is checked and shown with what is wrong with it, and
// only when no row is wrong are they all written, in one transaction. What is imported is a
// configuration: the column mapping, the checks and the writer of one row.
namespace importing {

// A field that must hold something other than blanks.
struct Required {
    QString field;
    QString message; // "Nama Kosong"
};

// A value that must be new: not in the register yet and not twice among the staged rows. Values are
// compared as desks compare codes (trimmed, in capitals); blank values are left to Required.
struct Unique {
    QString field;
    QString registerSql; // a row when the value (bound as :v, already trimmed and in capitals) is taken
    QString takenMessage;
    QString repeatedMessage;
};

// A name that must match a catalogue row; the key found is handed to the writer under the field's name.
// Compared trimmed and in capitals. A blank value passes (key 0) unless required.
struct Lookup {
    QString field;
    QString sql; // the key of the matching row, :v bound to the trimmed value in capitals
    QString message;
    bool required = false;
    // A name that matches nothing gives key 0 instead of an error (the books' masters).
    bool unmatchedIsZero = false;
};

// A staged row's values by column name. Lighter than a QSqlRecord (which carries every column's name
// and type in each row): the rows of one reading share a single index of the columns.
class StagedValues {
public:
    StagedValues() = default;
    StagedValues(std::shared_ptr<const QHash<QString, int>> columns, QList<QVariant> values)
        : m_columns(std::move(columns)), m_values(std::move(values)) {}
    // The column's value; an invalid QVariant for a column the view does not have.
    QVariant value(const QString& field) const {
        const int at = m_columns ? m_columns->value(field, -1) : -1;
        return at < 0 ? QVariant() : m_values.value(at);
    }

private:
    std::shared_ptr<const QHash<QString, int>> m_columns;
    QList<QVariant> m_values;
};

struct StagedRow {
    StagedValues record;         // the staging view's row
    QHash<QString, qint64> keys; // the keys the look-ups found, by field
    QStringList errors;          // everything wrong with the row; empty when it can be imported
    QStringList notes;           // what reading changed in a value (a restored leading 0); does not stop it
};

// What a text field holds, for the checks of the values read: a code (barcode, No. Induk) takes no
// control characters and no number in scientific notation; a phone number also gets back the leading 0
// a spreadsheet dropped; a NISN is filled up to its 10 digits.
enum class FieldKind { Plain, Code, Phone, Nisn };

struct Config {
    QString stagingTable; // with the columns of the fields, `kodeuser`, `komputer` and `keterangan` (reading errors)
    QString stagingView;  // the staging table as shown, ordered by its `kode`
    QList<spreadsheet::Field> fields;
    // The names the messages give the fields ("Jenis Kelamin"); a field without one is named by its letter.
    QHash<QString, QString> captions;
    QHash<QString, FieldKind> kinds;
    int firstRow = 4;
    QList<Required> required;
    QList<Unique> unique;
    QList<Lookup> lookups;
    // Tables locked (their key lock) from the checks to the commit, so that no other workstation adds a
    // duplicate in between.
    QStringList lockedTables;
    // Writes one staged row; runs inside the import's transaction. Throws db::Error to stop the import.
    std::function<void(db::Database&, const StagedRow&)> write;
};

// Who staged rows: the login and the workstation. The same login at another workstation has rows of its
// own, which this one neither shows, clears nor imports.
struct Owner {
    Owner(qint64 user = 0, QString workstation = {}) : user(user), workstation(std::move(workstation)) {}
    qint64 user;
    QString workstation;
};

struct Loaded {
    int rows = 0;           // rows staged from the file
    QString error;          // the file could not be read (to its end); rows read before the problem stay staged
    QStringList sheetNames; // no sheet of the workbook holds the list: the sheets the user may choose from
};

// Appends the sheet's rows to the owner's staged rows. A cell that cannot be read leaves its column
// empty and is named in the row's `keterangan`.
// sheet names the workbook's sheet the user chose; empty to find the sheet that holds the list.
Loaded stageFile(db::Database& database, const Config& config, const Owner& owner, const QString& path,
                 const QString& sheet = {});
// Removes the owner's staged rows; other owners' rows stay.
void clearStaged(db::Database& database, const Config& config, const Owner& owner);
// The owner's staged rows in sheet order, each with what is wrong with it.
QList<StagedRow> checkStaged(db::Database& database, const Config& config, const Owner& owner);

struct Outcome {
    int imported = 0;
    int wrongRows = 0; // rows with errors; when there are any, nothing is written
};
// Checks again and, when no row is wrong, writes every row the owner staged and removes exactly those rows
// from staging, all in one transaction. progress(done, total) is called after each row.
Outcome importStaged(db::Database& database, const Config& config, const Owner& owner,
                     const std::function<void(int, int)>& progress = {});

} // namespace importing
