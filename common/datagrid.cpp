/*
 * Builds a table widget from a QTableView over a GridModel that wraps the caller's source model. A
 * painted footer strip holds the column totals, and a delegate draws and toggles tick columns.
 * setColumns and model resets run applyColumns, which sizes columns, attaches the tick delegate
 * and chooses edit triggers. The current row travels both ways with a db::SharedQuery source: the
 * view's row is pushed to the query, and the query's row changes move the view, with m_lastRow and
 * a comparison keeping the two from echoing. Event filters hand Down from a search box into the
 * list and turn Enter into activated.
 */
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/gridstyles.h"
#include "database/sharedquery.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace datagrid_detail {

// The footer strip under the rows, its cells lined up with the columns above.
class Footer : public QWidget {
public:
    // One text line plus 8 pixels of padding, in the grid's font.
    Footer(QTableView* view, GridModel* model, QWidget* parent) : QWidget(parent), m_view(view), m_model(model) {
        setFont(gridstyle::font());
        setFixedHeight(fontMetrics().height() + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), gridstyle::footerColor());
        p.setPen(QColor(0xc4, 0xc4, 0xc4));
        p.drawLine(0, 0, width(), 0);
        const QHeaderView* header = m_view->horizontalHeader();
        // Section positions are relative to the viewport, so they are shifted by its x offset and
        // clipped to its width. A list scrolled sideways thus moves its totals with the columns.
        const int origin = m_view->viewport()->x();
        p.setClipRect(origin, 0, m_view->viewport()->width(), height());
        for (int c = 0; c < m_model->columnCount(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const QString text = m_model->footerText(c);
            if (text.isEmpty())
                continue;
            // Hidden columns and columns without footer text are skipped. Each total is drawn bold
            // with its column's horizontal alignment, 4 pixels in from both cell edges.
            const QRect cell(origin + header->sectionViewportPosition(c), 1, header->sectionSize(c), height() - 1);
            QFont bold = font();
            bold.setBold(true);
            p.setFont(bold);
            p.setPen(Qt::black);
            p.drawText(cell.adjusted(4, 0, -4, 0),
                       int(m_model->column(c).effectiveAlignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                       text);
        }
    }

private:
    QTableView* m_view;
    GridModel* m_model;
};

// Tick cells: the box drawn in the middle of the cell, toggled by a click anywhere in the cell or Space.
class TickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws the ordinary cell background without the check indicator and text, then the indicator
    // alone, centred in the cell. Focus and selection are removed from its state, so it looks the
    // same on the current row.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const Qt::CheckState state = opt.checkState;
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        QStyleOptionViewItem check(opt);
        const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, widget);
        check.rect = QRect(opt.rect.center().x() - size / 2, opt.rect.center().y() - size / 2, size, size);
        check.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
        check.state |= state == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // Only checkable, enabled cells react. Returning false leaves every other event to the
        // default handling.
        if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
                return false;
            // Press and double-click inside the cell are swallowed without toggling, and the
            // toggle happens on the release.
            if (event->type() != QEvent::MouseButtonRelease)
                return true;
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Space && key != Qt::Key_Select)
                return false;
            break;
        }
        default:
            return false;
        }
        // Anything but Checked, a partial state included, becomes Checked, and setData's result is
        // the event's result.
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
};

} // namespace datagrid_detail

