#pragma once

#include "admin/fees/feecatalogue.h"

#include <QDialog>
#include <QSqlQueryModel>

class DataGrid;
class MoneyBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace db {
class Database;
}

// "Setting Pembayaran Per Siswa": page one finds a student (every year's enrolments), page two shows the
// fee lines of the chosen enrolment, where an amount for this student alone replaces the tariff.
class Tfspembayaranpersiswa : public QDialog {
    Q_OBJECT
public:
    explicit Tfspembayaranpersiswa(db::Database& database, QWidget* parent = nullptr);

    QStackedWidget* pages;
    // Page one.
    QLineEdit* searchBox;
    QPushButton* searchButton;
    DataGrid* studentGrid;
    QSqlQueryModel students;
    QPushButton* editStudentButton;
    QPushButton* closeButton;
    // Page two.
    QLineEdit* noindukBox;
    QLineEdit* nameBox;
    QLineEdit* classBox;
    DataGrid* lineGrid;
    QSqlQueryModel feeLines;
    QPushButton* editLineButton;
    QPushButton* removeButton;
    QPushButton* backButton;

    void search();
    // Page two for the student of the list's current row.
    void editStudent();
    // The amount dialog for the current fee line.
    void editLine();
    // Removes the current line's own amount; the line follows the tariff again.
    void removeLine();
    void backToList();
    void refreshLines();

    bool onLinesPage() const;
    // The current fee line of page two.
    fees::FeeLine currentLine() const;

    // Esc on page two goes back to the list.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool connected();

    db::Database& m_db;
    qint64 m_period = -1;
    qint64 m_periodYear = 0;
    bool m_shown = false;
};

// "Setting Besar Pembayaran Per Siswa": the amount one student pays for one fee line.
class Tfsbesarpembayaranpersiswa1 : public QDialog {
    Q_OBJECT
public:
    Tfsbesarpembayaranpersiswa1(db::Database& database, const fees::FeeLine& line, const QString& studentName,
                                const QString& itemName, QWidget* parent = nullptr);

    QLineEdit* nameBox;
    QLineEdit* itemBox;
    MoneyBox* amountBox;
    QPushButton* saveButton;
    QPushButton* cancelButton;

    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Database& m_db;
    fees::FeeLine m_line;
};
