#pragma once

#include <QDialog>
#include <QList>
#include <QSqlRecord>

class DateBox;
class LookupBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class Tfmodul;

// "Cetak Absensi Harian": the day's attendance of one class.
class Tfcetakabsensihariansiswa : public QDialog {
    Q_OBJECT
public:
    explicit Tfcetakabsensihariansiswa(Tfmodul& modul, QWidget* parent = nullptr);

    DateBox* dateBox = nullptr;
    LookupBox* classBox = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* closeButton = nullptr;

    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Tfmodul& m_modul;
    QList<QSqlRecord> m_rows;
};

// "Cetak Absensi Rekap Siswa": one class's month recap. The year stands beside the month, so last
// December can still be printed in January.
class Tfcetakabsensirekapsiswa : public QDialog {
    Q_OBJECT
public:
    explicit Tfcetakabsensirekapsiswa(Tfmodul& modul, QWidget* parent = nullptr);

    LookupBox* classBox = nullptr;
    QComboBox* monthBox = nullptr;
    QSpinBox* yearBox = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* closeButton = nullptr;

    void print();
    // The month and year of the recap chosen ("Desember-2026").
    QString periode() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Tfmodul& m_modul;
    QList<QSqlRecord> m_rows;
};
