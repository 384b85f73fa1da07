/*
 * Builds the four arrears list windows from one class. A Kind picks texts, the fee-type flag and
 * the class filter kind, and config adds an amount and a status column for every kind but
 * voluntary. The constructor creates only the boxes the kind needs, so missingChoice, showClass
 * and subtitle test the optional boxes for null. Tampilkan and Filter both end in showClass, which
 * binds the year, the type and any month, item and class, and loads the statement built for the
 * kind. Print reads the school header and prints the loaded rows. The monthly subclass can take a
 * preset that its FormShow applies once.
 */
#include "admin/arrears/tftunggakan.h"
#include "admin/arrears/arrearsreports.h"
#include "admin/arrears/feechoices.h"
#include "admin/core/tfmodul.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/lookupbox.h"
#include "common/report/reportbutton.h"
#include "database/studentstate.h"

#include <QCheckBox>
#include <QPushButton>
#include <memory>
#include <utility>

namespace {

// One row per Kind. kindText indexes the table by the enum's value, so the order must follow
// Monthly, Installment, PerItem, Voluntary.
struct ArrearsText {
    const char* objectName;
    const char* heading;
    const char* line;
    const char* typeFlag; // the fee types offered
    ClassFilterKind filter;
};

const ArrearsText& kindText(Tftunggakan::Kind kind) {
    static const ArrearsText texts[] = {
        {"ftunggakanbulanan", "Tunggakan Pembayaran Bulanan", "Digunakan Untuk Melihat Tunggakan Pembayaran Bulanan",
         "isbulanan", ClassFilterKind::TunggakanBulanan},
        {"ftunggakanangsuran", "Tunggakan Pembayaran Angsuran", "Digunakan Untuk Melihat Tunggakan Pembayaran Angsuran",
         "isangsuran", ClassFilterKind::TunggakanAngsuran},
        {"ftunggakanperitem", "Tunggakan Pembayaran Per Item", "Digunakan Untuk Melihat Tunggakan Pembayaran Per Item",
         "isperitem", ClassFilterKind::TunggakanPerItem},
        {"ftunggakansukarela", "Tunggakan Pembayaran Sukarela", "Digunakan Untuk Melihat Tunggakan Pembayaran Sukarela",
         "issukarela", ClassFilterKind::TunggakanSukarela},
    };
    return texts[static_cast<int>(kind)];
}

// Every kind gets student number, name and class.
FeeListConfig config(Tftunggakan::Kind kind) {
    const ArrearsText& k = kindText(kind);
    FeeListConfig c;
    c.maximised = true;
    c.objectName = QLatin1String(k.objectName);
    c.heading = QLatin1String(k.heading);
    c.line = QLatin1String(k.line);
    c.columns = {GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 90),
                 GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 260),
                 GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 160)};
    // Voluntary rows list students who have paid nothing, so only the other kinds add a summed
    // amount column and a status column.
    if (kind != Tftunggakan::Kind::Voluntary) {
        c.columns.append(
            GridColumn::money(QStringLiteral("Besar Tunggakan"), QStringLiteral("besartunggakan"), 130).sum());
        c.columns.append(GridColumn::text(QStringLiteral("Status"), QStringLiteral("status"), 70));
    }
    return c;
}

