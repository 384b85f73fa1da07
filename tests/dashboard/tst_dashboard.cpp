/*
 * Tests the school dashboard window, Tfringkasan, in two parts. DashboardRulesTest checks the pure
 * rules for the school year start, the opening month and the collection rate without a database.
 * DashboardTest opens the whole window from the ribbon on a seeded school and checks each tile's
 * figures, the arrears drill-down, the menu right, a tile that fails to load, printing and PNG
 * export. School seeds the journal, savings, loans, exits, violations, attendance and SMS rows
 * through ArrearsSchool, and keeps its own copy of the savings lines so expected balances are
 * computed apart from the dashboard. Office holds the logged-in desk and opens the dashboard
 * through a ModalScript, passing any other dialog to `inner`; figuresOf reads a tile's typed
 * figures.
 */
#include "admin/arrears/arrearswindows.h"
#include "admin/arrears/tftunggakan.h"
#include "admin/dashboard/dashboardfigures.h"
#include "admin/dashboard/dashboardtile.h"
#include "admin/dashboard/dashboardwindows.h"
#include "admin/dashboard/tfringkasan.h"
#include "common/datagrid.h"
#include "common/lookupbox.h"
#include "common/report/render.h"
#include "common/report/reportpreview.h"
#include "common/ribbon.h"
#include "tests/arrears/arrearsschool.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

using namespace testsupport;
using namespace dashboard;

namespace {

// Both sets of windows are needed: the dashboard itself, and the arrears windows that a click on a
// bar opens.
void registerWindows(WindowRegistry& registry) {
    registerArrearsWindows(registry);
    registerDashboardWindows(registry);
}

// Runs the external pdftotext tool and reads its text from standard output ("-"). If the tool
// cannot start, the result is empty, so later `contains` checks fail instead of crashing.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every fixture date in August of the 2026/2027 year, which inDashboard selects as month 2 (July
// is month 1).
QDate aug(int day) {
    return QDate(2026, 8, day);
}

// A grid's column as stored (amounts as whole numbers).
QStringList column(DataGrid* grid, const QString& field) {
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QVariant v = grid->value(row, field);
        // Doubles are formatted with no decimals, so 350000.0 reads "350000" and never in exponent
        // form; every other type goes through toString.
        out << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 0) : v.toString());
    }
    return out;
}

// A small school in the login year 2026/2027: VII Reguler A with A1 and A2, VII Reguler B with B1 and B2,
// the monthly fees SPP (350 000) and Syahriah (100 000), and in August: payments, a discount, savings,
// exits and returns, violations, attendance and SMS; today: payments, savings and loans at the desks.
struct School {
    // The shared fixture that owns the database connection, the login year, the rooms and the fee
    // items; every row here is inserted through it.
    arrearstest::ArrearsSchool& s;
    // Period keys returned by s.student, one per student: a1 and a2 are in the default room, b1
    // and b2 in roomB.
    qint64 a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    QString classA, classB;
    // One entry per ttabungan row inserted, so balanceAt can add up expected balances without the
    // dashboard's query.
    struct SavingsLine {
        qint64 period;
        QDate day;
        double debet;
        double kredit;
    };
    QList<SavingsLine> savings;

