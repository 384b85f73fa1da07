/*
 * Provides a dialog that edits one table: a grid lists the rows read by listSql, and a form built
 * from the config's Field list edits one row at a time. state() derives Closed, Browsing,
 * Inserting or Editing from whether the list is open, whether the connection is up, and m_mode.
 * SetButtons turns that state into the page or panel shown and the buttons visible and enabled,
 * and it runs after each change. Tambah fills the form with defaults, Edit reads the row again by
 * kode and keeps each loaded value, and Simpan writes in one transaction under the table's key
 * lock, sending only the columns the user changed and refusing those changed elsewhere since the
 * read. Database work goes through run, which hands connectionLost to guarded as its failure
 * action.
 */
#include "common/mastereditor.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/keys.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlField>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

namespace editor {

namespace {
// Fields start with no range and no lookup; the named factories below fill in only what their kind
// needs.
Field makeField(const QString& label, const QString& column, FieldKind kind, const QString& required) {
    Field f;
    f.label = label;
    f.column = column;
    f.kind = kind;
    f.required = required;
    return f;
}
} // namespace

Field Field::text(const QString& label, const QString& column, const QString& required) {
    return makeField(label, column, FieldKind::Text, required);
}
Field Field::password(const QString& label, const QString& column, const QString& required) {
    return makeField(label, column, FieldKind::Password, required);
}
Field Field::number(const QString& label, const QString& column, qint64 min, qint64 max, const QString& required) {
    Field f = makeField(label, column, FieldKind::Number, required);
    f.min = min;
    f.max = max;
    return f;
}
Field Field::money(const QString& label, const QString& column, const QString& required) {
    return makeField(label, column, FieldKind::Money, required);
}
// Date and tick fields take no required message, and isEmpty never counts them as empty anyway.
Field Field::date(const QString& label, const QString& column) {
    return makeField(label, column, FieldKind::Date, QString());
}
Field Field::memo(const QString& label, const QString& column, const QString& required) {
    return makeField(label, column, FieldKind::Memo, required);
}
Field Field::tick(const QString& label, const QString& column) {
    return makeField(label, column, FieldKind::Tick, QString());
}
Field Field::lookupBox(const QString& label, const QString& column, QAbstractItemModel* model, const QString& display,
                       const QString& required) {
    Field f = makeField(label, column, FieldKind::Lookup, required);
    f.lookup = model;
    f.lookupDisplay = display;
    return f;
}

// A catalogue is a table with a single text column: the grid shows it 300 pixels wide and the form
// edits it in one text box.
Config catalogueConfig(const Catalogue& c) {
    Config config;
    config.objectName = c.objectName;
    config.caption = c.heading;
    config.heading = c.heading;
    config.line = QStringLiteral("Digunakan Untuk Mengisi ") + c.heading;
    config.table = c.table;
    config.listSql = c.listSql;
    config.columns = {GridColumn::text(c.gridCaption, c.column, 300)};
    config.fields = {Field::text(c.label, c.column, c.required)};
    config.newRowDefaults = c.newRowDefaults;
    config.deleteQuestion = c.deleteQuestion;
    config.size = QSize(520, 420);
    return config;
}

} // namespace editor

using editor::FieldKind;

