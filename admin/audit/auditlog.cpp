/*
 * Builds the audit log's query and its printed report. auditedTables pairs stored table names with
 * captions. query assembles a select on taudit for a date range. It adds the table, user and text
 * filters only when they are set, and for each side shows only the columns that an update changed.
 * logAudit lays out the rows from that query on a 330 by 210 page and reads the columns by the
 * aliases the query gives them.
 */
#include "admin/audit/auditlog.h"

namespace audit {

// Pairs each stored table name with its caption, such as tmtransaksi with "Transaksi Pembayaran".
// The list is built on the first call.
const QList<AuditedTable>& auditedTables() {
    static const QList<AuditedTable> tables{
        {QStringLiteral("tmtransaksi"), QStringLiteral("Transaksi Pembayaran")},
        {QStringLiteral("tdtransaksi"), QStringLiteral("Detail Transaksi")},
        {QStringLiteral("ttabungan"), QStringLiteral("Tabungan")},
        {QStringLiteral("tspembayaran"), QStringLiteral("Setting Pembayaran")},
        {QStringLiteral("tspembayaranpersiswa"), QStringLiteral("Setting Pembayaran Per Siswa")},
        {QStringLiteral("tsiswa"), QStringLiteral("Data Siswa")},
        {QStringLiteral("tperiode"), QStringLiteral("Periode Siswa")},
        {QStringLiteral("tnilai"), QStringLiteral("Nilai")},
        {QStringLiteral("tuser"), QStringLiteral("Pengguna")},
        {QStringLiteral("tmenu"), QStringLiteral("Otoritas User")},
    };
    return tables;
}

namespace {
// "column=value, ..." of one side; for an update only the columns whose value differs on the other side.
QString changedColumns(const char* side, const char* other) {
    // Splits one side's JSON object with jsonb_each and joins "key=value" pairs sorted by key. #>>
    // '{}' gives the value as unquoted text, and a JSON null becomes "null". For an update, a key
    // is kept only when the other side's value differs or is absent: before {a:1,b:2} and after
    // {a:1,b:3} give "b=2" and "b=3". Other actions keep every key.
    return QStringLiteral("(select string_agg(c.key || '=' || coalesce(c.value #>> '{}', 'null'), ', ' "
                          "order by c.key) from jsonb_each(a.%1) c "
                          "where a.aksi <> 'UPDATE' or a.%2 -> c.key is distinct from c.value)")
        .arg(QLatin1String(side), QLatin1String(other));
}
} // namespace

Statement query(const Filter& filter) {
    Statement s;
    // The range takes in both days. Rows must fall before sampai plus one day, so from and to on
    // the same day cover that whole day.
    s.sql = QStringLiteral("select a.kode, a.waktu, to_char(a.waktu, 'DD/MM/YYYY HH24:MI:SS') as jam, a.pengguna, "
                           "a.workstation, a.tabel, a.aksi, a.kunci, ") +
            changedColumns("sebelum", "sesudah") + QStringLiteral(" as sebelum, ") +
            changedColumns("sesudah", "sebelum") +
            QStringLiteral(" as sesudah from taudit a "
                           "where a.waktu >= cast(:dari as date) and a.waktu < cast(:sampai as date) + 1");
    s.params = {{QStringLiteral("dari"), filter.from}, {QStringLiteral("sampai"), filter.to}};
    // The table is matched exactly, and only when one is chosen.
    if (!filter.table.isEmpty()) {
        s.sql += QStringLiteral(" and a.tabel = :tabel");
        s.params.append({QStringLiteral("tabel"), filter.table});
    }
    if (!filter.user.trimmed().isEmpty()) {
        // A match that ignores case: the trimmed text is uppercased and wrapped in %, so "adm"
        // becomes "%ADM%" against the uppercased user name.
        s.sql += QStringLiteral(" and upper(a.pengguna) like :pengguna");
        s.params.append(
            {QStringLiteral("pengguna"), QLatin1Char('%') + filter.user.trimmed().toUpper() + QLatin1Char('%')});
    }
    if (!filter.text.trimmed().isEmpty()) {
        // The text matches the key exactly or appears anywhere, ignoring case, in the JSON text of
        // either side. The same pattern is bound under two names, one per placeholder.
        s.sql +=
            QStringLiteral(" and (a.kunci = :kunci or a.sebelum::text ilike :teks or a.sesudah::text ilike :teks2)");
        const QString pattern = QLatin1Char('%') + filter.text.trimmed() + QLatin1Char('%');
        s.params.append({QStringLiteral("kunci"), filter.text.trimmed()});
        s.params.append({QStringLiteral("teks"), pattern});
        s.params.append({QStringLiteral("teks2"), pattern});
    }
    // Newest first; rows with the same time go by descending kode.
    s.sql += QStringLiteral(" order by a.waktu desc, a.kode desc");
    return s;
}

report::Report logAudit(const report::SchoolHeader& school, const Filter& filter, const QList<QSqlRecord>& rows) {
    using namespace report;
    Report r(PageSetup::paper(330, 210));
    r.title = QStringLiteral("LOG AUDIT");
    r.setPageNumbers();
    Section& s = r.section();
    s.addBand(schoolHeaderBand(school));
    s.addText(r.title, Style::title());
    s.addText(
        QStringLiteral("Tanggal %1 s/d %2")
            .arg(filter.from.toString(QStringLiteral("dd/MM/yyyy")), filter.to.toString(QStringLiteral("dd/MM/yyyy"))),
        Style(9, false, Qt::AlignHCenter));
    s.addSpace(3);
    // Sebelum and Sesudah are given no width, unlike the other columns.
    Table& t = s.addTable({Column::rowNumber(QStringLiteral("No"), 9), Column::text(QStringLiteral("Waktu"), 32),
                           Column::text(QStringLiteral("Pengguna"), 24),
                           Column::text(QStringLiteral("Workstation"), 26), Column::text(QStringLiteral("Tabel"), 26),
                           Column::text(QStringLiteral("Aksi"), 15), Column::text(QStringLiteral("Kode"), 14),
                           Column::text(QStringLiteral("Sebelum")), Column::text(QStringLiteral("Sesudah"))});
    t.style = Style(7);
    t.headingStyle = Style(8, true, Qt::AlignHCenter);
    const auto text = [](const QSqlRecord& row, const char* field) {
        return row.value(QLatin1String(field)).toString();
    };
    // The time printed is the jam alias, which holds the DD/MM/YYYY HH24:MI:SS text the query
    // makes. Each row gives eight values for the nine columns, so the No column is not taken from
    // the row.
    for (const QSqlRecord& row : rows)
        t.addRow({text(row, "jam"), text(row, "pengguna"), text(row, "workstation"), text(row, "tabel"),
                  text(row, "aksi"), text(row, "kunci"), text(row, "sebelum"), text(row, "sesudah")});
    return r;
}

} // namespace audit
