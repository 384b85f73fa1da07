#pragma once

#include <QDialog>
#include <QSqlQueryModel>

class DataGrid;
class DateBox;
class QPushButton;
class Tfmodul;

// "Rekapitulasi Tabungan": every deposit and withdrawal line of a period, of all classes or of one.
class Tfrekapitulasitabungan : public QDialog {
    Q_OBJECT
public:
    Tfrekapitulasitabungan(Tfmodul& modul, QWidget* parent = nullptr);

    DateBox* fromBox;
    DateBox* toBox;
    DataGrid* lineGrid;
    QSqlQueryModel lines;
    QPushButton* showButton;
    QPushButton* filterButton;
    QPushButton* printButton;
    QPushButton* exitButton;

    // "Tampilkan": the lines of every class in the period.
    void showAll();
    // "Filter": the lines of the class chosen in the class filter, the period kept.
    void filterByClass();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load(const QVariant& classKey, const QString& className = {});

    Tfmodul& m_modul;
    QString m_shownScope; // the period and class of the rows shown, for the print
    bool m_started = false;
};
