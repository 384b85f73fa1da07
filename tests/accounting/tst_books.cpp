#include "admin/accounting/books.h"
#include "admin/accounting/cashbook.h"
#include "admin/accounting/cashreports.h"
#include "tests/accounting/bookkeeper.h"
#include "tests/accounting/feepayments.h"
#include "tests/support/testmain.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <map>
#include <set>

using namespace testsupport;
using namespace accountingtest;
using paymenttest::FeeSchool;

namespace {

enum class LineKind { Receipt, Disbursement, Payment, Correction };

// A journal line as the test wrote it.
struct Written {
    qint64 key = 0; // tdtransaksi.kode
    LineKind kind = LineKind::Receipt;
    qint64 account = 0;
    qint64 debet = 0;
    qint64 kredit = 0;
    QDate posted; // invalid while unposted
};

struct Totals {
    qint64 debet = 0;
    qint64 kredit = 0;
    bool operator==(const Totals& o) const { return debet == o.debet && kredit == o.kredit; }
};

char* toString(const Totals& t) {
    return qstrdup(QByteArray::number(t.debet) + " / " + QByteArray::number(t.kredit));
}

Totals gridTotals(const BookList& w) {
    Totals t;
    for (const cashreports::Line& line : w.lines()) {
        t.debet += line.debet;
        t.kredit += line.kredit;
    }
    return t;
}

// The summaries of the print of these lines: "Total : " kredit and debet, "Saldo : ".
QList<report::Summary> printedSums(const report::Report& r) {
    for (const report::Block& block : r.sections().front().blocks)
        if (const auto* table = std::get_if<report::Table>(&block))
            return table->summaries;
    return {};
}

// A journal of random receipts, disbursements, fee payments and corrections over the second half of
// 2026, posted on random days, with lines on no account and on an account deleted after use.
struct RandomJournal {
    Bookkeeper& b;
    QRandomGenerator random;
    FeeSchool school{b.db(), b.desk.year};
    QList<Written> lines;
    QDate first{2026, 7, 1};
    qint64 oldAccount = 0;

    RandomJournal(Bookkeeper& bookkeeper, quint32 seed) : b(bookkeeper), random(seed) {
        oldAccount = b.insert("troot3", {{"kodetroot2", 1}, {"root3", "Kas Lama"}});
        const QList<qint64> accounts{b.donations, b.salaries, school.account, oldAccount, 0};
        QList<qint64> students;
        for (int i = 0; i < 8; ++i)
            students << school.enrol(QStringLiteral("S%1").arg(i), QStringLiteral("2026%1").arg(i),
                                     QStringLiteral("Santri %1").arg(i));
        QList<int> monthsPaid(students.size(), 0);
        for (int step = 0; step < 120; ++step) {
            const QDate day = first.addDays(random.bounded(120));
            switch (random.bounded(5)) {
            case 0:
            case 1: {
                const auto kind = random.bounded(2) ? cash::Kind::Receipt : cash::Kind::Disbursement;
                cash::Entry e;
                e.date = day;
                e.account = accounts[random.bounded(accounts.size())];
                e.description = QStringLiteral("Kas %1").arg(step);
                e.amount = 1000 * (1 + random.bounded(5000));
                if (e.account == 0) // the windows refuse it; older data may hold it
                    writeLine(day, 0, e.amount, kind == cash::Kind::Receipt);
                else
                    add(cash::saveEntry(b.db(), kind, e, 1),
                        kind == cash::Kind::Receipt ? LineKind::Receipt : LineKind::Disbursement, e.account,
                        kind == cash::Kind::Receipt ? e.amount : 0, kind == cash::Kind::Receipt ? 0 : e.amount, day);
                break;
            }
            case 2: {
                const int s = random.bounded(students.size());
                if (monthsPaid[s] == 12)
                    break;
                const auto out = payMonth(school, students[s], day, ++monthsPaid[s], step + 1);
                for (qint64 key : out.written.lines) {
                    const qint64 debet = cash::rupiah(
                        db::queryValue(b.db(), QStringLiteral("select debet from tdtransaksi where kode=:k"),
                                       {{QStringLiteral("k"), key}}));
                    lines << Written{key, LineKind::Payment, school.account, debet, 0, {}};
                }
                break;
            }
            case 3: {
                // A correction settles a bill without moving cash: debet and kredit alike, unposted.
                const qint64 amount = 500 * (1 + random.bounded(400));
                const qint64 key = db::insertRow(b.db(), QStringLiteral("tdtransaksi"),
                                                 {{"kodemtransaksi", header(day)},
                                                  {"koderoot3", school.account},
                                                  {"ket3", "Koreksi"},
                                                  {"debet", amount},
                                                  {"kredit", amount},
                                                  {"ispembayaran", true},
                                                  {"ismasuk", true}});
                lines << Written{key, LineKind::Correction, school.account, amount, amount, {}};
                break;
            }
            default: {
                const int posted = cash::postPayments(b.db(), day);
                int unposted = 0;
                for (Written& w : lines)
                    if (!w.posted.isValid()) {
                        w.posted = day;
                        ++unposted;
                    }
                QCOMPARE(posted, unposted);
            }
            }
        }
        // The account goes while lines still name it; their money stays in the books.
        db::RunCommand(b.db(), QStringLiteral("delete from troot3 where kode=:k"), {{QStringLiteral("k"), oldAccount}});
    }

