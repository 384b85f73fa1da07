/*
 * Lists of cash receipts or disbursements built on BookList, with buttons to add and edit, and for
 * receipts to post fee payments. listConfig picks the query, columns, buttons and print function
 * for the kind. The constructor then finds the buttons by the names given there. Edit first asks
 * the database whether the chosen line came from a fee payment and refuses such lines. Add and
 * edit both open the input window through openInput, which after a save reloads the list and
 * selects the saved entry.
 */
#include "admin/accounting/cashlist.h"
#include "admin/accounting/cashinput.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "common/datagrid.h"
#include "common/dialogs.h"

#include <QPushButton>
#include <memory>

namespace {

BookList::Config listConfig(cash::Kind kind) {
    const bool receipts = kind == cash::Kind::Receipt;
    BookList::Config c;
    c.objectName = receipts ? QStringLiteral("fkasmasuk") : QStringLiteral("fkaskeluar");
    // The lists are books (they print "BUKU KAS MASUK" / "BUKU KAS KELUAR"); "Input Kas …" is the entry form.
    c.caption = receipts ? QStringLiteral("Buku Kas Masuk") : QStringLiteral("Buku Kas Keluar");
    c.heading = c.caption;
    c.line = receipts ? QStringLiteral("Digunakan Untuk Memasukan Kas Masuk")
                      : QStringLiteral("Digunakan Untuk Memasukan Kas Keluar");
    // Only the period between :tgl1 and :tgl2, both ends included, ordered by date and then line
    // key.
    c.sql = receipts ? QStringLiteral("select * from qrkasmasuk where tgl_post>=:tgl1 and tgl_post<=:tgl2 "
                                      "order by tgl_post, kodedtransaksi")
                     : QStringLiteral("select * from qrkaskeluar where tgl_post>=:tgl1 and tgl_post<=:tgl2 "
                                      "order by tgl_post, kodedtransaksi");
    const QString amount = receipts ? QStringLiteral("debet") : QStringLiteral("kredit");
    const QString heading = receipts ? QStringLiteral("Debet") : QStringLiteral("Kredit");
    c.columns = {GridColumn::date(QStringLiteral("Tanggal"), QStringLiteral("tgl_post"), 90),
                 GridColumn::text(QStringLiteral("Keterangan"), QStringLiteral("ket3"), 480),
                 GridColumn::money(heading, amount, 140).sum()};
    // Corrections settle bills without cash: shown apart, with their own total, never in the cash total.
    if (receipts)
        c.columns << GridColumn::money(QStringLiteral("Koreksi (Bukan Kas)"), QStringLiteral("koreksi"), 140).sum();
    // These names are how the constructor looks the buttons up, so they must match its button()
    // calls.
    c.buttons = {{QStringLiteral("btntambah"), QStringLiteral("Tambah")},
                 {QStringLiteral("btnedit"), QStringLiteral("Edit")}};
    if (receipts)
        c.buttons.append({QStringLiteral("btnposting"), QStringLiteral("Posting Pembayaran")});
    const QString title = receipts ? QStringLiteral("BUKU KAS MASUK") : QStringLiteral("BUKU KAS KELUAR");
    // The title, heading and receipts flag are captured by value, because the lambda is kept in
    // the config after this function returns.
    c.print = [title, heading, receipts](const report::SchoolHeader& school, const QString& scope,
                                         const QList<cashreports::Line>& lines) {
        return cashreports::cashList(school, title, scope, heading, receipts, lines);
    };
    return c;
}

} // namespace

CashList::CashList(Tfmodul& modul, Session& session, cash::Kind kind, QWidget* parent)
    : BookList(modul, session, listConfig(kind), parent), m_kind(kind) {
    addButton = button(QStringLiteral("btntambah"));
    editButton = button(QStringLiteral("btnedit"));
    // Edit stays off until the model is reset and the grid shows rows.
    editButton->setEnabled(false);
    connect(addButton, &QPushButton::clicked, this, &CashList::addEntry);
    connect(editButton, &QPushButton::clicked, this, &CashList::editEntry);
    connect(grid, &DataGrid::activated, this, &CashList::editEntry);
    // Nothing to edit in an empty list.
    connect(&adoview, &QAbstractItemModel::modelReset, this, [this] { editButton->setEnabled(grid->rowCount() > 0); });
    // Only receipts have the posting button, so postButton stays null for disbursements.
    if (kind == cash::Kind::Receipt) {
        postButton = button(QStringLiteral("btnposting"));
        connect(postButton, &QPushButton::clicked, this, &CashList::postPayments);
    }
}

void CashList::addEntry() {
    isnew = true;
    openInput(0);
}

void CashList::editEntry() {
    // No current row, e.g. an empty list reached through activation, means there is nothing to
    // edit.
    if (grid->currentRow() < 0)
        return;
    isnew = false;
    const qint64 header = grid->value(QStringLiteral("kode")).toLongLong();
    // The fee check goes by the line key, while the input window is opened with the header key.
    const qint64 line = grid->value(QStringLiteral("kodedtransaksi")).toLongLong();
    bool feeLine = false;
    // When the database check fails, guarded has already reported it and no window opens.
    if (!guarded(this, [&] { feeLine = cash::isFeeLine(m_modul.Connection, line); }))
        return;
    if (feeLine) {
        Dialogs::instance().information(this, QStringLiteral("Pembukuan Dari Pembayaran Siswa Tidak Bisa Diedit"));
        return;
    }
    openInput(header);
}

void CashList::openInput(qint64 header) {
    std::unique_ptr<CashInput> input;
    if (m_kind == cash::Kind::Receipt)
        input = std::make_unique<Tfinputkasmasuk>(m_modul, m_session, isnew ? 0 : header, this);
    else
        input = std::make_unique<Tfinputkaskeluar>(m_modul, m_session, isnew ? 0 : header, this);
    // The window uses the list's clock, so a test's day also becomes a new entry's date.
    input->clock = clock;
    if (openModal(*input) != QDialog::Accepted)
        return;
    // The saved key is read before the window is destroyed.
    const qint64 saved = input->savedHeader();
    input.reset();
    if (!reload())
        return;
    // The saved entry is chosen only if it falls inside the list's period; otherwise the current
    // row stays as reload left it.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->value(row, QStringLiteral("kode")).toLongLong() == saved) {
            grid->setCurrentRow(row);
            break;
        }
}

void CashList::postPayments() {
    int posted = 0;
    // Posting uses the list's clock for the post day. On failure guarded reports it and the list
    // is not reloaded.
    if (!guarded(this, [&] { posted = cash::postPayments(m_modul.Connection, clock()); }))
        return;
    Dialogs::instance().information(this, posted > 0 ? QStringLiteral("%1 Baris Pembayaran Telah Diposting").arg(posted)
                                                     : QStringLiteral("Tidak Ada Pembayaran Yang Belum Diposting"));
    // Reloaded even when nothing was posted.
    reload();
}
