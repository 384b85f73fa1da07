#pragma once

#include <QDialog>
#include <QList>
#include <QSqlQueryModel>

#include "common/gridmodel.h"

class ButtonPanel;
class DataGrid;
class QLineEdit;
class QPushButton;
class Tfmodul;

// A book list with one search box: empty, it lists every book; otherwise the books whose accession
// number or title holds the text, whatever the letter case. Enter in the box searches, arrow down goes
// into the list, and the window searches once when it opens.
class BookSearchList : public QDialog {
    Q_OBJECT
public:
    struct Config {
        QString objectName;
        QString caption;
        QString line; // "Digunakan Untuk ..."
        QString searchLabel;
        QString view;
        QList<GridColumn> columns;
    };

    QLineEdit* searchBox;
    QPushButton* searchButton;
    DataGrid* grid;
    QSqlQueryModel books;
    ButtonPanel* buttons;

    void search();

protected:
    BookSearchList(Tfmodul& modul, Config config, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    Tfmodul& modul() { return m_modul; }

private:
    Tfmodul& m_modul;
    Config m_config;
    bool m_shown = false;
};

// "Input Data Buku": the catalogue with "Tambah" and "Edit" (also Enter or a double click on a row),
// each opening the book form. Books are never deleted.
class Tfinputbuku : public BookSearchList {
    Q_OBJECT
public:
    explicit Tfinputbuku(Tfmodul& modul, QWidget* parent = nullptr);

    QPushButton* addButton;
    QPushButton* editButton;
    QPushButton* closeButton;

    void addBook();
    void editBook();
};

// "Daftar Buku": the catalogue with shelf and edition data, and its print "DAFTAR BUKU".
class Tfdaftarbuku : public BookSearchList {
    Q_OBJECT
public:
    explicit Tfdaftarbuku(Tfmodul& modul, QWidget* parent = nullptr);

    QPushButton* printButton;
    QPushButton* closeButton;
};
