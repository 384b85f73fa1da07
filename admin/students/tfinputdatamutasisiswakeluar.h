#pragma once

#include "common/searchlist.h"

#include <QDialog>

class DateBox;
#include <QSqlQueryModel>

class DataGrid;
class QCheckBox;
class QPlainTextEdit;
class QStackedWidget;
class Tfmodul;
struct Session;

// "Mutasi Siswa Keluar": the leavers of the login year; "Tambah" and "Edit" open the exit-mutation form.
class Tfinputdatamutasisiswakeluar : public SearchList {
    Q_OBJECT
public:
    Tfinputdatamutasisiswakeluar(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    QPushButton* addButton;
    QPushButton* editButton;
    QPushButton* closeButton;
    bool isnew = false;

    void openForm(bool isNew);

private:
    Tfmodul& m_modul;
    Session& m_session;
};

// "Input Mutasi Keluar": a student of the year is chosen (new) or given (edit), then the destination
// school and reason are entered; "Aktif" ticked undoes the mutation.
class Tfinputmutasikeluar : public QDialog {
    Q_OBJECT
public:
    // kodesiswa: the leaver to edit; 0 for a new mutation.
    Tfinputmutasikeluar(Tfmodul& modul, Session& session, qint64 kodesiswa, QWidget* parent = nullptr);

    QStackedWidget* pages;
    QLineEdit* searchBox;
    QPushButton* searchButton;
    DataGrid* studentGrid;
    QLineEdit* noindukBox;
    QLineEdit* nisnBox;
    QLineEdit* nameBox;
    QLineEdit* classBox;
    QLineEdit* schoolBox;
    QPlainTextEdit* reasonBox;
    DateBox* leftOnBox; // the day the student left; empty when unknown
    QCheckBox* activeBox;
    QPushButton* saveButton;
    QPushButton* closeButton;

    void search();
    // Takes the student of a row of the choose page's list.
    void choose(int row);
    void save();
    bool chosen() const { return m_kodesiswa != 0; }

private:
    void load(qint64 kodesiswa);

    Tfmodul& m_modul;
    Session& m_session;
    QSqlQueryModel m_students;
    qint64 m_kodesiswa = 0;
};