MasterEditor::MasterEditor(db::Database& database, editor::Config config, QWidget* parent)
    : QDialog(parent), m_db(database), m_config(std::move(config)) {
    // The table name is pasted into SQL text here and in the default statements, so anything that
    // is not an identifier is refused before any widget exists.
    if (!db::isIdentifier(m_config.table))
        throw db::Error(QStringLiteral("Nama tabel tidak sah: %1").arg(m_config.table));
    // Without their own statements, deleting and reading one row go by the kode column.
    if (m_config.deleteSql.isEmpty())
        m_config.deleteSql = QStringLiteral("delete from ") + m_config.table + QStringLiteral(" where kode=:kode");
    if (m_config.rowSql.isEmpty())
        m_config.rowSql = QStringLiteral("select * from ") + m_config.table + QStringLiteral(" where kode=:kode");
    setObjectName(m_config.objectName);
    setWindowTitle(m_config.caption);
    list.setObjectName(QStringLiteral("pgmaster"));

    heading = new HeadingPanel(m_config.heading, m_config.line, this);
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setColumns(m_config.columns);
    grid->setModel(&list);

    editPanel = new QWidget(this);
    editPanel->setObjectName(QStringLiteral("Panel"));
    m_detailLayout = new QVBoxLayout(editPanel);
    m_detailLayout->setContentsMargins(0, 0, 0, 0);
    m_detailLayout->setSpacing(4);
    rows = new FormRows(editPanel);
    m_detailLayout->addWidget(rows);
    // The form is built before the body is laid out, because editPanel is placed either on a page
    // or above the grid.
    buildForm();

    buttons = new ButtonPanel(this);
    addButton = buttons->addButton(QStringLiteral("btntambah"), QStringLiteral("Tambah"));
    editButton = buttons->addButton(QStringLiteral("btnedit"), QStringLiteral("Edit"));
    saveButton = buttons->addButton(QStringLiteral("btnsimpan"), QStringLiteral("Simpan"));
    cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    deleteButton = buttons->addButton(QStringLiteral("btnhapus"), QStringLiteral("Hapus"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(heading);
    // In Pages mode, page 0 holds the grid and page 1 the form; SetButtons switches between them
    // by index.
    if (m_config.body == editor::Body::Pages) {
        // The pages have no tabs: the state alone decides which one is shown.
        pages = new QStackedWidget(this);
        pages->setObjectName(QStringLiteral("cxPageControl1"));
        auto* listPage = new QWidget(pages);
        auto* listLayout = new QVBoxLayout(listPage);
        listLayout->setContentsMargins(6, 6, 6, 6);
        listLayout->addWidget(grid);
        auto* detailPage = new QWidget(pages);
        auto* detailLayout = new QVBoxLayout(detailPage);
        detailLayout->setContentsMargins(6, 6, 6, 6);
        detailLayout->addWidget(editPanel, 1);
        pages->addWidget(listPage);
        pages->addWidget(detailPage);
        layout->addWidget(pages, 1);
    } else {
        auto* body = new QVBoxLayout;
        body->setContentsMargins(6, 6, 6, 6);
        body->setSpacing(6);
        editPanel->setAutoFillBackground(true);
        body->addWidget(editPanel);
        body->addWidget(grid, 1);
        layout->addLayout(body, 1);
    }
    layout->addWidget(buttons);
    resize(m_config.size);

    connect(addButton, &QPushButton::clicked, this, &MasterEditor::addRow);
    connect(editButton, &QPushButton::clicked, this, &MasterEditor::editRow);
    connect(saveButton, &QPushButton::clicked, this, &MasterEditor::saveRow);
    connect(cancelButton, &QPushButton::clicked, this, &MasterEditor::cancelRow);
    connect(deleteButton, &QPushButton::clicked, this, &MasterEditor::deleteRow);
    connect(closeButton, &QPushButton::clicked, this, &MasterEditor::closeWindow);
    // Whichever window or check finds the connection dead, this editor closes its list and offers "Keluar".
    connect(&m_db, &db::Database::connectionLost, this, &MasterEditor::closeList);
    // Activating a row starts an edit only under the same conditions as the Edit button, so a
    // window that hides or disables that button also blocks editing from the grid.
    connect(grid, &DataGrid::activated, this, [this](int) {
        if (state() == State::Browsing && editButton->isVisible() && editButton->isEnabled())
            editRow();
    });
    // The list is not read until the first show, so at this point the state is Closed.
    SetButtons();
}

MasterEditor::~MasterEditor() = default;

// Enter in a box moves on to the next box of the form; in the last one it saves, as Enter does at the
// desks. A memo keeps Enter for its new lines.
class EditorEnterKeys : public QObject {
public:
    EditorEnterKeys(MasterEditor* editor, std::function<QList<QWidget*>()> boxes)
        : QObject(editor), m_editor(editor), m_boxes(std::move(boxes)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a plain Enter or Return, or either one from the keypad, moves on; Enter combined
        // with Shift, Ctrl or Alt is left to the box.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const MasterEditor::State state = m_editor->state();
        if (state != MasterEditor::State::Inserting && state != MasterEditor::State::Editing)
            return false;
        // The list is built again on each key, so boxes that are hidden or disabled at that moment
        // are skipped.
        const QList<QWidget*> boxes = m_boxes();
        const qsizetype at = boxes.indexOf(static_cast<QWidget*>(watched));
        if (at < 0)
            return false;
        if (at + 1 < boxes.size()) {
            boxes.at(at + 1)->setFocus(Qt::TabFocusReason);
            if (auto* box = qobject_cast<QLineEdit*>(boxes.at(at + 1)))
                box->selectAll();
        } else {
            m_editor->saveRow();
        }
        // Consuming the key stops a line edit or the dialog from handling Enter as well.
        return true;
    }

private:
    MasterEditor* m_editor;
    std::function<QList<QWidget*>()> m_boxes;
};

void MasterEditor::buildForm() {
    for (const editor::Field& field : m_config.fields) {
        QWidget* widget = nullptr;
        switch (field.kind) {
        case FieldKind::Text:
        case FieldKind::Password: {
            auto* box = new QLineEdit(rows);
            box->setMinimumWidth(260);
            if (field.kind == FieldKind::Password)
                box->setEchoMode(QLineEdit::Password);
            if (field.maxLength > 0)
                box->setMaxLength(field.maxLength);
            widget = box;
            break;
        }
        case FieldKind::Number: {
            auto* box = new QLineEdit(rows);
            box->setMaximumWidth(140);
            // A minus sign is allowed only when the range reaches below zero. At most 18 digits
            // fit well inside qint64, so toLongLong cannot overflow later.
            const QString sign = field.min < 0 ? QStringLiteral("-?") : QString();
            box->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^%1[0-9]{0,18}$").arg(sign)), box));
            widget = box;
            break;
        }
        case FieldKind::Money:
            widget = new MoneyBox(rows);
            widget->setMaximumWidth(160);
            break;
        case FieldKind::Date:
            widget = new DateBox(rows);
            break;
        case FieldKind::Lookup: {
            auto* box = new LookupBox(rows);
            box->setMinimumWidth(220);
            // Without a model, the lookup box stays empty and key() returns only unlisted keys.
            if (field.lookup)
                box->bind(field.lookup, field.lookupKey, field.lookupDisplay);
            widget = box;
            break;
        }
        case FieldKind::Memo: {
            auto* box = new QPlainTextEdit(rows);
            box->setMinimumWidth(260);
            box->setFixedHeight(60);
            widget = box;
            break;
        }
        case FieldKind::Tick:
            widget = new QCheckBox(rows);
            break;
        }
        widget->setObjectName(field.objectName.isEmpty() ? field.column : field.objectName);
        rows->add(field.label, widget);
        // Every input starts as not read from a row, with no loaded value.
        m_inputs.append({field, widget, false, QVariant()});
    }
    applyColumnLengths();
    auto* enterKeys = new EditorEnterKeys(this, [this] {
        QList<QWidget*> boxes;
        for (const Input& input : m_inputs)
            if (input.field.kind != FieldKind::Memo && input.widget->isVisibleTo(this) && input.widget->isEnabled())
                boxes << input.widget;
        return boxes;
    });
    // Memo boxes get no filter, so Enter keeps inserting new lines in them.
    for (const Input& input : m_inputs)
        if (input.field.kind != FieldKind::Memo)
            input.widget->installEventFilter(enterKeys);
}

// Text boxes take no more characters than their column holds, so a long entry is stopped while typing
// instead of failing at the server.
void MasterEditor::applyColumnLengths() {
    // With no open database, no lengths are known and text boxes keep whatever limit their field
    // set.
    if (!m_db.isOpen())
        return;
    const QSqlRecord columns = m_db.handle().record(m_config.table);
    for (const Input& input : m_inputs) {
        // An explicit maxLength on the field wins over the column's length.
        if (input.field.kind != FieldKind::Text || input.field.maxLength > 0)
            continue;
        const int length = columns.field(input.field.column).length();
        // A length of 0 or less means the driver reported none, so the box stays unlimited.
        if (length > 0)
            static_cast<QLineEdit*>(input.widget)->setMaxLength(length);
    }
}

MasterEditor::State MasterEditor::state() const {
    // A closed list or a lost connection reads as Closed whatever m_mode holds, so m_mode can stay
    // stale while closed.
    if (!m_listOpen || !m_db.isOpen())
        return State::Closed;
    return m_mode;
}

bool MasterEditor::isPanelShown() const {
    if (pages)
        return pages->currentIndex() == 1;
    return !editPanel->isHidden();
}

QWidget* MasterEditor::input(const QString& column) const {
    for (const Input& input : m_inputs)
        if (input.field.column == column)
            return input.widget;
    return nullptr;
}

QVariant MasterEditor::inputValue(const QString& column) const {
    for (const Input& input : m_inputs)
        if (input.field.column == column)
            return readValue(input);
    return QVariant();
}

void MasterEditor::setInputValue(const QString& column, const QVariant& value) {
    for (const Input& input : m_inputs)
        if (input.field.column == column)
            writeValue(input, value);
}

qint64 MasterEditor::currentKey() const {
    const QVariant key = grid->value(QStringLiteral("kode"));
    // -1 stands for no current row or a row whose kode is null; callers treat any negative key as
    // nothing to act on.
    return key.isNull() ? -1 : key.toLongLong();
}

void MasterEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show reads the list; later shows keep the list as it is.
    if (m_shown)
        return;
    m_shown = true;
    showList();
}

bool MasterEditor::checkConnection() {
    if (m_db.isConnected())
        return true;
    connectionLost();
    return false;
}

void MasterEditor::closeList() {
    // The flag accumulates until connectionLost reports it, so losing the connection during an
    // entry still mentions the unsaved data even if closeList ran earlier through the
    // connectionLost signal.
    m_inputLost = m_inputLost || (m_listOpen && (m_mode == State::Inserting || m_mode == State::Editing));
    list.clear();
    m_listOpen = false;
    // setMode to Browsing also forgets the key being edited.
    setMode(State::Browsing);
    isnew = false;
    SetButtons();
}

void MasterEditor::connectionLost() {
    closeList();
    QString text = db::lostMessage;
    if (m_inputLost)
        text += QStringLiteral("\nData yang sedang diisi belum tersimpan.");
    // Once reported, the unsaved entry is not mentioned again.
    m_inputLost = false;
    Dialogs::instance().warning(this, text);
}

bool MasterEditor::run(const std::function<void()>& action) {
    return guarded(this, action, [this] { connectionLost(); });
}

void MasterEditor::showList() {
    setMode(State::Browsing);
    if (!checkConnection())
        return;
    // Lookup queries are read before the list, and a failure in them does not stop the list from
    // being read.
    if (m_config.readLookups)
        run(m_config.readLookups);
    run([this] { RefreshList(); });
    SetButtons();
}

void MasterEditor::RefreshList() {
    // The list counts as closed while it is read, so a failed query leaves the editor Closed with
    // an empty grid before the error is passed on.
    m_listOpen = false;
    try {
        db::RunQuery(list, m_db, m_config.listSql, m_config.listParams ? m_config.listParams() : db::Params());
    } catch (...) {
        list.clear();
        throw;
    }
    m_listOpen = true;
}

void MasterEditor::SetButtons() {
    using editor::ButtonUse;
    const auto show = [](QPushButton* b, ButtonUse use, bool visible) {
        // A button marked Absent in the config stays hidden in every state.
        b->setVisible(use != ButtonUse::Absent && visible);
    };
    const State current = state();
    const bool browsing = current == State::Browsing;
    const bool open = current != State::Closed;
    const bool editing = current == State::Inserting || current == State::Editing;
    const bool hasRows = open && grid->rowCount() > 0;

    if (pages)
        pages->setCurrentIndex(editing ? 1 : 0);
    else
        editPanel->setVisible(editing);
    // When Closed, the browsing buttons stay visible but disabled: Tambah needs an open list, and
    // Edit and Hapus need rows.
    show(addButton, m_config.tambah, !open || browsing);
    addButton->setEnabled(open);
    show(editButton, m_config.edit, !open || browsing);
    editButton->setEnabled(hasRows);
    show(deleteButton, m_config.hapus, !open || browsing);
    deleteButton->setEnabled(hasRows);
    show(saveButton, ButtonUse::Active, editing);
    show(cancelButton, ButtonUse::Active, editing);
    show(closeButton, ButtonUse::Active, !open || browsing);
    // The grid is disabled while a row is typed, so the current row cannot change under the form.
    grid->setEnabled(browsing);
    // Listeners are told the state after the widgets already show it.
    stateChanged(current);
}

void MasterEditor::setMode(State state) {
    m_mode = state;
    if (state == State::Browsing)
        m_editKey = -1;
}

void MasterEditor::focusFirstInput() {
    for (const Input& input : m_inputs) {
        // With a focusColumn set, only that column's box can receive focus; if it is disabled,
        // focus stays where it was.
        if (!input.widget->isEnabled() ||
            (!m_config.focusColumn.isEmpty() && input.field.column != m_config.focusColumn))
            continue;
        input.widget->setFocus();
        if (auto* box = qobject_cast<QLineEdit*>(input.widget))
            box->selectAll();
        return;
    }
}

void MasterEditor::addRow() {
    if (!acts(m_config.tambah) || state() != State::Browsing)
        return;
    if (!checkConnection())
        return;
    isnew = true;
    m_editKey = -1;
    // The form is cleared before the mode changes, so the new row starts from newRowDefaults.
    clearInputs();
    setMode(State::Inserting);
    SetButtons();
    focusFirstInput();
}

void MasterEditor::editRow() {
    if (!acts(m_config.edit) || state() != State::Browsing || currentKey() < 0)
        return;
    if (!checkConnection())
        return;
    const qint64 key = currentKey();
    bool found = false;
    const bool ok = run([&] {
        // The row is read from the server again rather than from the grid, so the form shows
        // stored values and loadRecord keeps them for the conflict check at save time.
        const QList<QSqlRecord> row = db::queryRows(m_db, m_config.rowSql, {{QStringLiteral("kode"), key}});
        found = !row.isEmpty();
        if (found)
            loadRecord(row.first());
    });
    if (!ok)
        return;
    if (!found) {
        // Deleted at another workstation meanwhile: show the list as it is now.
        run([this] { RefreshList(); });
        SetButtons();
        return;
    }
    isnew = false;
    // The key is remembered only after the row was found, and saveRow updates the row with this
    // key.
    m_editKey = key;
    setMode(State::Editing);
    SetButtons();
    focusFirstInput();
}

void MasterEditor::saveRow() {
    const State current = state();
    if (current != State::Inserting && current != State::Editing)
        return;
    if (!validateInputs())
        return;
    if (!checkConnection())
        return;
    // For an edit, this is the row read in editRow; for an insert, insertRecord replaces it with
    // the new row's key.
    qint64 key = m_editKey;
    bool refused = false;
    QStringList changedElsewhere;
    const bool saved = run([&] {
        // The checks that guard the write (a duplicate, a reference) run in the write's transaction under the
        // table's key lock, the lock every insert into it takes: two desks cannot both pass and both write.
        db::Transaction transaction(m_db);
        if (!m_config.table.isEmpty())
            db::lockKeys(m_db, m_config.table);
        // A refusal by checkBeforeSave returns without commit, and the form stays in insert or
        // edit mode.
        if (!checkBeforeSave()) {
            refused = true;
            return;
        }
        const QVariantMap values = rowValues();
        if (isnew) {
            key = insertRecord(values);
        } else {
            const QVariantMap changed = changedValues(key, values, changedElsewhere);
            if (!changedElsewhere.isEmpty()) {
                refused = true;
                return;
            }
            updateRecord(key, changed);
        }
        transaction.commit();
    });
    // Told after the transaction ended: the row and the table's key lock are not held while the message is up.
    if (!changedElsewhere.isEmpty())
        editor::warnChangedElsewhere(this, changedElsewhere);
    if (!saved || refused)
        return; // the row stays in insert or edit
    setMode(State::Browsing);
    isnew = false;
    run([this] { RefreshList(); });
    // After the refresh, the saved row is found again by key and made current, so the user stays
    // on the row just written.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->value(row, QStringLiteral("kode")).toLongLong() == key) {
            grid->setCurrentRow(row);
            break;
        }
    SetButtons();
}

