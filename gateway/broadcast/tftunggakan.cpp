/*
 * Arrears reminder windows, one class serving four kinds. The kind picks the window's name,
 * caption and fee-type flag from kindText, and decides which choices are built: a month for
 * monthly fees, an item for per-item and voluntary fees, and a class and leavers tick for all but
 * voluntary. It also decides which query statement() builds. loadChoices fills the lookups once
 * the window is built. showList checks each present choice, gathers params and runs the statement,
 * and send() lists afresh and words one reminder per row with that row's name.
 */
#include "gateway/broadcast/tftunggakan.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/lookupbox.h"
#include "database/queries.h"

#include <QCheckBox>
#include <QPushButton>
#include <initializer_list>
#include <utility>

namespace lorvani {

namespace {

struct KindText {
    const char* objectName;
    const char* caption;
    const char* typeFlag; // the fee types offered
};

// Indexed by the enum's value, so the table's rows must stay in Kind's order: Monthly,
// Installment, PerItem, Voluntary.
const KindText& kindText(reminder::Kind kind) {
    static const KindText texts[] = {
        {"ftunggakanbulanan", "SMS Tunggakan Bulanan", "isbulanan"},
        {"ftunggakanangsuran", "SMS Tunggakan Angsuran", "isangsuran"},
        {"ftunggakanperitem", "SMS Tunggakan Per Item", "isperitem"},
        {"ftunggakansukarela", "SMS Tunggakan Sukarela", "issukarela"},
    };
    return texts[static_cast<int>(kind)];
}

// It ends with a comma because every case of statement() supplies the last column, besartunggakan.
const QString kReminderColumns = QStringLiteral("select q.kodeperiode, q.noinduk, q.nama, q.skelas, q.nohpwali, ");

// The students to remind, among `members` (a sub-select of the enrolments of the year and chosen class
// the window chases: current members, or those who left or graduated). Installments come from the arrears per fee type,
// so a student owing on several items of one installment fee is listed, and reminded, once.
QString statement(reminder::Kind kind, const QString& members) {
    QString sql;
    switch (kind) {
    case reminder::Kind::Monthly:
        // Every case uses :y and :t. Monthly adds :m, and per-item and voluntary add :i, which are
        // the same keys showList adds when the month or item box exists.
        sql = QStringLiteral("q.besartunggakan from public.qrtunggakanbulanan q where q.kodethnpelajaran=:y"
                             " and q.kodejenispembayaran=:t and q.kodebulan=:m and q.besartunggakan>0");
        break;
    case reminder::Kind::Installment:
        sql = QStringLiteral("q.besartunggakan from public.qrtunggakanangsuran q where q.kodethnpelajaran=:y"
                             " and q.kodejenispembayaran=:t and q.besartunggakan>0");
        break;
    case reminder::Kind::PerItem:
        sql = QStringLiteral("q.besartunggakan from public.smstunggakanperitem q where q.kodethnpelajaran=:y"
                             " and q.kodejenispembayaran=:t and q.kodeuraianpembayaran=:i and q.besartunggakan>0");
        break;
    case reminder::Kind::Voluntary:
        // Whoever has paid nothing yet on the item.
        sql = QStringLiteral("null::double precision as besartunggakan from public.qrdaftarsiswa q"
                             " where q.kodethnpelajaran=:y and q.kodesiswa<>0 and not exists (select 1"
                             " from public.qrviewsukarela v where v.kodeperiode=q.kodeperiode"
                             " and v.kodejenispembayaran=:t and v.kodeuraianpembayaran=:i)");
        break;
    }
    // members is inserted as text; the values it refers to travel in params, which showList fills.
    return kReminderColumns + sql + QStringLiteral(" and q.kodeperiode in (") + members +
           QStringLiteral(") order by q.skelas, q.noinduk, q.kodeperiode");
}

LookupBox* addChoice(FormRows* rows, const QString& caption, const QString& name, QSqlQueryModel* model,
                     const QString& key, const QString& display, const QString& placeholder = QStringLiteral("kode")) {
    auto* box = new LookupBox(rows);
    box->setObjectName(name);
    // The class box gets the same minimum width in the constructor, so all the choices line up.
    box->setMinimumWidth(260);
    box->bind(model, key, display, placeholder);
    return rows->add(caption, box);
}

} // namespace

ReminderWindow::ReminderWindow(Kind kind, db::Database& database, OutboxSender* sender, qint64 year, QWidget* parent)
    : BroadcastWindow(database, sender, QLatin1String(kindText(kind).objectName), QLatin1String(kindText(kind).caption),
                      QStringLiteral("Digunakan Untuk Pemberitahuan Tunggakan Pembayaran Ke Wali Murid"), parent),
      m_kind(kind), m_year(year) {
    // The fee type box is always made. The month, item, class and leavers boxes are made only for
    // the kinds that use them, and later code tests each one for null.
    typeBox = addChoice(rows, QStringLiteral("Jenis Pembayaran :"), QStringLiteral("jenispembayaran"), &types,
                        QStringLiteral("kode"), QStringLiteral("jenispembayaran"));
    if (kind == Kind::Monthly)
        monthBox = addChoice(rows, QStringLiteral("Bulan :"), QStringLiteral("bulan"), &months, QStringLiteral("kode"),
                             QStringLiteral("bulan"));
    if (kind == Kind::PerItem || kind == Kind::Voluntary) {
        itemBox = addChoice(rows, QStringLiteral("Uraian Pembayaran :"), QStringLiteral("uraianpembayaran"), &items,
                            QStringLiteral("kodeuraianpembayaran"), QStringLiteral("uraianpembayaran"),
                            QStringLiteral("kodeuraianpembayaran"));
        // Changing the fee type lists that type's items again, so the item choice always belongs
        // to the chosen type.
        connect(typeBox, &LookupBox::keyChanged, this, [this] { guarded(this, [this] { typeChosen(); }); });
    }
    // Voluntary windows have no class box or leavers tick, so showList takes the year's current
    // members of every class.
    if (kind != Kind::Voluntary) {
        classBox = addClassBox();
        classBox->setMinimumWidth(260);
        leaversBox = addChaseChoice();
    }

    grid->setObjectName(QStringLiteral("cxGridtunggakan"));
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 90),
                              GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 240),
                              GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 140)};
    // The summed money column appears only where an amount exists, so voluntary rows, whose amount
    // is null, get none.
    if (kind != Kind::Voluntary)
        columns.append(
            GridColumn::money(QStringLiteral("Besar Tunggakan"), QStringLiteral("besartunggakan"), 130).sum());
    // Shown so that a missing number is seen before sending; such a message fails in the outbox.
    columns.append(GridColumn::text(QStringLiteral("No. HP Wali"), QStringLiteral("nohpwali"), 120));
    grid->setColumns(columns);
    grid->setModel(&arrears);

    // From the choices down to the buttons; Enter in a choice lists.
    QWidget* previous = nullptr;
    // Null boxes are skipped: previous keeps the last box that exists. On a monthly window the
    // order runs from the type box to the month box to the class box.
    for (QWidget* next : std::initializer_list<QWidget*>{typeBox, monthBox, itemBox, classBox, leaversBox, showButton,
                                                         sendButton, closeButton, grid}) {
        if (next && previous)
            setTabOrder(previous, next);
        previous = next ? next : previous;
    }
    showButton->setDefault(true);
    typeBox->setFocus();
    resize(820, 560);
    // Filled after the widgets exist; if a query fails the choices stay empty.
    guarded(this, [this] { loadChoices(); });
}

