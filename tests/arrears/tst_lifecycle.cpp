#include "admin/arrears/billing.h"
#include "admin/arrears/tftagihanpembayaranpersiswa.h"
#include "admin/arrears/tftunggakan.h"
#include "common/datagrid.h"
#include "database/keys.h"
#include "tests/arrears/office.h"
#include "tests/support/testmain.h"

#include <QCheckBox>
#include <QTest>

using namespace testsupport;
using namespace arrearstest;

namespace {

// One small school in which every kind of student's life is found: Ahmad is a current member; Lina left
// on 15 October with the day recorded; Rudi left with the day unknown, the mutation recorded on
// 2 November; Gina graduated from VII Reguler A last year (her graduate's enrolment is in this year's
// VII Reguler A); Nur was registered after a student with no records was deleted. The year is
// 2026/2027: July is month 1. Per month SPP 350 000 and Syahriah 100 000; Gedung 300 000 and
// Perlengkapan 230 000 once.
struct Lives : Office {
    qint64 ahmad = school.student(QStringLiteral("2026001"), QStringLiteral("Ahmad Fauzi"));
    qint64 lina = school.student(QStringLiteral("2026002"), QStringLiteral("Lina Marlina"));
    qint64 rudi = school.student(QStringLiteral("2026003"), QStringLiteral("Rudi Hartono"));
    qint64 ginaLastYear = school.student(QStringLiteral("2025004"), QStringLiteral("Gina Sari"), -1, school.lastYear);
    qint64 gina = 0;
    qint64 deletedStudent = 0;
    qint64 nur = 0;

    Lives() {
        const auto update = [&](const char* sql, const db::Params& params) {
            db::RunCommand(db(), QLatin1String(sql), params);
        };
        update("update tperiode set isaktif=false, ismutasikeluar=true, tglkeluar='2026-10-15',"
               " tglmutasi='2026-10-16' where kode=:p",
               {{QStringLiteral("p"), lina}});
        update("update tperiode set isaktif=false, ismutasikeluar=true, tglmutasi='2026-11-02' where kode=:p",
               {{QStringLiteral("p"), rudi}});
        update("update tperiode set ispost=true where kode=:p", {{QStringLiteral("p"), ginaLastYear}});
        gina = school.insert("tperiode", {{"kodethnpelajaran", desk.year},
                                          {"kodesiswa", studentOf(ginaLastYear)},
                                          {"kodeskelas", school.classSetting},
                                          {"isaktif", false},
                                          {"isalumni", true}});
        deletedStudent = school.insert("tsiswa", {{"barcode", "2026099"}, {"noinduk", "2026099"}, {"nama", "Salah"}});
        QVERIFY(db::deleteUnlessHeld(db(), QStringLiteral("tsiswa"), deletedStudent,
                                     QStringLiteral("delete from tsiswa where kode=:kode"))
                    .isEmpty());
        nur = school.student(QStringLiteral("2026005"), QStringLiteral("Nur Aini"));
    }
    qint64 studentOf(qint64 period) {
        return school.count(QStringLiteral("select kodesiswa from tperiode where kode=:p"), {{"p", period}});
    }
    qint64 period(const QString& who) {
        const QHash<QString, qint64> periods{
            {"ahmad", ahmad}, {"lina", lina}, {"rudi", rudi}, {"gina", gina}, {"nur", nur}};
        return periods.value(who);
    }
};

qint64 owed(Lives& l, const char* view, qint64 period) {
    return l.school.count(QStringLiteral("select coalesce(sum(besartunggakan),0)::bigint from ") + QLatin1String(view) +
                              QStringLiteral(" where kodeperiode=:p"),
                          {{"p", period}});
}

} // namespace

