/*
 * Declares the two violation report dialogs. Each keeps its query result in a QSqlQueryModel that
 * its grid shows and its print reads. Only the date-range dialog overrides showEvent, which it
 * uses to set its dates once.
 */
#pragma once

#include <QDialog>
#include <QSqlQueryModel>

class DataGrid;
class DateBox;
class QPushButton;
class StudentPanel;
class Tfmodul;
struct Session;

// "Laporan Pelanggaran": the violations between two dates, both included.
class Tflaporanpelanggaran : public QDialog {
    Q_OBJECT
public:
    Tflaporanpelanggaran(Tfmodul& modul, QWidget* parent = nullptr);

    DateBox* fromBox;
    DateBox* toBox;
    DataGrid* grid;
    // Filled by showLines; shown by grid and read by print.
    QSqlQueryModel lines;
    QPushButton* showButton; // "Tampilkan"
    QPushButton* printButton;
    QPushButton* exitButton;

    void showLines();
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Tfmodul& m_modul;
    // Set on the first show so the dates are set to today only once.
    bool m_started = false;
};

// "Laporan Pelanggaran Per Siswa": every violation of one student.
class Tflaporanpelanggaransiswa : public QDialog {
    Q_OBJECT
public:
    Tflaporanpelanggaransiswa(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    // Created in the constructor body; its loaded callback runs showLines.
    StudentPanel* student;
    DataGrid* grid;
    QSqlQueryModel lines;
    QPushButton* showButton;
    QPushButton* printButton;
    QPushButton* exitButton;

    void showLines();
    void print();

private:
    Tfmodul& m_modul;
};
