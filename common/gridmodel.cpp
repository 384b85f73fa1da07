/*
 * Presents a source item model, usually a SQL query model, as the grid's table: the configured
 * columns, an optional "No." column 0, text formatted by column kind and footer totals. Each
 * source column is resolved by field name into m_sourceColumns. Any change of shape in the source
 * calls reread, which fetches every row and resets this model. Cells read through rawValue, where
 * a value accepted by a handler (m_accepted, keyed by row and grid column) hides the source value
 * until the source reports that row changed or the model is read again. Edits pass setData, then
 * the column's CellRule, then commit, which calls the column's handler or writes into the source.
 */
#include "common/gridmodel.h"
#include "common/format.h"
#include "common/gridstyles.h"

#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QSqlQueryModel>
#include <cmath>

CellRule CellRule::range(int min, int max) {
    CellRule r;
    r.m_kind = Kind::Range;
    r.m_min = min;
    r.m_max = max;
    return r;
}

CellRule CellRule::choices(const QStringList& texts) {
    CellRule r;
    r.m_kind = Kind::Choices;
    r.m_texts = texts;
    return r;
}

// An invalid QVariant means refused, and setData then leaves the cell as it was. For example,
// range(1,5) refuses both "" and "7", but range(0,9) reads "" as 0. choices({"Lunas"}) turns "
// lunas" into "Lunas".
QVariant CellRule::accept(const QVariant& typed) const {
    const QString text = typed.toString().trimmed();
    switch (m_kind) {
    case Kind::Any:
        // Any kind keeps the typed value untrimmed and only turns a null into an empty string.
        return typed.isNull() ? QVariant(QString()) : typed;
    case Kind::Range: {
        if (text.isEmpty())
            return m_min <= 0 && 0 <= m_max ? QVariant(0) : QVariant();
        bool ok = false;
        const int number = text.toInt(&ok);
        if (!ok || number < m_min || number > m_max)
            return QVariant();
        return number;
    }
    case Kind::Choices:
        for (const QString& choice : m_texts)
            if (choice.compare(text, Qt::CaseInsensitive) == 0)
                return choice;
        return QVariant();
    }
    return QVariant();
}

namespace {
GridColumn makeGridColumn(const QString& caption, const QString& field, int width, ColumnKind kind) {
    GridColumn c;
    c.caption = caption;
    c.field = field;
    c.width = width;
    c.kind = kind;
    return c;
}
} // namespace

GridColumn GridColumn::text(const QString& caption, const QString& field, int width) {
    return makeGridColumn(caption, field, width, ColumnKind::Text);
}
GridColumn GridColumn::money(const QString& caption, const QString& field, int width) {
    return makeGridColumn(caption, field, width, ColumnKind::Money);
}
GridColumn GridColumn::number(const QString& caption, const QString& field, int width) {
    return makeGridColumn(caption, field, width, ColumnKind::Number);
}
GridColumn GridColumn::date(const QString& caption, const QString& field, int width) {
    return makeGridColumn(caption, field, width, ColumnKind::Date);
}
GridColumn GridColumn::tick(const QString& caption, const QString& field, int width) {
    return makeGridColumn(caption, field, width, ColumnKind::Tick);
}

