/*
 * Lets a window pick a student from a searchable list and hands the chosen student's barcode back
 * to that window. Each PickerKind selects one PickerConfig from a fixed table. The config decides
 * which view is queried, whether only the login academic year is listed, and whether a Status
 * column appears. A PickFlow owns the search-and-choose sequence and calls back into search() and
 * choose(). Every time the dialog is shown it runs a search, so the list is filled without any
 * typing.
 */
#include "common/studentpicker.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/pickflow.h"
#include "database/queries.h"
#include "database/searchpattern.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace studentpicker {

// The entries must stay in the same order as PickerKind, because pickerConfig uses the enum's
// value as a list index. A kind added without an entry at the matching position gets another
// window's config.
QList<PickerConfig> makeConfigs() {
    const auto year = PickerScope::Year;
    const auto all = PickerScope::AllYears;
    // Fills the third field, accountHolders. Entries that leave it out keep its default of false.
    const bool holders = true;
    // In the order of PickerKind.
    return {
        {QStringLiteral("Tfdaftarsiswatransaksi"), year},
        {QStringLiteral("Tfdaftarsiswadebettabungan"), year, holders},
        {QStringLiteral("Tfdaftarsiswakredittabungan"), year, holders},
        {QStringLiteral("Tfdaftarsiswarekapitulasitabunganpersiswa"), all, holders},
        {QStringLiteral("Tfdaftarsiswaizinkeluarzempa"), year},
        {QStringLiteral("Tfdaftarsiswakeluarguru"), all},
        {QStringLiteral("Tfdaftarsiswaizinpulangzempa"), year},
        {QStringLiteral("Tfdaftarsiswapulangguru"), all},
        {QStringLiteral("Tfdaftarsiswalaporanpelanggaranpersiswa"), all},
        {QStringLiteral("Tfdaftarsiswapelanggaranustadz"), all},
        {QStringLiteral("Tfdaftarsiswapeminjaman"), all},
        {QStringLiteral("Tfdaftarsiswapengembalianbuku"), all, holders},
    };
}

// The placeholder enrolment (kode 0) is never a choice. Rows come in student-number order so that the
// same search always lists the same way; in the all-years list a student's years follow each other.
const QString kOrder = QStringLiteral(" order by noinduk, nama, kodeperiode");

} // namespace studentpicker

// The table is built once, on the first call, and kept in a function-local static. References
// handed out by pickerConfig therefore stay valid for the rest of the program.
const QList<PickerConfig>& pickerConfigs() {
    static const QList<PickerConfig> configs = studentpicker::makeConfigs();
    return configs;
}

// For example, PickerKind::KreditTabungan has the value 2, so it gets the third entry, the one
// that lists account holders for the current year only.
const PickerConfig& pickerConfig(PickerKind kind) {
    return pickerConfigs().at(static_cast<int>(kind));
}

