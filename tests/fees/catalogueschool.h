/*
 * Inserts a shared set of school rows and keeps the key of each one in a field, so tests can build
 * tariffs and enrolments from those keys. The constructor inserts rows in the order they refer to
 * one another. Tests then call tariff, student and enrol to add their own rows. Every insert goes
 * through add, which returns the new key from db::insertRow.
 */
#pragma once

// A small school for the fee catalogue tests: two years, two class levels, two majors, three class
// settings, two fee types with three items, and students enrolled by db::insertRow.

#include "database/database.h"
#include "database/keys.h"

#include <QString>
#include <QVariantMap>

namespace cataloguetest {

struct CatalogueSchool {
    // Held by reference: the fixture must not outlive the database it writes to.
    db::Database& d;
    qint64 year1 = 0, year2 = 0;
    qint64 vii = 0, viii = 0;
    qint64 reguler = 0, tahfidz = 0;
    qint64 viiReguler = 0, viiTahfidz = 0, viiiReguler = 0;
    qint64 account = 0;
    qint64 spp = 0, gedung = 0;
    qint64 sppItem = 0, makan = 0, gedungItem = 0;

    explicit CatalogueSchool(db::Database& database) : d(database) {
        year1 = add("tmthnpelajaran", {{"thnpelajaran", "2025/2026"}});
        year2 = add("tmthnpelajaran", {{"thnpelajaran", "2026/2027"}});
        vii = add("tmkelas", {{"kelas", "VII"}});
        viii = add("tmkelas", {{"kelas", "VIII"}});
        reguler = add("tmjurusan", {{"jurusan", "Reguler"}});
        tahfidz = add("tmjurusan", {{"jurusan", "Tahfidz"}});
        // Class settings name a level and a major by key, so they are inserted after both.
        viiReguler = add("tskelas", {{"kodekelas", vii}, {"kodejurusan", reguler}});
        viiTahfidz = add("tskelas", {{"kodekelas", vii}, {"kodejurusan", tahfidz}});
        viiiReguler = add("tskelas", {{"kodekelas", viii}, {"kodejurusan", reguler}});
        account = add("troot3", {{"kodetroot2", 6}, {"root3", "Pendapatan SPP"}});
        spp = add("tmjenispembayaran", {{"jenispembayaran", "SPP"}, {"koderoot3", account}, {"isbulanan", true}});
        // The second fee type is given no account key and sets only the installment flag. Its
        // koderoot3 is therefore left to the table's default.
        gedung = add("tmjenispembayaran", {{"jenispembayaran", "Uang Gedung"}, {"isangsuran", true}});
        sppItem = add("tmuraianpembayaran", {{"norek", "4101"}, {"uraianpembayaran", "SPP"}});
        makan = add("tmuraianpembayaran", {{"norek", "4102"}, {"uraianpembayaran", "Makan"}});
        gedungItem = add("tmuraianpembayaran", {{"norek", "4103"}, {"uraianpembayaran", "Gedung"}});
    }

    // Writes one tspembayaran row and returns its key. Passing deleted true stores a row with
    // isdelete set, which tests use as a row marked deleted.
    qint64 tariff(qint64 year, qint64 kelas, qint64 jurusan, qint64 type, qint64 item, double besar,
                  bool deleted = false) {
        return add("tspembayaran", {{"kodethnpelajaran", year},
                                    {"kodekelas", kelas},
                                    {"kodejurusan", jurusan},
                                    {"kodejenispembayaran", type},
                                    {"kodeuraianpembayaran", item},
                                    {"besar", besar},
                                    {"isdelete", deleted}});
    }

    // A student enrolled in one year and class setting; returns the enrolment (kodeperiode).
    qint64 student(const QString& noinduk, const QString& nama, qint64 year, qint64 skelas,
                   const QString& alamat = QStringLiteral("Jl. Melati 1")) {
        const qint64 siswa =
            add("tsiswa", {{"noinduk", noinduk}, {"nama", nama}, {"barcode", noinduk}, {"alamat", alamat}});
        // The student's barcode is set to the same text as noinduk.
        return enrol(siswa, year, skelas);
    }
    // Adds another enrolment for a student who is already stored, for example the same student in
    // a second year. It returns the new tperiode key.
    qint64 enrol(qint64 siswa, qint64 year, qint64 skelas) {
        return add("tperiode", {{"kodesiswa", siswa}, {"kodethnpelajaran", year}, {"kodeskelas", skelas}});
    }

    // The table name is read as Latin-1; all callers pass plain ASCII names.
    qint64 add(const char* table, const QVariantMap& values) { return db::insertRow(d, QLatin1String(table), values); }
};

} // namespace cataloguetest
