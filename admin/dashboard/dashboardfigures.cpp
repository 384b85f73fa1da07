/*
 * Turns each dashboard tile into one SQL statement, and its rows into typed figures and then text
 * lines. read builds the statement for the tile and period, runs it, passes the rows to that
 * tile's parser in the unnamed namespace and keeps the parsed figures in a variant, timing the
 * whole step. figureLines then picks the variant's alternative and formats it as label and value
 * lines. The period's year key, school-year start, month and today feed both the SQL parameters
 * and the parsers, which fill gaps such as months or weeks that have no rows. School months run
 * from 1 for July to 12 for June, matching monthName and schoolMonth.
 */
#include "admin/dashboard/dashboardfigures.h"
#include "common/format.h"
#include "database/dberror.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSqlRecord>
#include <algorithm>

namespace dashboard {

// Built once on first call and then shared; holds each of the seven tiles in the enum's order.
const QList<Tile>& allTiles() {
    static const QList<Tile> tiles{Tile::Fees,       Tile::Arrears,    Tile::Savings, Tile::Desks,
                                   Tile::Discipline, Tile::Attendance, Tile::Sms};
    return tiles;
}

QString tileTitle(Tile tile) {
    switch (tile) {
    case Tile::Fees:
        return QStringLiteral("Penerimaan Pembayaran Bulanan");
    case Tile::Arrears:
        return QStringLiteral("Tunggakan Per Kelas");
    case Tile::Savings:
        return QStringLiteral("Tabungan Siswa");
    case Tile::Desks:
        return QStringLiteral("Loket Hari Ini");
    case Tile::Discipline:
        return QStringLiteral("Kedisiplinan");
    case Tile::Attendance:
        return QStringLiteral("Kehadiran Per Kelas");
    case Tile::Sms:
        return QStringLiteral("SMS");
    }
    // Reached only for a value outside the enum, which gets an empty title.
    return {};
}

QString tileKey(Tile tile) {
    // Indexed by the enum's underlying value, so this array must keep the enum's order and length:
    // Tile::Sms is 6 and gives "sms".
    static const char* const keys[] = {"fees", "arrears", "savings", "desks", "discipline", "attendance", "sms"};
    return QLatin1String(keys[static_cast<int>(tile)]);
}

QDate schoolYearStart(const QString& yearName) {
    // The first run of four digits is taken: "2026/2027" gives 2026 and a start of 1 July 2026; a
    // name with no such run gives an invalid date.
    static const QRegularExpression year(QStringLiteral("(\\d{4})"));
    const QRegularExpressionMatch match = year.match(yearName);
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(1).toInt(), 7, 1);
}

QString monthName(int month) {
    static const char* const names[] = {"Juli",    "Agustus",  "September", "Oktober", "November", "Desember",
                                        "Januari", "Februari", "Maret",     "April",   "Mei",      "Juni"};
    return month >= 1 && month <= 12 ? QLatin1String(names[month - 1]) : QString();
}

int schoolMonth(const QDate& date) {
    // Shifts calendar months so that July comes first: July (7) gives (12 % 12) + 1 = 1, December
    // gives 6, January gives 7 and June (6) gives 12.
    return (date.month() + 5) % 12 + 1;
}

int openingMonth(const QDate& yearStart, const QDate& today) {
    // An unknown start, or a date before it, opens on July; from the year's first anniversary on,
    // for example 1 July of the next year, it opens on June, month 12.
    if (!yearStart.isValid() || today < yearStart)
        return 1;
    if (today >= yearStart.addYears(1))
        return 12;
    return schoolMonth(today);
}

