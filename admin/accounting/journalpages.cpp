/*
 * Serves the posted journal lines of a view to a grid in pages of kPageSize rows, read on demand
 * and cached by page number. open reads the line count, the debet and kredit totals and page 0 in
 * one statement, and keeps the database and filter that every later read uses. record, called from
 * data, maps a row to its page and reads that page when it is not cached. readPage goes on from
 * the last line of the cached page before, or finds the page's first line by offset; readAll reads
 * every line for the prints.
 */
#include "admin/accounting/journalpages.h"
#include "common/gridmodel.h"
#include "database/dberror.h"

#include <QSqlQuery>
#include <cmath>

namespace {

// The pages and the keyset comparison in readPage both rely on this order; changing one without
// the other would skip or repeat lines between pages.
const QString kOrder = QStringLiteral(" order by tgl_post, kode");

QList<QSqlRecord> allRows(QSqlQuery& query) {
    QList<QSqlRecord> rows;
    while (query.next())
        rows << query.record();
    return rows;
}

} // namespace

JournalPages::JournalPages(QString view, QStringList fields, QObject* parent)
    : QAbstractTableModel(parent), m_view(std::move(view)), m_fields(std::move(fields)) {
    // readPage takes kode and tgl_post from a page's last line, and debet and kredit are the
    // columns the totals belong to; each is appended only when the caller did not list it, so no
    // column appears twice.
    for (const char* needed : {"kode", "tgl_post", "debet", "kredit"})
        if (!m_fields.contains(QLatin1String(needed)))
            m_fields << QLatin1String(needed);
}

QString JournalPages::select(const QString& where) const {
    return QStringLiteral("select %1 from %2 where %3").arg(m_fields.join(QStringLiteral(", ")), m_view, where);
}

void JournalPages::open(db::Database& database, const Filter& filter) {
    // The reset begins before the old pages and count are dropped, so the view never asks for rows
    // of a half-cleared model.
    beginResetModel();
    m_pages.clear();
    m_count = 0;
    m_debet = m_kredit = 0;
    m_database = &database;
    m_filter = filter;
    try {
        // One statement (one round of prepare and execute): the count and the totals from the posted
        // sums per account and day, beside them the first page.
        QSqlQuery first =
            db::exec(database,
                     QStringLiteral("select t.lines, t.debet_total, t.kredit_total, p.* from (select "
                                    "coalesce(sum(jumlah), 0)::bigint as lines, "
                                    "coalesce(round(sum(debet)), 0)::bigint as debet_total, "
                                    "coalesce(round(sum(kredit)), 0)::bigint as kredit_total "
                                    "from public.tbukubesar where %1) t left join lateral (%2%3 limit %4) p on true")
                         .arg(filter.where, select(filter.where), kOrder)
                         .arg(kPageSize),
                     filter.params);
        // The aggregate subquery always yields one row, and the lateral left join keeps it when
        // the page is empty, so the first record carries the count and totals. With no lines, the
        // page columns are null and the row is not kept as page 0.
        QList<QSqlRecord> rows = allRows(first);
        const int count = rows.isEmpty() ? 0 : rows.first().value(0).toInt();
        const qint64 debet = rows.isEmpty() ? 0 : rows.first().value(1).toLongLong();
        const qint64 kredit = rows.isEmpty() ? 0 : rows.first().value(2).toLongLong();
        if (count > 0)
            m_pages.insert(0, rows);
        m_count = count;
        m_debet = debet;
        m_kredit = kredit;
    } catch (const db::Error&) {
        // On failure the view is reset to no rows, with the count left at 0, before the error goes
        // on to the caller.
        m_pages.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

QList<QSqlRecord> JournalPages::readAll() const {
    if (!m_database)
        return {};
    QSqlQuery query = db::exec(*m_database, select(m_filter.where) + kOrder, m_filter.params);
    return allRows(query);
}

QList<QSqlRecord> JournalPages::readPage(int number) const {
    db::Params params = m_filter.params;
    QString where = m_filter.where;
    if (number > 0) {
        // After the last line of the page before; without it, the page's first line by its position.
        const auto before = m_pages.constFind(number - 1);
        QString after = QStringLiteral(" and (tgl_post, kode) > (:lastday, :lastkey)");
        QVariant day, key;
        if (before != m_pages.constEnd() && !before->isEmpty()) {
            day = before->last().value(QStringLiteral("tgl_post"));
            key = before->last().value(QStringLiteral("kode"));
        } else {
            // Example: for page 3 with page 2 not cached, the seek skips 600 lines and takes the
            // key of the 601st. The page then starts at that line itself, hence >= instead of >.
            // When no line is at that position, the page is empty.
            db::Params seek = params;
            seek.append({QStringLiteral("skip"), number * kPageSize});
            QSqlQuery first = db::exec(*m_database,
                                       QStringLiteral("select tgl_post, kode from %1 where %2%3 offset :skip limit 1")
                                           .arg(m_view, where, kOrder),
                                       seek);
            if (!first.next())
                return {};
            day = first.value(0);
            key = first.value(1);
            after = QStringLiteral(" and (tgl_post, kode) >= (:lastday, :lastkey)");
        }
        where += after;
        params.append({QStringLiteral("lastday"), day});
        params.append({QStringLiteral("lastkey"), key});
    }
    QSqlQuery query =
        db::exec(*m_database, select(where) + kOrder + QStringLiteral(" limit %1").arg(kPageSize), params);
    return allRows(query);
}

const QList<QSqlRecord>& JournalPages::page(int number) const {
    auto found = m_pages.constFind(number);
    if (found != m_pages.constEnd())
        return *found;
    QList<QSqlRecord> rows;
    try {
        rows = readPage(number);
    } catch (const db::Error& e) {
        // Shown once; the page stays empty until the list is opened again.
        Q_EMIT const_cast<JournalPages*>(this)->readFailed(e.message(), int(e.kind()));
    }
    // The result is cached even when empty, so the same page is not read again before the next
    // open.
    return *m_pages.insert(number, rows);
}

// Example: row 450 lies on page 2 (450 / 200) at index 50; when the page holds fewer lines than
// the count expects, the row gives an empty record.
QSqlRecord JournalPages::record(int row) const {
    if (row < 0 || row >= m_count || !m_database)
        return {};
    const QList<QSqlRecord>& rows = page(row / kPageSize);
    const int i = row % kPageSize;
    return i < rows.size() ? rows.at(i) : QSqlRecord();
}

int JournalPages::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_count;
}

int JournalPages::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

QVariant JournalPages::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    // The column's field name comes from m_fields; a column past the list gives an empty name and
    // so no value.
    return record(index.row()).value(m_fields.value(index.column()));
}

QVariant JournalPages::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString& field = m_fields.at(section);
    if (role == Qt::DisplayRole)
        return field;
    // Only the debet and kredit columns carry totals, those counted at open; every other column
    // gets an empty value.
    if (role == GridTotalRole) {
        if (field == QLatin1String("debet"))
            return m_debet;
        if (field == QLatin1String("kredit"))
            return m_kredit;
    }
    return QVariant();
}
