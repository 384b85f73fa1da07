#pragma once

#include <QDialog>

class PickFlow;
class DataGrid;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QStackedWidget;
class Tfmodul;
struct Session;

// "Reset Password Tabungan": finds a student of the login year by number or name and puts the savings
// password back to the default, after which the withdrawal window asks the student to choose a new one.
class Tfresetpasswordtabungan : public QDialog {
    Q_OBJECT
public:
    Tfresetpasswordtabungan(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    QStackedWidget* pages;
    QWidget* listPage;
    QWidget* detailPage;
    QLineEdit* searchBox;
    QPushButton* searchButton;
    DataGrid* studentGrid;
    QSqlQueryModel* students;
    QLineEdit* noindukBox;
    QLineEdit* nameBox;
    QLineEdit* classBox;
    QPushButton* resetButton;
    QPushButton* backButton;
    QPushButton* exitButton;

    void search();
    // Double-click or Enter on a row: that student on the detail page.
    void openStudent();
    // "Reset Password Tabungan", after confirmation.
    void reset();
    void backToList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Tfmodul& m_modul;
    Session& m_session;
    qint64 m_kodesiswa = 0;
    bool m_started = false;
    PickFlow* m_flow = nullptr;
};
