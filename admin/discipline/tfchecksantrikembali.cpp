/*
 * Records students' returns from a permit family. The upper grid holds the family's exits not yet
 * returned, optionally filtered by name, and the lower grid lists returned exits newest first.
 * Check marks the selected exit as returned through permits::checkReturn at the database's current
 * time, then reloads both grids. The two subclasses only choose the family, which decides the
 * views, the columns and the window name. Data loads on first show, not at construction.
 */
#include "admin/discipline/tfchecksantrikembali.h"
#include "admin/core/tfmodul.h"
#include "admin/discipline/disciplinerules.h"
#include "admin/discipline/windowparts.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "database/searchpattern.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ReturnCheck::ReturnCheck(Tfmodul& modul, const permits::Family& family, QWidget* parent)
    : QDialog(parent), nameBox(new QLineEdit(this)), searchButton(new QPushButton(this)), outGrid(new DataGrid(this)),
      returnGrid(new DataGrid(this)), m_modul(modul), m_family(family) {
    nameBox->setObjectName(QStringLiteral("cxTextEdit1"));
    searchButton->setObjectName(QStringLiteral("RzBitBtn2"));
    searchButton->setIcon(ButtonPanel::iconFor(QStringLiteral("Cari")));
    // Keeps the focused button from becoming the dialog's default, so Enter in the name box runs
    // the search only through returnPressed.
    searchButton->setAutoDefault(false);
    out.setObjectName(QStringLiteral("adoview"));
    returned.setObjectName(QStringLiteral("adoview2"));
    outGrid->setObjectName(QStringLiteral("cxGrid1"));
    returnGrid->setObjectName(QStringLiteral("cxGrid2"));
    outGrid->setColumns(discipline::exitColumns(family));
    outGrid->setModel(&out);
    outGrid->enterFrom(nameBox);
    returnGrid->setColumns(discipline::returnColumns());
    returnGrid->setModel(&returned);

    auto* searchRow = new FormRows(this);
    searchRow->add(QStringLiteral("Nama :"), QList<QWidget*>{nameBox, searchButton});
    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    checkButton = buttons->addButton(QStringLiteral("btncheck"), QStringLiteral("Check"));
    exitButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    // The window name follows the family, and the family's kind text fills the subtitle.
    QVBoxLayout* body = discipline::frameWindow(
        this,
        family.homeLeave ? QStringLiteral("fchecksantrikembalipulang") : QStringLiteral("fchecksantrikembalikeluar"),
        QStringLiteral("Check Santri Kembali"), QStringLiteral("Check Santri Kembali"),
        QStringLiteral("Digunakan Untuk Mengecek Santri Kembali Izin %1").arg(family.kind));
    body->addWidget(searchRow);
    body->addWidget(outGrid, 1);
    body->addWidget(new QLabel(QStringLiteral("Santri yang sudah kembali :"), this));
    body->addWidget(returnGrid, 1);
    layout()->addWidget(buttons);
    resize(980, 680);

    // The Enter key and the button run the same guarded search.
    connect(nameBox, &QLineEdit::returnPressed, this, [this] { guarded(this, [this] { search(); }); });
    connect(searchButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { search(); }); });
    connect(checkButton, &QPushButton::clicked, this, &ReturnCheck::check);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
}

void ReturnCheck::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show loads; later shows keep the current filter and rows.
    if (!m_started) {
        m_started = true;
        guarded(this, [this] { reload(); });
        nameBox->setFocus();
    }
}

void ReturnCheck::search() {
    // Both branches share this base query, so the name only adds a condition; rows are ordered by
    // tgl_sampai, then kode.
    const QString sql = discipline::exitSelect(m_family, m_family.exitView) + QStringLiteral(" where not iskembali");
    if (nameBox->text().trimmed().isEmpty())
        db::RunQuery(out, m_modul.Connection, sql + QStringLiteral(" order by tgl_sampai, kode"));
    else
        db::RunQuery(out, m_modul.Connection,
                     sql + QStringLiteral(" and upper(nama) like :l order by tgl_sampai, kode"),
                     {{QStringLiteral("l"), db::searchPattern(nameBox->text())}});
}

void ReturnCheck::reload() {
    // Clearing the filter first means a reload shows every exit still out, not just the last
    // search.
    nameBox->clear();
    search();
    db::RunQuery(returned, m_modul.Connection,
                 discipline::exitSelect(m_family, m_family.returnedView) +
                     QStringLiteral(" order by tgl_kembali desc, kode desc"));
}

void ReturnCheck::check() {
    const int row = outGrid->currentRow();
    // With no selected row there is nothing to check.
    if (row < 0)
        return;
    const qint64 exit = outGrid->value(row, QStringLiteral("kode")).toLongLong();
    guarded(this, [&] {
        // A false result is reported as the student having already returned, and the grids are
        // reloaded either way so they match the database.
        if (!permits::checkReturn(m_modul.Connection, m_family, exit, discipline::now(m_modul.Connection)))
            Dialogs::instance().warning(this, QStringLiteral("Santri Sudah Kembali"));
        reload();
    });
    // Focus returns to the name box, ready for the next student.
    nameBox->setFocus();
}

Tfchecksantrikembalikeluar::Tfchecksantrikembalikeluar(Tfmodul& modul, QWidget* parent)
    : ReturnCheck(modul, permits::Family::leaveOut(), parent) {}

Tfchecksantrikembalipulang::Tfchecksantrikembalipulang(Tfmodul& modul, QWidget* parent)
    : ReturnCheck(modul, permits::Family::homeLeaveFamily(), parent) {}
