#pragma once

// A small school for the payment tests: one class (VII Reguler A), a monthly fee "SPP" of three items
// (Makan 200 000, Asrama 100 000, Kitab 50 000: 350 000 a month) booked to the account "Pendapatan SPP",
// and students enrolled in the given year.

#include "database/keys.h"
#include "database/queries.h"

#include <QDate>
#include <QString>

namespace paymenttest {

struct FeeSchool {
    db::Database& d;
    qint64 year = 0;
    qint64 level = 0; // tmkelas
    qint64 major = 0; // tmjurusan
    qint64 classSetting = 0;
    qint64 account = 0;
    qint64 spp = 0; // the monthly fee type
    qint64 makan = 0, asrama = 0, kitab = 0;

    static constexpr qint64 kMonth = 350000;

    FeeSchool(db::Database& database, qint64 yearKey) : d(database), year(yearKey) {
        level = insert("tmkelas", {{"kelas", "VII"}});
        major = insert("tmjurusan", {{"jurusan", "Reguler"}});
        classSetting =
            insert("tskelas",
                   {{"kodekelas", level}, {"kodejurusan", major}, {"koderuang", insert("tmruang", {{"ruang", "A"}})}});
        account = insert("troot3", {{"kodetroot2", 6}, {"root3", "Pendapatan SPP"}});
        spp = feeType("SPP", "isbulanan");
        makan = item("Makan");
        asrama = item("Asrama");
        kitab = item("Kitab");
        tariff(spp, makan, 200000);
        tariff(spp, asrama, 100000);
        tariff(spp, kitab, 50000);
    }

    qint64 insert(const char* table, const QVariantMap& values) {
        return db::insertRow(d, QString::fromLatin1(table), values);
    }
    qint64 feeType(const QString& name, const char* kindFlag) {
        return insert("tmjenispembayaran",
                      {{"jenispembayaran", name}, {"koderoot3", account}, {QString::fromLatin1(kindFlag), true}});
    }
    qint64 item(const QString& name) { return insert("tmuraianpembayaran", {{"uraianpembayaran", name}}); }
    qint64 tariff(qint64 type, qint64 fee, double amount) {
        return insert("tspembayaran", {{"kodethnpelajaran", year},
                                       {"kodekelas", level},
                                       {"kodejurusan", major},
                                       {"kodejenispembayaran", type},
                                       {"kodeuraianpembayaran", fee},
                                       {"besar", amount}});
    }
    // A student enrolled in this school's class (or another class setting); returns the enrolment key.
    qint64 enrol(const QString& barcode, const QString& noinduk, const QString& name, qint64 setting = -1) {
        const qint64 student = insert("tsiswa", {{"barcode", barcode}, {"noinduk", noinduk}, {"nama", name}});
        return insert("tperiode", {{"kodethnpelajaran", year},
                                   {"kodesiswa", student},
                                   {"kodeskelas", setting < 0 ? classSetting : setting},
                                   {"isaktif", true}});
    }
    // A class setting with no tariffs at all.
    qint64 classWithoutFees() {
        return insert("tskelas", {{"kodekelas", insert("tmkelas", {{"kelas", "IX"}})}, {"kodejurusan", major}});
    }
    qint64 count(const QString& sql, const db::Params& params = {}) {
        return db::queryValue(d, sql, params).toLongLong();
    }
};

} // namespace paymenttest