namespace {

// A box's value and a stored one compared as the user sees them: empty is empty, text without its blanks.
QString comparable(const QVariant& value) {
    // A null value compares as an empty text, so a null column and a cleared box count as equal.
    if (value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        // Dates compare by ISO text and booleans as "1" or "0", so a stored value and a box value
        // of a different type still match when they look alike; other values are trimmed, so " Ani
        // " equals "Ani".
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString().trimmed();
    }
}

} // namespace

QVariantMap editor::changedSinceRead(db::Database& db, const QString& table, const QString& rowSql, qint64 key,
                                     const QVariantMap& values, const QVariantMap& loaded,
                                     QList<ChangedElsewhere>& changedElsewhere) {
    // Locking the row first keeps another workstation from changing it between this check and the
    // update in the same transaction.
    db::exec(db, QStringLiteral("select 1 from ") + table + QStringLiteral(" where kode=:kode for update"),
             {{QStringLiteral("kode"), key}});
    const QList<QSqlRecord> rows = db::queryRows(db, rowSql, {{QStringLiteral("kode"), key}});
    if (rows.isEmpty())
        throw db::Error(QStringLiteral("Data tidak ditemukan lagi; mungkin sudah dihapus dari komputer lain."));
    const QSqlRecord& stored = rows.first();
    QVariantMap changed = values;
    // Only columns read at load time and present in the values are checked; any other column stays
    // in the result and is written.
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it) {
        const QString& column = it.key();
        if (!values.contains(column))
            continue;
        // The user did not touch this column, so it is left out of the update.
        if (comparable(values.value(column)) == comparable(it.value())) {
            changed.remove(column);
            continue;
        }
        // The user changed the column and the stored value no longer matches what was loaded. For
        // example, loaded "A", typed "B" and stored "C" is a conflict, while stored "A" lets "B"
        // be written.
        if (stored.indexOf(column) >= 0 && comparable(stored.value(column)) != comparable(it.value()))
            changedElsewhere.append({column, stored.value(column)});
    }
    return changed;
}