    // The students are created first because every later row refers to their period keys.
    explicit School(arrearstest::ArrearsSchool& school) : s(school) {
        a1 = s.student(QStringLiteral("1001"), QStringLiteral("Ahmad"));
        a2 = s.student(QStringLiteral("1002"), QStringLiteral("Aisyah"));
        b1 = s.student(QStringLiteral("1003"), QStringLiteral("Bilal"), s.roomB);
        b2 = s.student(QStringLiteral("1004"), QStringLiteral("Bunga"), s.roomB);
        // The class names are read back from the database so the tile rows, which carry skelas,
        // can be compared by name.
        classA = className(a1);
        classB = className(b1);
        // The real run date: rows dated today feed the Desks tile, and they count in August only
        // when the run itself falls in August 2026.
        const QDate today = QDate::currentDate();
        using arrearstest::Payment;
        // August: A1 pays SPP, A2 part of it with a discount, B2 everything, B1 nothing.
        s.pay(Payment{a1, s.spp, s.makan, 2, 350000, 0, aug(5)});
        // The fourth field is the month (2 = August). A2's SPP: 350000 - 200000 paid - 50000
        // discount leaves 100000, plus the unpaid Syahriah 100000, so A2 owes 200000.
        s.pay(Payment{a2, s.spp, s.makan, 2, 200000, 50000, aug(6)});
        s.pay(Payment{b2, s.spp, s.makan, 2, 350000, 0, aug(7)});
        s.pay(Payment{b2, s.syahriah, s.syahriahItem, 2, 100000, 0, aug(7)});
        // Today at the desk: two visits for July; a correction is no visit.
        s.pay(Payment{b2, s.spp, s.makan, 1, 350000, 0, today});
        s.pay(Payment{a1, s.syahriah, s.syahriahItem, 1, 100000, 0, today});
        // Flagged as a correction, its 30000 still counts in July's paid total but is neither a
        // visit nor part of today's 450000.
        Payment correction{a2, s.spp, s.makan, 1, 30000, 0, today};
        correction.correction = true;
        s.pay(correction);

        // The June and July deposits make the balance at the end of July 1500000. August adds
        // -120000 + 350000 + 50000, giving 1780000 at the end of August, before today's lines.
        saving(a1, QDate(2026, 6, 20), 1000000, 0, 1);
        saving(a1, QDate(2026, 7, 10), 500000, 0, 1);
        saving(a1, aug(5), 0, 120000, 1);
        saving(b1, aug(20), 300000, 0, 1);
        saving(b1, aug(20), 50000, 0, 1);
        // Today's pair makes two savings receipts at the desk: 75000 in and 25000 out.
        saving(a2, today, 75000, 0, 1);
        saving(a2, today, 0, 25000, 1);

        // Two books lent today, one of them brought back today; one brought back from an earlier loan.
        const qint64 loan = s.insert("tmpeminjaman", {{"kodeperiode", a1}, {"tgl", today}, {"ke", 1}});
        const qint64 older = s.insert("tmpeminjaman", {{"kodeperiode", b1}, {"tgl", aug(3)}, {"ke", 1}});
        s.insert("tdpeminjaman", {{"kodempeminjaman", loan}, {"kodebuku", 1}, {"tgl_pinjam", today}});
        s.insert("tdpeminjaman", {{"kodempeminjaman", loan}, {"kodebuku", 2}, {"tgl_pinjam", today}});
        s.insert("tdpeminjaman", {{"kodempeminjaman", older},
                                  {"kodebuku", 3},
                                  {"tgl_pinjam", aug(3)},
                                  {"iskembali", true},
                                  {"tgl_pengembalian", today}});

        // Out now: A1 on leave (twice on record, one student), B1 at home. Back late in August: A2 from
        // leave and B2 from home; B2 also back on time from leave.
        exit("tijinkeluar", a1, QDateTime(aug(1), QTime(8, 0)), false, {}, {});
        exit("tijinkeluar", a1, QDateTime(aug(2), QTime(8, 0)), false, {}, {});
        exit("tijinpulang", b1, aug(1), false, {}, {});
        exit("tijinkeluar", a2, QDateTime(aug(10), QTime(8, 0)), true, QDateTime(aug(10), QTime(17, 0)),
             QStringLiteral("Terlambat"));
        exit("tijinkeluar", b2, QDateTime(aug(11), QTime(8, 0)), true, QDateTime(aug(11), QTime(9, 0)),
             QStringLiteral("Tepat Waktu"));
        exit("tijinpulang", b2, aug(12), true, aug(15), QStringLiteral("Terlambat"));
        exit("tijinkeluar", b1, QDateTime(QDate(2026, 7, 20), QTime(8, 0)), true,
             QDateTime(QDate(2026, 7, 21), QTime(8, 0)), QStringLiteral("Terlambat"));

        // Violations: the week of 13 July one, of 3 August two (one incident), of 10 August one.
        violation(QDate(2026, 7, 15), {a1});
        violation(aug(3), {a1, b1});
        violation(aug(12), {b2});

        // Attendance on 3 and 4 August: A2 absent on the 4th, B1 sick both days; a July day not counted.
        for (qint64 p : {a1, a2, b1, b2})
            for (int day : {3, 4}) {
                const bool present = !(p == a2 && day == 4) && p != b1;
                attendance(p, aug(day), present);
            }
        attendance(b1, QDate(2026, 7, 30), true);

        // The outbox in August: 3 sent (two of them keyword replies), 1 failed, 2 waiting; one sent in July.
        const qint64 spp = sms(aug(4), QStringLiteral("spp 1001"));
        const qint64 item = sms(aug(5), QStringLiteral("ITEM 1003"));
        sms(aug(6), QStringLiteral("halo"));
        // In August: 3 TERKIRIM, 1 GAGAL, 2 MENUNGGU. The 31 July row falls outside the month.
        outbox(aug(4), QStringLiteral("TERKIRIM"), QStringLiteral("autoreply"), spp);
        outbox(aug(5), QStringLiteral("TERKIRIM"), QStringLiteral("autoreply"), item);
        outbox(aug(9), QStringLiteral("TERKIRIM"), QStringLiteral("relay"), 0);
        outbox(aug(9), QStringLiteral("GAGAL"), QStringLiteral("broadcast"), 0);
        outbox(aug(31), QStringLiteral("MENUNGGU"), QStringLiteral("broadcast"), 0);
        outbox(aug(31), QStringLiteral("MENUNGGU"), QStringLiteral("broadcast"), 0);
        outbox(QDate(2026, 7, 31), QStringLiteral("TERKIRIM"), QStringLiteral("relay"), 0);
    }

