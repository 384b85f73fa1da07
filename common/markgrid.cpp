/*
 * Shows one GridModel in two table views that share a selection model. The scrolling MarkTableView
 * fills the widget, and a second view, a child raised over its left edge, shows only the first
 * m_frozen columns. Both views use GroupedHeader, which adds a row of group captions above grouped
 * columns, and MarkDelegate, which gives every cell a line edit limited by its column's rule. The
 * vertical scroll bars drive each other, and resizes of frozen columns are copied to the overlay.
 * updateFrozenGeometry places the overlay and tells the main header how much of its left side is
 * covered; it runs whenever the columns, the frozen count or the view's size change.
 */
#include "common/markgrid.h"
#include "common/dialogs.h"
#include "common/gridstyles.h"

#include <QEvent>
#include <QIntValidator>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace markgrid_detail {

// Editors that only take what the column's rule accepts.
class MarkDelegate : public QStyledItemDelegate {
public:
    MarkDelegate(GridModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        // Always a line edit: the value type of the source (a spin box for numbers) must not decide the editor.
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        const GridColumn column = m_model->column(index.column());
        line->setAlignment(column.effectiveAlignment());
        const CellRule& rule = column.rule;
        // QIntValidator still accepts partial input while typing, but it blocks text that could
        // never land in min..max.
        if (rule.kind() == CellRule::Kind::Range) {
            line->setValidator(new QIntValidator(rule.min(), rule.max(), line));
        } else if (rule.kind() == CellRule::Kind::Choices) {
            QStringList escaped;
            for (const QString& t : rule.texts())
                escaped << QRegularExpression::escape(t);
            // Each choice is escaped and joined into one optional alternation. With choices "A"
            // and "B+", the pattern becomes ^(A|B\+)?$ without regard to case, and an empty cell
            // is still accepted.
            const QRegularExpression re(QStringLiteral("^(%1)?$").arg(escaped.join(QLatin1Char('|'))),
                                        QRegularExpression::CaseInsensitiveOption);
            line->setValidator(new QRegularExpressionValidator(re, line));
        }
        return line;
    }

private:
    GridModel* m_model;
};

} // namespace markgrid_detail

GroupedHeader::GroupedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsMovable(false);
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    setFont(gridstyle::font());
    setStyleSheet(gridstyle::headerStyleSheet());
}

void GroupedHeader::setGroups(const QStringList& groups) {
    m_groups = groups;
    // The height changes when the header switches between one and two levels, so the owning view
    // must lay out again to make room.
    updateGeometry();
    Q_EMIT geometriesChanged();
    viewport()->update();
}

QString GroupedHeader::groupOf(int logical) const {
    return logical >= 0 && logical < m_groups.size() ? m_groups.at(logical) : QString();
}

bool GroupedHeader::twoLevels() const {
    // A single non-empty group is enough to give every column the two-level height.
    return std::any_of(m_groups.cbegin(), m_groups.cend(), [](const QString& g) { return !g.isEmpty(); });
}

QSize GroupedHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    if (twoLevels())
        size.setHeight(size.height() * 2);
    return size;
}

void GroupedHeader::setCoveredLeft(int pixels) {
    // Setting the same width again does nothing and avoids a needless repaint.
    if (pixels == m_coveredLeft)
        return;
    m_coveredLeft = pixels;
    viewport()->update();
}

QRect GroupedHeader::groupRect(const QString& group) const {
    QRect rect;
    for (int l = 0; l < count(); ++l) {
        if (groupOf(l) != group || isSectionHidden(l))
            continue;
        // The rectangle starts null, so the first union takes the section itself. Only the top
        // half is used, because that is where group captions are drawn.
        rect |= QRect(sectionViewportPosition(l), 0, sectionSize(l), height() / 2);
    }
    return rect;
}

void GroupedHeader::paintCell(QPainter& painter, const QRect& rect, const QString& text) const {
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.text = text;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    opt.state |= QStyle::State_Enabled | QStyle::State_Raised;
    style()->drawControl(QStyle::CE_Header, &opt, &painter, this);
}

