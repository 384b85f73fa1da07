#pragma once

#include <QDialog>
#include <QSqlQueryModel>

class DataGrid;
class QPushButton;
class Tfmodul;
struct Session;

// "Rekap Saldo Tabungan": the balance of every student who has savings lines, or of one class.
class Tfrekapsaldotabungan : public QDialog {
    Q_OBJECT
public:
    Tfrekapsaldotabungan(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    DataGrid* balanceGrid;
    QSqlQueryModel balances;
    QPushButton* showButton;
    QPushButton* filterButton;
    QPushButton* printButton;
    QPushButton* exitButton;

    // "Tampilkan": every student with a balance row.
    void showAll();
    // "Filter": the students of the class chosen in the class filter.
    void filterByClass();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load(const QString& condition, const QVariant& value);

    Tfmodul& m_modul;
    Session& m_session;
    bool m_started = false;
};
