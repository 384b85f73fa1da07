#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

// What a grid column holds; decides how a cell is written and aligned.
enum class ColumnKind { Text, Money, Number, Date, Tick };
// What the footer shows under a column.
enum class FooterKind { None, Sum, Count, Label };

// The values an editable cell accepts.
class CellRule {
public:
    // Anything (text as typed).
    CellRule() = default;
    // Whole numbers from min to max; an empty cell is 0.
    static CellRule range(int min, int max);
    // One of the given texts (compared without letter case, stored as listed).
    static CellRule choices(const QStringList& texts);

    // The value to store for the typed text, or a null QVariant when the text is refused.
    QVariant accept(const QVariant& typed) const;

    enum class Kind { Any, Range, Choices };
    Kind kind() const { return m_kind; }
    int min() const { return m_min; }
    int max() const { return m_max; }
    const QStringList& texts() const { return m_texts; }

private:
    Kind m_kind = Kind::Any;
    int m_min = 0;
    int m_max = 0;
    QStringList m_texts;
};

// One column of a grid: caption, the source column it shows, width, alignment, kind, footer and whether
// the user may change it. Built fluently: GridColumn::money("Jumlah", "jumlah", 120).sum().
struct GridColumn {
    QString caption;
    QString field;
    int width = 100;
    ColumnKind kind = ColumnKind::Text;
    Qt::Alignment alignment; // empty: by kind (text left, numbers right, dates and ticks centred)
    FooterKind footer = FooterKind::None;
    QString footerLabel;
    bool editable = false;
    CellRule rule;
    QString group; // the heading spanning this column in a two-level header; empty for a single heading

    static GridColumn text(const QString& caption, const QString& field, int width = 100);
    static GridColumn money(const QString& caption, const QString& field, int width = 100);
    static GridColumn number(const QString& caption, const QString& field, int width = 60);
    static GridColumn date(const QString& caption, const QString& field, int width = 80);
    static GridColumn tick(const QString& caption, const QString& field, int width = 50);

    GridColumn& sum() {
        footer = FooterKind::Sum;
        return *this;
    }
    GridColumn& count() {
        footer = FooterKind::Count;
        return *this;
    }
    GridColumn& label(const QString& text) {
        footer = FooterKind::Label;
        footerLabel = text;
        return *this;
    }
    GridColumn& align(Qt::Alignment a) {
        alignment = a;
        return *this;
    }
    GridColumn& editing(const CellRule& r = CellRule()) {
        editable = true;
        rule = r;
        return *this;
    }
    GridColumn& inGroup(const QString& heading) {
        group = heading;
        return *this;
    }

    Qt::Alignment effectiveAlignment() const;
};

// The column of a model that carries the field name: a QSqlQueryModel's record, otherwise the
// horizontal header text. -1 when there is none.
int modelColumn(const QAbstractItemModel* model, const QString& field);

// A source that reads its rows only as they are shown gives the footer's sum of a column itself: its
// headerData for that column with this role (whole rupiah for money). The grid adds up the rows otherwise.
constexpr int GridTotalRole = Qt::UserRole + 700;

// Reads every row a model can still fetch (a query model hands its rows out in blocks).
void fetchAllRows(QAbstractItemModel* model);

// Formats a cell value as a grid shows it (money and numbers with "." thousands, dates dd/MM/yyyy).
QString gridCellText(const QVariant& value, ColumnKind kind);

// The table the grids show: the configured columns of a source model, read whole, with an optional
// first column "No." (`lkno`, the row's position from 1), row colours and footer values. Changes the
// user makes go to a handler per column (the window writes the database); once accepted, the grid
// shows the new value until the source is read again.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Gets (row, grid column, new value); false or an exception refuses the change.
    using Handler = std::function<bool(int row, int column, const QVariant& value)>;

    explicit GridModel(QObject* parent = nullptr);

    void setRowNumbers(bool on);
    bool hasRowNumbers() const { return m_rowNumbers; }
    void setColumns(const QList<GridColumn>& columns);
    // Index of the first configured column in this model (1 with the "No." column).
    int firstColumn() const { return m_rowNumbers ? 1 : 0; }
    // The configuration of a grid column; the "No." column has field `lkno`.
    GridColumn column(int gridColumn) const;
    int columnOf(const QString& field) const;

    void setSourceModel(QAbstractItemModel* model);
    QAbstractItemModel* sourceModel() const { return m_source; }
    void setHandler(int gridColumn, Handler handler);
    // Lets the user change a column (or not) without reading the source again.
    void setColumnEditable(int gridColumn, bool editable);

    // Raw value (changes accepted since the last read included); `lkno` gives the row number.
    QVariant value(int row, const QString& field) const;
    QSqlRecord record(int row) const;
    QString footerText(int gridColumn) const;
    // The sum of the column as its cells show it: Money rows in whole rupiah, others to the cent.
    double sum(int gridColumn) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The footer values may have changed.
    void totalsChanged();

private:
    void reread();
    void sourceDestroyed();
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    QVariant rawValue(int row, int gridColumn) const;
    bool commit(const QModelIndex& index, const QVariant& value);

    QPointer<QAbstractItemModel> m_source;
    QList<GridColumn> m_columns;
    QList<int> m_sourceColumns; // per configured column, -1 when the source lacks it
    QHash<int, Handler> m_handlers;
    QHash<std::pair<int, int>, QVariant> m_accepted; // (row, grid column) -> value since the last read
    bool m_rowNumbers = true;
    bool m_reading = false;
    int m_rowCount = 0;
    quint64 m_reads = 0;
};
