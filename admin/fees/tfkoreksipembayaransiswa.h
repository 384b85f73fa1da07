#pragma once

#include "admin/fees/feeentrywindow.h"

#include <QDialog>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <optional>

class DataGrid;
class DateBox;
class QLineEdit;
class QPushButton;
class SpinBox;
class Tfmodul;
struct Session;

// "Koreksi Pembayaran Siswa": finds the student to correct by number or name among the enrolments of
// every academic year, then opens the correction visit for that enrolment.
class Tfkoreksipembayaransiswa : public QDialog {
    Q_OBJECT
public:
    Tfkoreksipembayaransiswa(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    QLineEdit* searchBox;
    QPushButton* searchButton;
    DataGrid* studentGrid;
    QSqlQueryModel students; // qrsiswaakun: every enrolment of every year, left or graduated too
    QPushButton* correctButton;
    QPushButton* exitButton;

    void search();
    // "Koreksi": the correction visit of the focused enrolment.
    void correct();

private:
    Tfmodul& m_modul;
    Session& m_session;
};

// The correction visit of one enrolment: its date and visit number, and the four kinds of correction.
// The visit number follows the date; corrections made while the window is open share one visit.
class Tfkoreksipembayaransiswa2 : public QDialog {
    Q_OBJECT
public:
    Tfkoreksipembayaransiswa2(Tfmodul& modul, Session& session, const QSqlRecord& student, QWidget* parent = nullptr);

    QLineEdit* noindukBox;
    QLineEdit* nameBox;
    QLineEdit* classBox;
    DateBox* dateBox;
    SpinBox* visitBox;
    QPushButton* monthlyButton;
    QPushButton* installmentButton;
    QPushButton* perItemButton;
    QPushButton* voluntaryButton;
    QPushButton* closeButton;

    // The visit number the date gets (a correction on a day with a payment visit comes after it).
    void dateChanged();
    // What the correction windows write for; a header they create is recorded under `headerUser` when
    // given, else under the logged-in user.
    EntryContext entryContext(std::optional<qint64> headerUser = std::nullopt);
    Tfmodul& modul() { return m_modul; }

private:
    template <typename Window> void openCorrection();

    Tfmodul& m_modul;
    Session& m_session;
    QSqlRecord m_student;
};
