/*
 * Runs the import window. Opening it refreshes the preview once, after clearing the owner's staged
 * rows when `clearOnOpen` is set. "Excel File" goes through chooseFile to loadFile, which stages
 * the file, asks for a sheet when none was found, and refreshes. "Import" passes the staged rows
 * to importStaged with a progress callback and refreshes afterwards. Every refresh re-reads and
 * re-checks the staging through checkStaged and rebuilds the model, recounting `m_wrongRows`.
 */
#include "common/import/importwindow.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/headingpanel.h"

#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace importing {

namespace {
// The field name of the errors column in the model; refresh fills it with each row's errors
// followed by its notes.
const QString kErrors = QStringLiteral("keterangan");
const QString kFilter = QStringLiteral("Excel File (*.xls *.xlsx *.csv)|*.xls;*.xlsx;*.csv|"
                                       "Excel 97-2003 (*.xls)|*.xls|Excel (*.xlsx)|*.xlsx|CSV (*.csv)|*.csv");
} // namespace

ImportWindow::ImportWindow(db::Database& database, Owner owner, WindowConfig config, QWidget* parent)
    : QDialog(parent), m_database(database), m_owner(std::move(owner)), m_config(std::move(config)) {
    setObjectName(m_config.objectName);
    setWindowTitle(m_config.heading);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(m_config.heading, m_config.line, this));

    m_rows = new QStandardItemModel(this);
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    // What is wrong with a row comes first, where it is seen without scrolling.
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("Keterangan"), kErrors, 260)};
    columns << m_config.columns;
    grid->setColumns(columns);
    grid->setModel(m_rows);
    layout->addWidget(grid, 1);

    progress = new QProgressBar(this);
    progress->setTextVisible(true);
    progress->setFormat(QStringLiteral("%v / %m"));
    progress->hide();
    layout->addWidget(progress);

    buttons = new ButtonPanel(this);
    fileButton = buttons->addButton(QStringLiteral("btnexcel"), QStringLiteral("Excel File"));
    importButton = buttons->addButton(QStringLiteral("btnimport"), QStringLiteral("Import"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    layout->addWidget(buttons);
    connect(fileButton, &QPushButton::clicked, this, &ImportWindow::chooseFile);
    connect(importButton, &QPushButton::clicked, this, &ImportWindow::runImport);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(1200, 600);
}

void ImportWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent runs every time the dialog is shown, so this flag keeps the clearing and the first
    // refresh to the first showing; a later showing would otherwise clear rows the user had
    // staged.
    if (m_opened)
        return;
    m_opened = true;
    guarded(this, [this] {
        if (m_config.clearOnOpen)
            clearStaged(m_database, m_config.import, m_owner);
        refresh();
    });
}

void ImportWindow::chooseFile() {
    const QString path = FileChooser::instance().openFile(this, QStringLiteral("Excel File"), kFilter);
    if (!path.isEmpty())
        loadFile(path);
}

void ImportWindow::loadFile(const QString& path) {
    guarded(this, [this, &path] {
        Loaded loaded = stageFile(m_database, m_config.import, m_owner, path);
        // No rows together with sheet names means no sheet held the list; `loaded.error` then says
        // why and becomes the question's text.
        if (loaded.rows == 0 && !loaded.sheetNames.isEmpty()) {
            // No sheet holds the list where the import expects it: the user knows which sheet it is.
            const int chosen = Dialogs::instance().choose(
                this, QStringLiteral("%1\n\nPilih sheet yang berisi data:").arg(loaded.error), loaded.sheetNames);
            // Cancelling the choice leaves the staging as it was, so there is nothing to refresh.
            if (chosen < 0)
                return;
            // The second reading replaces `loaded`, so the warning below reports only this
            // reading's error.
            loaded = stageFile(m_database, m_config.import, m_owner, path, loaded.sheetNames.at(chosen));
        }
        refresh();
        if (!loaded.error.isEmpty())
            Dialogs::instance().warning(this, loaded.error);
    });
}

void ImportWindow::refresh() {
    const QList<StagedRow> rows = checkStaged(m_database, m_config.import, m_owner);
    // clear() drops the headers too, so they are set again on every refresh.
    m_rows->clear();
    QStringList fields{kErrors};
    for (const GridColumn& column : m_config.columns)
        fields << column.field;
    m_rows->setHorizontalHeaderLabels(fields);
    m_wrongRows = 0;
    for (const StagedRow& row : rows) {
        QList<QStandardItem*> items;
        for (const QString& field : fields) {
            auto* item = new QStandardItem;
            // Errors come before notes. For example, errors {"Nama Kosong"} and one note show as
            // "Nama Kosong; " followed by the note.
            item->setData(field == kErrors ? QVariant((row.errors + row.notes).join(QStringLiteral("; ")))
                                           : row.record.value(field),
                          Qt::DisplayRole);
            items << item;
        }
        // Only errors count; a row with notes alone can still be imported.
        m_wrongRows += row.errors.isEmpty() ? 0 : 1;
        m_rows->appendRow(items);
    }
}

int ImportWindow::wrongRows() const {
    return m_wrongRows;
}

void ImportWindow::runImport() {
    if (grid->rowCount() == 0) {
        Dialogs::instance().warning(this, kNoFile);
        return;
    }
    guarded(this, [this] {
        progress->setValue(0);
        progress->show();
        Outcome outcome;
        try {
            // The total is known only inside importStaged, so the maximum is set on each call;
            // repaint draws the bar while the import is still running.
            outcome = importStaged(m_database, m_config.import, m_owner, [this](int done, int total) {
                progress->setMaximum(total);
                progress->setValue(done);
                progress->repaint();
            });
        } catch (...) {
            progress->hide();
            refresh();
            throw;
        }
        progress->hide();
        refresh();
        // Wrong rows mean importStaged wrote nothing, and the refreshed grid shows why.
        if (outcome.wrongRows > 0)
            Dialogs::instance().warning(this, QStringLiteral("Masih Ada Baris Yang Salah"));
        else
            Dialogs::instance().information(this, doneText(outcome.imported));
    });
}

} // namespace importing