Qt::Alignment GridColumn::effectiveAlignment() const {
    // An alignment set on the column wins; the default alignment depends on the kind.
    if (alignment != Qt::Alignment())
        return alignment;
    switch (kind) {
    case ColumnKind::Money:
    case ColumnKind::Number:
        return Qt::AlignRight | Qt::AlignVCenter;
    case ColumnKind::Date:
    case ColumnKind::Tick:
        return Qt::AlignCenter;
    case ColumnKind::Text:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

int modelColumn(const QAbstractItemModel* model, const QString& field) {
    if (!model || field.isEmpty())
        return -1;
    // A SQL model is searched through its record. Other models are searched by header text,
    // compared without case. An empty field or a null model gives -1.
    if (const auto* sql = qobject_cast<const QSqlQueryModel*>(model))
        return sql->record().indexOf(field);
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void fetchAllRows(QAbstractItemModel* model) {
    // A model that says it has more but brings nothing (a query never opened) must not hang us.
    while (model && model->canFetchMore(QModelIndex())) {
        const int before = model->rowCount();
        model->fetchMore(QModelIndex());
        // A fetch that adds no rows ends the loop.
        if (model->rowCount() == before)
            break;
    }
}

QString gridCellText(const QVariant& value, ColumnKind kind) {
    if (value.isNull())
        return QString();
    switch (kind) {
    case ColumnKind::Money:
        return fmt::number(value.toDouble());
    // Whole numbers are grouped like money. Others get two decimals with a comma and no grouping:
    // 12.5 becomes "12,50", and 1234.5 becomes "1234,50".
    case ColumnKind::Number: {
        const double v = value.toDouble();
        if (v == std::floor(v))
            return fmt::number(v);
        return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case ColumnKind::Date: {
        // A date-time value shows only its date.
        const QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    case ColumnKind::Tick:
        // A tick cell has no text; its state comes from CheckStateRole.
        return QString();
    case ColumnKind::Text:
        break;
    }
    return value.toString();
}

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setRowNumbers(bool on) {
    // The column count changes by one, so views must be reset.
    beginResetModel();
    m_rowNumbers = on;
    endResetModel();
}

void GridModel::setColumns(const QList<GridColumn>& columns) {
    beginResetModel();
    m_columns = columns;
    // Handlers and accepted values are keyed by grid column, and these indices change with the
    // column set, so both are dropped.
    m_handlers.clear();
    m_accepted.clear();
    m_sourceColumns.clear();
    for (const GridColumn& c : m_columns)
        m_sourceColumns << modelColumn(m_source, c.field);
    endResetModel();
    Q_EMIT totalsChanged();
}

GridColumn GridModel::column(int gridColumn) const {
    if (m_rowNumbers && gridColumn == 0) {
        // The "No." column is made up here on each call and has no source column.
        GridColumn no = GridColumn::number(QStringLiteral("No."), QStringLiteral("lkno"), 40);
        no.alignment = Qt::AlignCenter;
        return no;
    }
    const int i = gridColumn - firstColumn();
    // An index outside the columns gives a default GridColumn.
    return i >= 0 && i < m_columns.size() ? m_columns.at(i) : GridColumn();
}

int GridModel::columnOf(const QString& field) const {
    // "lkno" is the "No." column only while row numbers are on. Other fields are matched without
    // case and offset by firstColumn().
    if (m_rowNumbers && field == QLatin1String("lkno"))
        return 0;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i + firstColumn();
    return -1;
}

void GridModel::setSourceModel(QAbstractItemModel* model) {
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = model;
    if (model) {
        // Any change of shape means the query was read again: take it whole, as the footers need every row.
        connect(model, &QAbstractItemModel::modelReset, this, &GridModel::reread);
        connect(model, &QAbstractItemModel::layoutChanged, this, &GridModel::reread);
        connect(model, &QAbstractItemModel::rowsInserted, this, &GridModel::reread);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &GridModel::reread);
        connect(model, &QAbstractItemModel::columnsInserted, this, &GridModel::reread);
        connect(model, &QAbstractItemModel::columnsRemoved, this, &GridModel::reread);
        connect(model, &QAbstractItemModel::dataChanged, this, &GridModel::sourceDataChanged);
        connect(model, &QObject::destroyed, this, &GridModel::sourceDestroyed);
    }
    // The rows are read at once, even for a null source, which leaves zero rows.
    reread();
}

void GridModel::setHandler(int gridColumn, Handler handler) {
    // Handlers are keyed by grid column; passing an empty handler removes the column's handler.
    if (handler)
        m_handlers.insert(gridColumn, std::move(handler));
    else
        m_handlers.remove(gridColumn);
}

void GridModel::setColumnEditable(int gridColumn, bool editable) {
    const int i = gridColumn - firstColumn();
    if (i < 0 || i >= m_columns.size())
        return;
    // Neither the "No." column nor an index outside the columns can be made editable.
    m_columns[i].editable = editable;
    // Views ask for flags again only when told, so the whole column is reported changed.
    if (m_rowCount > 0)
        Q_EMIT dataChanged(index(0, gridColumn), index(m_rowCount - 1, gridColumn));
}

void GridModel::reread() {
    // fetchAllRows can make the source emit rowsInserted, which is connected back here. m_reading
    // blocks that nested reread and also makes sourceDataChanged ignore changes during the read.
    if (m_reading)
        return;
    m_reading = true;
    beginResetModel();
    fetchAllRows(m_source);
    m_rowCount = m_source ? m_source->rowCount() : 0;
    m_sourceColumns.clear();
    for (const GridColumn& c : m_columns)
        m_sourceColumns << modelColumn(m_source, c.field);
    m_accepted.clear();
    // commit compares this counter before and after a handler runs to learn whether the handler
    // read the source again.
    ++m_reads;
    endResetModel();
    m_reading = false;
    Q_EMIT totalsChanged();
}

// The source is going away, often as a member of the window whose grid is about to go too: a reset
// now would reach views and windows half torn down. Forget the rows quietly instead.
void GridModel::sourceDestroyed() {
    m_rowCount = 0;
    // fill keeps the list's size but marks every column unresolved, so rawValue returns null
    // instead of using the source.
    m_sourceColumns.fill(-1);
    m_accepted.clear();
}

void GridModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    if (m_reading || !topLeft.isValid())
        return;
    // The source now holds what is stored (another desk's value included): no typed value hides it.
    for (auto it = m_accepted.begin(); it != m_accepted.end();)
        it = it.key().first >= topLeft.row() && it.key().first <= bottomRight.row() ? m_accepted.erase(it) : ++it;
    // A source column can appear in any grid column, so whole rows are reported changed.
    Q_EMIT dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), columnCount() - 1));
    Q_EMIT totalsChanged();
}