    // Joins the period to its class in qrkelas and returns the class name, skelas.
    QString className(qint64 period) {
        return db::queryValue(s.d,
                              QStringLiteral("select k.skelas from tperiode p join qrkelas k on k.kode=p.kodeskelas"
                                             " where p.kode=:p"),
                              {{QStringLiteral("p"), period}})
            .toString();
    }
    // isdebet marks a deposit (debet > 0); the same line is kept in `savings` for balanceAt.
    void saving(qint64 period, const QDate& day, double debet, double kredit, int ke) {
        s.insert("ttabungan", {{"kodeperiode", period},
                               {"tgl", day},
                               {"ke", ke},
                               {"ket", "Tabungan"},
                               {"debet", debet},
                               {"kredit", kredit},
                               {"isdebet", debet > 0},
                               {"kodeuser", 1}});
        savings.append({period, day, debet, kredit});
    }
    // `out` may hold a QDate (tijinpulang) or a QDateTime (tijinkeluar); toDate() gives the day
    // for tgl either way. An empty `returned` stores a null return time.
    void exit(const char* table, qint64 period, const QVariant& out, bool back, const QVariant& returned,
              const QString& late) {
        s.insert(table, {{"kodeperiode", period},
                         {"tgl", out.toDate()},
                         {"tgl_mulai", out},
                         {"tgl_sampai", out},
                         {"iskembali", back},
                         {"tgl_kembali", returned},
                         {"ket_terlambat", late}});
    }
    // One master row per incident in the login year, then one detail row per student involved.
    void violation(const QDate& day, const QList<qint64>& periods) {
        const qint64 master = s.insert("tmpelanggaran", {{"tgl", day}, {"ke", 1}, {"kodethnpelajaran", s.year}});
        for (qint64 p : periods)
            s.insert("tdpelanggaran", {{"kodempelanggaran", master}, {"kodeperiode", p}, {"hukuman", "Menyapu"}});
    }
    // A present day sets m=1; any other day is recorded as sick (s=1), with i and a always 0.
    void attendance(qint64 period, const QDate& day, bool present) {
        s.insert("tabsensisiswa", {{"kodeperiode", period},
                                   {"kodethnpelajaran", s.year},
                                   {"tgl", day},
                                   {"m", present ? 1 : 0},
                                   {"s", present ? 0 : 1},
                                   {"i", 0},
                                   {"a", 0}});
    }
    // Returns the new row's key so outbox rows can point back to the message they answer.
    qint64 sms(const QDate& day, const QString& text) {
        return s.insert("tsmsmasuk", {{"nohp", "0812"}, {"isipesan", text}, {"tgl", day}});
    }
    // When `answers` is 0, kodesmsmasuk is bound as a typed LongLong null, so the row answers no
    // inbound message. Every row is stamped 10:00 on its day.
    void outbox(const QDate& day, const QString& status, const QString& source, qint64 answers) {
        db::RunCommand(
            s.d,
            QStringLiteral("insert into tsmskeluar (waktu, nohp, isipesan, sumber, status, kodesmsmasuk)"
                           " values (:w, '0812', 'x', :s, :st, :m)"),
            {{QStringLiteral("w"), QDateTime(day, QTime(10, 0))},
             {QStringLiteral("s"), source},
             {QStringLiteral("st"), status},
             {QStringLiteral("m"), answers > 0 ? QVariant(answers) : QVariant(QMetaType(QMetaType::LongLong))}});
    }
    // The school's savings balance at the end of a day, from the lines themselves.
    double balanceAt(const QDate& day) const {
        // Adds debet minus kredit over the lines up to and including `day`. For 31 July that is
        // 1000000 + 500000 = 1500000; a far-future day gives the balance of all lines.
        double sum = 0;
        for (const SavingsLine& l : savings)
            if (l.day <= day)
                sum += l.debet - l.kredit;
        return sum;
    }
};

