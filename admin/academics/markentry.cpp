/*
 * A dialog base for entering one value per student in a grid, chosen by class, a second list
 * (subject, absence kind or personality aspect) and semester. Each subclass supplies the table,
 * the key column, the grid columns and how the second list is read. Showing the dialog refreshes
 * the lists and calls prepare(true). "Tampilkan" creates any missing rows under the key lock, then
 * loads them joined with student numbers and names. Each committed cell goes through saveCell.
 * saveCell locks the row, refuses if the shown value is out of date, writes the cell, recomputes
 * derived columns through computedValues and shows the row as stored. m_records and the grid's
 * model are kept in step by setRowValue.
 */
#include "admin/academics/markentry.h"
#include "admin/academics/texts.h"

#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/lookupbox.h"
#include "common/markgrid.h"
#include "database/keys.h"
#include "database/queries.h"

#include <QPushButton>
#include <QSqlField>
#include <QVBoxLayout>

namespace {

using academics::s;

} // namespace

// A missing or NULL KKM leaves hasKkm false and kkm 0. Weights count only when row 1 exists with
// both values non-NULL.
graderules::Settings readGradeSettings(db::Database& database) {
    graderules::Settings settings;
    const QVariant kkm = db::queryValue(database, s("select kkm from tkkm where kode=1"));
    settings.hasKkm = !kkm.isNull();
    settings.kkm = kkm.toLongLong();
    const QList<QSqlRecord> weights =
        db::queryRows(database, s("select bobotkd, bobotakhir from tbobotnilai where kode=1"));
    if (!weights.isEmpty() && !weights.first().isNull(0) && !weights.first().isNull(1)) {
        settings.hasWeights = true;
        settings.bobotkd = weights.first().value(0).toLongLong();
        settings.bobotakhir = weights.first().value(1).toLongLong();
    }
    return settings;
}