DataGrid::DataGrid(QWidget* parent) : QWidget(parent), m_model(new GridModel(this)), m_view(new QTableView(this)) {
    m_footer = new datagrid_detail::Footer(m_view, m_model, this);
    m_tickDelegate = new datagrid_detail::TickDelegate(this);
    m_view->setObjectName(QStringLiteral("gridView"));
    m_footer->setObjectName(QStringLiteral("gridFooter"));
    m_view->setModel(m_model);
    m_view->setFont(gridstyle::font());
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing stays off until applyColumns finds an editable column.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSortingEnabled(false);
    m_view->setDragEnabled(false);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    QHeaderView* header = m_view->horizontalHeader();
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setFont(gridstyle::font());
    header->setStyleSheet(gridstyle::headerStyleSheet());
    m_view->setStyleSheet(QStringLiteral("QTableView { gridline-color: #d4d4d4; selection-background-color: #c5d9f1;"
                                         " selection-color: black; }"));
    // The filter turns Enter on the view into activated, in eventFilter.
    m_view->installEventFilter(this);
    // Tab leaves the list for the next input of the form; arrows move within it.
    m_view->setTabKeyNavigation(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);

    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT activated(index.row());
    });
    // m_lastRow drops repeated notices of the same row. A new row is written to a shared source
    // query before currentRowChanged goes out.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                const int row = current.isValid() ? current.row() : -1;
                if (row == m_lastRow)
                    return;
                m_lastRow = row;
                if (auto* shared = qobject_cast<db::SharedQuery*>(m_model->sourceModel()))
                    shared->setCurrentRow(row);
                Q_EMIT currentRowChanged(row);
            });
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::modelWasReset);
    // The footer's cells follow the header sections, so it repaints when totals change, a column
    // is resized or the list scrolls sideways.
    connect(m_model, &GridModel::totalsChanged, m_footer, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    updateFooter();
}

void DataGrid::setColumns(const QList<GridColumn>& columns) {
    m_model->setColumns(columns);
    applyColumns();
    updateFooter();
}

void DataGrid::setModel(QAbstractItemModel* model) {
    // The previous shared query's connections to this grid are dropped first, so its row changes
    // no longer move this grid.
    if (auto* old = qobject_cast<db::SharedQuery*>(m_model->sourceModel()))
        disconnect(old, nullptr, this, nullptr);
    m_model->setSourceModel(model);
    if (auto* shared = qobject_cast<db::SharedQuery*>(model))
        connect(shared, &db::SharedQuery::currentRowChanged, this, [this](int row) {
            // Only a different row is applied, which keeps the query and the view from setting
            // each other in a loop.
            if (row != currentRow())
                setCurrentRow(row);
        });
}

QAbstractItemModel* DataGrid::model() const {
    return m_model->sourceModel();
}

void DataGrid::setRowNumbers(bool on) {
    // Copies the columns from firstColumn() onward before the row-number setting changes, then
    // sets them again, so the caller's columns are kept across the switch.
    const QList<GridColumn> columns = [this] {
        QList<GridColumn> out;
        for (int c = m_model->firstColumn(); c < m_model->columnCount(); ++c)
            out << m_model->column(c);
        return out;
    }();
    m_model->setRowNumbers(on);
    m_model->setColumns(columns);
    applyColumns();
}

void DataGrid::setFooterVisible(bool visible) {
    // 1 or 0 fixes the footer on or off. A negative mode, read in updateFooter, shows it only when
    // some column has a footer kind.
    m_footerMode = visible ? 1 : 0;
    updateFooter();
}

bool DataGrid::isFooterVisible() const {
    // isHidden reports the grid's own setting, even while the grid itself is not shown.
    return !m_footer->isHidden();
}

void DataGrid::setTickHandler(const QString& field, TickHandler handler) {
    const int c = m_model->columnOf(field);
    // An unknown field, or a column that is not a tick column, is ignored.
    if (c < 0 || m_model->column(c).kind != ColumnKind::Tick)
        return;
    // Without a handler the tick column becomes read-only and any earlier handler is removed.
    m_model->setColumnEditable(c, bool(handler));
    if (!handler) {
        m_model->setHandler(c, nullptr);
        return;
    }
    // The model passes row, column and value. The column is ignored, the value becomes a bool, and
    // the caller's handler runs inside guarded. false is returned unless it ran and returned true.
    m_model->setHandler(c, [this, handler](int row, int, const QVariant& value) {
        bool ok = false;
        guarded(this, [&] { ok = handler(row, value.toBool()); });
        return ok;
    });
}

int DataGrid::rowCount() const {
    return m_model->rowCount();
}

int DataGrid::currentRow() const {
    const QModelIndex current = m_view->currentIndex();
    // -1 when the view has no current index.
    return current.isValid() ? current.row() : -1;
}

