#pragma once

#include "database/database.h"
#include "database/queries.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <variant>

// The figures of "Ringkasan Sekolah", apart from any widget: what each tile reads (one statement each),
// and the numbers made of it. Nothing here writes.
namespace dashboard {

enum class Tile { Fees, Arrears, Savings, Desks, Discipline, Attendance, Sms };
inline constexpr int tileCount = 7;
const QList<Tile>& allTiles();
QString tileTitle(Tile tile);
// A short name for files and benchmark lines ("fees", "arrears", ...).
QString tileKey(Tile tile);

// The first day of a school year from its name: "2026/2027" begins on 1 July 2026. Invalid when the
// name holds no four-digit year.
QDate schoolYearStart(const QString& yearName);
// The month of a school year a date falls in, as tmbulan counts them: July 1 ... June 12.
int schoolMonth(const QDate& date);
// The month the dashboard opens on: today's, when today lies in the year; else the year's first month
// for a year still to come and its last for a year gone by.
int openingMonth(const QDate& yearStart, const QDate& today);

// The name of a school month (tmbulan's own names: 1 "Juli" ... 12 "Juni").
QString monthName(int month);

// What the dashboard shows: the academic year, one of its months, and today for the desks.
struct Period {
    qint64 year = 0; // tmthnpelajaran.kode
    QDate yearStart; // 1 July
    int month = 1;   // tmbulan.kode
    QDate today;

    QDate monthStart() const { return yearStart.addMonths(month - 1); }
    QDate monthEnd() const { return yearStart.addMonths(month).addDays(-1); }
};

struct Statement {
    QString sql;
    db::Params params;
};
Statement statement(Tile tile, const Period& period);

// Settled share of what was to be paid: (due - waived - still owed) / (due - waived), from 0 to 1;
// negative when nothing was to be paid.
double collectionRate(double due, double discount, double owed);

struct FeeMonth {
    int month = 0; // tmbulan.kode
    QString name;
    double due = 0;
    double paid = 0;
    double discount = 0;
    double owed = 0;
};
struct FeeFigures {
    QList<FeeMonth> months; // the twelve months of the year, in order
    int chosenMonth = 1;
    // Over the months up to and including the chosen one.
    FeeMonth yearToDate() const;
};

struct ClassArrears {
    QString skelas;
    double owed = 0;
    int students = 0;
    qint64 feeType = 0; // the monthly fee type the class owes most of (opened by a click)
};
struct ArrearsFigures {
    QList<ClassArrears> classes; // largest first
    double total() const;
};

struct SavingsMonth {
    int month = 0;
    QDate end;
    double balance = 0; // the whole school's balance at the end of the month
};
struct SavingsFigures {
    QList<SavingsMonth> months; // from July up to the chosen month
    double balanceNow = 0;
    double deposits = 0; // in the chosen month
    double withdrawals = 0;
};

struct DeskFigures {
    int visits = 0;         // payment visits today (corrections are not visits)
    double paid = 0;        // what they paid
    int savingsActions = 0; // deposit and withdrawal receipts today
    double deposits = 0;
    double withdrawals = 0;
    int loans = 0;   // books lent today
    int returns = 0; // books brought back today
};

struct DisciplineFigures {
    int outOnLeave = 0;               // students out on a leave-out permit, not back yet
    int outHome = 0;                  // students home on leave, not back yet
    int lateReturns = 0;              // late returns in the chosen month
    int violations = 0;               // violations recorded in the chosen month
    QList<QPair<QDate, int>> perWeek; // violations per week (Monday), from July to the chosen month
};

struct ClassAttendance {
    QString skelas;
    int days = 0; // attendance rows (student days)
    int present = 0;
    double rate() const { return days > 0 ? double(present) / days : 0; }
};
struct AttendanceFigures {
    QList<ClassAttendance> classes; // by class name
};

struct SmsFigures {
    int sent = 0;
    int failed = 0;
    int waiting = 0;
    int stopped = 0;
    int received = 0;
    QList<QPair<QString, int>> replies; // keyword replies per keyword, most first
    int replyCount() const;
};

using Figures = std::variant<std::monostate, FeeFigures, ArrearsFigures, SavingsFigures, DeskFigures, DisciplineFigures,
                             AttendanceFigures, SmsFigures>;

struct TileResult {
    Tile tile = Tile::Fees;
    Figures figures;
    QString error; // why the tile could not be read; empty when it was
    qint64 elapsedMs = 0;
    bool ok() const { return error.isEmpty(); }
};

// Reads one tile with its one statement. A database error comes back as the result's error.
TileResult read(db::Database& database, Tile tile, const Period& period);

// The figures beside a tile's chart, one line each ("Label: value").
QStringList figureLines(const TileResult& result);

} // namespace dashboard
