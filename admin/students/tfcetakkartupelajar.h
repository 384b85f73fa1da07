/*
 * Declares the card-printing dialog; its widgets and actions are public members.
 */
#pragma once

#include <QDialog>
#include <QSqlQueryModel>

class DataGrid;
class LookupBox;
class QCheckBox;
class QLineEdit;
class QPushButton;
class Tfmodul;

// "Cetak Kartu Pelajar": students are ticked for printing (tsiswa.iskartu), then their student cards or
// guardian cards are printed.
class Tfcetakkartupelajar : public QDialog {
    Q_OBJECT
public:
    explicit Tfcetakkartupelajar(Tfmodul& modul, QWidget* parent = nullptr);

    // Warning shown when no row on screen is ticked.
    inline static const QString kNoneTicked = QStringLiteral("Belum Ada Siswa Yang Dipilih");

    QLineEdit* searchBox;
    QPushButton* searchButton;
    LookupBox* classBox;
    QCheckBox* allBox;
    DataGrid* grid;
    QPushButton* studentCardButton;
    QPushButton* guardianCardButton;
    QPushButton* resetButton;
    QPushButton* closeButton;

    void search();
    void tickAll(bool ticked);
    void reset();
    void printCards(bool guardian);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Tfmodul& m_modul;
    // m_students backs the grid, and m_classes backs classBox.
    QSqlQueryModel m_students, m_classes;
    // Set by the first showEvent so the initial loading happens only once.
    bool m_opened = false;
};
