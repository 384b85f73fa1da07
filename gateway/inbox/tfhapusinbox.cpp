/*
 * A dialog for the received messages in public.tsmsmasuk: it lists those between two dates, prints
 * that list and deletes the same range. reload() runs the query into the messages model and
 * remembers the largest kode listed; remove() deletes by the two dates and that kode, then
 * reloads. The print button builds its report from the model's rows as they are shown. Changing
 * either date reloads at once, so what is listed is what a delete acts on.
 */
#include "gateway/inbox/tfhapusinbox.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "common/report/reportbutton.h"
#include "common/report/schoolheader.h"
#include "database/queries.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace lorvani {

// Builds the report from rows already fetched, in the order given; each row supplies date, number
// and text, and the No column takes no value of its own.
report::Report laporanInbox(const report::SchoolHeader& school, const QList<QSqlRecord>& messages) {
    using namespace report;
    Report r(PageSetup::a4());
    r.title = QStringLiteral("LAPORAN INBOX");
    r.setPageNumbers();
    Section& s = r.section();
    s.addBand(schoolHeaderBand(school));
    s.addText(r.title, Style::title());
    s.addSpace(3);
    Table& t = s.addTable({Column::rowNumber(QStringLiteral("No"), 10), Column::date(QStringLiteral("Tanggal"), 22),
                           Column::text(QStringLiteral("No. HP"), 34), Column::text(QStringLiteral("Pesan"))});
    t.style = Style(8);
    t.headingStyle = Style(8, true, Qt::AlignHCenter);
    for (const QSqlRecord& m : messages)
        t.addRow({m.value(QStringLiteral("tgl")), m.value(QStringLiteral("nohp")).toString(),
                  m.value(QStringLiteral("isipesan")).toString()});
    return r;
}

Tfhapusinbox::Tfhapusinbox(db::Database& database, QWidget* parent)
    : QDialog(parent), fromBox(new DateBox(QDate::currentDate(), this)), toBox(new DateBox(QDate::currentDate(), this)),
      grid(new DataGrid(this)), m_db(database) {
    setObjectName(QStringLiteral("fhapusinbox"));
    setWindowTitle(QStringLiteral("Hapus Inbox"));
    fromBox->setObjectName(QStringLiteral("tgl1"));
    toBox->setObjectName(QStringLiteral("tgl2"));
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setColumns({GridColumn::date(QStringLiteral("Tanggal"), QStringLiteral("tgl"), 80),
                      GridColumn::text(QStringLiteral("No. HP"), QStringLiteral("nohp"), 130),
                      GridColumn::text(QStringLiteral("Pesan"), QStringLiteral("isipesan"), 380)});
    grid->setModel(&messages);
    messages.setObjectName(QStringLiteral("adosmsmasuk"));

    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("Tanggal :"), {fromBox, new QLabel(QStringLiteral("S/D"), this), toBox});
    auto* buttons = new ButtonPanel(this);
    showButton = buttons->addButton(QStringLiteral("btntampilkan"), QStringLiteral("Tampilkan"));
    deleteButton = buttons->addButton(QStringLiteral("btnhapus"), QStringLiteral("Hapus"));
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new HeadingPanel(QStringLiteral("Hapus Inbox"), QStringLiteral("Digunakan Untuk Menghapus Inbox"), this));
    layout->addWidget(rows);
    layout->addWidget(grid, 1);
    layout->addWidget(buttons);
    resize(760, 540);

    // The list always shows the range a deletion would take.
    connect(fromBox, &QDateEdit::dateChanged, this, &Tfhapusinbox::reload);
    connect(toBox, &QDateEdit::dateChanged, this, &Tfhapusinbox::reload);
    connect(showButton, &QPushButton::clicked, this, &Tfhapusinbox::reload);
    connect(deleteButton, &QPushButton::clicked, this, &Tfhapusinbox::remove);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    new report::ReportButton(
        printButton, report::PrintJob{{},
                                      [this] { return messages.rowCount() > 0; },
                                      QString(),
                                      false,
                                      [this] {
                                          // The report shows exactly the rows in the grid, not a
                                          // fresh query, so it matches what a delete would remove.
                                          QList<QSqlRecord> listed;
                                          for (int r = 0; r < messages.rowCount(); ++r)
                                              listed.append(messages.record(r));
                                          // The school header comes from the identity row with
                                          // kode 1; when no such row exists, QList::value(0) gives
                                          // an empty record.
                                          const QSqlRecord identity =
                                              db::queryRows(m_db, QStringLiteral("select * from public.tidentitas "
                                                                                 "where kode=1"))
                                                  .value(0);
                                          return laporanInbox(report::schoolHeaderFrom(identity), listed);
                                      }});
    // Both dates start at today, so the dialog opens listing today's messages.
    reload();
}

void Tfhapusinbox::reload() {
    guarded(this, [this] {
        // Both date bounds are inclusive, and ordering by tgl then kode gives the order of the
        // grid and of the report.
        db::RunQueryDates(messages, m_db,
                          QStringLiteral("select * from public.tsmsmasuk where tgl>=:tgl1 and tgl<=:tgl2 "
                                         "order by tgl, kode"),
                          fromBox->value(), toBox->value());
        // The largest kode in the list bounds the next delete: listed kodes 5, 9 and 12 give 12,
        // and a row stored afterwards with kode 13 stays. An empty list leaves 0.
        m_lastListed = 0;
        for (int r = 0; r < messages.rowCount(); ++r)
            m_lastListed = std::max(m_lastListed, messages.record(r).value(QStringLiteral("kode")).toLongLong());
    });
}

int Tfhapusinbox::remove() {
    // Nothing listed means nothing to delete, so it returns 0 without asking.
    if (messages.rowCount() == 0) {
        Dialogs::instance().information(this, QStringLiteral("Tidak ada SMS masuk pada tanggal tersebut."));
        return 0;
    }
    if (!Dialogs::instance().confirm(this, QStringLiteral("Anda Ingin Menghapus Data?")))
        return -1;
    // Stays -1 when guarded reports failure, so a failed delete returns -1 just like a refusal.
    int deleted = -1;
    const bool done = guarded(this, [&] {
        // One statement: the range goes as a whole or not at all.
        deleted = db::exec(m_db,
                           QStringLiteral("delete from public.tsmsmasuk where tgl>=:tgl1 and tgl<=:tgl2 "
                                          "and kode<=:last"),
                           {{QStringLiteral("tgl1"), fromBox->value()},
                            {QStringLiteral("tgl2"), toBox->value()},
                            {QStringLiteral("last"), m_lastListed}})
                      .numRowsAffected();
    });
    if (done)
        Dialogs::instance().information(this, QStringLiteral("%1 SMS masuk sudah dihapus.").arg(deleted));
    // Reloaded whether or not the delete worked, so the grid and m_lastListed follow the table
    // again.
    reload();
    return done ? deleted : -1;
}

} // namespace lorvani
