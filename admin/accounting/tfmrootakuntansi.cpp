#include "admin/accounting/tfmrootakuntansi.h"
#include "admin/core/tfmodul.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/gridstyles.h"
#include "common/lookupbox.h"
#include "database/queries.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

namespace {

constexpr int accountKeyRole = Qt::UserRole + 1;

const QString level2Sql = QStringLiteral("select * from troot2 where kode=0 or koderoot1=:kode order by kode");

editor::Config chartConfig(Tfmodul& modul) {
    using editor::Field;
    editor::Config c;
    c.objectName = QStringLiteral("fmrootakuntansi");
    c.caption = QStringLiteral("Level Akuntansi");
    c.heading = QStringLiteral("Level Akuntansi");
    c.line = QStringLiteral("Digunakan Untuk Mengisi Level Akuntansi");
    c.table = QStringLiteral("public.troot3");
    // Grouped by main group and sub-group in the order of their keys, as the chart is numbered.
    c.listSql =
        QStringLiteral("select * from public.qrrootakuntansi where  kode<>0 order by koderoot1, koderoot2, kode");
    // The main group comes with the row, so that the two lists can be set to the account's groups.
    c.rowSql = QStringLiteral("select a.*, coalesce(g.koderoot1, 0) as koderoot1 from public.troot3 a "
                              "left join public.troot2 g on g.kode=a.kodetroot2 where a.kode=:kode");
    c.columns = {GridColumn::text(QStringLiteral("Level 3"), QStringLiteral("root3"), 300)};
    c.fields = {
        Field::lookupBox(QStringLiteral("Level 1 :"), QStringLiteral("koderoot1"), &modul.adolvl1,
                         QStringLiteral("root1"))
            .named(QStringLiteral("cxLookupComboBox1"))
            .notStored(),
        Field::lookupBox(QStringLiteral("Level 2 :"), QStringLiteral("kodetroot2"), &modul.adolvl2,
                         QStringLiteral("root2"))
            .named(QStringLiteral("cxLookupComboBox2")),
        Field::text(QStringLiteral("Level 3 :"), QStringLiteral("root3"),
                    QStringLiteral("Isikan Dahulu Level Akuntansi"))
            .named(QStringLiteral("cxTextEdit1")),
    };
    c.readLookups = [&modul] {
        modul.adolvl1.requery(modul.Connection, QStringLiteral("select * from troot1 order by kode"));
        modul.adolvl2.requery(modul.Connection, QStringLiteral("select * from troot2 where kode=0 order by kode"));
    };
    c.focusColumn = QStringLiteral("root3");
    c.newRowDefaults = {{QStringLiteral("isdelete"), false}};
    c.deleteQuestion = QStringLiteral("Anda Ingin Hapus Data Level Akuntansi?");
    c.size = QSize(600, 520);
    return c;
}

// A group heading: "Level 1 : Aktiva", bold over the grid's odd-row colour.
QStandardItem* groupItem(const QString& level, const QString& name) {
    auto* item =
        new QStandardItem(level + QStringLiteral(" : ") + (name.trimmed().isEmpty() ? QStringLiteral("-") : name));
    QFont bold = gridstyle::font();
    bold.setBold(true);
    item->setFont(bold);
    item->setBackground(gridstyle::oddRowColor());
    return item;
}

} // namespace

Tfmrootakuntansi::Tfmrootakuntansi(Tfmodul& modul, QWidget* parent)
    : MasterEditor(modul.Connection, chartConfig(modul), parent), m_modul(modul) {
    level1Box = static_cast<LookupBox*>(input(QStringLiteral("koderoot1")));
    level2Box = static_cast<LookupBox*>(input(QStringLiteral("kodetroot2")));
    accountBox = static_cast<QLineEdit*>(input(QStringLiteral("root3")));

    // The list is shown grouped; the plain grid stays behind it as the list's cursor, so that the
    // account chosen here is the row the editor's buttons act on.
    m_groups = new QStandardItemModel(this);
    accounts = new QTreeView(this);
    accounts->setObjectName(QStringLiteral("cxGrid1"));
    grid->setObjectName(QStringLiteral("cxGrid1Rows"));
    accounts->setModel(m_groups);
    accounts->setFont(gridstyle::font());
    accounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    accounts->setSelectionMode(QAbstractItemView::SingleSelection);
    accounts->setUniformRowHeights(true);
    accounts->setExpandsOnDoubleClick(false);
    accounts->header()->setSectionsMovable(false);
    accounts->header()->setStyleSheet(gridstyle::headerStyleSheet());
    accounts->installEventFilter(this);
    delete layout()->replaceWidget(grid, accounts);
    grid->hide();

    connect(accounts->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { accountPicked(current); });
    connect(accounts, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.data(accountKeyRole).isValid() && editButton->isEnabled())
            editRow();
    });
    connect(grid->gridModel(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_reading = true; });
    connect(grid->gridModel(), &QAbstractItemModel::modelReset, this, &Tfmrootakuntansi::rebuildList);
    // After "Simpan" the editor moves to the saved row: it becomes the chosen account.
    connect(grid, &DataGrid::currentRowChanged, this, [this](int) {
        if (m_reading)
            return;
        m_chosen = currentKey();
        showChosen();
    });
    connect(level1Box, &LookupBox::keyChanged, this, &Tfmrootakuntansi::level1Changed);
    rebuildList();
}

