#pragma once

#include "admin/arrears/billing.h"
#include "admin/arrears/feelistwindow.h"

class LookupBox;
class QCheckBox;
namespace report {
class ReportButton;
}

// "Tagihan Pembayaran Per Siswa": builds the bill lines of every student of a class of the login year
// ("Create") and prints one demand letter per student ("Print"). The lines are this program's and
// login's own: another workstation billing at the same time keeps its letters.
class Tftagihanpembayaranpersiswa : public FeeListWindow {
    Q_OBJECT
public:
    Tftagihanpembayaranpersiswa(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    LookupBox* classBox;
    LookupBox* monthBox;
    QCheckBox* leaversBox; // bill those who left or graduated and still owe, instead of current members
    QPushButton* createButton;
    QPushButton* printButton;
    report::ReportButton* print;
    billing::Owner owner; // whose work rows this window builds and prints

    // "Create": the class's bill lines up to the chosen month, then the students who have lines.
    void create();

protected:
    void FormShow() override;

private:
    void loadStudents();
};
