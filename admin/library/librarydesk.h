#pragma once

#include <QDialog>
#include <QSqlRecord>

#include "common/studentpicker.h"

class DateBox;
class FormRows;
class PictureFrame;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class Tfmodul;
struct Session;

// What the loan and the return desk share: the student found by the card's barcode (or the student
// picker), with number, name, class and photo, and the desk's date. A card scanned into the box ends
// with Enter, which finds the student; the desk then reloads its lists.
//
// The student's current enrolment is the one of the login year, else the latest one. The desks list
// the books a student holds from every enrolment, so a book lent before the school year turned is
// still returned after it.
class LibraryDesk : public QDialog {
    Q_OBJECT
public:
    QLineEdit* barcodeBox;
    QPushButton* pickerButton;
    QLineEdit* noindukBox;
    QLineEdit* nameBox;
    QLineEdit* classBox;
    PictureFrame* photo;
    DateBox* dateBox;
    QLineEdit* bookBox; // the book's code, scanned or typed

    // "Baru", also when the desk opens: no student, today's date, empty lists, the cursor in the card box.
    void startOver();

    // Enter in the card box: the student with that code, with the desk's messages.
    void lookUpStudent();
    void openPicker();
    qint64 period() const;
    qint64 student() const;
    const QSqlRecord& studentRow() const { return m_student; }
    // A student is loaded and the card box still holds that student's code.
    bool hasStudent() const;

protected:
    LibraryDesk(Tfmodul& modul, Session& session, PickerKind picker, QWidget* parent);
    // The student rows, for the desk to lay out beside its own boxes.
    FormRows* studentRows() const { return m_rows; }
    // Finds the student of the code in the box (an empty record when none) and reloads the lists.
    void findStudent(bool reportMissing);
    // After a student was loaded or cleared.
    virtual void studentChanged() = 0;
    // Where the cursor goes after a student was found.
    virtual QWidget* afterStudent() = 0;
    // What a desk empties besides the student's lists when it starts over.
    virtual void clearExtraLists() {}
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    Tfmodul& modul() { return m_modul; }
    Session& session() { return m_session; }

private:
    void showStudent(const QSqlRecord& student);

    Tfmodul& m_modul;
    Session& m_session;
    PickerKind m_picker;
    FormRows* m_rows;
    QSqlRecord m_student;
    bool m_shown = false;
};
