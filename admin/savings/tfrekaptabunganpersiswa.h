#pragma once

#include <QDialog>
#include <QSqlQueryModel>
#include <QSqlRecord>

class DataGrid;
class DateBox;
class PictureFrame;
class QLineEdit;
class QPushButton;
class Tfmodul;
struct Session;

// "Rekapitulasi Tabungan Per Siswa": one student's savings lines over every year, or those of a period
// ("View"), with the student's balance of all time.
class Tfrekaptabunganpersiswa : public QDialog {
    Q_OBJECT
public:
    Tfrekaptabunganpersiswa(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    QLineEdit* barcodeBox;
    QPushButton* pickerButton;
    PictureFrame* photo;
    QLineEdit* noindukBox;
    QLineEdit* nameBox;
    QLineEdit* classBox;
    DateBox* fromBox;
    DateBox* toBox;
    QLineEdit* balanceBox;
    DataGrid* lineGrid;
    QSqlQueryModel lines;
    QPushButton* newButton;
    QPushButton* viewButton;
    QPushButton* exitButton;
    QPushButton* printButton;

    // "Baru" (also on opening): today, no student.
    void startOver();
    // Enter in the card box: the student, all the student's lines and the balance.
    void lookUpStudent();
    void openPicker();
    // "View": the student's lines of the period.
    void viewPeriod();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadStudent(bool reportMissing);

    Tfmodul& m_modul;
    Session& m_session;
    QSqlRecord m_student;
    QString m_shownScope; // the lines shown: all, or the period of "View"; named by the print
    bool m_started = false;
};