    qint64 header(const QDate& day) {
        return db::insertRow(b.db(), QStringLiteral("tmtransaksi"), {{"tgl", day}, {"kodeperiode", 0}, {"ke", 0}});
    }
    void add(qint64 header, LineKind kind, qint64 account, qint64 debet, qint64 kredit, const QDate& day) {
        const qint64 key =
            db::queryValue(b.db(), QStringLiteral("select kode from tdtransaksi where kodemtransaksi=:h"),
                           {{QStringLiteral("h"), header}})
                .toLongLong();
        lines << Written{key, kind, account, debet, kredit, day};
    }
    void writeLine(const QDate& day, qint64 account, qint64 amount, bool in) {
        const qint64 key = db::insertRow(b.db(), QStringLiteral("tdtransaksi"),
                                         {{"kodemtransaksi", header(day)},
                                          {"tgl_post", day},
                                          {"koderoot3", account},
                                          {"ket3", "Tanpa akun"},
                                          {"debet", in ? amount : 0},
                                          {"kredit", in ? 0 : amount},
                                          {"ismasuk", in},
                                          {"ispost", true}});
        lines << Written{
            key, in ? LineKind::Receipt : LineKind::Disbursement, account, in ? amount : 0, in ? 0 : amount, day};
    }

    Totals posted(const QDate& from, const QDate& to, std::function<bool(const Written&)> which = {}) const {
        Totals t;
        for (const Written& w : lines)
            if (w.posted.isValid() && w.posted >= from && w.posted <= to && (!which || which(w))) {
                t.debet += w.debet;
                t.kredit += w.kredit;
            }
        return t;
    }
};

} // namespace

class BooksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Cash is the other side of every line, so for any period the cash book and the journal hold the
    // posted lines of those dates, the ledger holds all of them, one row per account key, and every
    // print balances to debet minus kredit.
    void booksBalanceForAnyPeriod_data() {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 2026") << 2026u;
    }
    void booksBalanceForAnyPeriod() {
        QFETCH(quint32, seed);
        Bookkeeper b;
        RandomJournal j(b, seed);
        QRandomGenerator random(seed + 1);
        QList<std::pair<QDate, QDate>> periods;
        for (int i = 0; i < 12; ++i) {
            const QDate from = j.first.addDays(random.bounded(130) - 5);
            periods.append({from, from.addDays(random.bounded(40))});
        }
        periods.append({j.first.addDays(-1), j.first.addDays(200)}); // everything

        const auto checkPeriods = [&](BookList& w) {
            for (const auto& [from, to] : periods) {
                showDays(w, from, to);
                const Totals expected = j.posted(from, to);
                QCOMPARE(gridTotals(w), expected);
                QCOMPARE(qint64(w.grid->gridModel()->sum(w.grid->columnOf(QStringLiteral("debet")))), expected.debet);
                const auto sums = printedSums(cashreports::cashBook({}, QStringLiteral("BUKU KAS"), w.lines()));
                QCOMPARE(sums.size(), 2);
                QCOMPARE(qint64(sums[0].values.at(1).second), expected.debet);
                QCOMPARE(qint64(sums[0].values.at(0).second), expected.kredit);
                QCOMPARE(qint64(sums[1].values.at(0).second), expected.debet - expected.kredit);
            }
        };
        b.inBook = [&](BookList& w) { checkPeriods(w); };
        b.open("Tfbukukas");
        b.open("Tfbukujurnal");

        // The cash lists hold the posted receipts (corrections and payments included) and disbursements.
        b.inList = [&](CashList& w) {
            const bool receipts = w.postButton != nullptr;
            for (const auto& [from, to] : periods) {
                showDays(w, from, to);
                const Totals expected = j.posted(
                    from, to, [&](const Written& l) { return (l.kind == LineKind::Disbursement) != receipts; });
                QCOMPARE(gridTotals(w).debet + gridTotals(w).kredit, receipts ? expected.debet : expected.kredit);
            }
        };
        b.open("Tfkasmasuk");
        b.open("Tfkaskeluar");

        // Each kind of line carries its side: corrections both alike, receipts no kredit, disbursements no debet.
        const auto shown = db::queryRows(b.db(), QStringLiteral("select kode, debet, kredit from qrbukukas"));
        int checked = 0;
        for (const Written& w : j.lines) {
            if (!w.posted.isValid())
                continue;
            const auto row = std::find_if(shown.begin(), shown.end(),
                                          [&](const QSqlRecord& r) { return r.value(0).toLongLong() == w.key; });
            QVERIFY(row != shown.end());
            const qint64 debet = cash::rupiah(row->value(1));
            const qint64 kredit = cash::rupiah(row->value(2));
            if (w.kind == LineKind::Correction)
                QCOMPARE(debet, kredit);
            else if (w.kind == LineKind::Disbursement)
                QCOMPARE(debet, qint64(0));
            else
                QCOMPARE(kredit, qint64(0));
            ++checked;
        }
        QCOMPARE(checked, int(shown.size()));

        // The ledger: one row per account key with posted lines, totals equal to the journal's of all dates.
        std::map<qint64, Totals> perAccount;
        for (const Written& w : j.lines)
            if (w.posted.isValid()) {
                perAccount[w.account].debet += w.debet;
                perAccount[w.account].kredit += w.kredit;
            }
        b.inBook = [&](BookList& w) {
            QCOMPARE(w.grid->rowCount(), int(perAccount.size()));
            QCOMPARE(gridTotals(w), j.posted(QDate(2000, 1, 1), QDate(2100, 1, 1)));
            for (int row = 0; row < w.grid->rowCount(); ++row) {
                const qint64 account = w.grid->value(row, QStringLiteral("koderoot3")).toLongLong();
                QCOMPARE((Totals{cash::rupiah(w.grid->value(row, QStringLiteral("debet"))),
                                 cash::rupiah(w.grid->value(row, QStringLiteral("kredit")))}),
                         perAccount[account]);
                if (account == 0 || account == j.oldAccount)
                    QCOMPARE(w.grid->value(row, QStringLiteral("root3")).toString(), QString());
            }
            const auto sums = printedSums(cashreports::ledger({}, w.lines()));
            QCOMPARE(qint64(sums[1].values.at(0).second), gridTotals(w).debet - gridTotals(w).kredit);
        };
        b.open("Tfbukubesar");
    }

    // The journal opens on today; its dates include both ends; an account choice shows that account's
    // lines (by name, so equal names show together) and a cleared choice all of them again. The
    // ledger keeps accounts of equal name apart.
    void journalByPeriodAndAccount() {
        Bookkeeper b;
        const qint64 pettyCash = b.insert("troot3", {{"kodetroot2", 1}, {"root3", "Kas Kecil"}});
        const qint64 otherPettyCash = b.insert("troot3", {{"kodetroot2", 2}, {"root3", "Kas Kecil"}});
        const QDate today = QDate::currentDate();
        const auto entry = [&](cash::Kind kind, const QDate& day, qint64 account, const char* text, qint64 amount) {
            cash::Entry e;
            e.date = day;
            e.account = account;
            e.description = QString::fromLatin1(text);
            e.amount = amount;
            cash::saveEntry(b.db(), kind, e, 1);
        };
        entry(cash::Kind::Receipt, QDate(2026, 9, 1), b.donations, "Infaq awal", 100000);
        entry(cash::Kind::Disbursement, QDate(2026, 9, 2), b.salaries, "Honor ustadz", 40000);
        entry(cash::Kind::Receipt, QDate(2026, 9, 3), b.donations, "Infaq akhir", 70000);
        entry(cash::Kind::Disbursement, QDate(2026, 9, 2), pettyCash, "Beli spidol", 15000);
        entry(cash::Kind::Disbursement, QDate(2026, 9, 2), otherPettyCash, "Beli kapur", 5000);
        entry(cash::Kind::Receipt, today, b.donations, "Infaq hari ini", 5000);

        b.inBook = [&](BookList& list) {
            auto& w = dynamic_cast<Tfbukujurnal&>(list);
            QCOMPARE(rows(w), QStringList{QStringLiteral("Infaq dan Sodaqoh|%1|Infaq hari ini|5.000|0")
                                              .arg(today.toString(QStringLiteral("dd/MM/yyyy")))});
            showDays(w, QDate(2026, 9, 1), QDate(2026, 9, 2));
            QCOMPARE(rows(w), (QStringList{QStringLiteral("Infaq dan Sodaqoh|01/09/2026|Infaq awal|100.000|0"),
                                           QStringLiteral("Beban Gaji Ustadz|02/09/2026|Honor ustadz|0|40.000"),
                                           QStringLiteral("Kas Kecil|02/09/2026|Beli spidol|0|15.000"),
                                           QStringLiteral("Kas Kecil|02/09/2026|Beli kapur|0|5.000")}));
            w.accountBox->setText(QStringLiteral("Infaq dan Sodaqoh"));
            showDays(w, QDate(2026, 9, 1), QDate(2026, 9, 3));
            QCOMPARE(rows(w), (QStringList{QStringLiteral("Infaq dan Sodaqoh|01/09/2026|Infaq awal|100.000|0"),
                                           QStringLiteral("Infaq dan Sodaqoh|03/09/2026|Infaq akhir|70.000|0")}));
            w.accountBox->setKey(otherPettyCash);
            click(&w, QStringLiteral("Tampilkan"));
            QCOMPARE(w.grid->rowCount(), 2);
            w.accountBox->setCurrentIndex(0); // the empty choice
            click(&w, QStringLiteral("Tampilkan"));
            QCOMPARE(w.grid->rowCount(), 5);
            QCOMPARE(w.grid->footerText(QStringLiteral("debet")), QStringLiteral("Rp170.000"));
            QCOMPARE(w.grid->footerText(QStringLiteral("kredit")), QStringLiteral("Rp60.000"));
        };
        b.open("Tfbukujurnal");
        b.inBook = [&](BookList& w) {
            QStringList shown = rows(w);
            QCOMPARE(shown, (QStringList{QStringLiteral("Beban Gaji Ustadz|0|40.000"),
                                         QStringLiteral("Infaq dan Sodaqoh|175.000|0"),
                                         QStringLiteral("Kas Kecil|0|15.000"), QStringLiteral("Kas Kecil|0|5.000")}));
        };
        b.open("Tfbukubesar");
    }

    // The five prints: title, the rows shown, "Total :", "Saldo :" where the book balances, the page number.
    void printsReadBack_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("receipts") << "Tfkasmasuk"
                                  << QStringList{"BUKU KAS MASUK",          "Tanggal",           "Keterangan", "Debet",
                                                 "Infaq Jumat dari jamaah", "Total :\\s+250.000"};
        QTest::newRow("disbursements") << "Tfkaskeluar"
                                       << QStringList{"BUKU KAS KELUAR", "Kredit", "Bayar listrik pondok",
                                                      "Total :\\s+400.000"};
        QTest::newRow("cash book") << "Tfbukukas" << QStringList{"BUKU KAS",
                                                                 "DEBET",
                                                                 "Infaq Jumat dari jamaah",
                                                                 "Bayar listrik pondok",
                                                                 "Total :\\s+400.000\\s+250.000",
                                                                 "Saldo :\\s+-150.000"};
        QTest::newRow("journal") << "Tfbukujurnal"
                                 << QStringList{"BUKU KAS", "Bayar listrik pondok", "Total :\\s+400.000\\s+250.000",
                                                "Saldo :\\s+-150.000"};
        QTest::newRow("ledger") << "Tfbukubesar"
                                << QStringList{"BUKU BESAR",
                                               "Akuntansi",
                                               "Infaq dan Sodaqoh\\s+0\\s+250.000",
                                               "Beban Gaji Ustadz\\s+400.000\\s+0",
                                               "Total :\\s+400.000\\s+250.000",
                                               "Saldo :\\s+-150.000"};
    }
    void printsReadBack() {
        QFETCH(QString, window);
        QFETCH(QStringList, expected);
        Bookkeeper b;
        const QDate today = QDate::currentDate();
        cash::Entry e;
        e.date = today;
        e.account = b.donations;
        e.description = QStringLiteral("Infaq Jumat dari jamaah");
        e.amount = 250000;
        cash::saveEntry(b.db(), cash::Kind::Receipt, e, 1);
        e.account = b.salaries;
        e.description = QStringLiteral("Bayar listrik pondok");
        e.amount = 400000;
        cash::saveEntry(b.db(), cash::Kind::Disbursement, e, 1);

        QString pdf;
        b.inBook = [&](BookList& w) { pdf = b.printed(w); };
        b.inList = [&](CashList& w) { pdf = b.printed(w); };
        b.open(window.toLatin1().constData());
        QVERIFY(pdf.contains(QStringLiteral("Pondok Pesantren Darul Ilmi")));
        QVERIFY(pdf.contains(QStringLiteral("Halaman 1 dari 1")));
        for (const QString& pattern : expected)
            QVERIFY2(QRegularExpression(pattern).match(pdf).hasMatch(), qPrintable(pattern + "\n" + pdf));
    }
};

KALVORO_TEST_CLASS(BooksTest)
#include "tst_books.moc"
