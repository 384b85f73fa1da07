#pragma once

// A small school for the arrears tests, on the payment tests' school (class VII Reguler A, the monthly
// fee SPP of 350 000 a month in three lines):
// - a second monthly fee Syahriah (100 000 a month), an installment fee Gedung (Bangunan 200 000 and
//   Sarana 100 000), a per-item fee Perlengkapan (Seragam 150 000, Buku Paket 80 000) and a voluntary
//   fee Infaq (Infaq Masjid);
// - a second room of the same class (VII Reguler B) with the same tariffs, and the year before with the
//   same class names;
// - payments written into the journal as the payment and correction windows write them.

#include "tests/fees/paymentschool.h"

#include <QDate>
#include <QString>

namespace arrearstest {

struct Payment {
    qint64 period = 0;
    qint64 type = 0;
    qint64 item = 0;
    qint64 month = 1;
    double debet = 0;
    double discount = 0;
    QDate day{2026, 8, 3};
    QString ket5 = QStringLiteral("Angsuran Ke 1");
    bool correction = false; // debet = kredit, "KOR-" header of the configured year, marked as a correction
    QDate posted{};          // posted to the cash book on this day
    QString ket3 = QStringLiteral("Pembayaran");
};

struct ArrearsSchool : paymenttest::FeeSchool {
    qint64 syahriah = 0, gedung = 0, perlengkapan = 0, infaq = 0;
    qint64 syahriahItem = 0, bangunan = 0, sarana = 0, seragam = 0, bukuPaket = 0, infaqMasjid = 0;
    qint64 roomB = 0;
    qint64 lastYear = 0;

    ArrearsSchool(db::Database& database, qint64 yearKey) : FeeSchool(database, yearKey) {
        syahriah = feeType(QStringLiteral("Syahriah"), "isbulanan");
        gedung = feeType(QStringLiteral("Gedung"), "isangsuran");
        perlengkapan = feeType(QStringLiteral("Perlengkapan"), "isperitem");
        infaq = feeType(QStringLiteral("Infaq"), "issukarela");
        syahriahItem = item(QStringLiteral("Syahriah"));
        bangunan = item(QStringLiteral("Bangunan"));
        sarana = item(QStringLiteral("Sarana"));
        seragam = item(QStringLiteral("Seragam"));
        bukuPaket = item(QStringLiteral("Buku Paket"));
        infaqMasjid = item(QStringLiteral("Infaq Masjid"));
        tariff(syahriah, syahriahItem, 100000);
        tariff(gedung, bangunan, 200000);
        tariff(gedung, sarana, 100000);
        tariff(perlengkapan, seragam, 150000);
        tariff(perlengkapan, bukuPaket, 80000);
        tariff(infaq, infaqMasjid, 0);
        roomB =
            insert("tskelas",
                   {{"kodekelas", level}, {"kodejurusan", major}, {"koderuang", insert("tmruang", {{"ruang", "B"}})}});
        lastYear = insert("tmthnpelajaran", {{"thnpelajaran", "2025/2026"}});
        insert("tspembayaran", {{"kodethnpelajaran", lastYear},
                                {"kodekelas", level},
                                {"kodejurusan", major},
                                {"kodejenispembayaran", spp},
                                {"kodeuraianpembayaran", makan},
                                {"besar", 300000}});
    }

    // A student of the year with guardian's number and address; `setting` -1 is VII Reguler A.
    qint64 student(const QString& noinduk, const QString& name, qint64 setting = -1, qint64 inYear = -1) {
        const qint64 s = insert("tsiswa", {{"barcode", noinduk},
                                           {"noinduk", noinduk},
                                           {"nama", name},
                                           {"alamat", QStringLiteral("Jl. Melati ") + noinduk.right(1)},
                                           {"nohpwali", QStringLiteral("0812555") + noinduk.right(3)}});
        return insert("tperiode", {{"kodethnpelajaran", inYear < 0 ? year : inYear},
                                   {"kodesiswa", s},
                                   {"kodeskelas", setting < 0 ? classSetting : setting},
                                   {"isaktif", true}});
    }
    // The student pays nothing of a fee type (a per-student amount of 0 on each of its lines).
    void spare(qint64 period, qint64 type) {
        db::RunCommand(d,
                       QStringLiteral("insert into tspembayaranpersiswa (kode, kodeperiode, kodejenispembayaran,"
                                      " kodeuraianpembayaran, besar) select (select coalesce(max(kode),0) from"
                                      " tspembayaranpersiswa) + row_number() over (), :p, kodejenispembayaran,"
                                      " kodeuraianpembayaran, 0 from qrpembayaransiswa where kodeperiode=:p and"
                                      " kodejenispembayaran=:t"),
                       {{QStringLiteral("p"), period}, {QStringLiteral("t"), type}});
    }

    // One payment action (or correction) in a visit of its own; returns the header key.
    qint64 pay(const Payment& p) {
        const qint64 header = insert(
            "tmtransaksi", {{"tgl", p.day},
                            {"kodeperiode", p.period},
                            {"ke", 1 + count(QStringLiteral("select count(*) from tmtransaksi where kodeperiode=:p"
                                                            " and tgl=:d"),
                                             {{QStringLiteral("p"), p.period}, {QStringLiteral("d"), p.day}})},
                            {"nokwitansi", p.correction ? QStringLiteral("KOR-X-XXXX") : QStringLiteral("1X")},
                            {"kodeuser", 1},
                            // a correction carries the configured year, here deliberately another one
                            {"kodethnpelajaran", p.correction ? lastYear : year}});
        QVariantMap line{{"kodemtransaksi", header},
                         {"koderoot3", account},
                         {"kodejenispembayaran", p.type},
                         {"kodeuraianpembayaran", p.item},
                         {"kodebulan", p.month},
                         {"ispembayaran", true},
                         {"ismasuk", true},
                         {"ket1", QStringLiteral("Pembayaran")},
                         {"ket3", p.ket3},
                         {"ket5", p.ket5},
                         {"debet", p.debet},
                         {"kredit", p.correction ? p.debet : 0.0},
                         {"potongan", p.discount},
                         {"iskoreksi", p.correction},
                         {"kodepembatalan", header}};
        if (p.posted.isValid()) {
            line.insert(QStringLiteral("ispost"), true);
            line.insert(QStringLiteral("tgl_post"), p.posted);
        }
        insert("tdtransaksi", line);
        return header;
    }
    // A cash-book entry: no student, not a fee line.
    void cashEntry(double debet, const QDate& posted) {
        const qint64 header =
            insert("tmtransaksi", {{"tgl", posted}, {"kodeperiode", 0}, {"ke", 0}, {"nokwitansi", "xxx"}});
        insert("tdtransaksi", {{"kodemtransaksi", header},
                               {"koderoot3", account},
                               {"ket3", "Kas"},
                               {"debet", debet},
                               {"ispost", true},
                               {"tgl_post", posted},
                               {"ismasuk", true}});
    }
    // The posting of the cash-receipt list.
    void postAll(const QDate& day) {
        db::RunCommand(d, QStringLiteral("update tdtransaksi set ispost=true, tgl_post=:d where not ispost"),
                       {{QStringLiteral("d"), day}});
    }
};

} // namespace arrearstest