QVariant GridModel::rawValue(int row, int gridColumn) const {
    if (row < 0 || row >= m_rowCount)
        return QVariant();
    // The row number counts from 1: row 0 shows 1.
    if (m_rowNumbers && gridColumn == 0)
        return row + 1;
    const auto accepted = m_accepted.constFind({row, gridColumn});
    if (accepted != m_accepted.constEnd())
        return *accepted;
    const int i = gridColumn - firstColumn();
    // A field the source lacks gives a null value, shown as empty text.
    if (!m_source || i < 0 || i >= m_sourceColumns.size() || m_sourceColumns.at(i) < 0)
        return QVariant();
    return m_source->index(row, m_sourceColumns.at(i)).data(Qt::EditRole);
}

QVariant GridModel::value(int row, const QString& field) const {
    // "lkno" is answered even when the "No." column is hidden.
    if (field == QLatin1String("lkno"))
        return row >= 0 && row < m_rowCount ? QVariant(row + 1) : QVariant();
    const int c = columnOf(field);
    if (c >= 0)
        return rawValue(row, c);
    // A field the grid does not show is still read from the source row.
    const int source = modelColumn(m_source, field);
    if (source < 0 || row < 0 || row >= m_rowCount)
        return QVariant();
    return m_source->index(row, source).data(Qt::EditRole);
}

QSqlRecord GridModel::record(int row) const {
    QSqlRecord rec;
    if (!m_source || row < 0 || row >= m_rowCount)
        return rec;
    // A non-SQL source gets a record built from its header texts and each cell's edit value.
    if (const auto* sql = qobject_cast<const QSqlQueryModel*>(m_source.data()))
        rec = sql->record(row);
    else
        for (int c = 0; c < m_source->columnCount(); ++c) {
            const QVariant v = m_source->index(row, c).data(Qt::EditRole);
            QSqlField f(m_source->headerData(c, Qt::Horizontal).toString(), v.metaType());
            f.setValue(v);
            rec.append(f);
        }
    // Accepted values replace the source's values by field name, so the record matches what the
    // row shows.
    for (auto it = m_accepted.constBegin(); it != m_accepted.constEnd(); ++it)
        if (it.key().first == row)
            rec.setValue(column(it.key().second).field, it.value());
    return rec;
}

