/*
 * Edits the fee types through MasterEditor, adding a row of four radio buttons for the kind.
 * feeTypeConfig supplies the table, list query and fields. The kind is stored as four boolean
 * columns: loadRecord checks the first true flag, rowValues writes all four back, and clearInputs
 * unchecks every button. showEvent refreshes the account lookup before the base show loads rows,
 * and deleteRecord refuses a type that is still in use.
 */
#include "admin/fees/tfmjenispembayaran.h"
#include "admin/core/tfmodul.h"
#include "admin/fees/feecatalogue.h"
#include "common/dialogs.h"
#include "common/formrows.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

namespace feetypewindow {
// The level-3 accounts with their groups, the placeholder first as the empty choice.
const QString accountsSql = QStringLiteral(
    "select a.kode, coalesce(g1.root1, '') as root1, coalesce(g2.root2, '') as root2, a.root3 "
    "from public.troot3 a left join public.troot2 g2 on g2.kode=a.kodetroot2 "
    "left join public.troot1 g1 on g1.kode=g2.koderoot1 where a.kode=0 or not a.isdelete order by a.kode");

// Kind flags in the order of the four choices.
const QStringList kindColumns{QStringLiteral("isbulanan"), QStringLiteral("isangsuran"), QStringLiteral("isperitem"),
                              QStringLiteral("issukarela")};

// The account field points at modul.adolevel, which showEvent refills with accountsSql each time
// the window is shown.
editor::Config feeTypeConfig(Tfmodul& modul) {
    editor::Config c;
    c.objectName = QStringLiteral("fmjenispembayaran");
    c.caption = QStringLiteral("Master Jenis Pembayaran");
    c.heading = c.caption;
    c.line = QStringLiteral("Digunakan Untuk Mengisi Master Jenis Pembayaran");
    c.table = QStringLiteral("public.tmjenispembayaran");
    // kode 0 is the placeholder row and deleted rows are hidden, so neither can be edited from the
    // list.
    c.listSql = QStringLiteral("select * from public.tmjenispembayaran where  kode<>0 and not isdelete order by kode");
    c.columns = {GridColumn::text(QStringLiteral("Jenis Pembayaran"), QStringLiteral("jenispembayaran"), 320)};
    c.fields = {editor::Field::lookupBox(QStringLiteral("Level Akuntansi :"), QStringLiteral("koderoot3"),
                                         &modul.adolevel, QStringLiteral("root3")),
                editor::Field::text(QStringLiteral("Jenis Pembayaran :"), QStringLiteral("jenispembayaran"),
                                    QStringLiteral("Isikan Dahulu Jenis Pembayaran"))};
    // A new type starts with isdelete false; without it the list query would not show the saved
    // row.
    c.newRowDefaults = {{QStringLiteral("isdelete"), false}};
    c.deleteQuestion = QStringLiteral("Anda Ingin Hapus Data Jenis Pembayaran?");
    c.size = QSize(560, 480);
    return c;
}
} // namespace feetypewindow

using namespace feetypewindow;

Tfmjenispembayaran::Tfmjenispembayaran(Tfmodul& modul, QWidget* parent)
    : MasterEditor(modul.Connection, feeTypeConfig(modul), parent), m_modul(modul) {
    // The kinds row is parented to rows, the form of the base editor, and added to it as one field
    // below.
    auto* kinds = new QWidget(rows);
    auto* layout = new QHBoxLayout(kinds);
    layout->setContentsMargins(0, 0, 0, 0);
    m_kinds = new QButtonGroup(this);
    const auto addChoice = [&](const QString& caption, const QString& column) {
        auto* choice = new QRadioButton(caption, kinds);
        choice->setObjectName(column);
        m_kinds->addButton(choice);
        layout->addWidget(choice);
        return choice;
    };
    // Each button's object name is its column, and the kindColumns order is also the order of the
    // choices lists in loadRecord and rowValues.
    monthlyChoice = addChoice(QStringLiteral("Bulanan"), kindColumns[0]);
    installmentChoice = addChoice(QStringLiteral("Angsuran"), kindColumns[1]);
    perItemChoice = addChoice(QStringLiteral("Per Item"), kindColumns[2]);
    voluntaryChoice = addChoice(QStringLiteral("Sukarela"), kindColumns[3]);
    layout->addStretch();
    rows->add(QStringLiteral("Jenis :"), kinds);
}

void Tfmjenispembayaran::showEvent(QShowEvent* event) {
    // The account list first, so that the rows shown next find their accounts.
    if (database().isConnected())
        guarded(this, [this] { m_modul.adolevel.requery(database(), accountsSql); });
    // The base show runs after the requery so the rows it loads find their accounts in the lookup.
    MasterEditor::showEvent(event);
}

void Tfmjenispembayaran::chooseKind(QRadioButton* choice) {
    // An exclusive group keeps one button checked; "no kind" needs it loosened for a moment.
    m_kinds->setExclusive(false);
    // With choice nullptr no button compares equal, so all four end up unchecked.
    for (QAbstractButton* b : m_kinds->buttons())
        b->setChecked(b == choice);
    m_kinds->setExclusive(true);
}

void Tfmjenispembayaran::clearInputs() {
    MasterEditor::clearInputs();
    chooseKind(nullptr);
}

void Tfmjenispembayaran::loadRecord(const QSqlRecord& row) {
    MasterEditor::loadRecord(row);
    QRadioButton* chosen = nullptr;
    const QList<QRadioButton*> choices{monthlyChoice, installmentChoice, perItemChoice, voluntaryChoice};
    // The first true flag wins: a row with isbulanan and isperitem both true shows Bulanan; with
    // none true, chosen stays null and no button is checked.
    for (int i = 0; i < choices.size() && !chosen; ++i)
        if (row.value(kindColumns[i]).toBool())
            chosen = choices[i];
    chooseKind(chosen);
}

QVariantMap Tfmjenispembayaran::rowValues() const {
    QVariantMap values = MasterEditor::rowValues();
    // No account chosen: the type belongs to none (0), as the journal expects.
    if (values.value(QStringLiteral("koderoot3")).isNull())
        values.insert(QStringLiteral("koderoot3"), 0);
    const QList<QRadioButton*> choices{monthlyChoice, installmentChoice, perItemChoice, voluntaryChoice};
    // All four flags are written from the buttons, so a save leaves at most one true, or none when
    // nothing is checked.
    for (int i = 0; i < choices.size(); ++i)
        values.insert(kindColumns[i], choices[i]->isChecked());
    return values;
}

void Tfmjenispembayaran::deleteRecord(qint64 key) {
    // A type still used by settings or transactions is kept; the base delete never runs.
    if (fees::feeTypeInUse(database(), key)) {
        Dialogs::instance().warning(
            this, QStringLiteral("Jenis Pembayaran Masih Dipakai Setting Atau Transaksi, Tidak Dapat Dihapus"));
        return;
    }
    MasterEditor::deleteRecord(key);
}
