#pragma once

#include "database/queries.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QStringList>

// Posted journal lines of a book (cash book, journal) as a grid's source, read a page at a time in the
// books' order (tgl_post, then key) as the rows come into view: a month of a busy school is tens of
// thousands of lines, of which the window shows a few dozen. The number of lines and the debet and kredit
// totals come from the posted sums per account and day (tbukubesar) when the list is opened, so the
// filter may name only tgl_post and koderoot3; the footer takes the totals from here (GridTotalRole).
// Pages are read after the last key of the page before (the index on tgl_post, kode serves it); a page
// reached by a jump finds its first key by position first.
//
// Lines posted or changed after opening show up in the pages read later; the count and the totals stay
// those of the opening until the list is opened again ("Tampilkan").
class JournalPages : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageSize = 200;

    // The condition on the view's lines (tgl_post and koderoot3 only), with its bound values.
    struct Filter {
        QString where;
        db::Params params;
    };

    // `fields` are the view's columns the grid and the prints take; kode, tgl_post, debet and kredit
    // are always read.
    JournalPages(QString view, QStringList fields, QObject* parent = nullptr);

    // Reads the count, the totals and the first page; throws db::Error (and shows no rows) on failure.
    void open(db::Database& database, const Filter& filter);
    // Every line, in the books' order, read at once (the prints take them all).
    QList<QSqlRecord> readAll() const;

    qint64 debet() const { return m_debet; }
    qint64 kredit() const { return m_kredit; }
    // The line of a row (an empty record while the row cannot be read).
    QSqlRecord record(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // A page could not be read (connection lost…); queued, so that the window shows it outside painting.
    void readFailed(const QString& message, int errorKind);

private:
    const QList<QSqlRecord>& page(int number) const;
    QList<QSqlRecord> readPage(int number) const;
    QString select(const QString& where) const;

    QString m_view;
    QStringList m_fields;
    db::Database* m_database = nullptr;
    Filter m_filter;
    int m_count = 0;
    qint64 m_debet = 0;
    qint64 m_kredit = 0;
    mutable QHash<int, QList<QSqlRecord>> m_pages;
};