void GroupedHeader::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    // With one level, half is 0 and every column caption fills the full height.
    const int half = twoLevels() ? height() / 2 : 0;
    for (int l = 0; l < count(); ++l) {
        if (isSectionHidden(l))
            continue;
        const int x = sectionViewportPosition(l);
        const int w = sectionSize(l);
        // Sections that lie entirely outside the viewport are skipped.
        if (x + w < 0 || x > viewport()->width())
            continue;
        const bool grouped = !groupOf(l).isEmpty();
        // A grouped column draws its own caption in the lower half; a column without a group spans
        // both levels.
        const QRect cell(x, grouped ? half : 0, w, grouped ? height() - half : height());
        paintCell(painter, cell, model() ? model()->headerData(l, Qt::Horizontal).toString() : QString());
    }
    // Each run of neighbouring columns of one group gets one caption across the run.
    for (int l = 0; l < count();) {
        const QString group = groupOf(l);
        if (group.isEmpty()) {
            ++l;
            continue;
        }
        int left = INT_MAX;
        int right = INT_MIN;
        int m = l;
        // m moves across the whole run, hidden columns included, so the next search starts after
        // the run. Hidden columns add nothing to its extent.
        for (; m < count() && groupOf(m) == group; ++m) {
            if (isSectionHidden(m))
                continue;
            left = std::min(left, sectionViewportPosition(m));
            right = std::max(right, sectionViewportPosition(m) + sectionSize(m));
        }
        // The caption begins where the frozen overlay ends. For example, a run from 80 to 240 with
        // 150 pixels covered is captioned from 150 to 240, so the text is centred on the part the
        // user can see.
        left = std::max(left, m_coveredLeft);
        // When every column of the run is hidden, left stays at INT_MAX and right at INT_MIN, so
        // nothing is drawn.
        if (left < right)
            paintCell(painter, QRect(left, 0, right - left, half), group);
        l = m;
    }
}

MarkTableView::MarkTableView(QWidget* parent) : QTableView(parent) {}

void MarkTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // Frozen columns are always in sight; scrolling for them would only push the others away.
    if (index.column() < m_frozenCount) {
        // The sideways position is saved and restored, so that only the vertical scroll takes
        // effect.
        const int sideways = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(sideways);
        return;
    }
    QTableView::scrollTo(index, hint);
    uncover(index);
}

void MarkTableView::uncover(const QModelIndex& index) {
    if (!m_frozenWidth)
        return;
    const int left = visualRect(index).left();
    const int frozen = m_frozenWidth();
    // visualRect is in viewport coordinates. With a frozen width of 200 and a cell starting at
    // 150, the scroll value drops by 50 and the cell moves to 200, just clear of the overlay.
    if (left < frozen)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (frozen - left));
}

MarkGrid::MarkGrid(QWidget* parent)
    : QWidget(parent), m_model(new GridModel(this)), m_view(new MarkTableView(this)),
      m_frozenView(new QTableView(m_view)), m_header(new GroupedHeader(m_view)),
      m_frozenHeader(new GroupedHeader(m_frozenView)) {
    m_model->setRowNumbers(false);
    m_view->setObjectName(QStringLiteral("markView"));
    m_frozenView->setObjectName(QStringLiteral("frozenView"));
    m_view->setHorizontalHeader(m_header);
    m_frozenView->setHorizontalHeader(m_frozenHeader);

    for (QTableView* v : {static_cast<QTableView*>(m_view), m_frozenView}) {
        v->setModel(m_model);
        v->setFont(gridstyle::font());
        // Each view owns its own delegate, but both read rules from the same model.
        v->setItemDelegate(new markgrid_detail::MarkDelegate(m_model, v));
        v->setSelectionBehavior(QAbstractItemView::SelectItems);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
        v->setSortingEnabled(false);
        v->setWordWrap(false);
        v->verticalHeader()->hide();
        v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
        v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        v->setStyleSheet(QStringLiteral("QTableView { gridline-color: #d4d4d4; selection-background-color: #c5d9f1;"
                                        " selection-color: black; }"));
    }
    // This replaces the sheet set in the loop for the overlay, adding the right border line that
    // separates it from the scrolling columns.
    m_frozenView->setStyleSheet(QStringLiteral("QTableView { gridline-color: #d4d4d4; selection-background-color: "
                                               "#c5d9f1; selection-color: black; border: none;"
                                               " border-right: 1px solid #8a8a8a; }"));
    // Frozen column widths are not resized on this header; they follow the main header through
    // sectionResized below.
    m_frozenHeader->setSectionResizeMode(QHeaderView::Fixed);
    // With the main view's selection model, the current cell and the selection look the same in
    // both views.
    m_frozenView->setSelectionModel(m_view->selectionModel());
    // Keyboard focus, and therefore editing by key and scrolling to the current cell, stays with
    // the main view.
    m_frozenView->setFocusPolicy(Qt::NoFocus);
    m_frozenView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozenView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The frozen part lies over the scrolling one, its header included.
    m_frozenView->raise();
    m_view->viewport()->stackUnder(m_frozenView);
    m_view->setFrozenWidth([this] { return frozenWidth(); });
    // Resize and layout events of the main view arrive in eventFilter, where they reposition the
    // overlay.
    m_view->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // Each scroll bar drives the other. QAbstractSlider::setValue emits nothing when the value
    // does not change, so the pair settles after one round.
    connect(m_frozenView->verticalScrollBar(), &QAbstractSlider::valueChanged, m_view->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(m_view->verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozenView->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Only widths of frozen columns need copying, and the overlay's width follows them.
        if (logical < m_frozen) {
            m_frozenView->setColumnWidth(logical, size);
            updateFrozenGeometry();
        }
    });
    // Column widths are applied again after a reset of the model.
    connect(m_model, &QAbstractItemModel::modelReset, this, &MarkGrid::applyColumns);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { Q_EMIT currentRowChanged(current.isValid() ? current.row() : -1); });
}

