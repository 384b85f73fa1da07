#pragma once

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class DateBox;
class LookupBox;
class PictureFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class Tfmodul;
struct Session;

// "Input Data Siswa", the registration form: a student's personal, parental and guardian data on four
// tabs, the barcode desks will scan, a photo, and the class and dormitory room of the enrolment in the
// login academic year. A new student and the enrolment are saved together or not at all.
class TfInputsiswa : public QDialog {
    Q_OBJECT
public:
    // New student (isnew), or the student of a list row (its kodesiswa and kodeperiode).
    TfInputsiswa(Tfmodul& modul, Session& session, bool isnew, const QSqlRecord& listRow = QSqlRecord(),
                 QWidget* parent = nullptr);

    // Re-reads the look-up lists and fills the form (a new student, or the stored rows); false, with the
    // error shown, when that fails or the student has gone. Called before the form is opened.
    bool FormShow();

    QLineEdit* barcodeBox; // the barcode
    QLabel* barcodePicture;
    PictureFrame* photoFrame; // the working photo
    QPushButton* photoButton;
    QTabWidget* tabs;
    LookupBox* classBox;
    LookupBox* roomBox;
    LookupBox* genderBox;
    QPushButton* saveButton;
    QPushButton* closeButton;

    // The box of a column of the student's row (text boxes and date boxes).
    QLineEdit* box(const QString& column) const;
    DateBox* dateBox(const QString& column) const;
    const QByteArray& photo() const { return m_photo; }
    void setPhoto(const QByteArray& photo);
    bool isNew() const { return m_isnew; }
    // The student saved by "Simpan" (0 before).
    qint64 savedStudent() const { return m_saved; }

    void save();
    void choosePhoto();

private:
    void buildTabs();
    void clearForm();
    void loadStudent(const QSqlRecord& student, const QSqlRecord& enrolment);
    QVariantMap studentValues() const;
    bool refuseEmpty(QWidget* input, const QString& message);
    void showBarcode();
    void showPhoto();

    Tfmodul& m_modul;
    Session& m_session;
    bool m_isnew;
    qint64 m_kodesiswa = 0;
    qint64 m_kodeperiode = 0;
    QString m_listBarcode;
    QHash<QString, QWidget*> m_inputs; // column -> box
    QSqlRecord m_loaded;               // the stored student, while editing
    QString m_phoneShown;              // what "No. HP Wali :" showed when loaded
    QVariant m_genderShown;            // the gender entry chosen from the stored letter
    QByteArray m_photo;
    bool m_photoChanged = false;
    qint64 m_saved = 0;
};