void ReminderWindow::loadChoices() {
    // The year's name is kept for the wording; if no row is found it stays empty.
    m_yearName = db::queryValue(m_db, QStringLiteral("select thnpelajaran from public.tmthnpelajaran where kode=:y"),
                                {{QStringLiteral("y"), m_year}})
                     .toString();
    // kode=0, the empty choice, is always kept first. typeFlag limits the list to fee types marked
    // for this kind, and deleted types are left out.
    db::RunQuery(types, m_db,
                 QStringLiteral("select kode, jenispembayaran from public.tmjenispembayaran where kode=0 or (") +
                     QLatin1String(kindText(m_kind).typeFlag) + QStringLiteral(" and not isdelete) order by kode"));
    if (monthBox)
        db::RunQuery(months, m_db, QStringLiteral("select kode, bulan from public.tmbulan order by kode"));
    // Items are listed for whatever type is chosen at start, usually the empty one.
    if (itemBox)
        typeChosen();
}

void ReminderWindow::typeChosen() {
    // The items of the fee type among the login year's tariffs, after the empty choice.
    db::RunQuery(items, m_db,
                 QStringLiteral("select distinct kodejenispembayaran, kodeuraianpembayaran, uraianpembayaran"
                                " from public.qruraianlook where kodejenispembayaran=0"
                                " or (kodejenispembayaran=:t and kodethnpelajaran=:y)"
                                " order by kodejenispembayaran, uraianpembayaran"),
                 {{QStringLiteral("t"), typeBox->key().toLongLong()}, {QStringLiteral("y"), m_year}});
}