void MarkGrid::setColumns(const QList<GridColumn>& columns) {
    m_model->setColumns(columns);
    QStringList groups;
    for (const GridColumn& c : columns)
        groups << c.group;
    // One group per column, in the same order as the columns, is given to both headers.
    m_header->setGroups(groups);
    m_frozenHeader->setGroups(groups);
    // Handlers are installed per column index, so they are installed again for the new columns
    // with the current handler.
    setCommitHandler(m_commit);
    applyColumns();
}

void MarkGrid::setFrozenColumns(int count) {
    // A negative count is treated as zero.
    m_frozen = std::max(0, count);
    m_view->setFrozenCount(m_frozen);
    applyColumns();
}

void MarkGrid::setModel(QAbstractItemModel* model) {
    m_model->setSourceModel(model);
}

void MarkGrid::setCommitHandler(CommitHandler handler) {
    m_commit = std::move(handler);
    // Only editable columns receive a handler. Without a commit handler, their handlers are set to
    // null.
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (!m_model->column(c).editable)
            continue;
        if (!m_commit) {
            m_model->setHandler(c, nullptr);
            continue;
        }
        const QString field = m_model->column(c).field;
        // The field name is captured by value for each column; the lambda finds m_commit through
        // this, so it always calls the handler currently set.
        m_model->setHandler(c, [this, field](int row, int, const QVariant& value) {
            bool ok = false;
            // ok stays false unless the handler runs through guarded and returns true.
            guarded(this, [&] { ok = m_commit(row, field, value); });
            return ok;
        });
    }
}

int MarkGrid::rowCount() const {
    return m_model->rowCount();
}

int MarkGrid::currentRow() const {
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QVariant MarkGrid::value(int row, const QString& field) const {
    return m_model->value(row, field);
}

QString MarkGrid::text(int row, int column) const {
    return m_model->index(row, column).data(Qt::DisplayRole).toString();
}

int MarkGrid::columnOf(const QString& field) const {
    return m_model->columnOf(field);
}

int MarkGrid::frozenWidth() const {
    int width = 0;
    // The std::min caps the count at the number of columns, so frozen 3 over 2 columns adds only 2
    // widths. The widths are read from the main view, where the user resizes them.
    for (int c = 0; c < std::min(m_frozen, m_model->columnCount()); ++c)
        width += m_view->columnWidth(c);
    return width;
}

bool MarkGrid::eventFilter(QObject* watched, QEvent* event) {
    // The event is not consumed; the main view still handles it.
    if (watched == m_view && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        updateFrozenGeometry();
    return QWidget::eventFilter(watched, event);
}

void MarkGrid::applyColumns() {
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int width = m_model->column(c).width;
        m_view->setColumnWidth(c, width);
        m_frozenView->setColumnWidth(c, width);
        // The overlay keeps every column but hides all columns from m_frozen onward.
        m_frozenView->setColumnHidden(c, c >= m_frozen);
    }
    m_frozenView->setVisible(m_frozen > 0);
    updateFrozenGeometry();
}

void MarkGrid::updateFrozenGeometry() {
    const int frame = m_view->frameWidth();
    // With no frozen columns, nothing is covered and group captions span their whole run.
    m_header->setCoveredLeft(m_frozen > 0 ? frozenWidth() : 0);
    // The overlay starts inside the main view's frame. The extra pixel leaves room for its right
    // border line, and the height includes the header so that the frozen header covers the main
    // one.
    m_frozenView->setGeometry(frame, frame, frozenWidth() + 1,
                              m_view->viewport()->height() + m_view->horizontalHeader()->height());
}