// The statements of "Tampilkan"; "Filter" adds the class. Only what is still owed is listed, by current
// members or, when asked, by those who left or graduated.
QString statement(Tftunggakan::Kind kind, bool byClass, bool leavers) {
    // The class condition and the member-or-leaver condition go right after the year condition.
    // Voluntary has no leavers box, so it gets no chaseCondition. With byClass true, " and
    // skelas=:k" is added.
    const QString cls = (byClass ? QStringLiteral(" and skelas=:k") : QString()) +
                        (kind == Tftunggakan::Kind::Voluntary ? QString() : studentstate::chaseCondition(leavers));
    const QString order = QStringLiteral(" order by skelas,noinduk");
    switch (kind) {
    case Tftunggakan::Kind::Monthly:
        // Monthly binds :m as well as :t. By class it reads "...kodethnpelajaran=:y and skelas=:k"
        // plus the chase condition, then the type, month and besartunggakan>0 conditions, ordered
        // by class and student.
        return QStringLiteral("select * from qrtunggakanbulanan where kodethnpelajaran=:y") + cls +
               QStringLiteral(" and kodejenispembayaran=:t and kodebulan=:m and besartunggakan>0") + order;
    case Tftunggakan::Kind::Installment:
        return QStringLiteral("select * from qrtunggakanangsuran where kodethnpelajaran=:y") + cls +
               QStringLiteral(" and kodejenispembayaran=:t and besartunggakan>0") + order;
    case Tftunggakan::Kind::PerItem:
        // Per item also binds :i for the item.
        return QStringLiteral("select * from qrtunggakanperitem where kodethnpelajaran=:y") + cls +
               QStringLiteral(" and kodejenispembayaran=:t and kodeuraianpembayaran=:i and besartunggakan>0") + order;
    case Tftunggakan::Kind::Voluntary:
        // The enrolments of the login year only (once per student), without any payment of the item.
        return QStringLiteral("select * from qrdaftarsiswa d where d.kodethnpelajaran=:y and d.kodesiswa<>0") + cls +
               QStringLiteral(" and not exists (select 1 from qrviewsukarela v where v.kodeperiode=d.kodeperiode"
                              " and v.kodejenispembayaran=:t and v.kodeuraianpembayaran=:i)") +
               order;
    }
    // Returns an empty statement for a value outside the four kinds.
    return {};
}

} // namespace

Tftunggakan::Tftunggakan(Kind kind, Tfmodul& modul, Session& session, QWidget* parent)
    : FeeListWindow(modul, session, config(kind), parent), typeBox(new LookupBox(this)), m_kind(kind) {
    typeBox->setObjectName(QStringLiteral("jenispembayaran"));
    typeBox->bind(&modul.adojenispembayaran, QStringLiteral("kode"), QStringLiteral("jenispembayaran"));
    typeBox->setMinimumWidth(260);
    rows->add(QStringLiteral("Jenis Pembayaran :"), typeBox);
    // Only the monthly list chooses a month.
    if (kind == Kind::Monthly) {
        monthBox = new LookupBox(this);
        monthBox->setObjectName(QStringLiteral("bulan"));
        monthBox->bind(&modul.adobulan, QStringLiteral("kode"), QStringLiteral("bulan"));
        rows->add(QStringLiteral("Bulan :"), monthBox);
    }
    if (kind == Kind::PerItem || kind == Kind::Voluntary) {
        itemBox = new LookupBox(this);
        itemBox->setObjectName(QStringLiteral("uraianpembayaran"));
        itemBox->setMinimumWidth(260);
        feechoices::bindItems(*itemBox, items);
        rows->add(QStringLiteral("Uraian Pembayaran :"), itemBox);
        // For these kinds, a change of fee type reloads the item list.
        connect(typeBox, &LookupBox::keyChanged, this, [this] { guarded(this, [this] { typeChosen(); }); });
    }
    // When leaversBox is not created (voluntary), showClass passes false for leavers.
    if (kind != Kind::Voluntary) {
        leaversBox = new QCheckBox(studentstate::chaseChoiceCaption(), this);
        leaversBox->setObjectName(QStringLiteral("cbkeluar"));
        rows->add(QString(), leaversBox);
    }
    showButton = buttons->addButton(QStringLiteral("btntampil"), QStringLiteral("Tampilkan"));
    filterButton = buttons->addButton(QStringLiteral("btnfilter"), QStringLiteral("Filter"));
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    addCloseButton();
    connect(showButton, &QPushButton::clicked, this, &Tftunggakan::showList);
    connect(filterButton, &QPushButton::clicked, this, &Tftunggakan::filterByClass);

    // The header is fetched at print time into school. build then reads it with the type name, the
    // subtitle and the loaded rows; the last flag is false only for voluntary.
    auto school = std::make_shared<report::SchoolHeader>();
    report::PrintJob job;
    job.load = [this, school] { *school = reports::schoolIdentity(this->modul().Connection); };
    // Prints only when the grid has rows; no choice is checked again.
    job.hasData = [this] { return listCount() > 0; };
    job.build = [this, school] {
        return arrearsreports::tunggakan(*school, typeBox->text(), subtitle(), listRows(), m_kind != Kind::Voluntary);
    };
    print = new report::ReportButton(printButton, job);
}