Statement statement(Tile tile, const Period& p) {
    // Shared parameter sets; each case binds only the names its SQL uses, joining sets with +
    // where it needs two.
    const db::Params year{{QStringLiteral("y"), p.year}};
    const db::Params month{{QStringLiteral("d1"), p.monthStart()}, {QStringLiteral("d2"), p.monthEnd()}};
    switch (tile) {
    // min(bulan) only picks one name for each month key, since the rows are grouped by kodebulan;
    // coalesce turns a month whose sums are null into zeros.
    case Tile::Fees:
        // Due, paid and waived per month as the arrears list counts them.
        return {QStringLiteral("select kodebulan, min(bulan) as bulan, coalesce(sum(besar), 0) as due,"
                               " coalesce(sum(dibayar), 0) as paid, coalesce(sum(potongan), 0) as discount,"
                               " coalesce(sum(besartunggakan), 0) as owed"
                               " from qrringkasanbulanan where kodethnpelajaran=:y group by kodebulan"),
                year};
    // The rows with a null fee type are the class totals that arrears() uses for owed and
    // students; the other rows only choose the class's largest fee type. count(distinct
    // kodeperiode) counts each student once, however many fees they owe.
    case Tile::Arrears:
        // Per class and fee type, and per class alone (grouping sets: the fee type is null there).
        return {QStringLiteral("select skelas, kodejenispembayaran, sum(besartunggakan) as owed,"
                               " count(distinct kodeperiode) as students"
                               " from qrringkasanbulanan where kodethnpelajaran=:y and kodebulan=:m"
                               " and besartunggakan>0"
                               " group by grouping sets ((skelas, kodejenispembayaran), (skelas))"),
                {{QStringLiteral("y"), p.year}, {QStringLiteral("m"), p.month}}};
    // The left join on true keeps the single balance row even when nothing was booked since July;
    // bulan is then null and savings() skips the month part.
    case Tile::Savings:
        // Today's balance of the whole school from the kept sums, and the lines since July per month: a
        // month's closing balance is today's less what was booked after it.
        return {QStringLiteral("select t.saldo, l.bulan, l.masuk, l.keluar"
                               " from (select coalesce(sum(debet - kredit), 0)::double precision as saldo"
                               " from tsaldotabungan) t"
                               " left join (select date_trunc('month', tgl)::date as bulan,"
                               " sum(debet)::double precision as masuk, sum(kredit)::double precision as keluar"
                               " from ttabungan where tgl>=:ys group by 1) l on true"),
                {{QStringLiteral("ys"), p.yearStart}}};
    case Tile::Desks:
        // Every figure is a scalar subquery, so the statement always returns exactly one row. A
        // visit is a header of today with a non-zero kodeperiode and at least one payment line
        // that is not a correction. Savings actions count distinct groups of kodeperiode, isdebet
        // and ke, so several lines in one group count once.
        return {
            QStringLiteral(
                "select (select count(*) from tmtransaksi h where h.tgl=:t and h.kodeperiode<>0"
                " and exists (select 1 from tdtransaksi d where d.kodemtransaksi=h.kode and d.ispembayaran"
                " and not d.iskoreksi)) as visits,"
                " (select coalesce(sum(d.debet), 0) from tmtransaksi h join tdtransaksi d on d.kodemtransaksi=h.kode"
                " where h.tgl=:t and h.kodeperiode<>0 and d.ispembayaran and not d.iskoreksi) as paid,"
                " (select count(*) from (select distinct kodeperiode, isdebet, ke from ttabungan where tgl=:t) g)"
                " as savingsactions,"
                " (select coalesce(sum(debet), 0) from ttabungan where tgl=:t) as deposits,"
                " (select coalesce(sum(kredit), 0) from ttabungan where tgl=:t) as withdrawals,"
                " (select count(*) from tdpeminjaman where tgl_pinjam=:t) as loans,"
                " (select count(*) from tdpeminjaman where iskembali and tgl_pengembalian=:t) as returns"),
            {{QStringLiteral("t"), p.today}}};
    case Tile::Discipline:
        // Each branch tags its rows in jenis. The first four give one count each with a null week.
        // The last gives one row per week as date_trunc('week') starts it, from the year start to
        // the month's end. The bound "< cast(:d2 as date) + 1" keeps returns made at any time on
        // the month's last day.
        return {QStringLiteral(
                    "select 'keluar' as jenis, null::date as minggu, count(distinct kodeperiode) as jumlah"
                    " from qrviewijinkeluarsatpam where not iskembali"
                    " union all select 'pulang', null, count(distinct kodeperiode)"
                    " from qrviewijinpulangsatpam where not iskembali"
                    " union all select 'terlambat', null, count(*) from ("
                    " select kode from qrviewijinkeluarsatpam where iskembali and upper(ket_terlambat)='TERLAMBAT'"
                    " and tgl_kembali>=:d1 and tgl_kembali<cast(:d2 as date) + 1"
                    " union all select kode from qrviewijinpulangsatpam where iskembali"
                    " and upper(ket_terlambat)='TERLAMBAT' and tgl_kembali>=:d1 and tgl_kembali<=:d2) x"
                    " union all select 'bulanini', null, count(*) from qrviewpelanggaran where tgl>=:d1 and tgl<=:d2"
                    " union all select 'pelanggaran', date_trunc('week', tgl)::date, count(*)"
                    " from qrviewpelanggaran where tgl>=:ys and tgl<=:d2 group by 2"),
                month + db::Params{{QStringLiteral("ys"), p.yearStart}}};
    case Tile::Attendance:
        // Each qrabsensisiswa row is one student day and counts toward hari; a null m adds nothing
        // to masuk.
        return {QStringLiteral("select skelas, count(*) as hari, coalesce(sum(coalesce(m, 0)), 0) as masuk"
                               " from qrabsensisiswa where kodethnpelajaran=:y and kodeperiode<>0"
                               " and tgl>=:d1 and tgl<=:d2 group by skelas order by skelas"),
                year + month};
    case Tile::Sms:
        // The outbox of the month by state; the keyword replies by the first word of the message they
        // answer; and the messages received.
        return {QStringLiteral(
                    "select 'status' as jenis, status as nama, count(*) as jumlah from tsmskeluar"
                    " where waktu>=:d1 and waktu<cast(:d2 as date) + 1 group by status"
                    " union all select 'balasan', upper(split_part(btrim(coalesce(m.isipesan, '')), ' ', 1)), count(*)"
                    " from tsmskeluar o left join tsmsmasuk m on m.kode=o.kodesmsmasuk"
                    " where o.sumber='autoreply' and o.waktu>=:d1 and o.waktu<cast(:d2 as date) + 1 group by 2"
                    " union all select 'masuk', '', count(*) from tsmsmasuk where tgl>=:d1 and tgl<=:d2"),
                month};
    }
    // Reached only for a value outside the enum, which gets empty SQL and no parameters.
    return {};
}

