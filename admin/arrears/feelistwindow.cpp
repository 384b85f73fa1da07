/*
 * Base dialog for the read-only fee lists. The constructor lays out the heading, the choice rows,
 * an optional grid over the shared query model and a button panel, all from a FeeListConfig.
 * FormShow runs once, on first show. load runs a query into the model and fetches every row, so
 * listRows and the printed reports see the whole result. Subclasses add their own widgets to rows
 * and buttons after this constructor has run.
 */
#include "admin/arrears/feelistwindow.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"

#include <QPushButton>
#include <QVBoxLayout>

FeeListWindow::FeeListWindow(Tfmodul& modul, Session& session, const FeeListConfig& config, QWidget* parent)
    : QDialog(parent), rows(new FormRows(this)), buttons(new ButtonPanel(this)), m_modul(modul), m_session(session) {
    setObjectName(config.objectName);
    setWindowTitle(config.heading);
    list.setObjectName(QStringLiteral("adoview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new HeadingPanel(config.heading, config.line, this));
    layout->addWidget(rows);
    // With no columns, grid stays null, so every later use of grid has to check it first, as load
    // does. In that case a stretch keeps the buttons at the bottom of the window.
    if (!config.columns.isEmpty()) {
        grid = new DataGrid(this);
        grid->setObjectName(QStringLiteral("cxGrid1"));
        grid->setColumns(config.columns);
        grid->setModel(&list);
        auto* gridBox = new QVBoxLayout;
        gridBox->setContentsMargins(6, 0, 6, 6);
        gridBox->addWidget(grid);
        layout->addLayout(gridBox, 1);
    } else {
        layout->addStretch(1);
    }
    layout->addWidget(buttons);
    resize(config.size);
    if (config.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void FeeListWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent fires each time the dialog is shown again, so m_shown limits the look-up loading
    // and the first read in FormShow to the first showing only.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

bool FeeListWindow::connected() {
    if (m_modul.IsConnected())
        return true;
    Dialogs::instance().warning(this, QStringLiteral("Koneksi ke server Terputus!"));
    return false;
}

bool FeeListWindow::load(const QString& sql, const db::Params& params) {
    if (!connected())
        return false;
    const bool ok = guarded(this, [&] { db::RunQuery(list, m_modul.Connection, sql, params); });
    // Rows are fetched in full only when the query succeeds. listRows and listCount read the
    // model's rowCount, which otherwise covers only the rows the QSqlQueryModel has fetched so
    // far.
    if (ok)
        fetchAllRows(&list);
    if (grid && grid->rowCount() > 0 && grid->currentRow() < 0)
        grid->setCurrentRow(0);
    return ok;
}

QList<QSqlRecord> FeeListWindow::listRows() const {
    QList<QSqlRecord> out;
    for (int row = 0; row < list.rowCount(); ++row)
        out.append(list.record(row));
    return out;
}

QPushButton* FeeListWindow::addCloseButton() {
    buttons->addStretch();
    QPushButton* close = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return close;
}

qint64 FeeListWindow::year() const {
    return m_session.kodethnpelajaranlogin;
}
