/*
 * Builds the four recapitulation windows from one class. A Kind picks, through a static text
 * table, the window's names, the fee-type flag that filters the type list, the report title and
 * the view that is read. The constructor adds the type, item and class choices and two print
 * buttons that share one load step. Each print reruns read(), which checks the choices and loads
 * the view's rows, and then fills the school header that build() passes with those rows to the
 * recapitulation report. FormShow refreshes the choice lists before the boxes are used.
 */
#include "admin/arrears/tfrekapitulasi.h"
#include "admin/arrears/feechoices.h"
#include "admin/core/tfmodul.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/lookupbox.h"
#include "common/report/reportbutton.h"

#include <QPushButton>
#include <memory>

namespace {

// One row of texts per Kind: window name, heading, line, the type flag column, the report title
// and the view.
struct RecapText {
    const char* objectName;
    const char* heading;
    const char* line;
    const char* typeFlag;
    const char* title;
    const char* view;
};

// Indexes the table by the enum's value, so Monthly, Installment, PerItem and Voluntary read rows
// 0 to 3. A new Kind needs a row at the same position.
const RecapText& kindText(Tfrekapitulasi::Kind kind) {
    static const RecapText texts[] = {
        {"frekapitulasibulanan", "Rekapitulasi Pembayaran Bulanan",
         "Digunakan Untuk Melihat Rekapitulasi Pembayaran Bulanan", "isbulanan", "REKAPITULASI PEMBAYARAN BULANAN",
         "qrrekapbulanan"},
        {"frekapitulasiangsuran", "Rekapitulasi Pembayaran Angsuran",
         "Digunakan Untuk Melihat Rekapitulasi Pembayaran Angsuran", "isangsuran", "REKAPITULASI PEMBAYARAN ANGSURAN",
         "qrrekapangsuran"},
        {"frekapitulasiperitem", "Rekapitulasi Pembayaran Per Item",
         "Digunakan Untuk Melihat Rekapitulasi Pembayaran Per Item", "isperitem", "REKAPITULASI PEMBAYARAN PER ITEM",
         "qrrekapperitem"},
        {"frekapitulasisukarela", "Rekapitulasi Pembayaran Sukarela",
         "Digunakan Untuk Melihat Rekapitulasi Pembayaran Sukarela", "issukarela", "REKAPITULASI PEMBAYARAN SUKARELA",
         "qrrekapsukarela"},
    };
    return texts[static_cast<int>(kind)];
}

// A fixed 620 by 300 window with no grid columns set, because the rows that are read are only
// printed.
FeeListConfig config(Tfrekapitulasi::Kind kind) {
    const RecapText& k = kindText(kind);
    FeeListConfig c;
    c.objectName = QLatin1String(k.objectName);
    c.heading = QLatin1String(k.heading);
    c.line = QLatin1String(k.line);
    c.size = QSize(620, 300);
    return c;
}

} // namespace

