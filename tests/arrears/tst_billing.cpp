#include "admin/arrears/billing.h"
#include "admin/arrears/tftagihanpembayaranpersiswa.h"
#include "common/datagrid.h"
#include "common/format.h"
#include "tests/arrears/office.h"
#include "tests/support/testmain.h"

#include "database/dberror.h"

#include <QSqlRecord>
#include <QTest>
#include <atomic>

using namespace testsupport;
using namespace arrearstest;

namespace {

// Ahmad owes everything; Dewi is spared both monthly fees, so she owes only the installment and the
// per-item fees; Budi has paid or been spared all; Citra is in the other room; Eko sat in the same class
// name last year and still owes.
struct Billing : Office {
    qint64 ahmad = school.student(QStringLiteral("2026001"), QStringLiteral("Ahmad Fauzi"));
    qint64 budi = school.student(QStringLiteral("2026002"), QStringLiteral("Budi Santoso"));
    qint64 citra = school.student(QStringLiteral("2026003"), QStringLiteral("Citra Dewi"), school.roomB);
    qint64 dewi = school.student(QStringLiteral("2026004"), QStringLiteral("Dewi Lestari"));
    qint64 eko = school.student(QStringLiteral("2025009"), QStringLiteral("Eko Prasetyo"), -1, school.lastYear);

    Billing() {
        for (qint64 type : {school.spp, school.syahriah, school.gedung, school.perlengkapan})
            school.spare(budi, type);
        for (qint64 type : {school.spp, school.syahriah})
            school.spare(dewi, type);
        // Ahmad has paid July's SPP in part and the Seragam in full.
        school.pay({.period = ahmad, .type = school.spp, .item = school.makan, .debet = 50000});
        school.pay({.period = ahmad, .type = school.perlengkapan, .item = school.seragam, .debet = 150000});
    }

    void create(Tftagihanpembayaranpersiswa& w, const QString& skelas, qint64 untilMonth) {
        w.classBox->setText(skelas);
        w.monthBox->setKey(untilMonth);
        click(&w, QStringLiteral("Create"));
    }
    QStringList lines(const billing::Owner& owner, qint64 period) {
        QStringList out;
        for (const QSqlRecord& r : billing::lines(db(), owner))
            if (r.value("kodeperiode").toLongLong() == period)
                out << r.value("ket").toString() + QLatin1Char('=') +
                           QString::number(r.value("besar").toDouble(), 'f', 0);
        return out;
    }
};

} // namespace

class BillingTest : public QObject {
    Q_OBJECT
private slots:
    // Every month up to "Sampai Bulan" for each monthly fee type, then the installment and per-item fees;
    // only the login year's students of the class who owe something; one letter per student.
    void createAndPrintLetters() {
        Billing b;
        b.in<Tftagihanpembayaranpersiswa>("Tftagihanpembayaranpersiswa", [&](Tftagihanpembayaranpersiswa& w) {
            QCOMPARE(w.grid->rowCount(), 0);
            click(&w, QStringLiteral("Create")); // no class: nothing built
            QCOMPARE(billing::lines(b.db(), w.owner).size(), 0);
            b.create(w, QStringLiteral("VII Reguler A"), 2);
            QCOMPARE(column(w.grid, QStringLiteral("nama")), (QStringList{"Ahmad Fauzi", "Dewi Lestari"}));
            QCOMPARE(column(w.grid, QStringLiteral("nohpwali")), (QStringList{"0812555001", "0812555004"}));
            QCOMPARE(
                b.lines(w.owner, b.ahmad),
                (QStringList{"Tagihan Bulan Juli=300000", "Tagihan Bulan Juli=100000", "Tagihan Bulan Agustus=350000",
                             "Tagihan Bulan Agustus=100000", "Tagihan Gedung=300000", "Tagihan Buku Paket=80000"}));
            QCOMPARE(b.lines(w.owner, b.dewi),
                     (QStringList{"Tagihan Gedung=300000", "Tagihan Seragam=150000", "Tagihan Buku Paket=80000"}));

            b.printed.clear();
            click(&w, QStringLiteral("Print"));
            QCOMPARE(b.printed.size(), 2); // one page per student
            const QString ahmad = squeezed(b.printed.at(0));
            for (const QString& expected :
                 {QStringLiteral("SURAT TAGIHAN PEMBAYARAN"), QStringLiteral("Kepada Yth :"),
                  QStringLiteral("Orang Tua Wali dari Ahmad Fauzi"), QStringLiteral("Di Jl. Melati 1"),
                  QStringLiteral("Telp. 0812555001"), QStringLiteral("Assalamu'alaikum Wr. Wb"),
                  QStringLiteral("No. Induk : 2026001"), QStringLiteral("Kelas : VII Reguler A"),
                  QStringLiteral("harap dibayar ke kantor administrasi"), QStringLiteral("No. Uraian Besar"),
                  QStringLiteral("1 Tagihan Bulan Juli 300.000"), QStringLiteral("6 Tagihan Buku Paket 80.000"),
                  QStringLiteral("Total : 1.230.000"),
                  QString(QStringLiteral("Malang, ") + fmt::longDate(QDate::currentDate())),
                  QStringLiteral("H. Abdul Karim")})
                QVERIFY2(ahmad.contains(expected), qPrintable(expected + QStringLiteral(" in ") + ahmad));
            const QString dewi = squeezed(b.printed.at(1));
            QVERIFY2(dewi.contains(QLatin1String("Total : 530.000")), qPrintable(dewi));
            QVERIFY2(!dewi.contains(QLatin1String("Tagihan Bulan")), qPrintable(dewi));
            // Each letter is numbered as a document of its own.
            for (const QString& letter : {ahmad, dewi})
                QVERIFY2(letter.contains(QLatin1String("Halaman 1 dari 1")), qPrintable(letter));
        });
        QVERIFY(b.dialogs.messages.isEmpty());
    }