void Tftunggakan::FormShow() {
    guarded(this, [this] {
        modul().adojenispembayaran.requery(
            modul().Connection, QStringLiteral("select * from tmjenispembayaran where kode=0 or ") +
                                    QLatin1String(kindText(m_kind).typeFlag) + QStringLiteral(" order by kode"));
        if (monthBox)
            modul().adobulan.requery(modul().Connection, QStringLiteral("select * from tmbulan order by kode"));
        // Reloads the items for the type the box now shows.
        if (itemBox)
            typeChosen();
        // The voluntary list's class filter offers the class list as the window loaded it.
        if (m_kind == Kind::Voluntary)
            modul().adoskelas.requery(modul().Connection, QStringLiteral("select * from qrkelas order by kode"));
    });
    typeBox->setFocus();
}

void Tftunggakan::typeChosen() {
    feechoices::loadItems(modul().Connection, items, typeBox->key().toLongLong());
}

// Checks type, then month, then item, and returns the first box missing. A key of zero or below
// counts as missing, so the type with kode 0 that FormShow offers counts as not chosen.
QWidget* Tftunggakan::missingChoice() const {
    if (m_kind == Kind::Voluntary)
        return nullptr; // the voluntary list runs without a choice too
    if (typeBox->key().toLongLong() <= 0)
        return typeBox;
    if (monthBox && monthBox->key().toLongLong() <= 0)
        return monthBox;
    if (itemBox && itemBox->key().toLongLong() <= 0)
        return itemBox;
    return nullptr;
}

void Tftunggakan::showList() {
    if (QWidget* box = missingChoice()) {
        box->setFocus();
        return;
    }
    // An empty class name means the whole year.
    showClass(QString());
}

// Unlike Tampilkan, Filter checks no choice before it opens the dialog. A cancel leaves the grid
// as it was.
void Tftunggakan::filterByClass() {
    std::unique_ptr<ClassFilterDialog> filter(
        makeClassFilter(kindText(m_kind).filter, modul().Connection, modul().adoskelas, this));
    if (openModal(*filter) != QDialog::Accepted)
        return;
    // A blank name from the dialog lists the whole year.
    showClass(filter->text().trimmed());
}

void Tftunggakan::showClass(const QString& skelas) {
    // Parameters are added only for boxes that exist and for a non-empty class. They match the
    // placeholders that statement() writes for the same kind and class flag.
    db::Params params{{QStringLiteral("y"), year()}, {QStringLiteral("t"), typeBox->key().toLongLong()}};
    if (monthBox)
        params.append({QStringLiteral("m"), monthBox->key().toLongLong()});
    if (itemBox)
        params.append({QStringLiteral("i"), itemBox->key().toLongLong()});
    if (!skelas.isEmpty())
        params.append({QStringLiteral("k"), skelas});
    // leaversBox is null for voluntary, so leavers is then false.
    load(statement(m_kind, !skelas.isEmpty(), leaversBox && leaversBox->isChecked()), params);
}

// Monthly gives "Tunggakan Bulan " plus the month name, per item and voluntary give the item name,
// and installment gives an empty subtitle.
QString Tftunggakan::subtitle() const {
    if (monthBox)
        return QStringLiteral("Tunggakan Bulan ") + monthBox->text();
    if (itemBox)
        return itemBox->text();
    return {};
}

// Only stores the preset; the next FormShow applies it.
void Tftunggakanbulanan::openAt(qint64 feeType, qint64 month, const QString& skelas) {
    m_preset = Preset{feeType, month, skelas};
}

void Tftunggakanbulanan::FormShow() {
    Tftunggakan::FormShow();
    if (!m_preset)
        return;
    // std::exchange takes the preset and clears it, so a later show runs without it.
    const Preset preset = *std::exchange(m_preset, std::nullopt);
    // The keys are set after the base FormShow has refreshed the type and month lists.
    typeBox->setKey(preset.feeType);
    monthBox->setKey(preset.month);
    // Loads the given class, or the whole year for an empty name, without checking missingChoice.
    guarded(this, [&] { showClass(preset.skelas); });
}