class LifecycleTest : public QObject {
    Q_OBJECT
private slots:
    // Who each list holds and what each student owes, as one table over the school.
    void whoIsListedAndWhatIsOwed_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("member");      // qrdaftarsiswa of the year: class lists, new actions
        QTest::addColumn<QString>("holder");   // qrsiswaakun of the year: savings, corrections, returns
        QTest::addColumn<int>("sppMonths");    // monthly SPP months owed
        QTest::addColumn<qint64>("total");     // everything owed this year
        QTest::addColumn<QString>("chasedAs"); // "Aktif" (default lists), "Keluar"/"Alumni" (on request), ""
        QTest::newRow("current") << "ahmad" << true << "Aktif" << 12 << qint64(12 * 450000 + 530000) << "Aktif";
        QTest::newRow("leaver with day") << "lina" << false << "Keluar" << 4 << qint64(4 * 450000 + 530000) << "Keluar";
        QTest::newRow("leaver, day unknown")
            << "rudi" << false << "Keluar" << 5 << qint64(5 * 450000 + 530000) << "Keluar";
        QTest::newRow("graduate") << "gina" << false << "Alumni" << 0 << qint64(0) << "";
        QTest::newRow("registered after a delete")
            << "nur" << true << "Aktif" << 12 << qint64(12 * 450000 + 530000) << "Aktif";
    }
    void whoIsListedAndWhatIsOwed() {
        QFETCH(QString, who);
        QFETCH(bool, member);
        QFETCH(QString, holder);
        QFETCH(int, sppMonths);
        QFETCH(qint64, total);
        QFETCH(QString, chasedAs);
        Lives l;
        const qint64 p = l.period(who);
        const db::Params key{{"p", p}};
        QCOMPARE(l.school.count(QStringLiteral("select count(*) from qrdaftarsiswa where kodeperiode=:p"), key) == 1,
                 member);
        QCOMPARE(db::queryValue(l.db(), QStringLiteral("select status from qrsiswaakun where kodeperiode=:p"), key)
                     .toString(),
                 holder);
        QCOMPARE(l.school.count(QStringLiteral("select count(*) from qrtunggakanbulanan where kodeperiode=:p"
                                               " and kodejenispembayaran=:t and besartunggakan>0"),
                                {{"p", p}, {"t", l.school.spp}}),
                 sppMonths);
        QCOMPARE(owed(l, "qrtunggakanbulanan", p) + owed(l, "qrtunggakanangsuran", p) +
                     owed(l, "qrtunggakanperitem", p),
                 total);
        QCOMPARE(db::queryValue(l.db(), QStringLiteral("select status from qrsiswatunggakan where kodeperiode=:p"), key)
                     .toString(),
                 chasedAs);
    }

    // The graduate still owes the months of her own year, and is chased for them only when asked; the
    // re-registered student's key is above the deleted one's, so nothing old names her.
    void graduateOwesHerOwnYearAndKeysAreNotReused() {
        Lives l;
        QCOMPARE(l.school.count(QStringLiteral("select count(*) from qrtunggakanbulanan where kodeperiode=:p"
                                               " and besartunggakan>0"),
                                {{"p", l.ginaLastYear}}),
                 12);
        QCOMPARE(db::queryValue(l.db(), QStringLiteral("select status from qrsiswatunggakan where kodeperiode=:p"),
                                {{"p", l.ginaLastYear}})
                     .toString(),
                 QStringLiteral("Alumni"));
        QVERIFY(l.studentOf(l.nur) > l.deletedStudent);
    }

    // "Create" bills current members by default; with "Siswa Keluar / Alumni" only the leavers, each up
    // to the month of leaving.
    void billingLeaversUpToTheirExit() {
        Lives l;
        l.in<Tftagihanpembayaranpersiswa>("Tftagihanpembayaranpersiswa", [&](Tftagihanpembayaranpersiswa& w) {
            w.classBox->setText(QStringLiteral("VII Reguler A"));
            w.monthBox->setKey(12);
            click(&w, QStringLiteral("Create"));
            QCOMPARE(column(w.grid, QStringLiteral("nama")), (QStringList{"Ahmad Fauzi", "Nur Aini"}));
            w.leaversBox->setChecked(true);
            click(&w, QStringLiteral("Create"));
            QCOMPARE(column(w.grid, QStringLiteral("nama")), (QStringList{"Lina Marlina", "Rudi Hartono"}));
            QStringList linaMonths;
            for (const QSqlRecord& r : billing::lines(l.db(), w.owner))
                if (r.value("kodeperiode").toLongLong() == l.lina && r.value("besar").toDouble() == 350000)
                    linaMonths << r.value("ket").toString();
            QCOMPARE(linaMonths, (QStringList{"Tagihan Bulan Juli", "Tagihan Bulan Agustus", "Tagihan Bulan September",
                                              "Tagihan Bulan Oktober"}));
        });
        QVERIFY(l.dialogs.messages.isEmpty());
    }

    // The monthly list of a month after Lina left: current members only by default; the leavers'
    // choice lists Rudi alone (his last month is November), marked as such.
    void monthlyListChoosesMembersOrLeavers() {
        Lives l;
        l.in<Tftunggakan>("Tftunggakanbulanan", [&](Tftunggakan& w) {
            w.typeBox->setKey(l.school.spp);
            w.monthBox->setKey(5); // November
            click(&w, QStringLiteral("Tampilkan"));
            QCOMPARE(column(w.grid, QStringLiteral("nama")), (QStringList{"Ahmad Fauzi", "Nur Aini"}));
            w.leaversBox->setChecked(true);
            click(&w, QStringLiteral("Tampilkan"));
            QCOMPARE(column(w.grid, QStringLiteral("nama")), QStringList{"Rudi Hartono"});
            QCOMPARE(column(w.grid, QStringLiteral("status")), QStringList{"Keluar"});
        });
    }
};

KALVORO_TEST_CLASS(LifecycleTest)
#include "tst_lifecycle.moc"
