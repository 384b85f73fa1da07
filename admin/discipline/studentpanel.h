#pragma once

#include "common/studentpicker.h"

#include <QSqlRecord>
#include <QWidget>
#include <functional>

class FormRows;
class PictureFrame;
class QLineEdit;
class QPushButton;

namespace db {
class Database;
}

// The student a discipline window works on: the code box with the picker button beside it, the photo,
// and "No. Induk :", "Nama :", "Kelas :". The window adds its own rows under these.
class StudentPanel : public QWidget {
    Q_OBJECT
public:
    // Enter in the code box finds the student, as at every desk (warning when the box is empty or the
    // code unknown); the picker button chooses from the list.
    StudentPanel(db::Database& database, qint64 year, PickerKind picker, QWidget* parent = nullptr);

    QLineEdit* barcodeBox;
    QPushButton* pickerButton;
    QLineEdit* noindukBox;
    QLineEdit* nameBox;
    QLineEdit* classBox;
    PictureFrame* photo;
    FormRows* rows;

    // Loads the student of the code in the box (nobody for an empty or unknown code).
    void loadFromBox();
    // Shows the student of an enrolment, whatever its state.
    void loadPeriod(qint64 period);
    void clear();
    qint64 period() const;
    const QSqlRecord& student() const { return m_student; }
    bool hasStudent() const { return period() != 0; }

    // After a student was loaded (or cleared) by the picker or the code box.
    std::function<void()> loaded;

    void openPicker();

private:
    void show(const QSqlRecord& student);
    void scan();

    db::Database& m_db;
    qint64 m_year;
    PickerKind m_picker;
    QSqlRecord m_student;
};