double collectionRate(double due, double discount, double owed) {
    // Example: due 1,000,000, discount 100,000 and owed 180,000 give payable 900,000 and a rate of
    // (900,000 - 180,000) / 900,000 = 0.8.
    const double payable = due - discount;
    if (payable <= 0)
        return -1;
    // The clamp keeps the rate within 0..1 when owed is negative or larger than what is payable.
    return std::clamp((payable - owed) / payable, 0.0, 1.0);
}

FeeMonth FeeFigures::yearToDate() const {
    FeeMonth sum;
    for (const FeeMonth& m : months) {
        // Stops at the first month past the chosen one, so it needs the months in ascending order,
        // as fees() builds them; chosenMonth 3 sums July, August and September.
        if (m.month > chosenMonth)
            break;
        sum.due += m.due;
        sum.paid += m.paid;
        sum.discount += m.discount;
        sum.owed += m.owed;
    }
    return sum;
}

double ArrearsFigures::total() const {
    double sum = 0;
    for (const ClassArrears& c : classes)
        sum += c.owed;
    return sum;
}

int SmsFigures::replyCount() const {
    int sum = 0;
    for (const auto& r : replies)
        sum += r.second;
    return sum;
}

namespace {

// A null or missing value converts to 0, so absent sums read as zero.
double num(const QSqlRecord& r, const char* field) {
    return r.value(QLatin1String(field)).toDouble();
}
int count(const QSqlRecord& r, const char* field) {
    return r.value(QLatin1String(field)).toInt();
}

FeeFigures fees(const QList<QSqlRecord>& rows, const Period& p) {
    FeeFigures f;
    f.chosenMonth = p.month;
    // Seeded with all twelve months and their default names, so months without rows still appear
    // with zero amounts and months[m - 1] is always month m.
    for (int m = 1; m <= 12; ++m)
        f.months.append({m, monthName(m)});
    for (const QSqlRecord& r : rows) {
        const int m = count(r, "kodebulan");
        // A key outside 1..12 has no slot and is ignored.
        if (m < 1 || m > 12)
            continue;
        FeeMonth& month = f.months[m - 1];
        // The database's own month name replaces the default only when it is not empty.
        if (!r.value(QStringLiteral("bulan")).toString().isEmpty())
            month.name = r.value(QStringLiteral("bulan")).toString();
        month.due = num(r, "due");
        month.paid = num(r, "paid");
        month.discount = num(r, "discount");
        month.owed = num(r, "owed");
    }
    return f;
}

ArrearsFigures arrears(const QList<QSqlRecord>& rows) {
    ArrearsFigures f;
    // index maps a class name to its position in classes, so rows of one class arriving in any
    // order fill the same entry; largest holds the biggest fee-type amount seen so far for each
    // class.
    QHash<QString, int> index;
    QHash<QString, double> largest;
    for (const QSqlRecord& r : rows) {
        const QString cls = r.value(QStringLiteral("skelas")).toString();
        if (!index.contains(cls)) {
            index.insert(cls, int(f.classes.size()));
            f.classes.append({cls});
        }
        ClassArrears& c = f.classes[index.value(cls)];
        // A null fee type marks the grouping-sets total row for the class.
        if (r.value(QStringLiteral("kodejenispembayaran")).isNull()) {
            c.owed = num(r, "owed");
            c.students = count(r, "students");
        } else if (num(r, "owed") > largest.value(cls, -1)) {
            largest.insert(cls, num(r, "owed"));
            c.feeType = r.value(QStringLiteral("kodejenispembayaran")).toLongLong();
        }
    }
    // Largest arrears first; equal amounts fall back to class-name order.
    std::stable_sort(f.classes.begin(), f.classes.end(), [](const ClassArrears& a, const ClassArrears& b) {
        return a.owed != b.owed ? a.owed > b.owed : a.skelas < b.skelas;
    });
    return f;
}

SavingsFigures savings(const QList<QSqlRecord>& rows, const Period& p) {
    SavingsFigures f;
    QList<QPair<QDate, double>> net; // per month since July: deposits less withdrawals
    for (const QSqlRecord& r : rows) {
        // Every row carries the same saldo from the single balance row, so the value assigned last
        // is the balance.
        f.balanceNow = num(r, "saldo");
        const QDate month = r.value(QStringLiteral("bulan")).toDate();
        // The one row the left join yields without lines has no month and adds no net amount.
        if (!month.isValid())
            continue;
        net.append({month, num(r, "masuk") - num(r, "keluar")});
        // monthStart() is the first day of the chosen month, which is what date_trunc('month')
        // gives for that month's lines.
        if (month == p.monthStart()) {
            f.deposits = num(r, "masuk");
            f.withdrawals = num(r, "keluar");
        }
    }
    // A month's closing balance is today's balance less the net of every booked month after its
    // end. Example: balanceNow 5,000,000, with October +200,000 and November -50,000, gives
    // September a closing balance of 5,000,000 - 150,000 = 4,850,000.
    for (int m = 1; m <= p.month; ++m) {
        // For m = 3 and a 1 July start, end is 1 October less one day, which is 30 September.
        const QDate end = p.yearStart.addMonths(m).addDays(-1);
        double later = 0;
        for (const auto& [month, amount] : net)
            if (month > end)
                later += amount;
        f.months.append({m, end, f.balanceNow - later});
    }
    return f;
}

DeskFigures desks(const QList<QSqlRecord>& rows) {
    DeskFigures f;
    // With no rows, every figure stays zero.
    if (rows.isEmpty())
        return f;
    const QSqlRecord& r = rows.first();
    f.visits = count(r, "visits");
    f.paid = num(r, "paid");
    f.savingsActions = count(r, "savingsactions");
    f.deposits = num(r, "deposits");
    f.withdrawals = num(r, "withdrawals");
    f.loans = count(r, "loans");
    f.returns = count(r, "returns");
    return f;
}

DisciplineFigures discipline(const QList<QSqlRecord>& rows, const Period& p) {
    DisciplineFigures f;
    QHash<QDate, int> weeks;
    for (const QSqlRecord& r : rows) {
        const QString kind = r.value(QStringLiteral("jenis")).toString();
        const int n = count(r, "jumlah");
        // Rows are told apart by jenis; any other tag, which is "pelanggaran" here, is a weekly
        // count keyed by its week's start date.
        if (kind == QLatin1String("keluar"))
            f.outOnLeave = n;
        else if (kind == QLatin1String("pulang"))
            f.outHome = n;
        else if (kind == QLatin1String("terlambat"))
            f.lateReturns = n;
        else if (kind == QLatin1String("bulanini"))
            f.violations = n;
        else
            weeks.insert(r.value(QStringLiteral("minggu")).toDate(), n);
    }
    // Every week from the one holding 1 July to the one holding the month's last day, quiet weeks too.
    const QDate first = p.yearStart.addDays(1 - p.yearStart.dayOfWeek());
    // Qt's dayOfWeek runs from 1 for Monday to 7 for Sunday, so adding 1 - dayOfWeek steps back to
    // that week's Monday: a Wednesday 1 July moves two days earlier. weeks.value gives 0 for a
    // week that has no row.
    for (QDate week = first; week <= p.monthEnd(); week = week.addDays(7))
        f.perWeek.append({week, weeks.value(week)});
    return f;
}

AttendanceFigures attendance(const QList<QSqlRecord>& rows) {
    AttendanceFigures f;
    // The statement already orders rows by class name, and that order is kept.
    for (const QSqlRecord& r : rows)
        f.classes.append({r.value(QStringLiteral("skelas")).toString(), count(r, "hari"), count(r, "masuk")});
    return f;
}

SmsFigures sms(const QList<QSqlRecord>& rows) {
    SmsFigures f;
    for (const QSqlRecord& r : rows) {
        const QString kind = r.value(QStringLiteral("jenis")).toString();
        const QString name = r.value(QStringLiteral("nama")).toString();
        const int n = count(r, "jumlah");
        // Status rows match on their name, and a status not listed here is left uncounted; a reply
        // whose message is missing or blank has an empty first word and is shown as "(kosong)".
        if (kind == QLatin1String("masuk"))
            f.received = n;
        else if (kind == QLatin1String("balasan"))
            f.replies.append({name.isEmpty() ? QStringLiteral("(kosong)") : name, n});
        else if (name == QLatin1String("TERKIRIM"))
            f.sent = n;
        else if (name == QLatin1String("GAGAL"))
            f.failed = n;
        else if (name == QLatin1String("MENUNGGU"))
            f.waiting = n;
        else if (name == QLatin1String("DIHENTIKAN"))
            f.stopped = n;
    }
    // Most-used keyword first; ties fall back to the word's order.
    std::stable_sort(f.replies.begin(), f.replies.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return f;
}

QString percent(double rate) {
    // Uses a comma as the decimal mark with one digit: 0.8 gives "80,0%"; a negative rate, which
    // collectionRate returns when nothing was payable, gives "-".
    return rate < 0
               ? QStringLiteral("-")
               : QString::number(rate * 100, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QLatin1Char('%');
}

} // namespace

TileResult read(db::Database& database, Tile tile, const Period& period) {
    TileResult result;
    result.tile = tile;
    // The time covers building, running and parsing the statement, and it is kept when reading
    // fails too.
    QElapsedTimer timer;
    timer.start();
    try {
        const Statement s = statement(tile, period);
        const QList<QSqlRecord> rows = db::queryRows(database, s.sql, s.params);
        switch (tile) {
        case Tile::Fees:
            result.figures = fees(rows, period);
            break;
        case Tile::Arrears:
            result.figures = arrears(rows);
            break;
        case Tile::Savings:
            result.figures = savings(rows, period);
            break;
        case Tile::Desks:
            result.figures = desks(rows);
            break;
        case Tile::Discipline:
            result.figures = discipline(rows, period);
            break;
        case Tile::Attendance:
            result.figures = attendance(rows);
            break;
        case Tile::Sms:
            result.figures = sms(rows);
            break;
        }
    } catch (const db::Error& e) {
        // Only db::Error becomes a result error; the figures then stay std::monostate, and an
        // empty message is replaced with a general text so that ok() reports the failure.
        result.error = e.message().isEmpty() ? QStringLiteral("Data tidak dapat dibaca.") : e.message();
    }
    result.elapsedMs = timer.elapsed();
    return result;
}

QStringList figureLines(const TileResult& result) {
    // A failed tile gives a single line holding its error.
    if (!result.ok())
        return {QStringLiteral("Data tidak dapat dibaca: ") + result.error};
    QStringList lines;
    const auto line = [&lines](const QString& label, const QString& value) {
        lines << label + QStringLiteral(": ") + value;
    };
    if (const auto* f = std::get_if<FeeFigures>(&result.figures)) {
        // QList::value returns a default FeeMonth, with an empty name and zeros, when chosenMonth
        // is out of range.
        const FeeMonth& chosen = f->months.value(f->chosenMonth - 1);
        const FeeMonth ytd = f->yearToDate();
        line(QStringLiteral("Tagihan s/d ") + chosen.name, fmt::money(ytd.due));
        line(QStringLiteral("Dibayar"), fmt::money(ytd.paid));
        line(QStringLiteral("Potongan"), fmt::money(ytd.discount));
        line(QStringLiteral("Tunggakan"), fmt::money(ytd.owed));
        // The year-to-date rate comes first, then the chosen month's own rate.
        line(QStringLiteral("Tingkat penagihan"), percent(collectionRate(ytd.due, ytd.discount, ytd.owed)));
        line(QStringLiteral("Bulan ") + chosen.name, percent(collectionRate(chosen.due, chosen.discount, chosen.owed)));
    } else if (const auto* f = std::get_if<ArrearsFigures>(&result.figures)) {
        line(QStringLiteral("Total tunggakan"), fmt::money(f->total()));
        // Each class's students come from its total row, so the sum counts a student once within
        // each class.
        int students = 0;
        for (const ClassArrears& c : f->classes)
            students += c.students;
        line(QStringLiteral("Siswa menunggak"), QString::number(students));
        // classes is sorted largest first, so its first entry is the class that owes the most.
        if (!f->classes.isEmpty())
            line(QStringLiteral("Terbesar"), f->classes.first().skelas + QStringLiteral(" (") +
                                                 fmt::money(f->classes.first().owed) + QLatin1Char(')'));
    } else if (const auto* f = std::get_if<SavingsFigures>(&result.figures)) {
        line(QStringLiteral("Saldo saat ini"), fmt::money(f->balanceNow));
        // The last entry is the chosen month's closing balance.
        if (!f->months.isEmpty())
            line(QStringLiteral("Saldo akhir bulan"), fmt::money(f->months.last().balance));
        line(QStringLiteral("Setoran bulan ini"), fmt::money(f->deposits));
        line(QStringLiteral("Penarikan bulan ini"), fmt::money(f->withdrawals));
    } else if (const auto* f = std::get_if<DeskFigures>(&result.figures)) {
        line(QStringLiteral("Kunjungan pembayaran"), QString::number(f->visits));
        line(QStringLiteral("Total pembayaran"), fmt::money(f->paid));
        line(QStringLiteral("Transaksi tabungan"), QString::number(f->savingsActions));
        line(QStringLiteral("Setoran / penarikan"),
             fmt::money(f->deposits) + QStringLiteral(" / ") + fmt::money(f->withdrawals));
        line(QStringLiteral("Buku dipinjam / kembali"),
             QString::number(f->loans) + QStringLiteral(" / ") + QString::number(f->returns));
    } else if (const auto* f = std::get_if<DisciplineFigures>(&result.figures)) {
        line(QStringLiteral("Santri di luar (izin keluar)"), QString::number(f->outOnLeave));
        line(QStringLiteral("Santri pulang"), QString::number(f->outHome));
        line(QStringLiteral("Terlambat kembali bulan ini"), QString::number(f->lateReturns));
        line(QStringLiteral("Pelanggaran bulan ini"), QString::number(f->violations));
    } else if (const auto* f = std::get_if<AttendanceFigures>(&result.figures)) {
        int days = 0, present = 0;
        for (const ClassAttendance& c : f->classes) {
            days += c.days;
            present += c.present;
        }
        // The school rate weights classes by their student days instead of averaging the class
        // rates.
        line(QStringLiteral("Kehadiran sekolah"), days > 0 ? percent(double(present) / days) : QStringLiteral("-"));
        line(QStringLiteral("Hari siswa tercatat"), QString::number(days));
        // Absent days are the recorded student days that were not present.
        line(QStringLiteral("Tidak masuk"), QString::number(days - present));
    } else if (const auto* f = std::get_if<SmsFigures>(&result.figures)) {
        line(QStringLiteral("Terkirim"), QString::number(f->sent));
        line(QStringLiteral("Gagal"), QString::number(f->failed));
        line(QStringLiteral("Menunggu"), QString::number(f->waiting));
        line(QStringLiteral("SMS masuk"), QString::number(f->received));
        QStringList replies;
        // Each keyword is shown as the word and its count, in sorted order after the total: two
        // keywords with 3 and 2 replies give "5 (A 3, B 2)".
        for (const auto& [word, n] : f->replies)
            replies << word + QLatin1Char(' ') + QString::number(n);
        line(QStringLiteral("Balasan kata kunci"),
             QString::number(f->replyCount()) +
                 (replies.isEmpty() ? QString()
                                    : QStringLiteral(" (") + replies.join(QStringLiteral(", ")) + QLatin1Char(')')));
    }
    return lines;
}

} // namespace dashboard
