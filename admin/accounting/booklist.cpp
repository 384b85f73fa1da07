/*
 * BookList is a read-only list dialog shaped entirely by its Config. A non-empty pagedView makes a
 * JournalPages model the grid's source; otherwise adoview is filled from sql. dated adds the
 * from/to date boxes, which are set to clock() on the first show before the first read. reload
 * runs runList and then records printScope, and Print builds its report from lines() and that
 * recorded scope. Subclasses change what is read or named through the virtual runList, pageFilter
 * and printScope.
 */
#include "admin/accounting/booklist.h"
#include "admin/accounting/cashbook.h"
#include "admin/core/tfmodul.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/format.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "common/report/reportbutton.h"
#include "database/dberror.h"
#include "database/queries.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BookList::BookList(Tfmodul& modul, Session& session, Config config, QWidget* parent)
    : QDialog(parent), grid(new DataGrid(this)), m_modul(modul), m_session(session), m_config(std::move(config)),
      m_filters(new FormRows(this)), m_buttons(new ButtonPanel(this)) {
    setObjectName(m_config.objectName);
    setWindowTitle(m_config.caption);
    adoview.setObjectName(QStringLiteral("adoview"));
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setColumns(m_config.columns);
    if (m_config.pagedView.isEmpty()) {
        grid->setModel(&adoview);
    } else {
        QStringList fields;
        for (const GridColumn& column : m_config.columns)
            fields << column.field;
        // The page model gets the grid columns' fields in column order as the fields it reads.
        pages = new JournalPages(m_config.pagedView, fields, this);
        pages->setObjectName(QStringLiteral("adoview"));
        grid->setModel(pages);
        // Outside the painting that read the page.
        connect(
            pages, &JournalPages::readFailed, this,
            [this](const QString& message, int kind) {
                // Rethrowing the message as a db::Error of the reported kind lets guarded report a
                // page-read failure like any other database failure.
                guarded(this, [&] { throw db::Error(message, db::ErrorKind(kind)); });
            },
            Qt::QueuedConnection);
    }

    if (m_config.dated) {
        showButton =
            new QPushButton(ButtonPanel::iconFor(QStringLiteral("Tampilkan")), QStringLiteral("Tampilkan"), this);
        showButton->setObjectName(QStringLiteral("btntampil"));
        showButton->setAutoDefault(false);
        fromBox = new DateBox(this);
        fromBox->setObjectName(QStringLiteral("tgl1"));
        toBox = new DateBox(this);
        toBox->setObjectName(QStringLiteral("tgl2"));
        m_filters->add(QStringLiteral("Tanggal :"),
                       QList<QWidget*>{fromBox, new QLabel(QStringLiteral("S/D"), this), toBox, showButton});
        // The filter lets Enter in either date box list again.
        for (DateBox* box : {fromBox, toBox})
            box->installEventFilter(this);
    }

    m_filters->setVisible(m_config.dated); // the ledger has no dates
    for (const auto& [name, caption] : m_config.buttons)
        m_buttons->addButton(name, caption);
    // Print is added after the Config's own buttons, so those stand in front of it.
    printButton = m_buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    if (!m_config.dated) // no dates: it stands with the other buttons
        showButton = m_buttons->addButton(QStringLiteral("btntampil"), QStringLiteral("Tampilkan"));
    m_buttons->addStretch();
    exitButton = m_buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(m_config.heading, m_config.line, this));
    auto* top = new QHBoxLayout;
    top->setContentsMargins(6, 6, 6, 0);
    top->addWidget(m_filters);
    top->addStretch(1);
    layout->addLayout(top);
    auto* gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(6, 0, 6, 0);
    gridBox->addWidget(grid);
    layout->addLayout(gridBox, 1);
    layout->addWidget(m_buttons);
    resize(m_config.size);

    // The print job's condition is true only while the grid has rows. Its builder uses
    // m_shownScope, the scope recorded at the last reload, together with the school identity read
    // at print time.
    auto* print = new report::ReportButton(
        printButton,
        report::PrintJob{
            {},
            [this] { return grid->rowCount() > 0; },
            QString(),
            false,
            [this] { return m_config.print(reports::schoolIdentity(m_modul.Connection), m_shownScope, lines()); }});
    Q_UNUSED(print);
    // showButton exists in both modes, as a date-row button or a panel button, so one connection
    // covers both.
    connect(showButton, &QPushButton::clicked, this, &BookList::reload);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
}

QPushButton* BookList::button(const QString& objectName) const {
    return m_buttons->button(objectName);
}

void BookList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show sets the dates and reads; later shows keep the rows and dates as they
    // were.
    if (m_opened)
        return;
    m_opened = true;
    if (m_config.dated) {
        fromBox->setValue(clock());
        toBox->setValue(clock());
    }
    reload();
}

bool BookList::eventFilter(QObject* watched, QEvent* event) {
    // Returning true after the reload stops Return or Enter from reaching the date box or the
    // dialog's default button.
    if (event->type() == QEvent::KeyPress && (watched == fromBox || watched == toBox)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            reload();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// m_shownScope is updated only after runList succeeds; if runList throws, the previous scope stays
// with the previous rows.
bool BookList::reload() {
    return guarded(this, [this] {
        runList();
        m_shownScope = printScope();
    });
}

void BookList::runList() {
    // The paged model is used when one exists, then the dated statement with both boxes' dates,
    // then the plain sql.
    if (pages)
        pages->open(m_modul.Connection, pageFilter());
    else if (m_config.dated)
        db::RunQueryDates(adoview, m_modul.Connection, m_config.sql, fromBox->value(), toBox->value());
    else
        db::RunQuery(adoview, m_modul.Connection, m_config.sql);
}

// Both bounds are inclusive on tgl_post: from 1 to 31 March keeps lines posted on either day.
JournalPages::Filter BookList::pageFilter() const {
    return {QStringLiteral("tgl_post>=:tgl1 and tgl_post<=:tgl2"),
            {{QStringLiteral("tgl1"), fromBox->value()}, {QStringLiteral("tgl2"), toBox->value()}}};
}

// Lists without dates have an empty scope.
QString BookList::printScope() const {
    return m_config.dated ? fmt::period(fromBox->value(), toBox->value()) : QString();
}

// A grid with no tgl_post column is taken as the ledger, whose line text comes from root3 instead
// of ket3. Each of debet, kredit and koreksi is converted with cash::rupiah. A paged book reads
// every row again through readAll; otherwise the grid's rows are read one by one.
QList<cashreports::Line> BookList::lines() const {
    QList<cashreports::Line> out;
    const bool ledger = grid->columnOf(QStringLiteral("tgl_post")) < 0;
    const auto add = [&](const auto& value) {
        cashreports::Line line;
        line.date = value(QStringLiteral("tgl_post")).toDate();
        line.text = value(ledger ? QStringLiteral("root3") : QStringLiteral("ket3")).toString();
        line.debet = cash::rupiah(value(QStringLiteral("debet")));
        line.kredit = cash::rupiah(value(QStringLiteral("kredit")));
        line.correction = cash::rupiah(value(QStringLiteral("koreksi")));
        out << line;
    };
    if (pages) {
        for (const QSqlRecord& record : pages->readAll())
            add([&](const QString& field) { return record.value(field); });
        return out;
    }
    for (int row = 0; row < grid->rowCount(); ++row)
        add([&](const QString& field) { return grid->value(row, field); });
    return out;
}
