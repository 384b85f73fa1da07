#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class DataGrid;
class PickFlow;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;

namespace db {
class Database;
}

// Which enrolments a picker lists: those of the login academic year, or those of every year (a student
// promoted once then stands in it twice).
enum class PickerScope { Year, AllYears };

struct PickerConfig {
    QString className; // the window class this picker is, also its objectName
    PickerScope scope = PickerScope::Year;
    // Lists account holders (leavers and graduates too, marked "Keluar"/"Alumni" in a "Status" column)
    // rather than current members only: the windows that serve a student's own money and books.
    bool accountHolders = false;
};

// The pickers the windows open, one per calling window.
enum class PickerKind {
    Transaksi,
    DebetTabungan,
    KreditTabungan,
    RekapitulasiTabunganPerSiswa,
    IzinKeluarZempa,
    KeluarGuru,
    IzinPulangZempa,
    PulangGuru,
    LaporanPelanggaranPerSiswa,
    PelanggaranUstadz,
    Peminjaman,
    PengembalianBuku,
};

const PickerConfig& pickerConfig(PickerKind kind);
// Every picker in the order of PickerKind.
const QList<PickerConfig>& pickerConfigs();

// "Daftar Siswa": searches the student list by number or name and hands the chosen student's barcode
// back to the window that opened it, driven as every picker is (PickFlow): the cursor in the search box,
// Enter filters, Enter again takes the highlighted student.
class StudentPicker : public QDialog {
    Q_OBJECT
public:
    // Gets the chosen row's barcode (empty when the list is empty); the caller puts it into its own
    // student-code box and runs its refresh steps.
    using HandBack = std::function<void(const QString& barcode)>;

    StudentPicker(db::Database& database, qint64 yearKey, const PickerConfig& config, HandBack handBack,
                  QWidget* parent = nullptr);

    // The usual hand-back: the code into the caller's box, then the caller's refresh steps in order.
    static HandBack intoBox(QLineEdit* box, std::function<void()> refresh);

    const PickerConfig& config() const { return m_config; }

    QLineEdit* searchBox;
    QPushButton* searchButton;
    DataGrid* grid;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QSqlQueryModel* students;
    PickFlow* flow;

    inline static const QString kNothingChosen = QStringLiteral("Silahkan Pilih Siswa Dahulu");

    void startSearch();
    // Reads the list for the search box's text within the picker's scope.
    void search();
    // Hands the current row's barcode back and closes.
    void choose();
    // "Ok": the highlighted student, or a warning when none is.
    void ok();

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Database& m_db;
    qint64 m_year;
    PickerConfig m_config;
    HandBack m_handBack;
};

StudentPicker* makeStudentPicker(PickerKind kind, db::Database& database, qint64 yearKey,
                                 StudentPicker::HandBack handBack, QWidget* parent = nullptr);
