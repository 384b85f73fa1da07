#include "admin/accounting/books.h"
#include "admin/core/tfmodul.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "database/queries.h"

namespace {

const QString kAccounts = QStringLiteral("select * from qrrootakuntansi order by kode");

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
    c.sql = QStringLiteral("select * from qrbukukas where tgl_post>=:tgl1 and tgl_post<=:tgl2 order by tgl_post, kode");
    c.columns = {GridColumn::date(QStringLiteral("Tanggal"), QStringLiteral("tgl_post"), 90),
                 GridColumn::text(QStringLiteral("Keterangan"), QStringLiteral("ket3"), 420), debetColumn(),
                 kreditColumn()};
    c.print = [](const report::SchoolHeader& school, const QList<cashreports::Line>& lines) {
        return cashreports::cashBook(school, QStringLiteral("BUKU KAS"), lines);
    };
    return c;
}

BookList::Config journalConfig() {
    BookList::Config c = cashBookConfig();
    c.objectName = QStringLiteral("fbukujurnal");
    c.caption = QStringLiteral("Buku Jurnal");
    c.heading = QStringLiteral("Buku Jurnal");
    c.line = QStringLiteral("Digunakan Untuk Melihat Buku Jurnal Umum");
    c.sql.clear(); // chosen per account
    c.columns.prepend(GridColumn::text(QStringLiteral("Root"), QStringLiteral("root3"), 200));
    c.columns[2].width = 360; // Keterangan: room for the account
    c.size = QSize(1060, 600);
    return c;
}

BookList::Config ledgerConfig() {
    BookList::Config c;
    c.objectName = QStringLiteral("fbukubesar");
    c.caption = QStringLiteral("Buku Besar");
    c.heading = QStringLiteral("Buku Besar");
    c.line = QStringLiteral("Digunakan Untuk Melihat Buku Besar");
    c.sql = QStringLiteral("select * from qrbukubesar order by root3, koderoot3");
    c.dated = false;
    c.columns = {GridColumn::text(QStringLiteral("Akuntansi"), QStringLiteral("root3"), 360), debetColumn(),
                 kreditColumn()};
    c.print = [](const report::SchoolHeader& school, const QList<cashreports::Line>& lines) {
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
    guarded(this, [this] { m_modul.adolevel.requery(m_modul.Connection, kAccounts); });
}

void Tfbukujurnal::runList() {
    const QString name = accountBox->text();
    if (name.trimmed().isEmpty()) {
        db::RunQueryDates(adoview, m_modul.Connection,
                          QStringLiteral("select * from qrbukujurnal where tgl_post>=:tgl1 and tgl_post<=:tgl2 "
                                         "order by tgl_post, kode"),
                          fromBox->value(), toBox->value());
        return;
    }
    db::RunQueryDates(adoview, m_modul.Connection,
                      QStringLiteral("select * from qrbukujurnal where root3=:root3 and tgl_post>=:tgl1 "
                                     "and tgl_post<=:tgl2 order by tgl_post, kode"),
                      fromBox->value(), toBox->value(), {{QStringLiteral("root3"), name}});
}

Tfbukubesar::Tfbukubesar(Tfmodul& modul, Session& session, QWidget* parent)
    : BookList(modul, session, ledgerConfig(), parent) {}
