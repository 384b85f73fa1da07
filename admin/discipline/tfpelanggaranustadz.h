#pragma once

#include <QDialog>
#include <QSqlQueryModel>
#include <QSqlRecord>

class DataGrid;
class DateBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SpinBox;
class StudentPanel;
class Tfmodul;
struct Session;

// "Daftar Point": picks a violation type by name; flagged types are offered too.
class PointPicker : public QDialog {
    Q_OBJECT
public:
    PointPicker(Tfmodul& modul, QWidget* parent = nullptr);

    QLineEdit* nameBox;
    QPushButton* searchButton;
    DataGrid* grid;
    QSqlQueryModel types;
    QPushButton* okButton;
    QPushButton* cancelButton;

    void search();
    // The chosen type's row (empty until "Ok").
    QSqlRecord chosen;

private:
    void choose();
    Tfmodul& m_modul;
};

// "Pelanggaran": records a student's violation under the day's incident number "Ke" (a new incident
// for each student unless an existing number is typed), lists the student's lines of that incident,
// removes one and prints the slip.
class Tfpelanggaranustadz : public QDialog {
    Q_OBJECT
public:
    Tfpelanggaranustadz(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    StudentPanel* student;
    DateBox* dateBox;
    SpinBox* numberBox; // "Ke"
    QLineEdit* typeBox; // the current type's name
    QLineEdit* pointBox;
    QPushButton* typeButton; // "Daftar Point"
    QPlainTextEdit* incidentBox;
    QPlainTextEdit* adviceBox;
    QPlainTextEdit* punishmentBox;
    DataGrid* grid;
    QSqlQueryModel lines;
    QPushButton* newButton;
    QPushButton* cancelButton;
    QPushButton* exitButton;
    QPushButton* printButton;
    QPushButton* postButton;

    void startOver(); // "Baru"
    void post();
    void cancelLine(); // "Batal"
    void pickType();
    void print();
    void reload();
    qint64 currentType() const { return m_type.value(QStringLiteral("kode")).toLongLong(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showType(const QSqlRecord& type);
    void studentLoaded();

    Tfmodul& m_modul;
    Session& m_session;
    QSqlRecord m_type;
    bool m_started = false;
    // The number proposed for the loaded student's new incident; 0 once the user typed one or it is taken.
    qint64 m_proposed = 0;
};
