#pragma once

#include "admin/academics/graderules.h"
#include "common/gridmodel.h"

#include <QDialog>
#include <QList>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardItemModel>

class LookupBox;
namespace db {
class Database;
}
class MarkGrid;
class QPushButton;
class Tfmodul;
struct Session;

// The three entry grids of a class, a semester and one more choice (a subject, a reason of absence,
// a personality aspect): "&Tampilkan" makes the rows the class still lacks and lists them by student
// number; each accepted cell is written at once.
class MarkEntry : public QDialog {
    Q_OBJECT
public:
    struct Kind {
        QString objectName;
        QString caption;
        QString line;
        QString secondLabel; // "Pelajaran :", "Ketidakhadiran :", "Kepribadian :"
        QString table;       // tnilai, tnilaikehadiran, tnilaikepribadian
        QString key;         // the third key column: kodepelajaran, kodekehadiran, kodekepribadian
    };

    MarkEntry(Tfmodul& modul, Session& session, Kind kind, QWidget* parent = nullptr);

    LookupBox* classBox = nullptr;
    LookupBox* secondBox = nullptr;
    LookupBox* semesterBox = nullptr;
    MarkGrid* grid = nullptr;
    QPushButton* showButton = nullptr;  // "&Tampilkan"
    QPushButton* clearButton = nullptr; // "&Baru"
    QPushButton* closeButton = nullptr; // "&Keluar"

    // The listed rows, one column per field of the table plus noinduk and nama.
    QStandardItemModel rows;

    void showRows();
    void clearChoices();

protected:
    void showEvent(QShowEvent* event) override;
    // Reads the second box's list (the class may narrow it).
    virtual void readSecondList() = 0;
    // The value of the third key for the second box's choice.
    virtual QVariant chosenKey() const;
    // Values of a new row besides its keys.
    virtual QVariantMap newRowValues() const { return {}; }
    // Writes one accepted cell of a listed row; false refuses it.
    virtual bool saveCell(int row, const QString& field, const QVariant& value);
    // Values computed from a row as stored (with the typed cell) and written with it; none by default.
    virtual QVariantMap computedValues(const QSqlRecord& stored) const {
        Q_UNUSED(stored);
        return {};
    }
    // Reads what the rows are computed with, when the window shows and before each listing.
    virtual void prepare(bool showing) { Q_UNUSED(showing); }

    void setColumns(const QList<GridColumn>& columns);
    // Shows a new value of a listed row (computed columns) and keeps it for later edits.
    void setRowValue(int row, const QString& field, const QVariant& value);
    const QSqlRecord& record(int row) const { return m_records.at(row); }
    Tfmodul& modul() { return m_modul; }
    Session& session() { return m_session; }
    const Kind& kind() const { return m_kind; }

private:
    void createMissingRows(qint64 kelas, qint64 semester, const QVariant& key);
    // Shows the row as stored, every column, and keeps it for later edits.
    void showStored(int row, const QSqlRecord& stored);
    // "Kognitif KD1": the column's heading as the grid shows it.
    QString columnTitle(const QString& field) const;
    void listRows();

    Tfmodul& m_modul;
    Session& m_session;
    Kind m_kind;
    QList<QSqlRecord> m_records;
    QList<GridColumn> m_columns;
    // What the grid lists: class setting, semester and third key of the last "&Tampilkan".
    qint64 m_kelas = -1;
    qint64 m_semester = -1;
    QVariant m_key;
};

// "Input Nilai": competency, remedial and exam marks of a subject; each saved row gets its averages,
// results and report grade computed again.
class Tfinputnilai : public MarkEntry {
    Q_OBJECT
public:
    Tfinputnilai(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    // The subjects set for the chosen class's level and major (qrpelajaran), empty choice first.
    QSqlQueryModel subjects;
    graderules::Settings settings;

protected:
    void readSecondList() override;
    QVariant chosenKey() const override;
    QVariantMap computedValues(const QSqlRecord& stored) const override;
    void prepare(bool showing) override;
};

// "Nilai Kehadiran": days of absence per reason.
class Tfnilaikehadiran : public MarkEntry {
    Q_OBJECT
public:
    Tfnilaikehadiran(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

protected:
    void readSecondList() override;
};

// "Nilai Kepribadian": personality marks, new rows "B".
class Tfnilaikepribadian : public MarkEntry {
    Q_OBJECT
public:
    Tfnilaikepribadian(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

protected:
    void readSecondList() override;
    QVariantMap newRowValues() const override;
};

// KKM and weights from row 1 of their tables.
graderules::Settings readGradeSettings(db::Database& database);
