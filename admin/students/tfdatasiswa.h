#pragma once

#include "admin/students/studentlist.h"

namespace report {
class ReportButton;
}

// "Daftar Siswa": the students of the login year with the register's search and a class filter, and
// three reports of them: the list, barcode labels and the register page of the selected student.
class Tfdatasiswa : public StudentList {
    Q_OBJECT
public:
    Tfdatasiswa(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    QPushButton* filterButton;
    QPushButton* printListButton;
    QPushButton* printLabelsButton;
    QPushButton* printRegisterButton;
    QPushButton* closeButton;
    report::ReportButton* printList;
    report::ReportButton* printLabels;
    report::ReportButton* printRegister;

    // The class filter; on "Ok" only the chosen class's students are listed.
    void filterByClass();
};