// The logged-in office with the dashboard opened from its ribbon command; `step` runs while it is open,
// every tile filled. Windows it opens itself go to `inner`.
struct Office {
    // Collects any message boxes; tests check it is empty to show the dashboard raised none.
    FakeDialogs dialogs;
    // The desk is built with registerWindows so the ribbon can open the dashboard and arrears
    // windows.
    Desk desk{registerWindows};
    // Works on the desk's own database and login year, so School's rows are what the dashboard
    // reads.
    arrearstest::ArrearsSchool school{desk.t.db(), desk.year};
    // Called for each modal dialog that is not the dashboard, such as a drill-down window or the
    // print preview.
    std::function<void(QDialog&)> inner;

    db::Database& db() { return desk.t.db(); }

    // The script runs for the modal dashboard. It waits up to 20 s for every tile to fill, selects
    // `month` by item data, then waits again because a new month refills the tiles. `ran` then
    // confirms the dashboard really opened.
    void inDashboard(int month, const std::function<void(Tfringkasan&)>& step) {
        bool ran = false;
        ModalScript script([&](QDialog& d) {
            if (auto* w = qobject_cast<Tfringkasan*>(&d)) {
                ran = true;
                QTRY_VERIFY_WITH_TIMEOUT(w->isFilled(), 20000);
                w->monthBox->setCurrentIndex(w->monthBox->findData(month));
                QTRY_VERIFY_WITH_TIMEOUT(w->isFilled(), 20000);
                step(*w);
            } else if (inner) {
                inner(d);
            }
        });
        desk.w->ribbon->command(QStringLiteral("Tfringkasan"))->trigger();
        QVERIFY(ran);
    }
};

// Reads the result's figures variant as F. A failed tile logs its error, and a mismatched
// alternative returns a default-constructed F (one static per F), so checks fail on zeros instead
// of crashing.
template <typename F> const F& figuresOf(Tfringkasan& w, Tile tile) {
    const TileResult& r = w.tile(tile)->result();
    if (!r.ok())
        qWarning() << tileTitle(tile) << r.error;
    static const F none{};
    const F* f = std::get_if<F>(&r.figures);
    return f ? *f : none;
}

} // namespace

// Covers the pure rules only; no database or window is involved.
class DashboardRulesTest : public QObject {
    Q_OBJECT
private slots:
    void schoolMonths_data() {
        QTest::addColumn<QString>("yearName");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("opening");
        // Months count from the school year start: 14 December 2026 is month 6 from 1 July. A date
        // before the start gives 1 and a date after the end gives 12. "2024-2025" parses like
        // "2024/2025"; a name with no year gives an invalid start and month 1.
        QTest::newRow("in the year, December") << "2026/2027" << QDate(2026, 12, 14) << QDate(2026, 7, 1) << 6;
        QTest::newRow("first day") << "2026/2027" << QDate(2026, 7, 1) << QDate(2026, 7, 1) << 1;
        QTest::newRow("last day") << "2026/2027" << QDate(2027, 6, 30) << QDate(2026, 7, 1) << 12;
        QTest::newRow("year to come") << "2027/2028" << QDate(2026, 12, 14) << QDate(2027, 7, 1) << 1;
        QTest::newRow("year gone by") << "2024-2025" << QDate(2026, 12, 14) << QDate(2024, 7, 1) << 12;
        QTest::newRow("name without a year") << "Tahun Ini" << QDate(2026, 12, 14) << QDate() << 1;
    }
    void schoolMonths() {
        QFETCH(QString, yearName);
        QFETCH(QDate, today);
        QFETCH(QDate, start);
        QFETCH(int, opening);
        QCOMPARE(schoolYearStart(yearName), start);
        QCOMPARE(openingMonth(start, today), opening);
    }

