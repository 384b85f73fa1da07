#pragma once

#include "admin/students/studentlist.h"

// "Input Data Siswa": the students of the login year with the register's search; "Tambah" and "Edit"
// open the registration form, "Hapus" deletes a student after confirmation.
class Tfinputdatasiswa : public StudentList {
    Q_OBJECT
public:
    Tfinputdatasiswa(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    QPushButton* addButton;
    QPushButton* editButton;
    QPushButton* deleteButton;
    QPushButton* closeButton;
    // Tells the registration form whether it adds a student or edits the current one.
    bool isnew = false;

    void addStudent();
    void editStudent();
    void deleteStudent();

protected:
    void listChanged() override;

private:
    void openForm(const QSqlRecord& row);
};