QWidget* ReminderWindow::missingChoice(QString& message) const {
    // Checked in on-screen order, and the first missing one is named. A key of 0 or less, the
    // empty placeholder included, counts as not chosen; boxes the kind lacks are skipped.
    const std::pair<LookupBox*, const char*> choices[] = {
        {typeBox, "Jenis Pembayaran"}, {monthBox, "Bulan"}, {itemBox, "Uraian Pembayaran"}, {classBox, "Kelas"}};
    for (const auto& [box, name] : choices)
        if (box && box->key().toLongLong() <= 0) {
            message = QStringLiteral("Pilih Dahulu ") + QLatin1String(name);
            return box;
        }
    return nullptr;
}

bool ReminderWindow::showList() {
    QString message;
    if (QWidget* box = missingChoice(message)) {
        Dialogs::instance().information(this, message);
        box->setFocus();
        return false;
    }
    // :t is always added; :m and :i are added only when their boxes exist, matching the
    // placeholders statement() writes for each kind.
    db::Params params{{QStringLiteral("t"), typeBox->key().toLongLong()}};
    if (monthBox)
        params.append({QStringLiteral("m"), monthBox->key().toLongLong()});
    if (itemBox)
        params.append({QStringLiteral("i"), itemBox->key().toLongLong()});
    // With the leavers tick, chasedMembers lists either current members or those who left or
    // graduated. Without it, which is voluntary, currentMembers gets a null class box and so
    // covers the whole year.
    const QString members = leaversBox ? chasedMembers(m_year, classBox, leaversBox->isChecked(), params)
                                       : currentMembers(QStringLiteral("p.kode"), m_year, classBox, params);
    // Returns false when the query fails, so send() stops instead of wording an old list.
    return guarded(this, [&] { db::RunQuery(arrears, m_db, statement(m_kind, members), params); });
}

void ReminderWindow::send() {
    // Listed afresh, so a payment made since "Tampilkan" is not reminded of.
    if (!showList())
        return;
    // The name is left empty here; the lambda below fills it in for each row before wording.
    reminder::Wording wording{{},
                              typeBox->text(),
                              monthBox ? monthBox->text() : QString(),
                              itemBox ? itemBox->text() : QString(),
                              m_yearName};
    // reminder::text never returns empty, so every listed row is queued, including those without a
    // guardian number.
    queue(listedMessages(QStringLiteral("nohpwali"),
                         [&](int row) {
                             wording.name = grid->value(row, QStringLiteral("nama")).toString();
                             return reminder::text(m_kind, wording);
                         }),
          QStringLiteral("Tidak ada siswa yang mempunyai tunggakan."));
}

} // namespace lorvani
