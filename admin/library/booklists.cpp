/*
 * BookSearchList is one dialog shaped entirely by its Config: window name, caption, heading line,
 * search label, the view it reads and the grid columns. The search box, search button, grid bound
 * to the books model and an empty button panel are laid out top to bottom, and search() fills the
 * model from the configured view. Tfinputbuku adds buttons that open the book form for a new or
 * the focused book and reload the list after a save. Tfdaftarbuku reads a wider view and adds a
 * print button whose report is built from exactly the rows the model holds at that moment.
 */
#include "admin/library/booklists.h"
#include "admin/core/tfmodul.h"
#include "admin/library/libraryreports.h"
#include "admin/library/tfinputbuku2.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/report/reportbutton.h"
#include "database/queries.h"
#include "database/searchpattern.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

BookSearchList::BookSearchList(Tfmodul& modul, Config config, QWidget* parent)
    : QDialog(parent), searchBox(new QLineEdit(this)), searchButton(new QPushButton(this)), grid(new DataGrid(this)),
      buttons(new ButtonPanel(this)), m_modul(modul), m_config(std::move(config)) {
    setObjectName(m_config.objectName);
    setWindowTitle(m_config.caption);
    searchBox->setObjectName(QStringLiteral("edtcari"));
    searchBox->setMaxLength(100);
    searchButton->setObjectName(QStringLiteral("btncari"));
    searchButton->setIcon(ButtonPanel::iconFor(QStringLiteral("Cari")));
    // Not auto-default, so the dialog does not treat it as its default button; Enter in the box
    // already searches through returnPressed.
    searchButton->setAutoDefault(false);
    books.setObjectName(QStringLiteral("adobuku"));
    grid->setObjectName(QStringLiteral("cxGrid1"));
    // Columns are set before the model is attached, so the grid shows only the configured fields
    // of the view's rows.
    grid->setColumns(m_config.columns);
    grid->setModel(&books);
    grid->enterFrom(searchBox);

    auto* rows = new FormRows(this);
    rows->add(m_config.searchLabel, QList<QWidget*>{searchBox, searchButton});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(m_config.caption, m_config.line, this));
    // The search row is pushed left by the stretch; the grid's layout takes stretch 1 so it, not
    // the search row or buttons, grows with the window.
    auto* top = new QHBoxLayout;
    top->setContentsMargins(6, 6, 6, 0);
    top->addWidget(rows);
    top->addStretch(1);
    layout->addLayout(top);
    auto* gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(6, 0, 6, 0);
    gridBox->addWidget(grid);
    layout->addLayout(gridBox, 1);
    layout->addWidget(buttons);
    // Default size for the four-column catalogue; Tfdaftarbuku enlarges it for its ten columns.
    resize(900, 600);

    connect(searchBox, &QLineEdit::returnPressed, this, &BookSearchList::search);
    connect(searchButton, &QPushButton::clicked, this, &BookSearchList::search);
}

// m_shown keeps the first search and the focus from repeating when the dialog is shown again, so a
// later show keeps the list and the typed text as they were.
void BookSearchList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    search();
    searchBox->setFocus();
}

void BookSearchList::search() {
    // Trimmed, so text of spaces alone counts as empty and lists every book.
    const QString typed = searchBox->text().trimmed();
    // Every query leaves out the row whose kode is 0 and sorts by kode.
    const QString from = QStringLiteral("select * from ") + m_config.view + QStringLiteral(" where kode<>0");
    guarded(this, [&] {
        // With text, the one :q parameter, db::searchPattern of the typed text, is matched against
        // both upper-cased noinduk and upper-cased judul.
        if (typed.isEmpty())
            db::RunQuery(books, m_modul.Connection, from + QStringLiteral(" order by kode"));
        else
            db::RunQuery(books, m_modul.Connection,
                         from + QStringLiteral(" and (upper(noinduk) like :q or upper(judul) like :q) order by kode"),
                         {{QStringLiteral("q"), db::searchPattern(typed)}});
    });
}

namespace {

const QString kLine = QStringLiteral("Digunakan Untuk Mengisi Data Buku");

} // namespace