void editor::warnChangedElsewhere(QWidget* parent, const QStringList& labels) {
    QStringList names;
    for (const QString& label : labels)
        names << QString(label).remove(QLatin1Char(':')).trimmed();
    Dialogs::instance().warning(
        parent, QStringLiteral("Data sudah diubah di komputer lain: %1").arg(names.join(QStringLiteral(", "))));
}

QVariantMap MasterEditor::changedValues(qint64 key, const QVariantMap& values, QStringList& changedElsewhere) {
    QVariantMap loaded;
    // Inputs filled for a new row have no loaded value and never take part in the check.
    for (const Input& input : m_inputs)
        if (input.fromRow)
            loaded.insert(input.field.column, input.loaded);
    QList<editor::ChangedElsewhere> conflicts;
    const QVariantMap changed =
        editor::changedSinceRead(m_db, m_config.table, m_config.rowSql, key, values, loaded, conflicts);
    // Named in the form's order; the box shows the stored value.
    for (Input& input : m_inputs)
        for (const editor::ChangedElsewhere& conflict : conflicts)
            if (input.fromRow && input.field.column == conflict.column) {
                changedElsewhere << input.field.label;
                // Both the box and the loaded value take the stored value, so a second Simpan
                // treats the column as untouched unless the user types in it again.
                input.loaded = conflict.stored;
                writeValue(input, input.loaded);
            }
    return changed;
}