    // A student who owes only for months after "Sampai Bulan" gets no letter (not one with total 0).
    void studentOwingOnlyLaterMonthsGetsNoLetter() {
        Billing b;
        for (qint64 type : {b.school.gedung, b.school.perlengkapan})
            b.school.spare(b.dewi, type);
        b.school.spare(b.ahmad, b.school.gedung);
        b.school.spare(b.ahmad, b.school.perlengkapan);
        b.school.pay({.period = b.ahmad, .type = b.school.spp, .item = b.school.makan, .debet = 300000});
        b.school.pay({.period = b.ahmad, .type = b.school.syahriah, .item = b.school.syahriahItem, .debet = 100000});
        b.in<Tftagihanpembayaranpersiswa>("Tftagihanpembayaranpersiswa", [&](Tftagihanpembayaranpersiswa& w) {
            b.create(w, QStringLiteral("VII Reguler A"), 1);
            QCOMPARE(w.grid->rowCount(), 0);
            QVERIFY(b.print(&w, QStringLiteral("Print")).isEmpty());
        });
    }

    // Two workstations billing two classes at once each keep and print their own letters; a later
    // "Create" replaces only the station's own rows, and rows a day old go.
    void stationsKeepTheirOwnLetters() {
        Billing b;
        const billing::Owner first{QStringLiteral("station-1"), 1};
        const billing::Owner second{QStringLiteral("station-2"), 1};
        db::RunCommand(b.db(),
                       QStringLiteral("insert into ttagihansiswa (kode, kodeperiode, ket, besar, kunci, tglbuat)"
                                      " values (900, 1, 'old', 1, 'gone', now() - interval '2 days')"));
        std::atomic<int> failures{0};
        QVERIFY(onTwoDesks([&](int desk) {
            try {
                auto d = b.desk.t.connectAgain(QStringLiteral("station%1").arg(desk));
                const QString skelas = desk == 1 ? QStringLiteral("VII Reguler A") : QStringLiteral("VII Reguler B");
                for (int round = 0; round < 5; ++round)
                    billing::create(*d, desk == 1 ? first : second, {b.desk.year, skelas, 12});
            } catch (const db::Error& e) {
                qWarning("%s", qPrintable(e.message()));
                ++failures;
            }
        }));
        QCOMPARE(failures.load(), 0);
        QCOMPARE(billing::students(b.db(), first).size(), 2);
        const auto others = billing::students(b.db(), second);
        QCOMPARE(others.size(), 1);
        QCOMPARE(others.first().value("nama").toString(), QStringLiteral("Citra Dewi"));
        QCOMPARE(b.school.count(QStringLiteral("select count(*) from ttagihansiswa where kunci='gone'")), 0);

        b.in<Tftagihanpembayaranpersiswa>("Tftagihanpembayaranpersiswa", [&](Tftagihanpembayaranpersiswa& w) {
            w.owner = second;
            b.create(w, QStringLiteral("VII Reguler A"), 1);
            QCOMPARE(column(w.grid, QStringLiteral("nama")), (QStringList{"Ahmad Fauzi", "Dewi Lestari"}));
            const QString text = b.print(&w, QStringLiteral("Print"));
            QVERIFY(!text.contains(QLatin1String("Citra")));
        });
        QCOMPARE(billing::students(b.db(), first).size(), 2); // the other station's letters are still there
    }

    // A failure in the middle of "Create" is shown and leaves the earlier letters as they were.
    void failedCreateKeepsTheEarlierSet() {
        Billing b;
        b.in<Tftagihanpembayaranpersiswa>("Tftagihanpembayaranpersiswa", [&](Tftagihanpembayaranpersiswa& w) {
            b.create(w, QStringLiteral("VII Reguler A"), 1);
            const int before = billing::lines(b.db(), w.owner).size();
            QVERIFY(before > 0);
            b.desk.t.asOwner(
                QStringLiteral("create function fail_on_seragam() returns trigger language plpgsql as $$"
                               " begin if new.ket = 'Tagihan Seragam' then raise exception 'disk full'; end if;"
                               " return new; end $$;"
                               " create trigger fail_on_seragam before insert on ttagihansiswa for each row"
                               " execute function fail_on_seragam()"));
            b.create(w, QStringLiteral("VII Reguler A"), 6);
            QCOMPARE(b.dialogs.texts(QStringLiteral("error")).size(), 1);
            QVERIFY(b.dialogs.texts(QStringLiteral("error")).first().contains(QLatin1String("disk full")));
            QCOMPARE(billing::lines(b.db(), w.owner).size(), before);
            QCOMPARE(w.grid->rowCount(), 2);
        });
    }
};

KALVORO_TEST_CLASS(BillingTest)
#include "tst_billing.moc"
