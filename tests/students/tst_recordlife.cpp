#include "admin/savings/savingsledger.h"
#include "admin/students/studentregister.h"
#include "database/dberror.h"
#include "tests/students/school.h"
#include "tests/support/testmain.h"

#include <QTest>
#include <atomic>

using namespace testsupport;
using namespace studenttest;

namespace {

studentregister::Saved registerOne(School& s, const QString& noinduk, const QString& name) {
    return studentregister::registerStudent(
        s.t.db(), columns({{"barcode", noinduk}, {"noinduk", noinduk}, {"nama", name.toUtf8().constData()}}), s.year,
        {s.vii, 0});
}

} // namespace

class StudentLifecycleTest : public QObject {
    Q_OBJECT
private slots:
    // The database itself refuses what a window would: a delete from psql of a student, an enrolment or a
    // master row something refers to fails with the message naming what holds it, and changes nothing.
    void databaseRefusesDeletesOfRowsInUse() {
        School s;
        const qint64 ahmad = s.student(columns({{"barcode", "A1"}, {"noinduk", "1"}, {"nama", "Ahmad"}}), s.vii);
        const qint64 enrolment =
            s.count(QStringLiteral("select kode from tperiode where kodesiswa=:k"), {{"k", ahmad}});
        db::exec(s.t.db(),
                 QStringLiteral("insert into ttabungan (kode, kodeperiode, tgl, ke, debet, kredit, isdebet)"
                                " values (1, :p, current_date, 1, 50000, 0, true)"),
                 {{"p", enrolment}});
        const struct {
            const char* sql;
            qint64 key;
            const char* holder;
        } cases[] = {
            {"delete from tperiode where kode=:k", enrolment, "Tabungan"},
            {"delete from tsiswa where kode=:k", ahmad, "Data Periode Siswa"},
            {"delete from tskelas where kode=:k", s.vii, "Data Periode Siswa"},
            {"delete from tmkamar where kode=:k", 0, "Data Periode Siswa"},
            {"delete from tmthnpelajaran where kode=:k", s.year, "Data Periode Siswa"},
        };
        for (const auto& c : cases) {
            try {
                db::exec(s.t.db(), QLatin1String(c.sql), {{"k", c.key}});
                QFAIL(c.sql);
            } catch (const db::Error& e) {
                QVERIFY2(e.message().contains(QStringLiteral("Data Tidak Dapat Dihapus, Masih Dipakai: ") +
                                              QLatin1String(c.holder)),
                         qPrintable(e.message()));
            }
        }
        QCOMPARE(s.count(QStringLiteral("select count(*) from tperiode where kodesiswa=:k"), {{"k", ahmad}}), 1);
        // A row nothing refers to still goes.
        db::exec(s.t.db(), QStringLiteral("delete from tmkamar where kode=:k"), {{"k", s.aisyah}});
        QCOMPARE(s.count(QStringLiteral("select count(*) from tmkamar where kode=:k"), {{"k", s.aisyah}}), 0);
    }

    // A student deleted and a new one registered: the new keys are above every earlier key, so a
    // receipt or loan that named the deleted student never names the new one.
    void keysOfDeletedStudentsAreNeverReused() {
        School s;
        const auto first = registerOne(s, QStringLiteral("2026001"), QStringLiteral("Salah Ketik"));
        QCOMPARE(studentregister::deleteStudent(s.t.db(), first.kodesiswa), QString());
        QCOMPARE(s.count(QStringLiteral("select count(*) from tsiswa where kode=:k"), {{"k", first.kodesiswa}}), 0);
        const auto second = registerOne(s, QStringLiteral("2026001"), QStringLiteral("Ahmad Fauzi"));
        QVERIFY(second.kodesiswa > first.kodesiswa);
        QVERIFY(second.kodeperiode > first.kodeperiode);
        QCOMPARE(db::nextKey(s.t.db(), QStringLiteral("tsiswa")), second.kodesiswa + 1);
        // Deleting the newest row does not hand its key out again either.
        QCOMPARE(studentregister::deleteStudent(s.t.db(), second.kodesiswa), QString());
        QVERIFY(registerOne(s, QStringLiteral("2026002"), QStringLiteral("Budi")).kodesiswa > second.kodesiswa);
    }

    // Two desks: one deletes a student while the other takes a deposit for her. However the race falls,
    // one of them is refused: never a deposit for a deleted student, never a student deleted under one.
    void deleteRacingADeposit() {
        School s;
        std::atomic<int> deleted{0}, deposited{0};
        for (int round = 0; round < 6; ++round) {
            const auto student = registerOne(s, QStringLiteral("30%1").arg(round), QStringLiteral("Santri"));
            QVERIFY(onTwoDesks([&](int desk) {
                auto own = s.t.connectAgain(QStringLiteral("desk%1_%2").arg(desk).arg(round));
                if (desk == 1) {
                    if (studentregister::deleteStudent(*own, student.kodesiswa).isEmpty())
                        ++deleted;
                } else if (savings::post(*own, {student.kodeperiode, student.kodesiswa, QDate::currentDate(), 1, 25000,
                                                true, 1}) == savings::Outcome::Done) {
                    ++deposited;
                }
            }));
        }
        QCOMPARE(deleted.load() + deposited.load(), 6);
        QCOMPARE(s.count(QStringLiteral("select count(*) from ttabungan t where not exists"
                                        " (select 1 from tperiode p where p.kode=t.kodeperiode)")),
                 0);
        QCOMPARE(s.count(QStringLiteral("select count(*) from ttabungan")), deposited.load());
    }
};

KALVORO_TEST_CLASS(StudentLifecycleTest)
#include "tst_recordlife.moc"