    // The rows fit rate = (due - discount - owed) / (due - discount): 1000 - 200 = 800
    // collectible, 800 - 200 owed = 600, 600 / 800 = 0.75. Nothing collectible gives -1.
    void collectionRate_data() {
        QTest::addColumn<double>("due");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("owed");
        QTest::addColumn<double>("rate");
        QTest::newRow("all paid") << 1000.0 << 0.0 << 0.0 << 1.0;
        QTest::newRow("a quarter owed") << 1000.0 << 200.0 << 200.0 << 0.75;
        QTest::newRow("nothing paid") << 1000.0 << 0.0 << 1000.0 << 0.0;
        QTest::newRow("all waived") << 1000.0 << 1000.0 << 0.0 << -1.0;
        QTest::newRow("nothing due") << 0.0 << 0.0 << 0.0 << -1.0;
    }
    void collectionRate() {
        QFETCH(double, due);
        QFETCH(double, discount);
        QFETCH(double, owed);
        QFETCH(double, rate);
        QCOMPARE(dashboard::collectionRate(due, discount, owed), rate);
    }
};

// Each test builds an Office, logs in, then seeds a School, and works with the dashboard while it
// is open.
class DashboardTest : public QObject {
    Q_OBJECT
private slots:
    // Every tile shows for August what the journal, savings, exits, attendance, loans and outbox rows of
    // the fixture add up to.
    void tilesShowTheSchoolsFigures() {
        Office office;
        office.desk.loginAsAdministrator();
        School s(office.school);
        office.inDashboard(2, [&](Tfringkasan& w) {
            QCOMPARE(w.yearLabel->text(), QStringLiteral("2026/2027"));
            QCOMPARE(w.monthBox->currentText(), QStringLiteral("Agustus"));
            // Every tile is checked for success first, so a failed query reports its own error
            // instead of wrong figures below.
            for (Tile t : allTiles())
                QVERIFY2(w.tile(t)->result().ok(), qPrintable(w.tile(t)->result().error));

            const auto& fees = figuresOf<FeeFigures>(w, Tile::Fees);
            // Fee months run from July at index 0, so August is index 1.
            const FeeMonth august = fees.months.value(1);
            const FeeMonth july = fees.months.value(0);
            const auto& arrears = figuresOf<ArrearsFigures>(w, Tile::Arrears);
            const auto& savings = figuresOf<SavingsFigures>(w, Tile::Savings);
            const auto& desks = figuresOf<DeskFigures>(w, Tile::Desks);
            const auto& discipline = figuresOf<DisciplineFigures>(w, Tile::Discipline);
            const auto& attendance = figuresOf<AttendanceFigures>(w, Tile::Attendance);
            const auto& sms = figuresOf<SmsFigures>(w, Tile::Sms);
            const QDate today = QDate::currentDate();
            // Today's savings lines count among August's deposits and withdrawals only when the
            // run date lies in August 2026.
            const auto todayIn = [&](const QDate& from, const QDate& to) { return today >= from && today <= to; };
            const QDate julyEnd(2026, 7, 31), augEnd(2026, 8, 31);

            struct Expected {
                const char* what;
                double shown;
                double expected;
            };
            // Arrears: B owes 450000 from B1 alone (B2 paid everything), and A owes 100000 +
            // 200000 = 300000 from two students. Year-to-date due covers two months for four
            // students.
            const Expected table[] = {
                // Four students, 450 000 a month each.
                {"August due", august.due, 4 * 450000},
                {"August paid", august.paid, 350000 + 200000 + 350000 + 100000},
                {"August discount", august.discount, 50000},
                {"August owed", august.owed, 100000 + 200000 + 450000},
                // The corrections's debet settles a bill like a payment.
                {"July paid", july.paid, 350000 + 100000 + 30000},
                {"year to August due", fees.yearToDate().due, 8 * 450000},
                {"classes in arrears", double(arrears.classes.size()), 2},
                {"largest class owes", arrears.classes.value(0).owed, 450000},
                {"its students", double(arrears.classes.value(0).students), 1},
                {"second class owes", arrears.classes.value(1).owed, 300000},
                {"its students", double(arrears.classes.value(1).students), 2},
                {"balance end of July", savings.months.value(0).balance, s.balanceAt(julyEnd)},
                {"balance end of August", savings.months.value(1).balance, s.balanceAt(augEnd)},
                {"balance now", savings.balanceNow, s.balanceAt(QDate(9999, 1, 1))},
                {"August deposits", savings.deposits, 350000.0 + (todayIn(aug(1), augEnd) ? 75000 : 0)},
                {"August withdrawals", savings.withdrawals, 120000.0 + (todayIn(aug(1), augEnd) ? 25000 : 0)},
                {"visits today", double(desks.visits), 2},
                {"paid today", desks.paid, 450000},
                {"savings receipts today", double(desks.savingsActions), 2},
                {"deposits today", desks.deposits, 75000},
                {"withdrawals today", desks.withdrawals, 25000},
                {"books lent today", double(desks.loans), 2},
                {"books back today", double(desks.returns), 1},
                {"students out on leave", double(discipline.outOnLeave), 1},
                {"students at home", double(discipline.outHome), 1},
                {"late returns in August", double(discipline.lateReturns), 2},
                {"violations in August", double(discipline.violations), 3},
                {"classes with attendance", double(attendance.classes.size()), 2},
                {"class A student days", double(attendance.classes.value(0).days), 4},
                {"class A present", double(attendance.classes.value(0).present), 3},
                {"class B present", double(attendance.classes.value(1).present), 2},
                {"SMS sent", double(sms.sent), 3},
                {"SMS failed", double(sms.failed), 1},
                {"SMS waiting", double(sms.waiting), 2},
                {"SMS received", double(sms.received), 3},
                {"keyword replies", double(sms.replyCount()), 2},
            };
            // Adding 1 to both sides lets qFuzzyCompare work where the expected value is 0.
            for (const Expected& e : table)
                QVERIFY2(
                    qFuzzyCompare(1 + e.shown, 1 + e.expected),
                    qPrintable(
                        QStringLiteral("%1: %2, expected %3").arg(QLatin1String(e.what)).arg(e.shown).arg(e.expected)));

            // Arrears classes are ordered by amount owed, so B comes first; attendance lists class
            // A first.
            QCOMPARE(arrears.classes.value(0).skelas, s.classB);
            QCOMPARE(attendance.classes.value(0).skelas, s.classA);
            QCOMPARE(savings.months.size(), 2);
            QCOMPARE(sms.replies,
                     (QList<QPair<QString, int>>{{QStringLiteral("ITEM"), 1}, {QStringLiteral("SPP"), 1}}));
            // Violations per week from the week of 1 July: quiet weeks are there with 0.
            QCOMPARE(discipline.perWeek.first().first, QDate(2026, 6, 29));
            QCOMPARE(discipline.perWeek.last().first, QDate(2026, 8, 31));
            int weeks = 0;
            for (const auto& [week, n] : discipline.perWeek) {
                const int expected = week == QDate(2026, 7, 13) ? 1 : week == aug(3) ? 2 : week == aug(10) ? 1 : 0;
                QVERIFY2(n == expected, qPrintable(week.toString(Qt::ISODate)));
                ++weeks;
            }
            QCOMPARE(weeks, 10);
            // The Fees tile's text must include the collection rate line.
            QVERIFY(w.tile(Tile::Fees)->figures->text().contains(QStringLiteral("Tingkat penagihan")));
        });
        // Read only: nothing was written by the dashboard.
        QVERIFY(office.dialogs.messages.isEmpty());
    }

