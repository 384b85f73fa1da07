#pragma once

#include "common/gridmodel.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

class QAbstractItemDelegate;
class QTableView;

// The list grid of every window: configured columns over a query (usually a db::SharedQuery), a first
// column "No." with the row's position from 1, an optional footer with sums or counts, the data module's
// row styles. The user cannot sort, move or filter columns, nor change cells unless a column says so.
// Enter or a double-click on a row asks for "Edit" (activated). Bound to a db::SharedQuery, the grid's
// current row and the query's current row follow each other.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    // Runs the window's UPDATE for a tick the user changed; false or an exception (shown in the error
    // box) leaves the tick as it was.
    using TickHandler = std::function<bool(int row, bool value)>;

    explicit DataGrid(QWidget* parent = nullptr);

    void setColumns(const QList<GridColumn>& columns);
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const;
    // Without the "No." column (on by default). Tick handlers are set after this.
    void setRowNumbers(bool on);
    // The footer is shown when a column has a footer; this forces it on or off.
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    // Makes a tick column changeable; each change goes to the handler at once (none: read-only again).
    void setTickHandler(const QString& field, TickHandler handler);

    // Arrow down (or Page Down) in a search box moves into the list, onto its first row when none is current.
    void enterFrom(QWidget* searchBox);

    int rowCount() const;
    int currentRow() const;
    void setCurrentRow(int row);
    QSqlRecord currentRecord() const;
    // The current row's value of a field (shown or not), null without a current row.
    QVariant value(const QString& field) const;
    QVariant value(int row, const QString& field) const;
    // What a cell shows; columns count from the "No." column.
    QString text(int row, int column) const;
    // Grid column of a field (`lkno` for "No."), -1 when it is not shown.
    int columnOf(const QString& field) const;
    QString footerText(int column) const;
    QString footerText(const QString& field) const;

    QTableView* view() const { return m_view; }
    GridModel* gridModel() const { return m_model; }

Q_SIGNALS:
    void currentRowChanged(int row);
    // Enter or double-click on a row: the window's "Edit".
    void activated(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColumns();
    void modelWasReset();
    void updateFooter();

    GridModel* m_model;
    QTableView* m_view;
    QWidget* m_footer;
    QAbstractItemDelegate* m_tickDelegate;
    int m_footerMode = -1; // -1 by columns, 0 hidden, 1 shown
    int m_lastRow = -1;
    QWidget* m_searchBox = nullptr;
};
