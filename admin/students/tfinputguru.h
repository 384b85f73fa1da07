#pragma once

#include "admin/students/tfopenfotosiswa.h"
#include "common/searchlist.h"

#include <QSqlRecord>

class PictureFrame;
class QLabel;
class QPlainTextEdit;
class Tfmodul;
struct Session;

// The active teachers' search of the staff lists: NIP or name containing the typed text.
SearchListConfig teacherList(const QString& objectName, const QString& heading, const QString& line);

// "Input Data Guru": the active teachers; "Tambah" and "Edit" open the teacher form, "Hapus" deletes.
class Tfinputguru : public SearchList {
    Q_OBJECT
public:
    Tfinputguru(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    QPushButton* addButton;
    QPushButton* editButton;
    QPushButton* deleteButton;
    QPushButton* closeButton;
    bool isnew = false;

    void openForm(bool isNew);
    void deleteTeacher();

private:
    Session& m_session;
};

// The teacher form: barcode (written for new teachers only), photo, NIP, name, address and mobile number.
class Tfinputguru2 : public QDialog {
    Q_OBJECT
public:
    // teacher: the list's row to edit; an empty record for a new teacher.
    Tfinputguru2(db::Database& database, Session& session, const QSqlRecord& teacher, QWidget* parent = nullptr);

    QLineEdit* barcodeBox;
    QLabel* barcodePicture;
    PictureFrame* photoFrame;
    QPushButton* photoButton;
    QLineEdit* nipBox;
    QLineEdit* nameBox;
    QPlainTextEdit* addressBox;
    QLineEdit* phoneBox;
    QPushButton* saveButton;
    QPushButton* closeButton;

    const QByteArray& photo() const { return m_photo; }
    void setPhoto(const QByteArray& photo);
    void choosePhoto();
    void save();

private:
    void showBarcode();

    db::Database& m_database;
    Session& m_session;
    qint64 m_kode = 0;
    QByteArray m_photo;
};

// "Open Foto Guru": the register's photo dialog for a teacher; the webcam frame goes to "guru.jpg".
class Tfopenfotoguru : public Tfopenfotosiswa {
    Q_OBJECT
public:
    explicit Tfopenfotoguru(const QByteArray& photo, QWidget* parent = nullptr);
};