bool Tfmrootakuntansi::eventFilter(QObject* watched, QEvent* event) {
    if (watched == accounts && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (editButton->isEnabled())
                editRow();
            return true;
        }
    }
    return MasterEditor::eventFilter(watched, event);
}

// The level-2 list holds the placeholder and the sub-groups of the chosen main group, and starts on the
// placeholder until the user picks one.
void Tfmrootakuntansi::level1Changed(const QVariant& key) {
    guarded(this, [&] {
        m_modul.adolvl2.requery(m_modul.Connection, level2Sql,
                                {{QStringLiteral("kode"), key.isNull() ? QVariant(0) : key}});
    });
    level2Box->setKey(0);
}

void Tfmrootakuntansi::clearInputs() {
    MasterEditor::clearInputs();
    level1Box->setKey(0);
}

QVariantMap Tfmrootakuntansi::rowValues() const {
    QVariantMap values = MasterEditor::rowValues();
    // Without a sub-group the account belongs to the placeholder group.
    if (values.value(QStringLiteral("kodetroot2")).isNull())
        values.insert(QStringLiteral("kodetroot2"), 0);
    return values;
}

void Tfmrootakuntansi::deleteRecord(qint64 key) {
    // Fee types and journal lines name their account by key: removing it would leave them unbooked.
    const QVariant used = db::queryValue(
        database(),
        QStringLiteral("select 1 where exists (select 1 from public.tmjenispembayaran where koderoot3=:kode) "
                       "or exists (select 1 from public.tdtransaksi where koderoot3=:kode)"),
        {{QStringLiteral("kode"), key}});
    if (!used.isNull()) {
        Dialogs::instance().warning(
            this, QStringLiteral("Level Akuntansi Ini Masih Dipakai Jenis Pembayaran Atau Transaksi, Tidak Bisa "
                                 "Dihapus"));
        return;
    }
    MasterEditor::deleteRecord(key);
}

void Tfmrootakuntansi::stateChanged(State state) {
    const bool browsing = state == State::Browsing;
    accounts->setEnabled(browsing);
    // The account being edited stays in sight once the edit panel has taken its room.
    if (state == State::Editing)
        QTimer::singleShot(0, accounts, [this] { accounts->scrollTo(accounts->currentIndex()); });
    editButton->setEnabled(browsing && currentKey() >= 0);
    deleteButton->setEnabled(browsing && currentKey() >= 0);
}

int Tfmrootakuntansi::listRowOf(qint64 key) const {
    if (key < 0)
        return -1;
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->value(row, QStringLiteral("kode")).toLongLong() == key)
            return row;
    return -1;
}

// One branch per main group, one per sub-group under it, the accounts as leaves.
void Tfmrootakuntansi::rebuildList() {
    m_reading = true;
    m_groups->clear();
    m_groups->setHorizontalHeaderLabels({QStringLiteral("Level 3")});
    QStandardItem* level1 = nullptr;
    QStandardItem* level2 = nullptr;
    QVariant key1;
    QVariant key2;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QVariant k1 = grid->value(row, QStringLiteral("koderoot1"));
        const QVariant k2 = grid->value(row, QStringLiteral("koderoot2"));
        if (!level1 || k1 != key1) {
            level1 = groupItem(QStringLiteral("Level 1"), grid->value(row, QStringLiteral("root1")).toString());
            m_groups->appendRow(level1);
            key1 = k1;
            level2 = nullptr;
        }
        if (!level2 || k2 != key2) {
            level2 = groupItem(QStringLiteral("Level 2"), grid->value(row, QStringLiteral("root2")).toString());
            level1->appendRow(level2);
            key2 = k2;
        }
        auto* account = new QStandardItem(grid->value(row, QStringLiteral("root3")).toString());
        account->setData(grid->value(row, QStringLiteral("kode")), accountKeyRole);
        level2->appendRow(account);
    }
    accounts->expandAll();
    // The chosen account stays chosen when it is still listed.
    const int row = listRowOf(m_chosen);
    if (row < 0)
        m_chosen = -1;
    grid->setCurrentRow(row);
    m_reading = false;
    showChosen();
}

void Tfmrootakuntansi::accountPicked(const QModelIndex& index) {
    if (m_reading)
        return;
    const QVariant key = index.data(accountKeyRole);
    m_chosen = key.isValid() ? key.toLongLong() : -1;
    m_reading = true;
    grid->setCurrentRow(listRowOf(m_chosen));
    m_reading = false;
    SetButtons();
}

// Selects the chosen account in the grouped list (nothing when none is chosen).
void Tfmrootakuntansi::showChosen() {
    const bool wasReading = m_reading;
    m_reading = true;
    const QModelIndexList found = m_groups->match(m_groups->index(0, 0), accountKeyRole, QVariant::fromValue(m_chosen),
                                                  1, Qt::MatchExactly | Qt::MatchRecursive);
    if (!found.isEmpty()) {
        accounts->setCurrentIndex(found.first());
        accounts->scrollTo(found.first());
    } else {
        accounts->selectionModel()->clearCurrentIndex();
        accounts->clearSelection();
    }
    m_reading = wasReading;
    SetButtons();
}
