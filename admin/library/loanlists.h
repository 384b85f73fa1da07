#pragma once

#include <QDialog>
#include <QSqlQueryModel>

class ButtonPanel;
class DataGrid;
class DateBox;
class QPushButton;
class Tfmodul;

// The two loan lists, one window configured twice: "Tunggakan Peminjaman Buku" (books still out whose
// due date lies before the chosen day) and "Laporan Peminjaman Buku" (every loan made between two
// dates, returned or not). Both open on today, list at once, reload on "Tampilkan" and print the
// list as shown on landscape paper.
class LoanList : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Overdue, Report };

    DateBox* fromBox;
    DateBox* toBox; // the report only
    QPushButton* showButton;
    DataGrid* grid;
    QSqlQueryModel loans; // qrlaporanpeminjaman
    QPushButton* printButton;
    QPushButton* closeButton;

    // "Tampilkan".
    void reload();
    // The list's query: the overdue list binds :tgl1, the report :tgl1 and :tgl2.
    static QString listSql(Kind kind);

protected:
    LoanList(Tfmodul& modul, Kind kind, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    Tfmodul& m_modul;
    Kind m_kind;
    bool m_shown = false;
    QString m_shownScope; // the dates of the rows shown, for the print
};

class Tftunggakanbuku : public LoanList {
    Q_OBJECT
public:
    explicit Tftunggakanbuku(Tfmodul& modul, QWidget* parent = nullptr);
};

class Tflaporanpeminjamanbuku : public LoanList {
    Q_OBJECT
public:
    explicit Tflaporanpeminjamanbuku(Tfmodul& modul, QWidget* parent = nullptr);
};