double GridModel::sum(int gridColumn) const {
    // The total of what the cells show: money in whole rupiah, other numbers to the cent.
    const int i = gridColumn - firstColumn();
    if (m_source && i >= 0 && i < m_sourceColumns.size() && m_sourceColumns.at(i) >= 0) {
        // A total that the source puts on its header under GridTotalRole is used as it is, without
        // adding up the rows.
        const QVariant total = m_source->headerData(m_sourceColumns.at(i), Qt::Horizontal, GridTotalRole);
        if (total.isValid())
            return total.toDouble();
    }
    const bool money = column(gridColumn).kind == ColumnKind::Money;
    // Each cell is rounded to an integer at this scale before adding. Money adds whole rupiah, so
    // 1000.4 + 1000.4 gives 2000. Other kinds add cents, so 0.1 + 0.2 adds 10 + 20 and gives
    // exactly 0.3.
    const double scale = money ? 1.0 : 100.0;
    qint64 total = 0;
    for (int row = 0; row < m_rowCount; ++row)
        total += std::llround(rawValue(row, gridColumn).toDouble() * scale);
    return double(total) / scale;
}

QString GridModel::footerText(int gridColumn) const {
    const GridColumn c = column(gridColumn);
    switch (c.footer) {
    case FooterKind::Sum:
        if (c.kind == ColumnKind::Money)
            return fmt::money(sum(gridColumn));
        // Numbers total as their cells are written ("12,50" beside "12,50").
        return c.kind == ColumnKind::Number ? gridCellText(sum(gridColumn), c.kind) : fmt::number(sum(gridColumn));
    case FooterKind::Count:
        // Count is the number of rows read, whatever the column holds.
        return QString::number(m_rowCount);
    case FooterKind::Label:
        return c.footerLabel;
    case FooterKind::None:
        break;
    }
    return QString();
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rowCount;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size()) + firstColumn();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    const GridColumn c = column(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return gridCellText(rawValue(index.row(), index.column()), c.kind);
    case Qt::EditRole:
        return rawValue(index.row(), index.column());
    case Qt::CheckStateRole:
        if (c.kind == ColumnKind::Tick)
            return rawValue(index.row(), index.column()).toBool() ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        return int(c.effectiveAlignment());
    case Qt::BackgroundRole:
        // The row color comes from the data module's styles and depends only on the row index.
        return gridstyle::rowColor(index.row());
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    const GridColumn c = column(section);
    if (role == Qt::DisplayRole)
        return c.caption;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn c = column(index.column());
    // The "No." column is never editable. An editable tick column becomes checkable and any other
    // editable column becomes text-editable.
    if (c.editable && !(m_rowNumbers && index.column() == 0))
        f |= c.kind == ColumnKind::Tick ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const GridColumn c = column(index.column());
    QVariant newValue;
    if (c.kind == ColumnKind::Tick) {
        if (role != Qt::CheckStateRole && role != Qt::EditRole)
            return false;
        // A tick accepts a check state, compared with Qt::Checked, or an edit value read as a
        // bool, and stores a bool either way.
        newValue = role == Qt::CheckStateRole ? QVariant(value.toInt() == Qt::Checked) : QVariant(value.toBool());
    } else {
        if (role != Qt::EditRole)
            return false;
        newValue = c.rule.accept(value);
        if (!newValue.isValid())
            return false;
    }
    return commit(index, newValue);
}

bool GridModel::commit(const QModelIndex& index, const QVariant& value) {
    const quint64 readsBefore = m_reads;
    const auto handler = m_handlers.constFind(index.column());
    if (handler == m_handlers.constEnd()) {
        // No handler: the source takes the value itself (and tells through dataChanged), if it can.
        const int i = index.column() - firstColumn();
        const int source = m_source && i >= 0 && i < m_sourceColumns.size() ? m_sourceColumns.at(i) : -1;
        // Without a handler the source's own setData result is returned. A grid column with no
        // source column refuses the edit.
        return source >= 0 && m_source->setData(m_source->index(index.row(), source), value, Qt::EditRole);
    }
    const int row = index.row();
    const int col = index.column();
    const bool ok = (*handler)(row, col, value);
    // A handler that read the source again has already brought the stored value.
    if (m_reads != readsBefore)
        return ok;
    // Only an accepted value is stored over the source value. dataChanged is sent in both cases,
    // so a view that already showed the new tick repaints the old one when the handler refuses it.
    if (ok)
        m_accepted.insert({row, col}, value);
    Q_EMIT dataChanged(this->index(row, col), this->index(row, col));
    if (ok)
        Q_EMIT totalsChanged();
    return ok;
}
