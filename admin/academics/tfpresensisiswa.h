#pragma once

#include <QDialog>
#include <QSqlQueryModel>

class DataGrid;
class DateBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Tfmodul;
struct Session;

// "Presensi Siswa": the day's attendance of the login year. "Proses Siswa Masuk Semua" gives every
// current member without a row for the chosen date one, present; a double click records a student as
// sick, permitted, absent or present again.
class Tfpresensisiswa : public QDialog {
    Q_OBJECT
public:
    Tfpresensisiswa(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    QLineEdit* searchBox = nullptr;
    QPushButton* searchButton = nullptr;
    DateBox* dateBox = nullptr;
    QPushButton* processButton = nullptr;
    QPushButton* closeButton = nullptr;
    DataGrid* grid = nullptr;
    QSqlQueryModel list; // adoview

    void relist();
    void markAllPresent();
    // Opens the dialog on a listed row.
    void editRow(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Tfmodul& m_modul;
    Session& m_session;
    bool m_shown = false;
};

// The dialog of one student's day.
class Tfpresensisiswa2 : public QDialog {
    Q_OBJECT
public:
    Tfpresensisiswa2(Tfmodul& modul, qint64 kodeAbsensi, QWidget* parent = nullptr);

    QLineEdit* noindukBox = nullptr;
    QLineEdit* namaBox = nullptr;
    QLineEdit* kelasBox = nullptr;
    QRadioButton* sakitChoice = nullptr;
    QRadioButton* izinChoice = nullptr;
    QRadioButton* alphaChoice = nullptr;
    QRadioButton* masukChoice = nullptr;
    QPushButton* applyButton = nullptr;  // "Absen"
    QPushButton* cancelButton = nullptr; // "Batal"

    void apply();

private:
    Tfmodul& m_modul;
    qint64 m_kode;
};