void DataGrid::setCurrentRow(int row) {
    // A row outside 0..rowCount-1, -1 included, clears both the current index and the selection.
    if (row < 0 || row >= m_model->rowCount()) {
        m_view->selectionModel()->clearCurrentIndex();
        m_view->clearSelection();
        return;
    }
    // The current column is kept so the cursor does not jump sideways, or column 0 when there was
    // none.
    const int column = qMax(0, m_view->currentIndex().column());
    m_view->setCurrentIndex(m_model->index(row, column));
    m_view->selectRow(row);
}

QSqlRecord DataGrid::currentRecord() const {
    return m_model->record(currentRow());
}

QVariant DataGrid::value(const QString& field) const {
    return m_model->value(currentRow(), field);
}

QVariant DataGrid::value(int row, const QString& field) const {
    return m_model->value(row, field);
}

QString DataGrid::text(int row, int column) const {
    return m_model->index(row, column).data(Qt::DisplayRole).toString();
}

int DataGrid::columnOf(const QString& field) const {
    return m_model->columnOf(field);
}

QString DataGrid::footerText(int column) const {
    return m_model->footerText(column);
}

QString DataGrid::footerText(const QString& field) const {
    return m_model->footerText(m_model->columnOf(field));
}

void DataGrid::enterFrom(QWidget* searchBox) {
    m_searchBox = searchBox;
    searchBox->installEventFilter(this);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    // Down or PageDown in the search box moves focus into a non-empty list, standing it on the
    // first row if it had none. With no rows the key stays with the box.
    if (watched == m_searchBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Down || key == Qt::Key_PageDown) && rowCount() > 0) {
            if (currentRow() < 0)
                setCurrentRow(0);
            m_view->setFocus();
            return true;
        }
    }
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the list is always consumed, and activated is emitted only when a row is
        // current.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (currentRow() >= 0)
                Q_EMIT activated(currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DataGrid::applyColumns() {
    QHeaderView* header = m_view->horizontalHeader();
    bool editable = false;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn column = m_model->column(c);
        // E.g. with 12345 rows the row-number column is at least the advance of "12345" plus 16
        // pixels.
        int width = column.width;
        // Row numbers of a long list (a month of the journal runs to five digits) are never cut off.
        if (column.field == QLatin1String("lkno"))
            width = std::max(width, m_view->fontMetrics().horizontalAdvance(QString::number(m_model->rowCount())) + 16);
        // Nor is a column's heading: a column is never narrower than its heading needs on this machine's font.
        width = std::max(width, header->sectionSizeHint(c));
        header->resizeSection(c, width);
        // Tick columns get the shared tick delegate. nullptr returns every other column to the
        // view's default delegate.
        m_view->setItemDelegateForColumn(c, column.kind == ColumnKind::Tick ? m_tickDelegate : nullptr);
        // Only editable columns that are not tick columns need edit triggers, since tick columns
        // are toggled through the delegate.
        editable = editable || (column.editable && column.kind != ColumnKind::Tick);
    }
    m_view->setEditTriggers(editable ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                                           QAbstractItemView::SelectedClicked
                                     : QAbstractItemView::NoEditTriggers);
}

void DataGrid::modelWasReset() {
    applyColumns();
    // m_lastRow is reset so the first row after a reset is reported, even if its index equals the
    // old one.
    m_lastRow = -1;
    // A freshly read list stands on its first row, as a dataset does after it opens; a shared query that
    // already stands somewhere keeps its place.
    int row = 0;
    // A shared query whose current row lies within the new row count keeps that row. Otherwise the
    // list stands on row 0.
    if (auto* shared = qobject_cast<db::SharedQuery*>(m_model->sourceModel()))
        if (shared->currentRow() >= 0 && shared->currentRow() < m_model->rowCount())
            row = shared->currentRow();
    if (m_model->rowCount() > 0)
        setCurrentRow(row);
    else
        Q_EMIT currentRowChanged(-1);
    m_footer->update();
}

void DataGrid::updateFooter() {
    bool any = false;
    // any becomes true when at least one column has a footer kind other than None.
    for (int c = 0; c < m_model->columnCount(); ++c)
        any = any || m_model->column(c).footer != FooterKind::None;
    m_footer->setVisible(m_footerMode < 0 ? any : m_footerMode == 1);
    m_footer->update();
}
