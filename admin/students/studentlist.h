#pragma once

#include "common/gridmodel.h"
#include "database/queries.h"

#include <QDialog>
#include <QList>
#include <QSize>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QString>

class ButtonPanel;
class DataGrid;
class QLineEdit;
class QPushButton;
class Tfmodul;
struct Session;

// IsConnected; when the server is gone the user is told ("Koneksi ke server Terputus!").
bool studentConnection(Tfmodul& modul, QWidget* parent);

struct StudentListConfig {
    QString objectName; // the window's instance name
    QString heading;    // also the caption
    QString line;       // "Digunakan Untuk ..."
    QString searchLabel;
    QList<GridColumn> columns;
    QSize size;
};

// The students of the login academic year (qrsiswa2) with the register's search: registration number,
// name, address, region of origin, consulate or guardian containing the typed text. The windows built
// on it add their buttons to `buttons`. Type, Enter searches, arrow down goes into the list.
class StudentList : public QDialog {
    Q_OBJECT
public:
    StudentList(Tfmodul& modul, Session& session, const StudentListConfig& config, QWidget* parent = nullptr);

    QLineEdit* searchBox;
    QPushButton* searchButton;
    DataGrid* grid;
    ButtonPanel* buttons;
    QSqlQueryModel studentModel;

    // Reads the list for the search box's text (every student of the year when it is empty).
    void search();
    // Only the students of one class (its `skelas`), as the class filter asks.
    void showClass(const QString& skelas);
    // Makes this student's row current; false when the list does not hold it.
    bool selectStudent(qint64 kodesiswa);
    // The current row; empty without one.
    QSqlRecord currentStudent() const;
    // Every row of the list, in its order.
    QList<QSqlRecord> students() const;

protected:
    void showEvent(QShowEvent* event) override;
    Tfmodul& modul() { return m_modul; }
    Session& session() { return m_session; }
    // After every reading of the list (buttons follow the row count).
    virtual void listChanged() {}

private:
    void load(const QString& sql, const db::Params& params);

    Tfmodul& m_modul;
    Session& m_session;
    bool m_shown = false;
};