void MasterEditor::cancelRow() {
    const State current = state();
    if (current != State::Inserting && current != State::Editing)
        return;
    // The connection is checked even for Batal; when it is lost, connectionLost closes the list
    // and reports the unsaved entry.
    if (!checkConnection())
        return;
    setMode(State::Browsing);
    isnew = false;
    SetButtons();
}

void MasterEditor::deleteRow() {
    if (!acts(m_config.hapus) || state() != State::Browsing || currentKey() < 0)
        return;
    const qint64 key = currentKey();
    // The question comes before the connection check, so a connection that drops while it is open
    // is still noticed before the delete.
    if (!Dialogs::instance().confirm(this, m_config.deleteQuestion))
        return;
    if (!checkConnection())
        return;
    run([&] {
        // The list is read again in the same run, so the grid drops the deleted row only when the
        // delete succeeded.
        deleteRecord(key);
        RefreshList();
    });
    SetButtons();
}

void MasterEditor::closeWindow() {
    reject();
}

bool MasterEditor::isEditingRow() const {
    const State current = state();
    return current == State::Inserting || current == State::Editing;
}

void MasterEditor::reject() {
    // Escape and Keluar while typing cancel the entry instead of closing the dialog.
    if (isEditingRow()) {
        cancelRow();
        return;
    }
    QDialog::reject();
}

