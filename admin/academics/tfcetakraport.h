#pragma once

#include "admin/academics/academicreports.h"

#include <QDialog>
#include <QSqlQueryModel>

class DataGrid;
class LookupBox;
class QPushButton;
class Tfmodul;
struct Session;

// "Cetak Raport": the report cards of a class in a semester, one page per student.
class Tfcetakraport : public QDialog {
    Q_OBJECT
public:
    Tfcetakraport(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    LookupBox* classBox = nullptr;
    LookupBox* semesterBox = nullptr;
    DataGrid* grid = nullptr;
    QPushButton* showButton = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* printButton = nullptr;
    QSqlQueryModel students;

    void showStudents();
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool choicesMade();
    // "12 siswa belum punya nilai. Tetap cetak?"
    static QString unmarkedQuestion(int students) {
        return QStringLiteral("%1 siswa belum punya nilai. Tetap cetak?").arg(students);
    }

    Tfmodul& m_modul;
    Session& m_session;
    academics::ReportCardHeader m_header;
    QList<academics::ReportCard> m_cards;
};
