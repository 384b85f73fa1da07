#pragma once

#include "common/gridmodel.h"
#include "common/import/importpattern.h"

#include <QDialog>

class ButtonPanel;
class DataGrid;
class QProgressBar;
class QPushButton;
class QStandardItemModel;

namespace importing {

// What one import window shows: its names and texts, the preview's columns (the column "Keterangan"
// with each row's errors is added at the end) and the import it runs.
struct WindowConfig {
    QString objectName;
    QString heading;
    QString line;
    QList<GridColumn> columns;
    Config import;
    // Emptied when the window opens (students), or kept until imported (teachers).
    bool clearOnOpen = false;
};

// The import window: "Excel File" stages a sheet (.xls, .xlsx or .csv) and shows every staged row with
// its errors; "Import" writes them all once none is wrong; "Keluar" leaves the staged rows.
class ImportWindow : public QDialog {
    Q_OBJECT
public:
    ImportWindow(db::Database& database, Owner owner, WindowConfig config, QWidget* parent = nullptr);

    // "Import" with no rows staged.
    inline static const QString kNoFile = QStringLiteral("Belum Ada Data. Pilih File Excel Dahulu");
    // The end of an import, with how many rows it wrote.
    static QString doneText(int imported) { return QStringLiteral("Proses Selesai: %1 baris diimpor").arg(imported); }

    DataGrid* grid;
    QProgressBar* progress;
    ButtonPanel* buttons;
    QPushButton* fileButton;
    QPushButton* importButton;
    QPushButton* closeButton;

    // Asks for a file and appends its rows to the staged ones.
    void chooseFile();
    // Stages the rows of a file (what "Excel File" does once a file is chosen).
    void loadFile(const QString& path);
    void runImport();
    // Reads the staged rows again and checks them.
    void refresh();
    int wrongRows() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Database& m_database;
    Owner m_owner;
    WindowConfig m_config;
    QStandardItemModel* m_rows;
    int m_wrongRows = 0;
    bool m_opened = false;
};

} // namespace importing