    // A click on a class's bar opens its "Tunggakan Pembayaran Bulanan" on that class, the month and the
    // fee type it owes most of; the list adds up to the bar. Enter in the class list does the same.
    void classBarOpensItsMonthlyArrears() {
        Office office;
        office.desk.loginAsAdministrator();
        School s(office.school);
        FakeFiles files;
        QStringList opened;
        // Records each arrears window opened as type|month|classes|amounts read from its grid.
        office.inner = [&](QDialog& d) {
            auto* w = dynamic_cast<Tftunggakanbulanan*>(&d);
            QVERIFY(w);
            opened << w->typeBox->text() + QLatin1Char('|') + w->monthBox->text() + QLatin1Char('|') +
                          column(w->grid, QStringLiteral("skelas")).join(QLatin1Char(',')) + QLatin1Char('|') +
                          column(w->grid, QStringLiteral("besartunggakan")).join(QLatin1Char(','));
        };
        office.inDashboard(2, [&](Tfringkasan& w) {
            DashboardTile* tile = w.tile(Tile::Arrears);
            QChartView* view = tile->chartView;
            auto* series = qobject_cast<QHorizontalBarSeries*>(view->chart()->series().value(0));
            QVERIFY(series);
            // The bars stand largest on top: B's bar is index 1, A's index 0. Click A's bar in its middle.
            QBarSet* set = series->barSets().value(0);
            QCOMPARE(set->at(0), 0.3);
            // Half the bar's value at category 0 gives a scene point inside the bar, which is then
            // mapped into viewport coordinates for the click.
            const QPointF middle = view->chart()->mapToPosition(QPointF(set->at(0) / 2, 0), series);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(middle));
            // A click on the bar opens exactly one window.
            QCOMPARE(opened.size(), 1);
            // Enter on the first line of the class list (the largest class, B) opens it and nothing else.
            tile->classList->setFocus();
            tile->classList->setCurrentRow(0);
            QTest::keyClick(tile->classList, Qt::Key_Return);
        });
        // No file dialog was asked for.
        QVERIFY(files.filters.isEmpty());
        // A owes more Syahriah (100000 + 100000) than SPP (100000), so Syahriah opens with two
        // rows. B owes more SPP (350000) than Syahriah, so SPP opens with one row.
        QCOMPARE(opened, (QStringList{QStringLiteral("Syahriah|Agustus|%1,%1|100000,100000").arg(s.classA),
                                      QStringLiteral("SPP|Agustus|%1|350000").arg(s.classB)}));
    }

    // The command has a right of its own on the Info page: on for administrators, off for the others,
    // hidden before anybody logs in. Users from before the dashboard get the right the same way.
    void commandFollowsItsRight() {
        // A fresh desk with nobody logged in: AdvToolBar132 is not offered, while AdvToolBar17 is.
        FakeDialogs dialogs;
        Desk desk{registerWindows};
        QVERIFY(!desk.offers("AdvToolBar132"));
        QVERIFY(desk.offers("AdvToolBar17"));
        const qint64 admin =
            useraccounts::createUser(desk.t.db(), QStringLiteral("ADMIN"), QStringLiteral("A"), QStringLiteral("x"));
        const qint64 clerk =
            useraccounts::createUser(desk.t.db(), QStringLiteral("KASIR"), QStringLiteral("K"), QStringLiteral("k"));
        // The clerk loses a set of rights before the upgrade runs.
        db::RunCommand(desk.t.db(),
                       QStringLiteral("update tmenu set isstatus=false where kodeuser=:k and namamenu in"
                                      " ('AdvPage15', 'AdvToolBar81', 'AdvToolBar18', 'AdvToolBar49', 'AdvToolBar57',"
                                      " 'AdvToolBar58', 'AdvToolBar90')"),
                       {{QStringLiteral("k"), clerk}});
        // The rows the upgrade adds for users who were there before it.
        db::RunCommand(desk.t.db(),
                       QStringLiteral("delete from tmenu where namamenu in ('AdvPage16', 'AdvToolBar132')"));
        // Running the upgrade script as owner must add the rows deleted above: on for ADMIN, off
        // for KASIR.
        QFile upgrade(QStringLiteral(KALVORO_SOURCE_DIR "/database/schema/139_dashboard.sql"));
        QVERIFY(upgrade.open(QIODevice::ReadOnly));
        desk.t.asOwner(QString::fromUtf8(upgrade.readAll()));
        const auto right = [&](qint64 user) {
            return db::queryRows(desk.t.db(),
                                 QStringLiteral("select isstatus from tmenu where kodeuser=:k and namamenu="
                                                "'AdvToolBar132'"),
                                 {{QStringLiteral("k"), user}});
        };
        QCOMPARE(right(admin).size(), 1);
        QVERIFY(right(admin).first().value(0).toBool());
        QCOMPARE(right(clerk).size(), 1);
        QVERIFY(!right(clerk).first().value(0).toBool());

        // The clerk sees page AdvPage16 but is not offered the command itself.
        desk.login(QStringLiteral("kasir"), QStringLiteral("k"));
        QVERIFY(desk.w->session.loggedIn);
        QVERIFY(!desk.offers("AdvToolBar132"));
        QVERIFY(desk.visiblePages().contains(QStringLiteral("AdvPage16")));
        QVERIFY(desk.offers("AdvToolBar17"));

        // Answers yes to the question shown when logging out.
        dialogs.answers = {true};
        desk.w->loginCommand->trigger(); // log out
        QVERIFY(!desk.offers("AdvToolBar132"));
        desk.login(QStringLiteral("admin"), QStringLiteral("x"));
        QVERIFY(desk.offers("AdvToolBar132"));
        QVERIFY(desk.w->ribbon->command(QStringLiteral("Tfringkasan"))->isEnabled());
    }

    // A tile whose data cannot be read says why; the others still show their figures.
    void unreadableTileSaysWhy() {
        Office office;
        office.desk.loginAsAdministrator();
        School s(office.school);
        // Renaming the outbox table makes the SMS tile's query fail while the other tiles still
        // read.
        office.desk.t.asOwner(QStringLiteral("alter table public.tsmskeluar rename to tsmskeluar_lama"));
        office.inDashboard(2, [&](Tfringkasan& w) {
            DashboardTile* sms = w.tile(Tile::Sms);
            QVERIFY(!sms->result().ok());
            // The failing tile shows a note naming the missing table, and its PNG save is
            // disabled.
            QVERIFY(sms->note->isVisibleTo(&w));
            QVERIFY2(sms->note->text().contains(QStringLiteral("tsmskeluar")), qPrintable(sms->note->text()));
            QVERIFY(!sms->saveButton->isEnabled());
            for (Tile t : allTiles())
                if (t != Tile::Sms)
                    QVERIFY2(w.tile(t)->result().ok(), qPrintable(tileTitle(t)));
            QCOMPARE(figuresOf<DeskFigures>(w, Tile::Desks).visits, 2);
        });
    }

    // "Print" previews one A4 landscape page with every tile; "Simpan PNG" writes the chart as a PNG file.
    void printsOnePageAndSavesCharts() {
        Office office;
        office.desk.loginAsAdministrator();
        School s(office.school);
        FakeFiles files;
        QTemporaryDir folder;
        QString printed;
        int pages = 0;
        bool landscape = false;
        // Handles the print preview: it counts the pages, writes the document to a PDF in the
        // temporary folder, and extracts its text and orientation.
        office.inner = [&](QDialog& d) {
            auto* preview = qobject_cast<ReportPreview*>(&d);
            QVERIFY(preview);
            pages = preview->document().pageCount();
            const QString pdf = folder.filePath(QStringLiteral("ringkasan.pdf"));
            QVERIFY(report::writePdf(preview->document(), pdf));
            printed = pdfText(pdf).simplified();
            landscape = preview->document().setup.orientation() == report::Orientation::Landscape;
        };
        office.inDashboard(2, [&](Tfringkasan& w) {
            click(&w, QStringLiteral("Print"));
            // The first save dialog returns a path without an extension and the second returns an
            // empty string, which cancels it.
            files.paths = {folder.filePath(QStringLiteral("tunggakan")), QString()};
            w.tile(Tile::Arrears)->saveButton->click();
            w.tile(Tile::Fees)->saveButton->click(); // cancelled: nothing written
        });
        QCOMPARE(pages, 1);
        QVERIFY(landscape);
        for (Tile t : allTiles())
            QVERIFY2(printed.contains(tileTitle(t)), qPrintable(tileTitle(t)));
        QVERIFY(printed.contains(QStringLiteral("RINGKASAN SEKOLAH")));
        QVERIFY(printed.contains(QStringLiteral("Thn Pelajaran 2026/2027 - Bulan Agustus")));
        // 100000 + 200000 + 450000 = 750000, the total owed in August.
        QVERIFY(printed.contains(QStringLiteral("Total tunggakan: Rp750.000")));
        // The save appended ".png" to the path chosen without an extension.
        const QImage png(folder.filePath(QStringLiteral("tunggakan.png")));
        QVERIFY(!png.isNull());
        QVERIFY(png.width() > 200);
        // Both saves asked for a file with the PNG filter, yet only one file was written.
        QCOMPARE(files.filters,
                 (QStringList{QStringLiteral("Png (*.png)|*.png"), QStringLiteral("Png (*.png)|*.png")}));
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.png")}).size(), 1);
        QVERIFY(office.dialogs.messages.isEmpty());
    }
};

// Registers both test classes with the test runner.
KALVORO_TEST_CLASS(DashboardRulesTest)
KALVORO_TEST_CLASS(DashboardTest)
#include "tst_dashboard.moc"