StudentPicker::StudentPicker(db::Database& database, qint64 yearKey, const PickerConfig& config, HandBack handBack,
                             QWidget* parent)
    : QDialog(parent), searchBox(new QLineEdit(this)), searchButton(new QPushButton(QStringLiteral("Cari"), this)),
      grid(new DataGrid(this)), students(new QSqlQueryModel(this)), m_db(database), m_year(yearKey), m_config(config),
      m_handBack(std::move(handBack)) {
    setObjectName(m_config.className);
    setWindowTitle(QStringLiteral("Daftar Siswa"));
    searchBox->setObjectName(QStringLiteral("edtcari"));
    searchBox->setMinimumWidth(260);
    searchButton->setObjectName(QStringLiteral("btncari"));
    searchButton->setIcon(ButtonPanel::iconFor(QStringLiteral("Cari")));
    // Stops the dialog from treating this button as its default when it has the focus. Enter then
    // stays with PickFlow, which filters or takes the row.
    searchButton->setAutoDefault(false);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 110),
                              GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 300),
                              GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 150)};
    // Only the account-holder view has a status field, so the column is added only for those
    // configs.
    if (m_config.accountHolders)
        columns.append(GridColumn::text(QStringLiteral("Status"), QStringLiteral("status"), 70));
    grid->setColumns(columns);
    students->setObjectName(QStringLiteral("adodaftarsiswa"));
    grid->setModel(students);

    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("No. Induk/ Nama Siswa :"), QList<QWidget*>{searchBox, searchButton});
    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    okButton = buttons->addButton(QStringLiteral("btnok"), QStringLiteral("Ok"));
    cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new HeadingPanel(QStringLiteral("Daftar Siswa"), QStringLiteral("Digunakan Untuk Melihat Daftar Siswa"), this));
    layout->addWidget(rows);
    auto* gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(6, 0, 6, 6);
    gridBox->addWidget(grid);
    layout->addLayout(gridBox, 1);
    layout->addWidget(buttons);
    resize(640, 480);

    // Created last, once the search box and grid exist. Its two callbacks capture this, so the
    // flow must not call them after the dialog is gone.
    flow = new PickFlow(
        searchBox, grid, [this] { search(); }, [this] { choose(); }, kNothingChosen);
    // The buttons go through the flow rather than straight to search() and ok(). That way Ok can
    // warn with kNothingChosen when no row is highlighted.
    connect(searchButton, &QPushButton::clicked, flow, &PickFlow::search);
    connect(okButton, &QPushButton::clicked, flow, &PickFlow::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The box is captured as a raw pointer, so it must still exist when the hand-back runs. An empty
// refresh is skipped.
StudentPicker::HandBack StudentPicker::intoBox(QLineEdit* box, std::function<void()> refresh) {
    return [box, refresh = std::move(refresh)](const QString& barcode) {
        box->setText(barcode);
        if (refresh)
            refresh();
    };
}

// Runs after the base class has handled the show. Reopening the same dialog therefore lists
// current data again.
void StudentPicker::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    startSearch();
}

void StudentPicker::startSearch() {
    flow->search();
}

void StudentPicker::search() {
    guarded(this, [this] {
        const QString typed = searchBox->text().trimmed();
        // The account-holder view is used only when the config asks for it.
        QString sql = m_config.accountHolders ? QStringLiteral("select * from qrsiswaakun where kodesiswa<>0")
                                              : QStringLiteral("select * from qrdaftarsiswa where kodesiswa<>0");
        db::Params params;
        if (m_config.scope == PickerScope::Year) {
            sql += QStringLiteral(" and kodethnpelajaran=:y");
            params.append({QStringLiteral("y"), m_year});
        }
        // Example: a Year-scoped picker with "ali" typed adds both filters, and :p is bound once
        // but used for both number and name. An empty box lists every enrolment in scope.
        if (!typed.isEmpty()) {
            sql += QStringLiteral(" and (upper(noinduk) like :p or upper(nama) like :p)");
            params.append({QStringLiteral("p"), db::searchPattern(typed)});
        }
        db::RunQuery(*students, m_db, sql + studentpicker::kOrder, params);
    });
}

void StudentPicker::ok() {
    flow->ok();
}

// When the grid has no current row, the barcode read here is passed on as is.
void StudentPicker::choose() {
    const QString barcode = grid->value(QStringLiteral("barcode")).toString();
    // The caller's refresh shows its own errors; the picker closes either way, as the code is handed over.
    if (m_handBack)
        guarded(this, [&] { m_handBack(barcode); });
    // Closes with Accepted after the hand-back, whatever the hand-back did.
    accept();
}

StudentPicker* makeStudentPicker(PickerKind kind, db::Database& database, qint64 yearKey,
                                 StudentPicker::HandBack handBack, QWidget* parent) {
    return new StudentPicker(database, yearKey, pickerConfig(kind), std::move(handBack), parent);
}