// The catalogue for entry: view qrdatabuku with accession number, title, author and publisher.
Tfinputbuku::Tfinputbuku(Tfmodul& modul, QWidget* parent)
    : BookSearchList(modul,
                     {QStringLiteral("finputbuku"),
                      QStringLiteral("Input Data Buku"),
                      kLine,
                      QStringLiteral("No. Induk/ Judul Buku :"),
                      QStringLiteral("qrdatabuku"),
                      {GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 110),
                       GridColumn::text(QStringLiteral("Judul Buku"), QStringLiteral("judul"), 320),
                       GridColumn::text(QStringLiteral("Pengarang"), QStringLiteral("pengarang"), 170),
                       GridColumn::text(QStringLiteral("Penerbit"), QStringLiteral("penerbit"), 170)}},
                     parent) {
    // Tambah and Edit sit left; the stretch pushes Keluar to the right end of the panel.
    addButton = buttons->addButton(QStringLiteral("btntambah"), QStringLiteral("Tambah"));
    editButton = buttons->addButton(QStringLiteral("btnedit"), QStringLiteral("Edit"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    connect(addButton, &QPushButton::clicked, this, &Tfinputbuku::addBook);
    connect(editButton, &QPushButton::clicked, this, &Tfinputbuku::editBook);
    // Activating a row in the grid runs the same edit as the Edit button.
    connect(grid, &DataGrid::activated, this, &Tfinputbuku::editBook);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Key 0 asks the book form for a new book; the list is searched again only when the form was
// accepted, so the new book shows up.
void Tfinputbuku::addBook() {
    Tfinputbuku2 form(modul(), 0, this);
    if (openModal(form) == QDialog::Accepted)
        search();
}

void Tfinputbuku::editBook() {
    // A missing or null kode reads as 0, so with no focused row the method returns without opening
    // the form.
    const qint64 key = grid->value(QStringLiteral("kode")).toLongLong();
    if (key <= 0)
        return;
    Tfinputbuku2 form(modul(), key, this);
    if (openModal(form) != QDialog::Accepted)
        return;
    // The row is taken before search() reloads the model and restored after, clamped to the last
    // row: focused on row 7 with 5 rows after the reload, the cursor lands on row 4.
    const int row = grid->currentRow();
    search();
    grid->setCurrentRow(qMin(row, grid->rowCount() - 1));
}

// The printable catalogue reads qrdaftarbuku with ten columns; though the label names only the
// title, search() still matches accession numbers too.
Tfdaftarbuku::Tfdaftarbuku(Tfmodul& modul, QWidget* parent)
    : BookSearchList(modul,
                     {QStringLiteral("fdaftarbuku"),
                      QStringLiteral("Daftar Buku"),
                      QStringLiteral("Digunakan Untuk Melihat Dan Mencetak Daftar Buku"),
                      QStringLiteral("Judul Buku :"),
                      QStringLiteral("qrdaftarbuku"),
                      {GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 90),
                       GridColumn::text(QStringLiteral("Judul"), QStringLiteral("judul"), 240),
                       GridColumn::text(QStringLiteral("Pengarang"), QStringLiteral("pengarang"), 130),
                       GridColumn::text(QStringLiteral("Penerbit"), QStringLiteral("penerbit"), 130),
                       GridColumn::text(QStringLiteral("ISBN"), QStringLiteral("isbn"), 110),
                       GridColumn::text(QStringLiteral("Edisi"), QStringLiteral("edisi"), 50),
                       GridColumn::text(QStringLiteral("Kota Terbit"), QStringLiteral("kota_terbit"), 90),
                       GridColumn::text(QStringLiteral("Thn Terbit"), QStringLiteral("thn_terbit"), 70),
                       GridColumn::text(QStringLiteral("Tbl Buku"), QStringLiteral("tbl_buku"), 60),
                       GridColumn::text(QStringLiteral("Jml Hal"), QStringLiteral("jml_hal"), 60)}},
                     parent) {
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    resize(1100, 620);
    // The print is of the listed books, as the list shows them.
    new report::ReportButton(printButton, report::PrintJob{{},
                                                           [this] { return books.rowCount() > 0; },
                                                           QString(),
                                                           false,
                                                           [this] {
                                                               // Copies each model record in row order, so the
                                                               // print follows the grid's current search and sort
                                                               // by kode.
                                                               QList<QSqlRecord> rows;
                                                               for (int r = 0; r < books.rowCount(); ++r)
                                                                   rows.append(books.record(r));
                                                               // The school identity is read from the connection
                                                               // each time the report is built, not when the window
                                                               // opens.
                                                               return reports::daftarBuku(
                                                                   reports::schoolIdentity(this->modul().Connection),
                                                                   rows);
                                                           }});
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}