void MasterEditor::closeEvent(QCloseEvent* event) {
    // The typed row waits for "Simpan" or "Batal".
    if (isEditingRow()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool MasterEditor::isEmpty(const Input& input) const {
    switch (input.field.kind) {
    case FieldKind::Text:
    case FieldKind::Password:
    case FieldKind::Number:
        return static_cast<QLineEdit*>(input.widget)->text().trimmed().isEmpty();
    case FieldKind::Money:
        return static_cast<MoneyBox*>(input.widget)->isEmpty();
    case FieldKind::Lookup:
        // The placeholder of a lookup shows no text, so a required lookup left on the placeholder
        // is refused.
        return static_cast<LookupBox*>(input.widget)->text().trimmed().isEmpty();
    case FieldKind::Memo:
        return static_cast<QPlainTextEdit*>(input.widget)->toPlainText().trimmed().isEmpty();
    case FieldKind::Date:
    case FieldKind::Tick:
        return false;
    }
    return false;
}

bool MasterEditor::validateInputs() {
    for (const Input& input : m_inputs) {
        const editor::Field& f = input.field;
        bool refused = !f.required.isEmpty() && isEmpty(input);
        QString message = f.required;
        // The range is checked only when max is above min, so a Number field made without a range
        // takes any value the validator lets through. For example, with 1..12, "13" is refused.
        if (!refused && f.kind == FieldKind::Number && f.max > f.min && !isEmpty(input)) {
            bool ok = false;
            const qint64 n = static_cast<QLineEdit*>(input.widget)->text().trimmed().toLongLong(&ok);
            refused = !ok || n < f.min || n > f.max;
            // The field's invalid message, when set, replaces the required message for range
            // failures only.
            if (!f.invalid.isEmpty())
                message = f.invalid;
        }
        if (refused) {
            Dialogs::instance().warning(this, message);
            input.widget->setFocus();
            // Checking stops at the first refused input in form order, and that input receives
            // focus.
            return false;
        }
        // A money box saves what it shows: text that is not whole rupiah is refused, never read as a
        // nearby number.
        if (f.kind == FieldKind::Money && !static_cast<MoneyBox*>(input.widget)->bookedAmount(this))
            return false;
    }
    return true;
}

QVariant MasterEditor::readValue(const Input& input) const {
    switch (input.field.kind) {
    case FieldKind::Text:
        // Text is trimmed; a password is read exactly as typed.
        return static_cast<QLineEdit*>(input.widget)->text().trimmed();
    case FieldKind::Password:
        return static_cast<QLineEdit*>(input.widget)->text();
    case FieldKind::Number: {
        const QString text = static_cast<QLineEdit*>(input.widget)->text().trimmed();
        // An empty number box reads as null, not as zero.
        return text.isEmpty() ? QVariant() : QVariant(text.toLongLong());
    }
    case FieldKind::Money: {
        const auto* box = static_cast<MoneyBox*>(input.widget);
        // An amount left alone goes back as it was: NULL stays NULL, cents are not rounded away.
        if (input.fromRow &&
            (input.loaded.isNull() ? box->isEmpty()
                                   : !box->isEmpty() && box->value() == std::round(input.loaded.toDouble())))
            return input.loaded;
        // For example, a loaded 1500.75 shown as 1501 and left alone returns 1500.75; once changed
        // to 1600, the box value is returned.
        return box->value();
    }
    case FieldKind::Date: {
        const QDate date = static_cast<DateBox*>(input.widget)->value();
        // An empty date reads as a null value of date type, not as an untyped null.
        return date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDate>());
    }
    case FieldKind::Lookup:
        // This may be a key the list does not hold but setKey remembered, so the stored reference
        // is written back unchanged.
        return static_cast<LookupBox*>(input.widget)->key();
    case FieldKind::Memo:
        return static_cast<QPlainTextEdit*>(input.widget)->toPlainText().trimmed();
    case FieldKind::Tick:
        return static_cast<QCheckBox*>(input.widget)->isChecked();
    }
    return QVariant();
}

void MasterEditor::writeValue(const Input& input, const QVariant& value) {
    switch (input.field.kind) {
    case FieldKind::Text:
        static_cast<QLineEdit*>(input.widget)->setText(value.toString());
        break;
    case FieldKind::Password:
        // A stored password is never shown; an empty box means "unchanged".
        static_cast<QLineEdit*>(input.widget)->clear();
        break;
    case FieldKind::Number:
        static_cast<QLineEdit*>(input.widget)->setText(value.isNull() ? QString() : value.toString());
        break;
    case FieldKind::Money: {
        auto* box = static_cast<MoneyBox*>(input.widget);
        box->setValue(value.toDouble());
        if (value.isNull())
            box->clear();
        break;
    }
    case FieldKind::Date:
        // A row without a date shows none (and keeps none unless the user picks one).
        static_cast<DateBox*>(input.widget)->setValue(value.toDate());
        break;
    case FieldKind::Lookup:
        static_cast<LookupBox*>(input.widget)->setKey(value);
        break;
    case FieldKind::Memo:
        static_cast<QPlainTextEdit*>(input.widget)->setPlainText(value.toString());
        break;
    case FieldKind::Tick:
        static_cast<QCheckBox*>(input.widget)->setChecked(value.toBool());
        break;
    }
}

void MasterEditor::clearInputs() {
    for (Input& input : m_inputs) {
        // Forgetting the loaded values makes readValue and changedValues treat every input as new.
        input.fromRow = false;
        input.loaded = QVariant();
        QVariant value = m_config.newRowDefaults.value(input.field.column);
        // A new row is dated today unless the window says otherwise.
        if (input.field.kind == FieldKind::Date && value.isNull())
            value = QDate::currentDate();
        writeValue(input, value);
    }
}

void MasterEditor::loadRecord(const QSqlRecord& row) {
    for (Input& input : m_inputs) {
        input.fromRow = true;
        // A column missing from the record gives an invalid value, which writeValue shows as
        // empty.
        input.loaded = row.value(input.field.column);
        writeValue(input, input.loaded);
    }
}

QVariantMap MasterEditor::rowValues() const {
    QVariantMap values;
    for (const Input& input : m_inputs) {
        // Fields marked as not stored are shown but never written.
        if (!input.field.stored)
            continue;
        if (input.field.kind == FieldKind::Password) {
            // Never in clear; an empty box keeps the stored password.
            const QString typed = static_cast<QLineEdit*>(input.widget)->text();
            // Without a hash function, or with an empty box, the column is left out, and an update
            // keeps the stored password.
            if (input.field.hash && !typed.isEmpty())
                values.insert(input.field.column, input.field.hash(typed));
            continue;
        }
        values.insert(input.field.column, readValue(input));
    }
    return values;
}

qint64 MasterEditor::insertRecord(const QVariantMap& values) {
    // Defaults are applied first and form values override them, so defaults also cover columns
    // that have no box.
    QVariantMap row = m_config.newRowDefaults;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row.insert(it.key(), it.value());
    return db::insertRow(m_db, m_config.table, row);
}

void MasterEditor::updateRecord(qint64 key, const QVariantMap& values) {
    // Zero affected rows means the row is gone. The throw aborts the run, so the transaction is
    // never committed and the editor stays in edit mode.
    if (db::updateRow(m_db, m_config.table, key, values) == 0)
        throw db::Error(QStringLiteral("Data tidak ditemukan lagi; mungkin sudah dihapus dari komputer lain."));
}

void MasterEditor::deleteRecord(qint64 key) {
    // Retiring a row by its flag keeps it for whatever refers to it; a real delete waits until nothing does.
    if (!m_config.deleteSql.trimmed().startsWith(QLatin1String("delete"), Qt::CaseInsensitive)) {
        db::RunCommand(m_db, m_config.deleteSql, {{QStringLiteral("kode"), key}});
        return;
    }
    // A real delete goes through deleteUnlessHeld, which returns a refusal text when the row
    // cannot be removed; that text is shown, and the list is still read again.
    const QString refusal = db::deleteUnlessHeld(m_db, m_config.table, key, m_config.deleteSql);
    if (!refusal.isEmpty())
        Dialogs::instance().warning(this, refusal);
}
