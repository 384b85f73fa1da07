#pragma once

#include "common/gridmodel.h"

#include <QHeaderView>
#include <QList>
#include <QString>
#include <QTableView>
#include <QVariant>
#include <QWidget>
#include <functional>

// A header of two levels: a column with a group shows the group's caption over all its neighbours of the
// same group and its own caption below; a column without a group fills both levels.
class GroupedHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GroupedHeader(QWidget* parent = nullptr);
    // One group caption per logical column (empty for none).
    void setGroups(const QStringList& groups);
    const QStringList& groups() const { return m_groups; }
    // The rectangle of a group's caption over its visible columns (empty when none is visible).
    QRect groupRect(const QString& group) const;
    QSize sizeHint() const override;
    // Pixels on the left hidden under frozen columns: group captions centre on what remains in sight.
    void setCoveredLeft(int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString groupOf(int logical) const;
    bool twoLevels() const;
    void paintCell(QPainter& painter, const QRect& rect, const QString& text) const;

    QStringList m_groups;
    int m_coveredLeft = 0;
};

// The scrolling part of the mark grid; keeps the current cell out from under the frozen columns.
class MarkTableView : public QTableView {
    Q_OBJECT
public:
    explicit MarkTableView(QWidget* parent = nullptr);
    void setFrozenWidth(const std::function<int()>& width) { m_frozenWidth = width; }
    void setFrozenCount(int count) { m_frozenCount = count; }
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    void uncover(const QModelIndex& index);

    std::function<int()> m_frozenWidth;
    int m_frozenCount = 0;
};

// The editable grid of mark entry: two-level headings ("Kognitif" over "KD1" .. "KD4"), the first columns
// frozen while the rest scroll sideways, cells checked by their column's rule (marks 0..100, a letter
// list), and every accepted change handed to the window (which writes it) as (row, field, value).
class MarkGrid : public QWidget {
    Q_OBJECT
public:
    // false or an exception (shown in the error box) refuses the value; the cell keeps its old one.
    using CommitHandler = std::function<bool(int row, const QString& field, const QVariant& value)>;

    explicit MarkGrid(QWidget* parent = nullptr);

    // Columns with a group get a two-level heading; editable columns carry their rule.
    void setColumns(const QList<GridColumn>& columns);
    // The first `count` columns stay in place while the others scroll.
    void setFrozenColumns(int count);
    int frozenColumns() const { return m_frozen; }
    void setModel(QAbstractItemModel* model);
    void setCommitHandler(CommitHandler handler);

    int rowCount() const;
    int currentRow() const;
    QVariant value(int row, const QString& field) const;
    QString text(int row, int column) const;
    int columnOf(const QString& field) const;

    MarkTableView* view() const { return m_view; }
    QTableView* frozenView() const { return m_frozenView; }
    GridModel* gridModel() const { return m_model; }
    // Width of the frozen columns, the part of the grid that never scrolls.
    int frozenWidth() const;

Q_SIGNALS:
    void currentRowChanged(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColumns();
    void updateFrozenGeometry();

    GridModel* m_model;
    MarkTableView* m_view;
    QTableView* m_frozenView;
    GroupedHeader* m_header;
    GroupedHeader* m_frozenHeader;
    CommitHandler m_commit;
    int m_frozen = 0;
};
