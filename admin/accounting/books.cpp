/*
 * Builds the three account book windows (cash book, journal and ledger) as BookList
 * configurations. Each configuration sets the caption, the paged view or fixed query, the grid
 * columns and a print function. The journal configuration is a copy of the cash book's with only
 * the differences changed. The journal window also adds an account box. Its runList turns the
 * chosen name into account keys and the all-accounts flag before handing on to BookList::runList,
 * and pageFilter turns that state into extra where-text and bound parameters.
 */
#include "admin/accounting/books.h"
#include "admin/core/tfmodul.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "database/queries.h"

#include <QSqlRecord>

namespace {

// Root accounts ordered by key, read into the module's shared adolevel model, which the journal's
// account box lists.
const QString kAccounts = QStringLiteral("select * from qrrootakuntansi order by kode");

// The cash book and the journal use the same debet and kredit money columns, each summed in the
// grid footer.
GridColumn debetColumn() {
    return GridColumn::money(QStringLiteral("Debet"), QStringLiteral("debet"), 130).sum();
}

GridColumn kreditColumn() {
    return GridColumn::money(QStringLiteral("Kredit"), QStringLiteral("kredit"), 130).sum();
}

BookList::Config cashBookConfig() {
    BookList::Config c;
    c.objectName = QStringLiteral("fbukukas");
    c.caption = QStringLiteral("Buku Kas");
    c.heading = QStringLiteral("Buku Kas");
    c.line = QStringLiteral("Digunakan Untuk Melihat Buku Kas");
    c.pagedView = QStringLiteral("qrbukukas");
    c.columns = {GridColumn::date(QStringLiteral("Tanggal"), QStringLiteral("tgl_post"), 90),
                 GridColumn::text(QStringLiteral("Keterangan"), QStringLiteral("ket3"), 420), debetColumn(),
                 kreditColumn()};
    // The print function gets the lines as the grid holds them and the scope text from printScope.
    c.print = [](const report::SchoolHeader& school, const QString& scope, const QList<cashreports::Line>& lines) {
        return cashreports::cashBook(school, QStringLiteral("BUKU KAS"), scope, lines);
    };
    return c;
}

BookList::Config journalConfig() {
    // Starts from the cash book's settings, so the columns and the print shape are copied and only
    // what differs is set below.
    BookList::Config c = cashBookConfig();
    c.objectName = QStringLiteral("fbukujurnal");
    c.caption = QStringLiteral("Buku Jurnal");
    c.heading = QStringLiteral("Buku Jurnal");
    c.line = QStringLiteral("Digunakan Untuk Melihat Buku Jurnal Umum");
    c.pagedView = QStringLiteral("qrbukujurnal");
    // After the prepend the columns are Root, Tanggal, Keterangan, Debet, Kredit, so index 2 below
    // is Keterangan.
    c.columns.prepend(GridColumn::text(QStringLiteral("Root"), QStringLiteral("root3"), 200));
    c.columns[2].width = 360; // Keterangan: room for the account
    // The journal prints as what it is, not as the cash book it is laid out like.
    c.print = [](const report::SchoolHeader& school, const QString& scope, const QList<cashreports::Line>& lines) {
        return cashreports::cashBook(school, QStringLiteral("BUKU JURNAL"), scope, lines);
    };
    c.size = QSize(1060, 600);
    return c;
}

BookList::Config ledgerConfig() {
    BookList::Config c;
    c.objectName = QStringLiteral("fbukubesar");
    c.caption = QStringLiteral("Buku Besar");
    c.heading = QStringLiteral("Buku Besar");
    c.line = QStringLiteral("Digunakan Untuk Melihat Buku Besar");
    // The ledger reads a fixed query and is not dated, so it totals the whole posted history per
    // account rather than a period.
    c.sql = QStringLiteral("select * from qrbukubesar order by root3, koderoot3");
    c.dated = false;
    c.columns = {GridColumn::text(QStringLiteral("Akuntansi"), QStringLiteral("root3"), 360), debetColumn(),
                 kreditColumn()};
    // The scope is ignored, so the ledger report has no scope line.
    c.print = [](const report::SchoolHeader& school, const QString&, const QList<cashreports::Line>& lines) {
        return cashreports::ledger(school, lines);
    };
    c.size = QSize(760, 600);
    return c;
}

} // namespace

Tfbukukas::Tfbukukas(Tfmodul& modul, Session& session, QWidget* parent)
    : BookList(modul, session, cashBookConfig(), parent) {}

Tfbukujurnal::Tfbukujurnal(Tfmodul& modul, Session& session, QWidget* parent)
    : BookList(modul, session, journalConfig(), parent), accountBox(new LookupBox(this)) {
    accountBox->setObjectName(QStringLiteral("cxLookupComboBox1"));
    accountBox->setMinimumContentsLength(30);
    filters()->add(QStringLiteral("Akuntansi :"), accountBox);
    accountBox->bind(&m_modul.adolevel, QStringLiteral("kode"), QStringLiteral("root3"));
    // Filling the account list can fail on the database; guarded reports that instead of letting
    // the constructor throw.
    guarded(this, [this] { m_modul.adolevel.requery(m_modul.Connection, kAccounts); });
}

void Tfbukujurnal::runList() {
    // The accounts of the chosen name (equal names show together), by key so that the account's own
    // index serves the lines; looked up on every "Tampilkan", as accounts may have been added meanwhile.
    m_accounts.clear();
    const QString name = accountBox->text();
    // A blank name leaves m_accounts empty and sets m_allAccounts, so no account filter is added;
    // key 0 never counts as a match.
    if (!name.trimmed().isEmpty())
        for (const QSqlRecord& account :
             db::queryRows(m_modul.Connection, QStringLiteral("select kode from troot3 where root3=:root3 and kode<>0"),
                           {{QStringLiteral("root3"), name}}))
            m_accounts << account.value(0).toLongLong();
    m_allAccounts = name.trimmed().isEmpty();
    BookList::runList();
}

QString Tfbukujurnal::printScope() const {
    const QString account = accountBox->text().trimmed();
    // The account name is appended only when one is typed, e.g. the base scope followed by "
    // Akuntansi : Kas".
    return BookList::printScope() + (account.isEmpty() ? QString() : QStringLiteral("   Akuntansi : ") + account);
}

JournalPages::Filter Tfbukujurnal::pageFilter() const {
    JournalPages::Filter filter = BookList::pageFilter();
    if (m_allAccounts)
        return filter;
    // A name that matched no account must show nothing rather than everything, so the where-text
    // gets "and false".
    if (m_accounts.isEmpty()) {
        filter.where += QStringLiteral(" and false");
        return filter;
    }
    QStringList keys;
    // One named parameter per key. For example, two keys give " and koderoot3 in (:account0,
    // :account1)", with account0 and account1 bound to those keys.
    for (int i = 0; i < m_accounts.size(); ++i) {
        keys << QStringLiteral(":account%1").arg(i);
        filter.params.append({QStringLiteral("account%1").arg(i), m_accounts.at(i)});
    }
    filter.where += QStringLiteral(" and koderoot3 in (%1)").arg(keys.join(QStringLiteral(", ")));
    return filter;
}

Tfbukubesar::Tfbukubesar(Tfmodul& modul, Session& session, QWidget* parent)
    : BookList(modul, session, ledgerConfig(), parent) {}
