#include "admin/fees/feecatalogue.h"
#include "database/queries.h"
#include "tests/fees/catalogueschool.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

#include <QStringList>
#include <QTest>

using namespace testsupport;
using namespace cataloguetest;

namespace cataloguetest {
// Amounts are whole rupiah: written without exponent or decimals.
QString cell(const QVariant& v) {
    return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 0) : v.toString();
}

// The rows of a statement, one "a|b|c" text per row, for comparing whole results at once.
QStringList rowsOf(db::Database& d, const QString& sql, const db::Params& params = {}) {
    QStringList out;
    for (const QSqlRecord& r : db::queryRows(d, sql, params)) {
        QStringList cells;
        for (int i = 0; i < r.count(); ++i)
            cells << cell(r.value(i));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QString line(std::initializer_list<QVariant> cells) {
    QStringList out;
    for (const QVariant& c : cells)
        out << cell(c);
    return out.join(QLatin1Char('|'));
}
} // namespace cataloguetest

class CatalogueTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A period's fee lines are the tariffs of its own year for its class level and major; a per-student
    // amount replaces the tariff of that one line of that one period, and its removal brings the tariff back.
    void feeLinesOfAPeriod() {
        TestDatabase t;
        CatalogueSchool s(t.db());
        s.tariff(s.year1, s.vii, s.reguler, s.spp, s.sppItem, 100000);
        s.tariff(s.year1, s.vii, s.reguler, s.spp, s.makan, 300000);
        s.tariff(s.year1, s.vii, s.reguler, s.gedung, s.gedungItem, 999, true); // marked deleted
        s.tariff(s.year1, s.vii, s.tahfidz, s.spp, s.sppItem, 150000);
        s.tariff(s.year1, s.viii, s.reguler, s.spp, s.sppItem, 120000);
        s.tariff(s.year2, s.vii, s.reguler, s.spp, s.sppItem, 110000);
        const qint64 ahmad = s.student(QStringLiteral("001"), QStringLiteral("Ahmad"), s.year1, s.viiReguler);
        const qint64 budi = s.student(QStringLiteral("002"), QStringLiteral("Budi"), s.year1, s.viiTahfidz);
        const qint64 ahmadNextYear =
            s.enrol(db::queryValue(t.db(), QStringLiteral("select kodesiswa from tperiode where kode=:p"),
                                   {{QStringLiteral("p"), ahmad}})
                        .toLongLong(),
                    s.year2, s.viiReguler);
        fees::setPersonalAmount(t.db(), {ahmad, s.spp, s.sppItem}, 50000);
        // An amount for a line the class has no tariff for creates no line.
        fees::setPersonalAmount(t.db(), {ahmad, s.gedung, s.gedungItem}, 7000);

        const QString lines = QStringLiteral(
            "select kodethnpelajaran, kodekelas, kodejurusan, kodejenispembayaran, kodeuraianpembayaran, norek, "
            "uraianpembayaran, besar, besarpersiswa from qrpembayaransiswa where kodeperiode=:p "
            "order by kodejenispembayaran, kodeuraianpembayaran");
        const auto of = [&](qint64 period) { return rowsOf(t.db(), lines, {{QStringLiteral("p"), period}}); };
        QCOMPARE(of(ahmad),
                 (QStringList{line({s.year1, s.vii, s.reguler, s.spp, s.sppItem, "4101", "SPP", 100000, 50000}),
                              line({s.year1, s.vii, s.reguler, s.spp, s.makan, "4102", "Makan", 300000, 300000})}));
        QCOMPARE(of(budi),
                 QStringList{line({s.year1, s.vii, s.tahfidz, s.spp, s.sppItem, "4101", "SPP", 150000, 150000})});
        QCOMPARE(of(ahmadNextYear),
                 QStringList{line({s.year2, s.vii, s.reguler, s.spp, s.sppItem, "4101", "SPP", 110000, 110000})});

        fees::removePersonalAmount(t.db(), {ahmad, s.spp, s.sppItem});
        QCOMPARE(of(ahmad).first(), line({s.year1, s.vii, s.reguler, s.spp, s.sppItem, "4101", "SPP", 100000, 100000}));
        QVERIFY(fees::personalAmount(t.db(), {ahmad, s.spp, s.sppItem}).isNull());
    }

    // Items per year and fee type as they occur among the tariffs in use, once each, with the empty
    // placeholder row the item look-ups admit; the cash windows' list adds the fee type's account.
    void itemListsFollowTheTariffs() {
        TestDatabase t;
        CatalogueSchool s(t.db());
        s.tariff(s.year1, s.vii, s.reguler, s.spp, s.sppItem, 100000);
        s.tariff(s.year1, s.vii, s.tahfidz, s.spp, s.sppItem, 150000);
        s.tariff(s.year1, s.viii, s.reguler, s.spp, s.makan, 300000);
        s.tariff(s.year1, s.vii, s.reguler, s.gedung, s.gedungItem, 999, true);
        s.tariff(s.year2, s.vii, s.reguler, s.gedung, s.gedungItem, 2000000);

        QCOMPARE(
            rowsOf(t.db(), QStringLiteral("select kodethnpelajaran, kodejenispembayaran, kodeuraianpembayaran, "
                                          "uraianpembayaran from qruraianlook order by 1, 2, 3")),
            (QStringList{line({0, 0, 0, ""}), line({s.year1, s.spp, s.sppItem, "SPP"}),
                         line({s.year1, s.spp, s.makan, "Makan"}), line({s.year2, s.gedung, s.gedungItem, "Gedung"})}));
        QCOMPARE(rowsOf(t.db(),
                        QStringLiteral("select koderoot3, kodethnpelajaran, kodejenispembayaran, "
                                       "kodeuraianpembayaran, uraianpembayaran from qrpembayaran "
                                       "where koderoot3=0 or koderoot3=:a order by 1, 2, 3, 4"),
                        {{QStringLiteral("a"), s.account}}),
                 (QStringList{line({0, 0, 0, 0, ""}), line({0, s.year2, s.gedung, s.gedungItem, "Gedung"}),
                              line({s.account, s.year1, s.spp, s.sppItem, "SPP"}),
                              line({s.account, s.year1, s.spp, s.makan, "Makan"})}));
    }

    // Saving a student's amount twice keeps one row for the line, with the last amount.
    void personalAmountIsOneRowPerLine() {
        TestDatabase t;
        CatalogueSchool s(t.db());
        const qint64 ahmad = s.student(QStringLiteral("001"), QStringLiteral("Ahmad"), s.year1, s.viiReguler);
        fees::setPersonalAmount(t.db(), {ahmad, s.spp, s.sppItem}, 50000);
        fees::setPersonalAmount(t.db(), {ahmad, s.spp, s.sppItem}, 75000);
        fees::setPersonalAmount(t.db(), {ahmad, s.spp, s.makan}, 0);
        QCOMPARE(rowsOf(t.db(), QStringLiteral("select kode, kodeperiode, kodejenispembayaran, kodeuraianpembayaran, "
                                               "besar from tspembayaranpersiswa order by kode")),
                 (QStringList{line({1, ahmad, s.spp, s.sppItem, 75000}), line({2, ahmad, s.spp, s.makan, 0})}));
    }

    // The copy takes the source year's tariffs in use, with new keys after the largest, all or nothing,
    // and only into a year that has no tariff row at all.
    void copyOfTariffs() {
        TestDatabase t;
        CatalogueSchool s(t.db());
        s.tariff(s.year1, s.vii, s.reguler, s.spp, s.sppItem, 100000);
        s.tariff(s.year1, s.vii, s.reguler, s.gedung, s.gedungItem, 999, true);
        s.tariff(s.year1, s.viii, s.tahfidz, s.spp, s.makan, 300000);
        const qint64 year3 = s.add("tmthnpelajaran", {{"thnpelajaran", "2027/2028"}});

        const fees::CopyOutcome first = fees::copyTariffs(t.db(), s.year1, s.year2);
        QVERIFY(!first.refused);
        QCOMPARE(first.copied, 2);
        const QString tariffs = QStringLiteral(
            "select kode, kodekelas, kodejurusan, kodejenispembayaran, kodeuraianpembayaran, besar, isdelete "
            "from tspembayaran where kodethnpelajaran=:y order by kode");
        QCOMPARE(rowsOf(t.db(), tariffs, {{QStringLiteral("y"), s.year2}}),
                 (QStringList{line({4, s.vii, s.reguler, s.spp, s.sppItem, 100000, false}),
                              line({5, s.viii, s.tahfidz, s.spp, s.makan, 300000, false})}));

        // A second run, from any year, is refused and changes nothing.
        QVERIFY(fees::copyTariffs(t.db(), s.year1, s.year2).refused);
        QVERIFY(fees::copyTariffs(t.db(), year3, s.year2).refused);
        QCOMPARE(rowsOf(t.db(), tariffs, {{QStringLiteral("y"), s.year2}}).size(), 2);

        // A year holding only a deleted-marked row counts as copied already.
        s.tariff(year3, s.vii, s.reguler, s.spp, s.sppItem, 1, true);
        QVERIFY(fees::copyTariffs(t.db(), s.year1, year3).refused);
    }
};

KALVORO_TEST_CLASS(CatalogueTest)
#include "tst_catalogue.moc"