// Grid commits for rows outside m_records are refused before reaching saveCell.
MarkEntry::MarkEntry(Tfmodul& modul, Session& session, Kind kind, QWidget* parent)
    : QDialog(parent), classBox(new LookupBox(this)), secondBox(new LookupBox(this)), semesterBox(new LookupBox(this)),
      grid(new MarkGrid(this)), m_modul(modul), m_session(session), m_kind(std::move(kind)) {
    setObjectName(m_kind.objectName);
    setWindowTitle(m_kind.caption);
    classBox->setObjectName(s("cxLookupComboBox1"));
    secondBox->setObjectName(s("cxLookupComboBox2"));
    semesterBox->setObjectName(s("cxLookupComboBox3"));
    grid->setObjectName(s("grid"));
    for (LookupBox* box : {classBox, secondBox, semesterBox})
        box->setMinimumWidth(240);
    classBox->bind(&m_modul.adoskelas, s("kode"), s("skelas"));
    semesterBox->bind(&m_modul.adosemester, s("kode"), s("semester"));

    auto* form = new FormRows(this);
    form->add(s("Kelas :"), classBox);
    form->add(m_kind.secondLabel, secondBox);
    form->add(s("Semester :"), semesterBox);
    auto* buttons = new ButtonPanel(this);
    showButton = buttons->addButton(s("btntampil"), s("&Tampilkan"));
    clearButton = buttons->addButton(s("btnbaru"), s("&Baru"));
    buttons->addStretch();
    closeButton = buttons->addButton(s("btnkeluar"), s("&Keluar"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(m_kind.caption, m_kind.line, this));
    layout->addWidget(form);
    layout->addWidget(grid, 1);
    layout->addWidget(buttons);
    resize(900, 600);

    grid->setCommitHandler([this](int row, const QString& field, const QVariant& value) {
        return row >= 0 && row < m_records.size() && saveCell(row, field, value);
    });
    connect(showButton, &QPushButton::clicked, this, &MarkEntry::showRows);
    connect(clearButton, &QPushButton::clicked, this, &MarkEntry::clearChoices);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void MarkEntry::setColumns(const QList<GridColumn>& columns) {
    m_columns = columns;
    grid->setColumns(columns);
    // Keeps the first two columns fixed, which in each subclass are No. Induk and Nama.
    grid->setFrozenColumns(2);
}

void MarkEntry::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    guarded(this, [this] {
        m_modul.adoskelas.requery(m_modul.Connection, s("select * from qrkelas order by kode"));
        readSecondList();
        m_modul.adosemester.requery(m_modul.Connection, s("select * from tmsemester order by kode"));
        prepare(true);
    });
    // After the lists are refreshed the grid is emptied, so a new showing starts with no rows.
    m_records.clear();
    listRows();
    classBox->setFocus();
}

// The second box's key by default. Tfinputnilai returns the subject's kodepelajaran instead.
QVariant MarkEntry::chosenKey() const {
    return secondBox->key();
}

// A box with empty text gets focus and nothing is loaded. The shown class, semester and key are
// stored only after the missing rows exist. The left join keeps rows without a matching student,
// with empty noinduk and nama.
void MarkEntry::showRows() {
    for (LookupBox* box : {classBox, secondBox, semesterBox})
        if (box->text().trimmed().isEmpty()) {
            box->setFocus();
            return;
        }
    const qint64 kelas = classBox->key().toLongLong();
    const qint64 semester = semesterBox->key().toLongLong();
    const QVariant key = chosenKey();
    guarded(this, [&] {
        prepare(false);
        createMissingRows(kelas, semester, key);
        m_kelas = kelas;
        m_semester = semester;
        m_key = key;
        m_records = db::queryRows(
            m_modul.Connection,
            s("select a.*, coalesce(d.noinduk, '') as noinduk, coalesce(d.nama, '') as nama from ") + m_kind.table +
                s(" a left join qrdaftarsiswa3 d on d.kodeperiode = a.kodeperiode where a.") + m_kind.key +
                s("=:x and a.kodesemester=:m and a.kodeperiode in (select b.kode from tperiode b "
                  "where b.kodethnpelajaran=:y and b.kodeskelas=:c) order by d.noinduk, a.kode"),
            {{s("x"), key}, {s("m"), semester}, {s("y"), m_session.kodethnpelajaranlogin}, {s("c"), kelas}});
    });
    listRows();
}

// Extra columns become parameters prefixed with "v_". For example, Tfnilaikepribadian's nilai "B"
// adds ", nilai" and ", :v_nilai". Enrolment 0 is never given a row.
void MarkEntry::createMissingRows(qint64 kelas, qint64 semester, const QVariant& key) {
    // Under the table's key lock, so that two desks pressing at once make each row once.
    db::Transaction transaction(m_modul.Connection);
    db::lockKeys(m_modul.Connection, m_kind.table);
    const QVariantMap extra = newRowValues();
    QString columns;
    QString values;
    db::Params params{{s("x"), key}, {s("m"), semester}, {s("y"), m_session.kodethnpelajaranlogin}, {s("c"), kelas}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
        columns += s(", ") + it.key();
        values += s(", :v_") + it.key();
        params.append({s("v_") + it.key(), it.value()});
    }
    db::exec(m_modul.Connection,
             s("insert into ") + m_kind.table + s(" (kode, kodeperiode, kodesemester, ") + m_kind.key + columns +
                 s(") select (select coalesce(max(kode), 0) from ") + m_kind.table +
                 s(") + row_number() over (order by b.kode), b.kode, :m, :x") + values +
                 s(" from tperiode b where b.kode<>0 and b.kodethnpelajaran=:y and b.kodeskelas=:c "
                   "and not exists (select 1 from ") +
                 m_kind.table + s(" t where t.kodeperiode=b.kode and t.kodesemester=:m and t.") + m_kind.key +
                 s("=:x)"),
             params);
    transaction.commit();
}

// The model's columns are the first record's field names in order. With no records the model is
// cleared and set again, so the grid shows nothing.
void MarkEntry::listRows() {
    rows.clear();
    if (!m_records.isEmpty()) {
        const QSqlRecord& first = m_records.first();
        QStringList fields;
        for (int c = 0; c < first.count(); ++c)
            fields << first.fieldName(c);
        rows.setColumnCount(fields.size());
        rows.setRowCount(m_records.size());
        rows.setHorizontalHeaderLabels(fields);
        for (int r = 0; r < m_records.size(); ++r)
            for (int c = 0; c < fields.size(); ++c)
                rows.setData(rows.index(r, c), m_records.at(r).value(c));
    }
    grid->setModel(&rows);
}

void MarkEntry::clearChoices() {
    for (LookupBox* box : {classBox, secondBox, semesterBox})
        box->clearChoice();
    m_records.clear();
    // -1 and an invalid key mean no selection is shown.
    m_kelas = m_semester = -1;
    m_key = QVariant();
    listRows();
    classBox->setFocus();
}

// A field with no model column is updated in the record only.
void MarkEntry::setRowValue(int row, const QString& field, const QVariant& value) {
    m_records[row].setValue(field, value);
    const int column = modelColumn(&rows, field);
    if (column >= 0)
        rows.setData(rows.index(row, column), value);
}

// Copies only fields the shown record has, so the joined noinduk and nama stay.
void MarkEntry::showStored(int row, const QSqlRecord& stored) {
    for (int c = 0; c < stored.count(); ++c)
        if (m_records[row].indexOf(stored.fieldName(c)) >= 0)
            setRowValue(row, stored.fieldName(c), stored.value(c));
}

// The title is the group plus the caption, for example "Kognitif KD1". An unknown field falls back
// to its own name.
QString MarkEntry::columnTitle(const QString& field) const {
    for (const GridColumn& column : m_columns)
        if (column.field == field)
            return column.group.isEmpty() ? column.caption : column.group + QLatin1Char(' ') + column.caption;
    return field;
}

namespace {

// Both empty, or the same text: a mark read as a number and one read back as text compare alike.
bool sameMark(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toString() == b.toString();
}

} // namespace

// Locks the row with "for update", then compares the stored value of the edited field with the one
// on screen. Another desk's edit of the same cell is shown and refused. Edits to other cells are
// kept.
bool MarkEntry::saveCell(int row, const QString& field, const QVariant& value) {
    const qint64 kode = record(row).value(s("kode")).toLongLong();
    const db::Params key{{s("k"), kode}};
    const QString rowSql = s("select * from ") + m_kind.table + s(" where kode=:k");
    // Only the typed cell is written, and the computed columns from the row as stored, under the row's
    // lock: a mark typed at another desk in another cell of the row is kept and counted.
    db::Transaction transaction(m_modul.Connection);
    const QList<QSqlRecord> locked = db::queryRows(m_modul.Connection, rowSql + s(" for update"), key);
    if (locked.isEmpty()) {
        Dialogs::instance().warning(this, s("Data Sudah Dihapus, Tekan Tampilkan Lagi"));
        return false;
    }
    const QSqlRecord& stored = locked.first();
    if (!sameMark(stored.value(field), record(row).value(field))) {
        showStored(row, stored);
        const QString mark = stored.value(field).isNull() ? s("(kosong)") : stored.value(field).toString();
        Dialogs::instance().warning(this, s("Nilai sudah diubah di komputer lain: %1, %2 = %3")
                                              .arg(record(row).value(s("nama")).toString(), columnTitle(field), mark));
        return false;
    }
    // Empty text is stored as NULL. Anything else is stored as text.
    const QVariant typed = value.isNull() || value.toString().isEmpty() ? QVariant() : QVariant(value.toString());
    db::updateRow(m_modul.Connection, m_kind.table, kode, {{field, typed}});
    // Derived values come from the row as just written, so marks saved elsewhere in the same row
    // count too.
    const QVariantMap computed = computedValues(db::queryRows(m_modul.Connection, rowSql, key).first());
    if (!computed.isEmpty())
        db::updateRow(m_modul.Connection, m_kind.table, kode, computed);
    // Read again after the computed update so the grid shows exactly what is stored.
    const QSqlRecord saved = db::queryRows(m_modul.Connection, rowSql, key).first();
    transaction.commit();
    showStored(row, saved);
    return true;
}

namespace {

// 27 columns: two identity columns, then six per group and three per exam, then nr. Only scores
// and remedials take input, limited to 0 to 100. "Rata KD" shows the rtkd_hasil result.
QList<GridColumn> gradeColumns() {
    const CellRule mark = CellRule::range(0, 100);
    QList<GridColumn> columns{GridColumn::text(s("No. Induk"), s("noinduk"), 80),
                              GridColumn::text(s("Nama"), s("nama"), 180)};
    const std::pair<const char*, const char*> groups[] = {{"Kognitif", "k"}, {"Psikomotorik", "p"}, {"Afektif", "a"}};
    for (const auto& [heading, prefix] : groups) {
        const QString group = s(heading);
        const QString p = s(prefix);
        for (int i = 1; i <= 4; ++i)
            columns << GridColumn::number(s("KD") + QString::number(i), p + s("kd") + QString::number(i), 42)
                           .editing(mark)
                           .inGroup(group);
        columns << GridColumn::number(s("Remidi"), p + s("remkd"), 52).editing(mark).inGroup(group);
        columns << GridColumn::number(s("Rata KD"), p + s("rtkd_hasil"), 56).inGroup(group);
    }
    for (const char* exam : {"uts", "uas"}) {
        const QString e = s(exam);
        const QString group = e.toUpper();
        columns << GridColumn::number(s("Nilai"), e, 46).editing(mark).inGroup(group);
        columns << GridColumn::number(s("Remidi"), s("rem") + e, 52).editing(mark).inGroup(group);
        columns << GridColumn::number(s("Hasil"), e + s("_hasil"), 46).inGroup(group);
    }
    columns << GridColumn::number(s("Nilai Raport"), s("nr"), 80);
    return columns;
}

} // namespace

// Edits tnilai keyed by kodepelajaran. The subject list lives in the dialog's own query instead of
// the shared module.
Tfinputnilai::Tfinputnilai(Tfmodul& modul, Session& session, QWidget* parent)
    : MarkEntry(modul, session,
                {s("finputnilai"), s("Input Nilai"), s("Digunakan Untuk Input Nilai"), s("Pelajaran :"), s("tnilai"),
                 s("kodepelajaran")},
                parent) {
    subjects.setObjectName(s("adopelajaran"));
    secondBox->bind(&subjects, s("kode"), s("pelajaran"));
    setColumns(gradeColumns());
    // The subjects offered depend on the class's level and major.
    connect(classBox, &LookupBox::keyChanged, this, [this] { guarded(this, [this] { readSecondList(); }); });
}

// Subject 0 is always listed and sorts first, because kode<>0 is false for it. The rest follow the
// chosen class's kodekelas and kodejurusan. The choice is cleared because the list has changed.
void Tfinputnilai::readSecondList() {
    db::RunQuery(
        subjects, modul().Connection,
        s("select * from qrpelajaran where kode=0 or (kodekelas=:k and kodejurusan=:j) "
          "order by kode<>0, noraport, pelajaran, kode"),
        {{s("k"), modul().adoskelas.value(s("kodekelas"))}, {s("j"), modul().adoskelas.value(s("kodejurusan"))}});
    secondBox->clearChoice();
}

QVariant Tfinputnilai::chosenKey() const {
    const int row = secondBox->chosenRow();
    // Gives an invalid key when no row is chosen.
    return row < 0 ? QVariant() : subjects.record(row).value(s("kodepelajaran"));
}

void Tfinputnilai::prepare(bool showing) {
    // Read on every showing and every "Tampilkan", so KKM or weight changes apply to later saves.
    settings = readGradeSettings(modul().Connection);
    // Marks are still stored without them, but no report grade can be weighed: say so once, up front.
    if (showing && !settings.complete())
        Dialogs::instance().warning(this, s("Setting KKM Dan Bobot Belum Lengkap"));
}

QVariantMap Tfinputnilai::computedValues(const QSqlRecord& stored) const {
    // Recomputes every mark column and nr from the stored row. Entered scores are written back
    // unchanged along with them.
    return graderules::compute(graderules::Marks::fromRecord(stored), settings).columns();
}

Tfnilaikehadiran::Tfnilaikehadiran(Tfmodul& modul, Session& session, QWidget* parent)
    : MarkEntry(modul, session,
                {s("fnilaikehadiran"), s("Nilai Kehadiran"), s("Digunakan Untuk Input Nilai Kehadiran"),
                 s("Ketidakhadiran :"), s("tnilaikehadiran"), s("kodekehadiran")},
                parent) {
    secondBox->bind(&modul.adokehadiran, s("kode"), s("kehadiran"));
    // Number of days, 0 to 200.
    setColumns({GridColumn::text(s("No. Induk"), s("noinduk"), 80), GridColumn::text(s("Nama"), s("nama"), 220),
                GridColumn::text(s("Hari"), s("nilai"), 60).editing(CellRule::range(0, 200)).align(Qt::AlignCenter)});
}

void Tfnilaikehadiran::readSecondList() {
    modul().adokehadiran.requery(modul().Connection, s("select * from tkehadiran order by kode"));
}

Tfnilaikepribadian::Tfnilaikepribadian(Tfmodul& modul, Session& session, QWidget* parent)
    : MarkEntry(modul, session,
                {s("fnilaikepribadian"), s("Nilai Kepribadian"), s("Digunakan Untuk Input Nilai Kepribadian"),
                 s("Kepribadian :"), s("tnilaikepribadian"), s("kodekepribadian")},
                parent) {
    secondBox->bind(&modul.adokepribadian, s("kode"), s("kepribadian"));
    // Only A to E can be entered. New rows start at B through newRowValues.
    setColumns({GridColumn::text(s("No. Induk"), s("noinduk"), 80), GridColumn::text(s("Nama"), s("nama"), 220),
                GridColumn::text(s("Nilai"), s("nilai"), 60)
                    .editing(CellRule::choices({s("A"), s("B"), s("C"), s("D"), s("E")}))
                    .align(Qt::AlignCenter)});
}

void Tfnilaikepribadian::readSecondList() {
    modul().adokepribadian.requery(modul().Connection, s("select * from tkepribadian order by kode"));
}

QVariantMap Tfnilaikepribadian::newRowValues() const {
    return {{s("nilai"), s("B")}};
}