Tfrekapitulasi::Tfrekapitulasi(Kind kind, Tfmodul& modul, Session& session, QWidget* parent)
    : FeeListWindow(modul, session, config(kind), parent), typeBox(new LookupBox(this)), classBox(new LookupBox(this)),
      m_kind(kind) {
    typeBox->setObjectName(QStringLiteral("jenispembayaran"));
    typeBox->bind(&modul.adojenispembayaran, QStringLiteral("kode"), QStringLiteral("jenispembayaran"));
    typeBox->setMinimumWidth(260);
    rows->add(QStringLiteral("Jenis Pembayaran :"), typeBox);
    // Only the per-item and voluntary kinds choose an item. For the others itemBox stays null,
    // which read() and FormShow test.
    if (kind == Kind::PerItem || kind == Kind::Voluntary) {
        itemBox = new LookupBox(this);
        itemBox->setObjectName(QStringLiteral("uraianpembayaran"));
        feechoices::bindItems(*itemBox, items);
        rows->add(QStringLiteral("Uraian Pembayaran :"), itemBox);
        // A change of fee type reloads the item list for that type's key.
        connect(typeBox, &LookupBox::keyChanged, this, [this] {
            guarded(this,
                    [this] { feechoices::loadItems(this->modul().Connection, items, typeBox->key().toLongLong()); });
        });
    }
    classBox->setObjectName(QStringLiteral("kelas"));
    classBox->bind(&modul.adoskelas, QStringLiteral("kode"), QStringLiteral("skelas"));
    rows->add(QStringLiteral("Kelas :"), classBox);
    amountsButton = buttons->addButton(QStringLiteral("btnprint1"), QStringLiteral("Print 1"));
    datesButton = buttons->addButton(QStringLiteral("btnprint2"), QStringLiteral("Print 2"));
    addCloseButton();

    // school and ready are shared by the load step of both buttons, and school also through
    // m_school, so build reads the header that the last load filled.
    auto school = std::make_shared<report::SchoolHeader>();
    auto ready = std::make_shared<bool>(false);
    // read() runs first; the school header is fetched only when it succeeded.
    const auto load = [this, school, ready] {
        *ready = read();
        if (*ready)
            *school = reports::schoolIdentity(this->modul().Connection);
    };
    // A print goes on only when read() succeeded and at least one row was loaded.
    const auto hasData = [this, ready] { return *ready && listCount() > 0; };
    printAmounts = new report::ReportButton(amountsButton, {load, hasData, QString(), false, [this] {
                                                                return build(arrearsreports::RecapCells::Amounts);
                                                            }});
    printDates = new report::ReportButton(
        datesButton, {load, hasData, QString(), false, [this] { return build(arrearsreports::RecapCells::Dates); }});
    m_school = school;
}

// Gets the kind's title, the class name (empty for voluntary), the loaded rows, a flag that is
// true only for Monthly, and which cells to fill.
report::Report Tfrekapitulasi::build(arrearsreports::RecapCells cells) {
    // The voluntary recapitulation has no "Kelas :" line.
    return arrearsreports::rekapitulasi(*m_school, QLatin1String(kindText(m_kind).title),
                                        m_kind == Kind::Voluntary ? QString() : classBox->text(), listRows(),
                                        m_kind == Kind::Monthly, cells);
}

void Tfrekapitulasi::FormShow() {
    guarded(this, [this] {
        // The type list offers kode 0 plus the types whose flag column for this kind is set. For
        // Monthly the condition reads "kode=0 or isbulanan".
        modul().adojenispembayaran.requery(
            modul().Connection, QStringLiteral("select * from tmjenispembayaran where kode=0 or ") +
                                    QLatin1String(kindText(m_kind).typeFlag) + QStringLiteral(" order by kode"));
        modul().adoskelas.requery(modul().Connection, QStringLiteral("select * from qrkelas order by kode"));
        // Before any type is chosen, the item list is loaded for type 0.
        if (itemBox)
            feechoices::loadItems(modul().Connection, items, 0);
    });
    typeBox->setFocus();
}

bool Tfrekapitulasi::read() {
    // Every recapitulation is of one class of the login year: class names repeat every year.
    for (LookupBox* box : {typeBox, itemBox, classBox}) {
        // A null box (itemBox for monthly and installment) is skipped. The first box with blank
        // text, in type, item, class order, gets the focus and stops the read.
        if (box && box->text().trimmed().isEmpty()) {
            box->setFocus();
            return false;
        }
    }
    // The view comes from the kind's row, so Monthly reads qrrekapbulanan.
    QString sql = QStringLiteral("select * from ") + QLatin1String(kindText(m_kind).view) +
                  QStringLiteral(" where kodethnpelajaran=:y and kodejenispembayaran=:t and skelas=:k");
    // The class is matched by its trimmed name, not its key. The year parameter keeps it to the
    // login year.
    db::Params params{{QStringLiteral("y"), year()},
                      {QStringLiteral("t"), typeBox->key().toLongLong()},
                      {QStringLiteral("k"), classBox->text().trimmed()}};
    // The item condition and its parameter are added only when the kind has an item box.
    if (itemBox) {
        sql += QStringLiteral(" and kodeuraianpembayaran=:i");
        params.append({QStringLiteral("i"), itemBox->key().toLongLong()});
    }
    // Monthly rows go by student, then month code; the other kinds by student, then date.
    sql += m_kind == Kind::Monthly ? QStringLiteral(" order by noinduk,kodebulan")
                                   : QStringLiteral(" order by noinduk,tgl");
    // The result of the load is what load() and the prints test as ready.
    return load(sql, params);
}
